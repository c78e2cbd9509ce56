/*
 * Runs libcurl transfers on a thread of their own. TransferThread posts commands to its Driver,
 * which carries them out in order between rounds of curl_multi_perform; results and progress go
 * back as queued calls to the receiver's event loop. A TransferState is prepared by its owner and
 * then used by libcurl's callbacks on the thread until the result is reported, with shared
 * pointers keeping it alive on both sides. On destruction the receiver is detached before the stop
 * command is posted, so no new report is queued for an owner that is going.
 */
#include "publish/TransferThread.h"

#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QThread>

namespace
{
// A listing or a site file is small; more than this is not kept.
constexpr qsizetype kMaxOutputBytes = 16 * 1024 * 1024;
// How long a closing engine waits for its thread on the spot: a server that
// holds a connection's farewell must not hold the windows with it. A thread
// still saying goodbye then ends on its own; the program waits for it only
// as it exits, up to kExitWaitMs.
constexpr unsigned long kStopWaitMs = 15;
// Applies to each thread in turn: two stuck threads can hold the exit for 6 seconds.
constexpr unsigned long kExitWaitMs = 3000;

// The QPointers turn null once a finished thread has been deleted, so old entries do not dangle.
QList<QPointer<QThread>> &detachedThreads()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}

void waitForDetachedThreads()
{
    for (const QPointer<QThread> &thread : std::as_const(detachedThreads())) {
        // A thread that is still running after the wait is left alone, because destroying a
        // running QThread aborts the program.
        if (thread && thread->wait(kExitWaitMs))
            delete thread.data();
    }
    detachedThreads().clear();
}

void initCurlOnce()
{
    // Both TransferState and TransferThread call this, as either may be made first and the global
    // set-up must come before other libcurl calls.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The key's type as known_hosts names it: the blob's first field, a string
// with a 32-bit length before it (RFC 4253, 6.6).
QString keyTypeName(const QByteArray &blob)
{
    if (blob.size() < 4)
        return {};
    // Big-endian: the bytes 00 00 00 0b give 11, the length of "ssh-ed25519".
    const quint32 length = (quint32(uchar(blob.at(0))) << 24) | (quint32(uchar(blob.at(1))) << 16) |
        (quint32(uchar(blob.at(2))) << 8) | quint32(uchar(blob.at(3)));
    // The length is the server's claim, so it must fit the bytes that follow: in a blob of 51
    // bytes at most 47 remain.
    if (length == 0 || length > 64 || qsizetype(length) > blob.size() - 4)
        return {};
    const QByteArray name = blob.mid(4, qsizetype(length));
    for (const char c : name) {
        // The name becomes a space-separated field of a known_hosts line, so a space or control
        // character voids it.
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
    // The handle goes first, as it still points to the lists.
    curl_easy_cleanup(easy);
    curl_slist_free_all(quote);
    curl_slist_free_all(preQuote);
    curl_slist_free_all(postQuote);
}

// Clears what the last transfer left but keeps the input, the command lists and the options, so
// the same upload can start again from its first byte.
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

// The multi handle and the loop that runs it, on the thread.
class TransferThread::Driver final
{
public:
    using Command = std::function<void(Driver &)>;

    Driver(QObject *receiver, FinishedHandler finished, ProgressHandler progress)
        : m_receiver(receiver)
        , m_finished(std::move(finished))
        , m_progressHandler(std::move(progress))
        , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }

    ~Driver()
    {
        if (m_wake >= 0)
            ::close(m_wake);
    }

    Driver(const Driver &) = delete;
    Driver &operator=(const Driver &) = delete;

    // From any thread: the command runs on the thread, in order.
    void post(Command command)
    {
        {
            const std::lock_guard<std::mutex> lock(m_commandsMutex);
            m_commands.push_back(std::move(command));
        }
        // Written after the command is queued, so that the woken loop finds it. An eventfd adds up
        // its writes: three posts leave a count of 3, which one read clears.
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }

    // From the owner's thread: nothing more reaches the receiver once this
    // returns.
    void detachReceiver()
    {
        // Reports are queued under the same mutex, so this waits for one in progress, and later
        // ones see null.
        const std::lock_guard<std::mutex> lock(m_receiverMutex);
        m_receiver = nullptr;
    }

    // The thread's body, until a command stops it.
    void run()
    {
        // Commands use the multi handle without a check, so it must exist before the first of them
        // runs.
        makeMulti();
        while (!m_stopping) {
            runCommands();
            // Checked before the idle wait below, which may have no timeout.
            if (m_stopping)
                break;
            if (m_running.isEmpty()) {
                // Without a wake-up descriptor, commands are looked for now
                // and then.
                waitForWake(m_wake >= 0 ? -1 : kLongestWaitMs);
                continue;
            }
            int running = 0;
            curl_multi_perform(m_multi, &running);
            // Collected before the progress, so that a finished transfer's last counts go out just
            // ahead of its result.
            collectFinished();
            const int progressWait = sendProgress();
            curl_waitfd wake {m_wake, CURL_WAIT_POLLIN, 0};
            // Returns on socket activity, a posted command or the timeout. If progress falls due
            // in 30 ms, the wait is 30 ms instead of 100.
            curl_multi_poll(m_multi, &wake, 1, qMin(kLongestWaitMs, progressWait), nullptr);
            if (wake.revents)
                drainWake();
        }
        shutDown();
    }

    void stop() { m_stopping = true; }

    void add(const std::shared_ptr<TransferState> &state, quint64 start)
    {
        if (m_share)
            curl_easy_setopt(state->easy, CURLOPT_SHARE, m_share);
        // collectFinished reads this pointer back to find the transfer in m_running.
        curl_easy_setopt(state->easy, CURLOPT_PRIVATE, state.get());
        if (curl_multi_add_handle(m_multi, state->easy) != CURLM_OK) {
            // Reported like any other end, so the owner still gets a result for this start.
            finish(state, start, CURLE_FAILED_INIT);
            return;
        }
        m_running.insert(state.get(), {state, start});
    }

    void remove(const std::shared_ptr<TransferState> &state)
    {
        // A transfer that has just finished is no longer in the map, and its handle has already
        // left the multi handle.
        if (m_running.remove(state.get())) {
            curl_multi_remove_handle(m_multi, state->easy);
            detachShare(*state);
        }
    }

    void setMaxTotalConnections(long count)
    {
        // Remembered because dropIdleConnections replaces the multi handle and must set the limit
        // again. For libcurl 0 means no limit, and a negative count is treated as 0.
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
        // Kept connections close with their multi handle, which must not be replaced under a
        // running transfer.
        if (!m_running.isEmpty())
            return;
        destroyMulti();
        makeMulti();
        setMaxTotalConnections(m_maxTotal);
    }

private:
    // The longest the loop sleeps while transfers run: the net below any
    // wake-up libcurl does not ask for.
    static constexpr int kLongestWaitMs = 100;

    struct Running {
        std::shared_ptr<TransferState> state;
        // Goes back with each report, so that the owner can tell this start from an earlier one of
        // the same state.
        quint64 start;
    };

    void makeMulti() { m_multi = curl_multi_init(); }

    void destroyMulti()
    {
        if (m_multi) {
            curl_multi_cleanup(m_multi);
            m_multi = nullptr;
        }
        if (m_share && m_running.isEmpty()) {
            curl_share_cleanup(m_share);
            m_share = nullptr;
        }
    }

    void shutDown()
    {
        // These transfers get no result. Their handles leave before curl_multi_cleanup, the order
        // libcurl asks for.
        for (const Running &running : std::as_const(m_running))
            curl_multi_remove_handle(m_multi, running.state->easy);
        m_running.clear();
        destroyMulti();
    }

    void runCommands()
    {
        std::vector<Command> commands;
        {
            const std::lock_guard<std::mutex> lock(m_commandsMutex);
            // Swapped out under the lock and run without it, so a posting thread does not wait for
            // a command to finish. The rest of a batch still runs after a stop command in it.
            commands.swap(m_commands);
        }
        for (Command &command : commands)
            command(*this);
    }

    void waitForWake(int timeoutMs)
    {
        pollfd fd {m_wake, POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) > 0)
            drainWake();
    }

    void drainWake()
    {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_wake, &count, sizeof count);
    }

    void detachShare(TransferState &state)
    {
        // The transfer may outlive the share.
        if (m_share)
            curl_easy_setopt(state.easy, CURLOPT_SHARE, nullptr);
    }

    void collectFinished()
    {
        int left = 0;
        while (CURLMsg *msg = curl_multi_info_read(m_multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            TransferState *raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // Read before the handle is removed, because the message does not outlive that.
            const CURLcode code = msg->data.result;
            const auto found = m_running.find(raw);
            if (found == m_running.end())
                continue;
            // A copy, since erasing the entry could drop the last reference to the state still
            // needed below.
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
        // Copied into the queued call, which may run after the driver has gone.
        const FinishedHandler handler = m_finished;
        // Locked only after sendProgressOf has returned: it takes the same mutex, which is not
        // recursive.
        const std::lock_guard<std::mutex> lock(m_receiverMutex);
        if (m_receiver) {
            QMetaObject::invokeMethod(
                m_receiver, [handler, state, start, code] { handler(state, start, code); }, Qt::QueuedConnection);
        }
    }

    // Sends the changed progress once it has waited kProgressMs; answers how
    // long the loop may sleep before it is due.
    int sendProgress()
    {
        QList<Running> changed;
        for (const Running &r : std::as_const(m_running)) {
            if (r.state->progressChanged)
                changed.append(r);
        }
        if (changed.isEmpty()) {
            m_progressWaiting.invalidate();
            return kLongestWaitMs;
        }
        // The clock starts with the first unsent change. If that was 40 ms ago, the loop may sleep
        // kProgressMs - 40; changes in between overwrite the counts and add no reports.
        if (!m_progressWaiting.isValid())
            m_progressWaiting.start();
        const qint64 waited = m_progressWaiting.elapsed();
        if (waited < kProgressMs)
            return int(kProgressMs - waited);
        m_progressWaiting.invalidate();
        sendProgressOf(changed);
        return kLongestWaitMs;
    }

    void sendProgressOf(const QList<Running> &transfers)
    {
        QList<Progress> batch;
        for (const Running &r : transfers) {
            r.state->progressChanged = false;
            // The counts are copied, because the callbacks go on changing the state while the
            // receiver reads the batch.
            batch.append({r.state, r.start, r.state->progress});
        }
        if (batch.isEmpty())
            return;
        const ProgressHandler handler = m_progressHandler;
        const std::lock_guard<std::mutex> lock(m_receiverMutex);
        if (m_receiver)
            QMetaObject::invokeMethod(
                m_receiver, [handler, batch] { handler(batch); }, Qt::QueuedConnection);
    }

    // Guards m_receiver, which the owner's thread clears while this thread may be queueing a
    // report.
    std::mutex m_receiverMutex;
    QObject *m_receiver;
    FinishedHandler m_finished;
    ProgressHandler m_progressHandler;
    int m_wake;
    std::mutex m_commandsMutex;
    std::vector<Command> m_commands;
    // Set by a posted command, so on the thread itself, and needs no lock.
    bool m_stopping = false;
    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;
    long m_maxTotal = 0;
    // The key is the raw pointer stored as CURLINFO_PRIVATE; the value's shared_ptr keeps it valid
    // while the transfer runs.
    QHash<TransferState *, Running> m_running;
    QElapsedTimer m_progressWaiting;
};

TransferThread::TransferThread(QObject *receiver, FinishedHandler finished, ProgressHandler progress)
{
    initCurlOnce();
    m_driver = std::make_shared<Driver>(receiver, std::move(finished), std::move(progress));
    // The lambda owns a share of the driver, so a thread that outlasts this object still has it.
    m_thread = QThread::create([driver = m_driver] { driver->run(); });
    m_thread->setObjectName(QStringLiteral("Velmora transfers"));
    m_thread->start();
}

TransferThread::~TransferThread()
{
    // Detached before the stop: a transfer that ends in between must not queue a report for a
    // receiver about to go.
    m_driver->detachReceiver();
    m_driver->post([](Driver &driver) { driver.stop(); });
    QThread *thread = m_thread;
    if (thread->wait(kStopWaitMs)) {
        delete thread;
        return;
    }
    // Still saying goodbye to a server: it finishes on its own.
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(&waitForDetachedThreads); });
    // Drops the entries of threads deleted since, so the list does not grow with each closed
    // engine.
    detachedThreads().removeAll(nullptr);
    detachedThreads().append(thread);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
}

void TransferThread::add(const std::shared_ptr<TransferState> &state, quint64 start)
{
    // The command carries a shared_ptr, so the state lives until the thread has taken it over,
    // even if its owner goes first.
    m_driver->post([state, start](Driver &driver) { driver.add(state, start); });
}

void TransferThread::remove(const std::shared_ptr<TransferState> &state)
{
    m_driver->post([state](Driver &driver) { driver.remove(state); });
}

void TransferThread::setMaxTotalConnections(long count)
{
    m_driver->post([count](Driver &driver) { driver.setMaxTotalConnections(count); });
}

void TransferThread::setShareTlsSessions(bool share)
{
    m_driver->post([share](Driver &driver) { driver.setShareTlsSessions(share); });
}

void TransferThread::dropIdleConnections()
{
    m_driver->post([](Driver &driver) { driver.dropIdleConnections(); });
}

size_t TransferThread::readCallback(char *buffer, size_t size, size_t count, void *raw) noexcept
{
    auto *state = static_cast<TransferState *>(raw);
    const qint64 wanted = qint64(size * count);
    if (state->inputFile.isEmpty()) {
        // With 10 bytes of data and an offset of 8, a request for 65536 copies 2 bytes. The next
        // call returns 0, which libcurl takes as the end. An offset past the end gives 0 too.
        const qint64 n = qBound<qint64>(0, state->inputData.size() - state->readOffset, wanted);
        if (n > 0)
            std::memcpy(buffer, state->inputData.constData() + state->readOffset, size_t(n));
        state->readOffset += n;
        return size_t(n);
    }
    // Streamed from the file: one buffer at a time, never the whole file.
    if (!state->file) {
        // Opened on the first read, on the transfer thread. A seek that came before it has only
        // set readOffset, so the position is applied here.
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
        // Aborting makes the transfer fail; returning 0 would pass for the end of the file.
        // readFailed lets inputFailed tell this from other aborts.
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
    // Stored even when no file is open yet: in-memory data is read from this offset, and
    // readCallback seeks to it on opening the file.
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
    // Taking fewer bytes than offered makes libcurl end the transfer with CURLE_WRITE_ERROR (23).
    // Output of exactly 16 MiB still passes; one byte more does not.
    if (state->output.size() + qsizetype(length) > kMaxOutputBytes)
        return 0;
    try {
        state->output.append(data, qsizetype(length));
    } catch (...) {
        // An exception must not leave a noexcept callback, as that would terminate the program;
        // failed memory becomes a write error.
        return 0;
    }
    return length;
}

int TransferThread::progressCallback(
    void *raw, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) noexcept
{
    auto *state = static_cast<TransferState *>(raw);
    const std::array<qint64, 4> now {dltotal, dlnow, ultotal, ulnow};
    // libcurl calls this often with the same numbers; only a real change asks for a report.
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
            // A length of 0 is libcurl's sign for a zero-terminated Base64 key; otherwise the
            // bytes are raw. Both become the raw blob, so type and fingerprint are worked out
            // alike.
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
    // Refuses the connection, and libcurl adds nothing to known_hosts; an accepted key gets there
    // through KnownHosts::add.
    return CURLKHSTAT_REJECT;
}
