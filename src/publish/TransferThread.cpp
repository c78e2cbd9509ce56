#include "publish/TransferThread.h"

#include <cstring>

#include <sys/socket.h>
#include <unistd.h>
#include <mutex>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QThread>

#include "platform/http/CurlSocketWatch.h"

namespace
{
// How often every transfer is driven, besides its sockets and timers.
constexpr int kHeartbeatMs = 100;
// A listing or a site file is small; more than this is not kept.
constexpr qsizetype kMaxOutputBytes = 16 * 1024 * 1024;
// How long a closing engine waits for its thread on the spot: a server that
// holds a connection's farewell must not hold the windows with it. A thread
// still saying goodbye then ends on its own; the program waits for it only
// as it exits, up to kExitWaitMs.
constexpr unsigned long kStopWaitMs = 15;
constexpr unsigned long kExitWaitMs = 3000;

QList<QPointer<QThread>> &detachedThreads()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}

void waitForDetachedThreads()
{
    for (const QPointer<QThread> &thread : std::as_const(detachedThreads())) {
        if (thread && thread->wait(kExitWaitMs))
            delete thread.data();
    }
    detachedThreads().clear();
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The key's type as known_hosts names it: the blob's first field, a string
// with a 32-bit length before it (RFC 4253, 6.6).
QString keyTypeName(const QByteArray &blob)
{
    if (blob.size() < 4)
        return {};
    const quint32 length = (quint32(uchar(blob.at(0))) << 24) | (quint32(uchar(blob.at(1))) << 16) |
        (quint32(uchar(blob.at(2))) << 8) | quint32(uchar(blob.at(3)));
    if (length == 0 || length > 64 || qsizetype(length) > blob.size() - 4)
        return {};
    const QByteArray name = blob.mid(4, qsizetype(length));
    for (const char c : name) {
        if (c <= ' ' || c > '~')
            return {};
    }
    return QString::fromLatin1(name);
}
} // namespace

TransferState::TransferState()
{
    initCurlOnce();
    easy = curl_easy_init();
}

TransferState::~TransferState()
{
    curl_easy_cleanup(easy);
    curl_slist_free_all(quote);
    curl_slist_free_all(preQuote);
    curl_slist_free_all(postQuote);
}

void TransferState::rewind()
{
    file.reset();
    readOffset = 0;
    readFailed = false;
    output.clear();
    errorBuffer[0] = '\0';
    progress = {0, 0, 0, 0};
    progressChanged = false;
    hostKey = HostKey::Fine;
    keyType.clear();
    keyBase64.clear();
    keyFingerprint.clear();
}

// The multi handle and its sockets, living on the thread.
class TransferThread::Driver final : public QObject
{
public:
    Driver(QObject *receiver, FinishedHandler finished, ProgressHandler progress)
        : m_receiver(receiver)
        , m_finished(std::move(finished))
        , m_progressHandler(std::move(progress))
        , m_sockets(this, [this](curl_socket_t socket, int events) { drive(socket, events); })
    {
    }

    ~Driver() override { shutDown(); }

    void setUp()
    {
        makeMulti();
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
        m_progressTimer.setSingleShot(true);
        m_progressTimer.setInterval(kProgressMs);
        connect(&m_progressTimer, &QTimer::timeout, this, &Driver::sendProgress);
        m_heartbeat.setInterval(kHeartbeatMs);
        connect(&m_heartbeat, &QTimer::timeout, this, &Driver::heartbeat);
    }

    void shutDown()
    {
        for (const Running &running : std::as_const(m_running))
            curl_multi_remove_handle(m_multi, running.state->easy);
        m_running.clear();
        destroyMulti();
    }

    void add(const std::shared_ptr<TransferState> &state, quint64 start)
    {
        if (m_share)
            curl_easy_setopt(state->easy, CURLOPT_SHARE, m_share);
        curl_easy_setopt(state->easy, CURLOPT_PRIVATE, state.get());
        // Sockets opened and closed through us, so that each is watched
        // while it connects (CurlSocketWatch::watchUntilWritable).
        curl_easy_setopt(state->easy, CURLOPT_OPENSOCKETFUNCTION, &Driver::openSocket);
        curl_easy_setopt(state->easy, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(state->easy, CURLOPT_CLOSESOCKETFUNCTION, &Driver::closeSocket);
        curl_easy_setopt(state->easy, CURLOPT_CLOSESOCKETDATA, this);
        if (curl_multi_add_handle(m_multi, state->easy) != CURLM_OK) {
            finish(state, start, CURLE_FAILED_INIT);
            return;
        }
        m_running.insert(state.get(), {state, start});
        if (!m_heartbeat.isActive())
            m_heartbeat.start();
    }

    void remove(const std::shared_ptr<TransferState> &state)
    {
        if (m_running.remove(state.get())) {
            curl_multi_remove_handle(m_multi, state->easy);
            detachShare(*state);
        }
    }

    void setMaxTotalConnections(long count)
    {
        m_maxTotal = count;
        curl_multi_setopt(m_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, qMax(0L, count));
    }

    void setShareTlsSessions(bool share)
    {
        if (share && !m_share) {
            m_share = curl_share_init();
            curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        }
    }

    void dropIdleConnections()
    {
        if (!m_running.isEmpty())
            return;
        destroyMulti();
        makeMulti();
        setMaxTotalConnections(m_maxTotal);
    }

private:
    struct Running {
        std::shared_ptr<TransferState> state;
        quint64 start;
    };
    void makeMulti()
    {
        m_multi = curl_multi_init();
        m_sockets.setMulti(m_multi);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Driver::timerCallback);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    }

    void destroyMulti()
    {
        if (m_multi) {
            curl_multi_cleanup(m_multi);
            m_multi = nullptr;
        }
        m_timer.stop();
        m_sockets.clear();
        if (m_share && m_running.isEmpty()) {
            curl_share_cleanup(m_share);
            m_share = nullptr;
        }
    }

    void detachShare(TransferState &state)
    {
        // The transfer may outlive the share.
        if (m_share)
            curl_easy_setopt(state.easy, CURLOPT_SHARE, nullptr);
    }

    static curl_socket_t openSocket(void *driver, curlsocktype, curl_sockaddr *address) noexcept
    {
        const int socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (socket < 0)
            return CURL_SOCKET_BAD;
        try {
            static_cast<Driver *>(driver)->m_sockets.watchUntilWritable(socket);
        } catch (...) {
            ::close(socket);
            return CURL_SOCKET_BAD;
        }
        return socket;
    }

    static int closeSocket(void *driver, curl_socket_t socket) noexcept
    {
        static_cast<Driver *>(driver)->m_sockets.forget(socket);
        return ::close(socket);
    }

    static int timerCallback(CURLM *, long timeoutMs, void *driver) noexcept
    {
        auto *self = static_cast<Driver *>(driver);
        if (timeoutMs < 0)
            self->m_timer.stop();
        else
            self->m_timer.start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
        return 0;
    }

    // libcurl 7.88 leaves an FTP transfer that is opening its data
    // connection with neither a socket nor a timer to be woken by: nothing
    // would drive it but its connect time-out. Each socket is watched while
    // it connects (openSocket), and a regular pass over every transfer is
    // the net below that.
    void heartbeat()
    {
        if (!m_multi || m_running.isEmpty()) {
            m_heartbeat.stop();
            return;
        }
        int running = 0;
        curl_multi_perform(m_multi, &running);
        afterDrive();
    }

    void drive(curl_socket_t socket, int events)
    {
        if (!m_multi)
            return;
        int running = 0;
        curl_multi_socket_action(m_multi, socket, events, &running);
        // A connection just made may belong to a transfer libcurl does not
        // watch it for (see heartbeat): one pass over every transfer takes
        // it on at once.
        if (events == CURL_CSELECT_OUT)
            curl_multi_perform(m_multi, &running);
        afterDrive();
    }

    void afterDrive()
    {
        collectFinished();
        bool progress = false;
        for (const Running &r : std::as_const(m_running))
            progress = progress || r.state->progressChanged;
        if (progress && !m_progressTimer.isActive())
            m_progressTimer.start();
    }

    void collectFinished()
    {
        int left = 0;
        while (CURLMsg *msg = curl_multi_info_read(m_multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            TransferState *raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            const CURLcode code = msg->data.result;
            const auto found = m_running.find(raw);
            if (found == m_running.end())
                continue;
            const Running done = found.value();
            m_running.erase(found);
            curl_multi_remove_handle(m_multi, done.state->easy);
            detachShare(*done.state);
            finish(done.state, done.start, code);
        }
    }

    void finish(const std::shared_ptr<TransferState> &state, quint64 start, CURLcode code)
    {
        // Its last progress goes first.
        if (state->progressChanged)
            sendProgressOf({{state, start}});
        // The file closes here, on the thread that read it.
        state->file.reset();
        QPointer<QObject> receiver = m_receiver;
        FinishedHandler handler = m_finished;
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver, [handler, state, start, code] { handler(state, start, code); }, Qt::QueuedConnection);
    }

    void sendProgress()
    {
        QList<Running> changed;
        for (const Running &r : std::as_const(m_running)) {
            if (r.state->progressChanged)
                changed.append(r);
        }
        sendProgressOf(changed);
    }

    void sendProgressOf(const QList<Running> &transfers)
    {
        QList<Progress> batch;
        for (const Running &r : transfers) {
            r.state->progressChanged = false;
            batch.append({r.state, r.start, r.state->progress});
        }
        if (batch.isEmpty() || !m_receiver)
            return;
        ProgressHandler handler = m_progressHandler;
        QMetaObject::invokeMethod(
            m_receiver, [handler, batch] { handler(batch); }, Qt::QueuedConnection);
    }

    QPointer<QObject> m_receiver;
    FinishedHandler m_finished;
    ProgressHandler m_progressHandler;
    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;
    long m_maxTotal = 0;
    // Children, so that they move to the thread with the driver.
    QTimer m_timer {this};
    QTimer m_progressTimer {this};
    QTimer m_heartbeat {this};
    QHash<TransferState *, Running> m_running;
    CurlSocketWatch m_sockets;
};

TransferThread::TransferThread(QObject *receiver, FinishedHandler finished, ProgressHandler progress)
{
    initCurlOnce();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("Velmora transfers"));
    m_driver = new Driver(receiver, std::move(finished), std::move(progress));
    m_driver->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::started, m_driver, [driver = m_driver] { driver->setUp(); });
    QObject::connect(m_thread, &QThread::finished, m_driver, &QObject::deleteLater);
    m_thread->start();
}

TransferThread::~TransferThread()
{
    QThread *thread = m_thread;
    QMetaObject::invokeMethod(
        m_driver,
        [driver = m_driver, thread] {
            driver->shutDown();
            thread->quit();
        },
        Qt::QueuedConnection);
    if (thread->wait(kStopWaitMs)) {
        delete thread;
        return;
    }
    // Still saying goodbye to a server: it finishes on its own.
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(&waitForDetachedThreads); });
    detachedThreads().removeAll(nullptr);
    detachedThreads().append(thread);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
}

void TransferThread::add(const std::shared_ptr<TransferState> &state, quint64 start)
{
    QMetaObject::invokeMethod(
        m_driver, [driver = m_driver, state, start] { driver->add(state, start); }, Qt::QueuedConnection);
}

void TransferThread::remove(const std::shared_ptr<TransferState> &state)
{
    QMetaObject::invokeMethod(
        m_driver, [driver = m_driver, state] { driver->remove(state); }, Qt::QueuedConnection);
}

void TransferThread::setMaxTotalConnections(long count)
{
    QMetaObject::invokeMethod(
        m_driver, [driver = m_driver, count] { driver->setMaxTotalConnections(count); }, Qt::QueuedConnection);
}

void TransferThread::setShareTlsSessions(bool share)
{
    QMetaObject::invokeMethod(
        m_driver, [driver = m_driver, share] { driver->setShareTlsSessions(share); }, Qt::QueuedConnection);
}

void TransferThread::dropIdleConnections()
{
    QMetaObject::invokeMethod(
        m_driver, [driver = m_driver] { driver->dropIdleConnections(); }, Qt::QueuedConnection);
}

size_t TransferThread::readCallback(char *buffer, size_t size, size_t count, void *raw) noexcept
{
    auto *state = static_cast<TransferState *>(raw);
    const qint64 wanted = qint64(size * count);
    if (state->inputFile.isEmpty()) {
        const qint64 n = qBound<qint64>(0, state->inputData.size() - state->readOffset, wanted);
        if (n > 0)
            std::memcpy(buffer, state->inputData.constData() + state->readOffset, size_t(n));
        state->readOffset += n;
        return size_t(n);
    }
    // Streamed from the file: one buffer at a time, never the whole file.
    if (!state->file) {
        state->file = std::make_unique<QFile>(state->inputFile);
        if (!state->file->open(QIODevice::ReadOnly) ||
            (state->readOffset > 0 && !state->file->seek(state->readOffset))) {
            state->readFailed = true;
            return CURL_READFUNC_ABORT;
        }
    }
    const qint64 n = state->file->read(buffer, wanted);
    if (n < 0) {
        state->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    state->readOffset += n;
    return size_t(n);
}

int TransferThread::seekCallback(void *raw, curl_off_t offset, int origin) noexcept
{
    auto *state = static_cast<TransferState *>(raw);
    if (origin != SEEK_SET || offset < 0)
        return CURL_SEEKFUNC_FAIL;
    state->readOffset = offset;
    if (state->file && !state->file->seek(offset))
        return CURL_SEEKFUNC_FAIL;
    return CURL_SEEKFUNC_OK;
}

size_t TransferThread::writeCallback(char *data, size_t size, size_t count, void *raw) noexcept
{
    auto *state = static_cast<TransferState *>(raw);
    const size_t length = size * count;
    if (!state->collectOutput)
        return length;
    if (state->output.size() + qsizetype(length) > kMaxOutputBytes)
        return 0;
    try {
        state->output.append(data, qsizetype(length));
    } catch (...) {
        return 0;
    }
    return length;
}

int TransferThread::progressCallback(
    void *raw, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) noexcept
{
    auto *state = static_cast<TransferState *>(raw);
    const std::array<qint64, 4> now {dltotal, dlnow, ultotal, ulnow};
    if (now != state->progress) {
        state->progress = now;
        state->progressChanged = true;
    }
    return 0;
}

int TransferThread::keyCallback(
    CURL *, const curl_khkey *, const curl_khkey *foundKey, curl_khmatch match, void *raw) noexcept
{
    auto *state = static_cast<TransferState *>(raw);
    if (match == CURLKHMATCH_OK)
        return CURLKHSTAT_FINE;
    // Never asked from here: the transfer fails, the question comes after it.
    state->hostKey = match == CURLKHMATCH_MISMATCH ? TransferState::HostKey::Changed : TransferState::HostKey::Unknown;
    if (foundKey) {
        try {
            const QByteArray blob = foundKey->len == 0 ? QByteArray::fromBase64(QByteArray(foundKey->key))
                                                       : QByteArray(foundKey->key, qsizetype(foundKey->len));
            state->keyType = keyTypeName(blob);
            state->keyBase64 = blob.toBase64();
            // As ssh shows it: "SHA256:" and the unpadded Base64 of the key's digest.
            state->keyFingerprint = QStringLiteral("SHA256:") +
                QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Sha256)
                                        .toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
        } catch (...) {
            state->keyFingerprint.clear();
        }
    }
    return CURLKHSTAT_REJECT;
}
