#pragma once

// One HTTP(S) request on the engine. Make it, connect its signals, start() it;
// it ends with exactly one finished() unless it is aborted or destroyed first.
// Signals come in this order: connected (the connection is made, the request
// is about to be sent), headersReceived (the final response's header; 1xx
// answers and redirects that are followed are not reported), dataReceived and
// uploadProgress as the transfer goes, finished. A transfer runs one request
// at a time; reuse() readies it for the next with its connections kept.
// Slots may abort, reuse or destroy (deleteLater) the transfer or start others.

#include <curl/curl.h>

#include <memory>

#include <QElapsedTimer>
#include <QSaveFile>
#include <QObject>
#include <QPointer>

#include "platform/http/HttpRequest.h"

namespace Http
{
class Engine;

// A piece of the verbose transfer trace (VELMORA_CURL_VERBOSE) as it may be
// printed: credential and cookie header values and every secret the debug
// log masks are replaced by "****".
QString maskTraceText(const QString &text);

class Transfer final : public QObject
{
    Q_OBJECT
public:
    // engine: nullptr for the calling thread's Engine::instance().
    explicit Transfer(Request request, QObject *parent = nullptr, Engine *engine = nullptr);
    ~Transfer() override;
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    // Returns at once; a request that cannot start (bad URL, download file
    // not writable) still ends with finished(), from the event loop.
    void start();
    // Ends the transfer silently: no signal follows. Harmless when idle or done.
    void abort();
    // Takes the next request: a running one is aborted first, and no signal
    // of the one before follows. start() sends it.
    void reuse(Request request);

    bool isRunning() const { return m_state == State::Running; }
    bool isFinished() const { return m_state == State::Finished; }
    const Request &request() const { return m_request; }
    const Result &result() const { return m_result; }

Q_SIGNALS:
    void connected();
    void headersReceived(int status, const Http::HeaderList &headers, const QString &effectiveUrl);
    void dataReceived(const QByteArray &chunk, qint64 received, qint64 total);
    void uploadProgress(qint64 sent, qint64 total);
    void finished(const Http::Result &result);

private:
    friend class Engine;
    enum class State { Idle, Running, Finished, Aborted };

    bool setup();
    void setupOptions();
    void fail(Error error, const QString &text);
    void complete(CURLcode code);
    void releaseHandle();
    void checkStall();
    void noteActivity() { m_activity.restart(); }
    void deliver();

    // libcurl callbacks: record only, never emit, never throw.
    static size_t writeCallback(char *data, size_t size, size_t count, void *self) noexcept;
    static size_t headerCallback(char *data, size_t size, size_t count, void *self) noexcept;
    static int prereqCallback(void *self, char *, char *, int, int) noexcept;
    static int progressCallback(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept;
    size_t onWrite(const char *data, size_t length);
    void onHeaderLine(QByteArray line);
    void endHeaderBlock();
    void markHeadersFinal();

    Request m_request;
    Result m_result;
    // Counts reuses, so a delivery running when the transfer was reused stops.
    quint64 m_generation = 0;
    QPointer<Engine> m_engine;
    State m_state = State::Idle;
    CURL *m_easy = nullptr;
    curl_slist *m_headerList = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    std::unique_ptr<QSaveFile> m_file;
    QElapsedTimer m_activity;

    // Header block being read, and the one waiting to be reported.
    int m_blockStatus = 0;
    HeaderList m_blockHeaders;
    bool m_headersFinal = false;
    bool m_blockWaiting = false;
    int m_redirectsSeen = 0;
    qint64 m_contentLength = -1;

    // Why a write callback refused data, to tell the abort reasons apart.
    Error m_writeFailure = Error::None;

    // Events recorded by the callbacks, emitted by deliver().
    bool m_pendingConnected = false;
    bool m_connectedSent = false;
    bool m_pendingHeaders = false;
    QByteArray m_pendingData;
    bool m_pendingUpload = false;
    qint64 m_uploadNow = 0;
    qint64 m_uploadTotal = 0;
    bool m_pendingFinished = false;
};
} // namespace Http
