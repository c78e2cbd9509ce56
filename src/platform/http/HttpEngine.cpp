#include "HttpEngine.h"

#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QThread>

#include "platform/http/HttpTransfer.h"

namespace Http
{
namespace
{
// How often transfers with a stall limit are looked at: a stall ends within
// this much of its limit.
constexpr int kStallCheckMs = 250;
constexpr long kMaxIdleConnections = 32;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

Engine::Engine(QObject *parent)
    : QObject(parent), m_sockets(this, [this](curl_socket_t socket, int events) { drive(socket, events); })
{
    initCurlOnce();
    m_multi = curl_multi_init();
    m_sockets.setMulti(m_multi);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Engine::timerCallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    // Parallel requests to one host each get their own connection at once,
    // instead of waiting to learn whether the first one could multiplex.
    curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, long(CURLPIPE_NOTHING));
    // libcurl's own limit is four idle connections per transfer running at
    // the moment a connection comes free: a scan whose fetches pause for the
    // worker would close most of its kept-alive connections and open them
    // again a moment later.
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, kMaxIdleConnections);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    m_stallCheck.setInterval(kStallCheckMs);
    connect(&m_stallCheck, &QTimer::timeout, this, &Engine::checkStalls);
}

Engine::~Engine()
{
    const auto active = m_active;
    for (Transfer *transfer : active)
        transfer->abort();
    curl_multi_cleanup(m_multi);
    for (CURL *easy : std::as_const(m_spareHandles))
        curl_easy_cleanup(easy);
}

Engine *Engine::instance()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        static QPointer<Engine> mainEngine;
        if (!mainEngine)
            mainEngine = new Engine(app);
        return mainEngine;
    }
    thread_local std::unique_ptr<Engine> threadEngine;
    if (!threadEngine)
        threadEngine = std::make_unique<Engine>();
    return threadEngine.get();
}

int Engine::activeCount() const
{
    return int(m_active.size());
}

namespace
{
// Enough for every connection of a scan; more only hold memory.
constexpr qsizetype kMaxSpareHandles = 32;
} // namespace

void Engine::watchStall()
{
    if (!m_stallCheck.isActive())
        m_stallCheck.start();
}

void Engine::checkStalls()
{
    bool watched = false;
    const auto active = m_active;
    for (Transfer *transfer : active) {
        if (!m_active.contains(transfer) || transfer->request().stallTimeoutSec <= 0)
            continue;
        watched = true;
        transfer->checkStall();
    }
    if (!watched)
        m_stallCheck.stop();
    dispatch();
}

CURL *Engine::takeHandle()
{
    if (!m_spareHandles.isEmpty())
        return m_spareHandles.takeLast();
    return curl_easy_init();
}

void Engine::giveBackHandle(CURL *easy)
{
    if (m_spareHandles.size() >= kMaxSpareHandles) {
        curl_easy_cleanup(easy);
        return;
    }
    // Every option back to its default. Kept with the handle: its live
    // connections and caches of names and TLS sessions, which the multi
    // handle shares among its transfers anyway.
    curl_easy_reset(easy);
    m_spareHandles.append(easy);
}

bool Engine::add(Transfer *transfer)
{
    if (curl_multi_add_handle(m_multi, transfer->m_easy) != CURLM_OK)
        return false;
    m_active.append(transfer);
    return true;
}

void Engine::remove(Transfer *transfer)
{
    if (m_active.removeOne(transfer))
        curl_multi_remove_handle(m_multi, transfer->m_easy);
}

void Engine::schedule(Transfer *transfer)
{
    if (!m_pending.contains(transfer))
        m_pending.append(transfer);
}

// For events that arise outside libcurl (a request refused before it starts).
void Engine::scheduleDispatch()
{
    if (m_dispatchQueued)
        return;
    m_dispatchQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_dispatchQueued = false;
            dispatch();
        },
        Qt::QueuedConnection);
}

int Engine::timerCallback(CURLM *, long timeoutMs, void *engine) noexcept
{
    auto *self = static_cast<Engine *>(engine);
    if (timeoutMs < 0)
        self->m_timer.stop();
    else
        self->m_timer.start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

void Engine::drive(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    collectFinished();
    dispatch();
}

void Engine::collectFinished()
{
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(m_multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        Transfer *transfer = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode code = msg->data.result;
        if (transfer && m_active.contains(transfer))
            transfer->complete(code);
    }
}

void Engine::dispatch()
{
    // Slots may run nested event loops that dispatch again; each transfer
    // takes its events out before it emits them, so none is sent twice.
    while (!m_pending.isEmpty()) {
        QPointer<Transfer> transfer = m_pending.takeFirst();
        if (transfer)
            transfer->deliver();
    }
}
} // namespace Http
