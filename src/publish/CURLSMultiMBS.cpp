/*
 * Keeps the list of running transfers on the owner's side and passes each one's shared state to a
 * transfer thread that is created on first use. Reports come back through m_context's event loop
 * and are matched by state and start number, so a report for a removed or restarted transfer is
 * dropped. Handlers may delete this object, which is why m_alive is checked after events before
 * members are touched again.
 */
#include "CURLSMultiMBS.h"

#include <QCoreApplication>
#include <QPointer>

#include "publish/CURLSMBS.h"
#include "publish/TransferThread.h"

namespace
{
// The shared multi handle, owned by an object that goes with the application.
class MainThreadMulti final : public QObject, public CURLSMultiMBS
{
public:
    MainThreadMulti() : QObject(QCoreApplication::instance()) { }
};
} // namespace

CURLSMultiMBS::CURLSMultiMBS() = default;

CURLSMultiMBS::~CURLSMultiMBS()
{
    *m_alive = false;
    // The transfers may outlive this object, so their m_multi must be cleared here.
    RemoveAll();
    // The thread lets go of what still runs; its reports go nowhere now.
    m_thread.reset();
}

CURLSMultiMBS *CURLSMultiMBS::mainThreadMulti()
{
    // The QPointer turns null when the application object deletes the multi handle, so a later
    // call makes a new one.
    static QPointer<MainThreadMulti> multi;
    if (!multi)
        multi = new MainThreadMulti;
    return multi;
}

TransferThread &CURLSMultiMBS::thread()
{
    if (!m_thread) {
        m_thread = std::make_unique<TransferThread>(
            &m_context,
            [this](const std::shared_ptr<TransferState> &state, quint64 start, CURLcode code) {
                onFinished(state, start, code);
            },
            [this](const QList<TransferThread::Progress> &batch) {
                // A copy of the pointer, still readable after a handler has deleted this object.
                const std::shared_ptr<bool> alive = m_alive;
                for (const TransferThread::Progress &p : batch) {
                    if (!*alive)
                        return;
                    for (CURLSMBS *curl : std::as_const(m_curls)) {
                        if (curl->m_state == p.state && curl->m_start == p.start) {
                            raiseProgress(curl, p.counts.data());
                            // The loop must end here: the handler may have changed m_curls or
                            // deleted this object.
                            break;
                        }
                    }
                }
            });
        // Limits set before the thread existed were only remembered; they are passed on now.
        m_thread->setMaxTotalConnections(m_maxTotalConnections);
        m_thread->setShareTlsSessions(m_shareTls);
    }
    return *m_thread;
}

void CURLSMultiMBS::setMaxTotalConnections(long count)
{
    m_maxTotalConnections = count;
    if (m_thread)
        m_thread->setMaxTotalConnections(count);
}

void CURLSMultiMBS::setShareTlsSessions(bool share)
{
    m_shareTls = share;
    if (m_thread)
        m_thread->setShareTlsSessions(share);
}

void CURLSMultiMBS::dropIdleConnections()
{
    // With transfers listed the request is ignored, not postponed.
    if (m_thread && m_curls.isEmpty())
        m_thread->dropIdleConnections();
}

bool CURLSMultiMBS::AddCURL(CURLSMBS *curl, void *)
{
    if (!curl || m_curls.contains(curl) || curl->m_multi)
        return false;
    // The state must be reset before thread().add, since the thread may use it from then on.
    curl->prepare();
    curl->m_multi = this;
    // A new number for each start: if a transfer is removed as start 4 and added again as start 5,
    // a late report of 4 matches nothing.
    curl->m_start = ++m_lastStart;
    m_curls.append(curl);
    thread().add(curl->m_state, curl->m_start);
    return true;
}

bool CURLSMultiMBS::RemoveCURL(CURLSMBS *curl)
{
    if (!m_curls.removeOne(curl))
        return false;
    curl->m_multi = nullptr;
    if (m_thread)
        m_thread->remove(curl->m_state);
    return true;
}

void CURLSMultiMBS::RemoveAll()
{
    // A copy, because RemoveCURL changes m_curls.
    const auto curls = m_curls;
    for (CURLSMBS *curl : curls)
        RemoveCURL(curl);
}

void CURLSMultiMBS::raiseProgress(CURLSMBS *curl, const qint64 counts[4])
{
    // An unknown or zero total gives 0 percent. An upload with counts {0, 0, 200, 50} gives 25.
    const double total = double(curl->OptionUpload() ? counts[2] : counts[0]);
    const double done = double(curl->OptionUpload() ? counts[3] : counts[1]);
    curl->Event_Progress(counts[0], counts[1], counts[2], counts[3], total > 0 ? done * 100.0 / total : 0.0);
}

void CURLSMultiMBS::onFinished(const std::shared_ptr<TransferState> &state, quint64 start, CURLcode code)
{
    CURLSMBS *finished = nullptr;
    for (CURLSMBS *curl : std::as_const(m_curls)) {
        if (curl->m_state == state && curl->m_start == start) {
            finished = curl;
            break;
        }
    }
    // Removed meanwhile: nobody waits for it.
    if (!finished)
        return;
    // Taken off the list before the events, so that a handler can add the same transfer again.
    m_curls.removeOne(finished);
    finished->m_multi = nullptr;
    finished->finish(code);
    const std::shared_ptr<bool> alive = m_alive;
    finished->Event_Finished(int(code));
    if (!*alive)
        return;
    Event_TransferFinished(finished, int(code), 0);
    // A handler that added a transfer keeps the list filled, and the closing event then waits for
    // that one.
    if (*alive && m_curls.isEmpty())
        Event_TransfersFinished();
}

void CURLSMultiMBS::Event_TransferFinished(CURLSMBS *, int, int) { }

void CURLSMultiMBS::Event_TransfersFinished() { }
