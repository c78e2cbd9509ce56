#include "CURLSMultiMBS.h"

#include <QElapsedTimer>

#include "publish/CURLSMBS.h"

namespace
{
// How long one Perform may move data: most of a 10 ms tick, the rest is the
// event loop's.
constexpr qint64 kStepBudgetNs = 6 * 1000 * 1000;
} // namespace

CURLSMultiMBS::CURLSMultiMBS()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
}

CURLSMultiMBS::~CURLSMultiMBS()
{
    RemoveAll();
    curl_multi_cleanup(m_multi);
    if (m_share)
        curl_share_cleanup(m_share);
}

void CURLSMultiMBS::setShareTlsSessions(bool share)
{
    if (share && !m_share) {
        m_share = curl_share_init();
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
}

void CURLSMultiMBS::detachShare(CURLSMBS *curl)
{
    // A transfer may outlive the multi handle and its share.
    if (m_share)
        curl_easy_setopt(curl->handle(), CURLOPT_SHARE, nullptr);
}

void CURLSMultiMBS::setMaxTotalConnections(long count)
{
    m_maxTotalConnections = count;
    curl_multi_setopt(m_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, qMax(0L, count));
}

bool CURLSMultiMBS::AddCURL(CURLSMBS *curl, void *)
{
    if (!curl || m_curls.contains(curl) || curl->m_multi)
        return false;
    curl->prepare();
    if (m_share)
        curl_easy_setopt(curl->handle(), CURLOPT_SHARE, m_share);
    if (curl_multi_add_handle(m_multi, curl->handle()) != CURLM_OK) {
        detachShare(curl);
        return false;
    }
    curl->m_multi = this;
    m_curls.append(curl);
    return true;
}

bool CURLSMultiMBS::RemoveCURL(CURLSMBS *curl)
{
    m_finished.removeIf([curl](const auto &entry) { return entry.first == curl; });
    if (!m_curls.removeOne(curl))
        return false;
    curl_multi_remove_handle(m_multi, curl->handle());
    detachShare(curl);
    curl->m_multi = nullptr;
    return true;
}

void CURLSMultiMBS::RemoveAll()
{
    const auto curls = m_curls;
    for (CURLSMBS *curl : curls)
        RemoveCURL(curl);
    m_finished.clear();
}

void CURLSMultiMBS::collectFinished()
{
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(m_multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        CURL *easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        for (CURLSMBS *curl : std::as_const(m_curls)) {
            if (curl->handle() != easy)
                continue;
            curl_multi_remove_handle(m_multi, easy);
            detachShare(curl);
            m_curls.removeOne(curl);
            curl->finish(code);
            m_finished.append({curl, int(code)});
            break;
        }
    }
}

void CURLSMultiMBS::raiseProgress(CURLSMBS *curl)
{
    curl->m_progressWaiting = false;
    const qint64 *p = curl->m_progress;
    const double total = double(curl->OptionUpload() ? p[2] : p[0]);
    const double done = double(curl->OptionUpload() ? p[3] : p[1]);
    curl->Event_Progress(p[0], p[1], p[2], p[3], total > 0 ? done * 100.0 / total : 0.0);
}

void CURLSMultiMBS::Perform()
{
    // A handler that performs again (a nested event loop) waits for the next step.
    if (m_performing)
        return;
    m_performing = true;
    QElapsedTimer clock;
    clock.start();
    int running = 0;
    do {
        curl_multi_perform(m_multi, &running);
        collectFinished();
        if (running == 0 || clock.nsecsElapsed() >= kStepBudgetNs)
            break;
        int ready = 0;
        curl_multi_wait(m_multi, nullptr, 0, 1, &ready);
    } while (clock.nsecsElapsed() < kStepBudgetNs);
    m_performing = false;

    // Handlers may add and remove transfers: work on copies, and look again
    // before each call whether the transfer is still here.
    const auto active = m_curls;
    for (CURLSMBS *curl : active) {
        if (m_curls.contains(curl) && curl->m_progressWaiting)
            raiseProgress(curl);
    }
    if (m_finished.isEmpty())
        return;
    while (!m_finished.isEmpty()) {
        const auto [curl, result] = m_finished.takeFirst();
        curl->m_multi = nullptr;
        if (curl->m_progressWaiting)
            raiseProgress(curl);
        curl->Event_Finished(result);
        Event_TransferFinished(curl, result, 0);
    }
    if (m_curls.isEmpty())
        Event_TransfersFinished();
}

void CURLSMultiMBS::Event_TransferFinished(CURLSMBS *, int, int) { }

void CURLSMultiMBS::Event_TransfersFinished() { }
