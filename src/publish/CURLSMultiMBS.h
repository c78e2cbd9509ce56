#pragma once

// A libcurl multi handle for the upload engine. Its transfers move on the Qt
// event loop (its own Http::Engine: socket notifiers and libcurl's timer), so
// bytes flow as fast as the sockets allow; Perform is the step in which the
// owner hears of them: it raises the waiting Progress of every transfer, then
// Finished and TransferFinished of each transfer that ended, then
// TransfersFinished when none is left. A transfer that ended has left the
// multi handle before its events, and may be added again.

#include <memory>

#include <QList>

class CURLSMBS;

namespace Http
{
class Engine;
}

class CURLSMultiMBS
{
public:
    CURLSMultiMBS();
    virtual ~CURLSMultiMBS();
    CURLSMultiMBS(const CURLSMultiMBS &) = delete;
    CURLSMultiMBS &operator=(const CURLSMultiMBS &) = delete;

    void setMaxTotalConnections(long count);
    long MaxTotalConnections() const { return m_maxTotalConnections; }

    virtual void Perform();
    virtual QList<CURLSMBS *> CURLs() const { return m_curls; }
    // No per-transfer handler is used; the argument is kept for its callers.
    virtual bool AddCURL(CURLSMBS *curl, void *handler = nullptr);
    virtual bool RemoveCURL(CURLSMBS *curl);
    virtual void RemoveAll();

    // Not driven, the transfers are held where they are (libcurl's pause)
    // until driven again; new ones start held.
    void setDriven(bool driven);
    bool isDriven() const { return m_driven; }

    virtual void Event_TransferFinished(CURLSMBS *curl, int result, int unused);
    virtual void Event_TransfersFinished();

private:
    std::unique_ptr<Http::Engine> m_engine;
    long m_maxTotalConnections = 0;
    bool m_driven = true;
    QList<CURLSMBS *> m_curls;
    QList<QPair<CURLSMBS *, int>> m_finished;
};
