#pragma once

// A libcurl multi handle for the upload engine. Perform is the step that
// moves the transfers: it runs libcurl's non-blocking perform, with a short
// wait for sockets in between, for a few milliseconds at most, so a 10 ms
// timer keeps uploads at the speed of the connection while the event loop
// stays free. Within it the transfers' Progress (the latest counts, once per
// step), Finished and TransferFinished are raised, then TransfersFinished
// when none is left. A transfer that ended has left the multi handle before
// its events, and may be added again.

#include <curl/curl.h>

#include <QList>

class CURLSMBS;

class CURLSMultiMBS
{
public:
    CURLSMultiMBS();
    virtual ~CURLSMultiMBS();
    CURLSMultiMBS(const CURLSMultiMBS &) = delete;
    CURLSMultiMBS &operator=(const CURLSMultiMBS &) = delete;

    void setMaxTotalConnections(long count);
    long MaxTotalConnections() const { return m_maxTotalConnections; }
    // The transfers share one cache of TLS sessions, so that a transfer that
    // takes over another's FTPS connection resumes that connection's session
    // on its data connection, as servers that check it demand.
    void setShareTlsSessions(bool share);

    virtual void Perform();
    virtual QList<CURLSMBS *> CURLs() const { return m_curls; }
    // No per-transfer handler is used; the argument is kept for its callers.
    virtual bool AddCURL(CURLSMBS *curl, void *handler = nullptr);
    virtual bool RemoveCURL(CURLSMBS *curl);
    virtual void RemoveAll();

    virtual void Event_TransferFinished(CURLSMBS *curl, int result, int unused);
    virtual void Event_TransfersFinished();

private:
    void collectFinished();
    void raiseProgress(CURLSMBS *curl);

    void detachShare(CURLSMBS *curl);

    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;
    long m_maxTotalConnections = 0;
    QList<CURLSMBS *> m_curls;
    QList<QPair<CURLSMBS *, int>> m_finished;
    bool m_performing = false;
};
