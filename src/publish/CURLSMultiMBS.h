#pragma once

// A libcurl multi handle for the upload engine. Its transfers run on a
// transfer thread of its own (TransferThread), woken by their sockets;
// this object, on the thread that made it, hands transfers over and raises
// their events when the thread reports: each transfer's Progress (its latest
// counts, at most every TransferThread::kProgressMs), Finished, then
// TransferFinished, and TransfersFinished when none is left. A transfer has
// left the multi handle before its events, and may be added again from them.
// Events are raised from the event loop, never from inside libcurl, so a
// handler may add, remove or delete transfers.

#include <curl/curl.h>

#include <memory>

#include <QList>
#include <QObject>

class CURLSMBS;
class TransferThread;
struct TransferState;

class CURLSMultiMBS
{
public:
    CURLSMultiMBS();
    virtual ~CURLSMultiMBS();
    CURLSMultiMBS(const CURLSMultiMBS &) = delete;
    CURLSMultiMBS &operator=(const CURLSMultiMBS &) = delete;

    // The main thread's shared multi handle, for transfers that have none of
    // their own. Goes with the application.
    static CURLSMultiMBS *mainThreadMulti();

    void setMaxTotalConnections(long count);
    long MaxTotalConnections() const { return m_maxTotalConnections; }
    // The transfers share one cache of TLS sessions, so that a transfer that
    // takes over another's FTPS connection resumes that connection's session
    // on its data connection, as servers that check it demand.
    void setShareTlsSessions(bool share);
    // Closes kept connections once nothing runs: the next transfers connect
    // afresh.
    void dropIdleConnections();

    virtual QList<CURLSMBS *> CURLs() const { return m_curls; }
    // No per-transfer handler is used; the argument is kept for its callers.
    virtual bool AddCURL(CURLSMBS *curl, void *handler = nullptr);
    virtual bool RemoveCURL(CURLSMBS *curl);
    virtual void RemoveAll();

    virtual void Event_TransferFinished(CURLSMBS *curl, int result, int unused);
    virtual void Event_TransfersFinished();

private:
    TransferThread &thread();
    void onFinished(const std::shared_ptr<TransferState> &state, quint64 start, CURLcode code);
    void raiseProgress(CURLSMBS *curl, const qint64 counts[4]);

    QObject m_context;
    std::unique_ptr<TransferThread> m_thread;
    long m_maxTotalConnections = 0;
    bool m_shareTls = false;
    QList<CURLSMBS *> m_curls;
    quint64 m_lastStart = 0;
    // Cleared when this object goes, so that a handler that deleted it is seen.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
