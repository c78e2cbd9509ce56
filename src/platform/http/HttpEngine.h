#pragma once

// One libcurl multi handle driven by the Qt event loop of the thread that owns
// it: libcurl tells us which sockets to watch (QSocketNotifier) and when to
// wake up (QTimer). Transfers are added by Http::Transfer::start(); libcurl's
// callbacks only record what happened, and the engine emits the transfers'
// signals after libcurl has returned, so a slot may start, abort or delete
// transfers freely and no exception ever crosses libcurl.

#include <curl/curl.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/http/CurlSocketWatch.h"

namespace Http
{
class Transfer;

class Engine final : public QObject
{
    Q_OBJECT
public:
    explicit Engine(QObject *parent = nullptr);
    ~Engine() override;
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The engine of the calling thread, made on first use: on the main thread
    // a child of the application object, elsewhere it lives as long as the thread.
    static Engine *instance();

    // Transfers added and not yet finished.
    int activeCount() const;

private:
    friend class Transfer;

    // An easy handle with every option at its default: one given back
    // before, or a new one; nullptr when libcurl cannot make one.
    CURL *takeHandle();
    // Takes back a handle that is in no multi handle.
    void giveBackHandle(CURL *easy);
    bool add(Transfer *transfer);
    void remove(Transfer *transfer);
    void schedule(Transfer *transfer);
    void scheduleDispatch();
    // Starts the stall check, which runs while a transfer with a stall limit does.
    void watchStall();
    void checkStalls();

    static int timerCallback(CURLM *multi, long timeoutMs, void *engine) noexcept;
    void drive(curl_socket_t socket, int events);
    void collectFinished();
    void dispatch();

    CURLM *m_multi = nullptr;
    QTimer m_timer;
    // One check for every transfer: a timer per request costs more than the
    // few looks at the clock it saves.
    QTimer m_stallCheck;
    QList<Transfer *> m_active;
    QList<QPointer<Transfer>> m_pending;
    bool m_dispatchQueued = false;
    CurlSocketWatch m_sockets;
    // Handles of finished transfers, reset, for the next ones: making and
    // freeing one per request costs more than resetting it.
    QList<CURL *> m_spareHandles;
};
} // namespace Http
