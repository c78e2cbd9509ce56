#include "CURLSMultiMBS.h"

#include "platform/http/HttpEngine.h"
#include "publish/CURLSMBS.h"

CURLSMultiMBS::CURLSMultiMBS() : m_engine(std::make_unique<Http::Engine>())
{
}

CURLSMultiMBS::~CURLSMultiMBS()
{
    RemoveAll();
}

void CURLSMultiMBS::setMaxTotalConnections(long count)
{
    m_maxTotalConnections = count;
    m_engine->setMaxTotalConnections(qMax(0L, count));
}

bool CURLSMultiMBS::AddCURL(CURLSMBS *curl, void *)
{
    if (!curl || m_curls.contains(curl))
        return false;
    curl->prepare();
    curl->m_multi = this;
    const bool added = m_engine->addEasy(curl->handle(), [this, curl](CURL *, CURLcode code) {
        m_curls.removeOne(curl);
        curl->finish(code);
        m_finished.append({curl, int(code)});
    });
    if (!added) {
        curl->m_multi = nullptr;
        return false;
    }
    m_curls.append(curl);
    if (!m_driven)
        curl_easy_pause(curl->handle(), CURLPAUSE_ALL);
    return true;
}

void CURLSMultiMBS::setDriven(bool driven)
{
    if (driven == m_driven)
        return;
    m_driven = driven;
    for (CURLSMBS *curl : std::as_const(m_curls))
        curl_easy_pause(curl->handle(), driven ? CURLPAUSE_CONT : CURLPAUSE_ALL);
}

bool CURLSMultiMBS::RemoveCURL(CURLSMBS *curl)
{
    m_finished.removeIf([curl](const auto &entry) { return entry.first == curl; });
    if (!m_curls.removeOne(curl))
        return false;
    m_engine->removeEasy(curl->handle());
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

void CURLSMultiMBS::Perform()
{
    // Handlers may add and remove transfers: work on copies, and look again
    // before each call whether the transfer is still here.
    const auto running = m_curls;
    for (CURLSMBS *curl : running) {
        if (!m_curls.contains(curl) || !curl->m_progressWaiting)
            continue;
        curl->m_progressWaiting = false;
        const qint64 *p = curl->m_progress;
        const double total = double(curl->OptionUpload() ? p[2] : p[0]);
        const double done = double(curl->OptionUpload() ? p[3] : p[1]);
        curl->Event_Progress(p[0], p[1], p[2], p[3], total > 0 ? done * 100.0 / total : 0.0);
    }
    if (m_finished.isEmpty())
        return;
    while (!m_finished.isEmpty()) {
        const auto [curl, result] = m_finished.takeFirst();
        curl->m_multi = nullptr;
        if (curl->m_progressWaiting) {
            curl->m_progressWaiting = false;
            const qint64 *p = curl->m_progress;
            curl->Event_Progress(p[0], p[1], p[2], p[3], 100.0);
        }
        curl->Event_Finished(result);
        Event_TransferFinished(curl, result, 0);
    }
    if (m_curls.isEmpty())
        Event_TransfersFinished();
}

void CURLSMultiMBS::Event_TransferFinished(CURLSMBS *, int, int)
{
}

void CURLSMultiMBS::Event_TransfersFinished()
{
}
