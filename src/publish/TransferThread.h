#pragma once

// The thread that runs a multi handle's transfers. The thread waits in
// curl_multi_poll for the sockets libcurl names for each transfer at that
// moment, and for commands from the owner (a wake-up file descriptor), and
// runs curl_multi_perform when one is ready. libcurl 7.88's own socket
// callbacks leave FTP transfers unwatched at some steps (the reply to STOR,
// the data connection on a reused control connection), which cost 100 ms
// and more per file; asking for the sockets afresh each time does not. It
// runs apart from the windows because libcurl's FTP and SSH code waits
// within the call in places (the reply that ends a transfer, the farewell of
// a closing connection): a slow or hostile server must never hold the event
// loop the user sees.
//
// A transfer's per-run data (TransferState) is what libcurl's callbacks
// touch: the thread alone uses it while the transfer runs, the owning
// CURLSMBS only before and after. Finished transfers and progress go back to
// the owner's thread as queued calls; progress is gathered and sent at most
// every kProgressMs.

#include <curl/curl.h>

#include <array>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

class QThread;

struct TransferState {
    TransferState();
    ~TransferState();
    TransferState(const TransferState &) = delete;
    TransferState &operator=(const TransferState &) = delete;

    // Back to the start of a transfer: upload from the first byte, nothing
    // received, no error, no finding.
    void rewind();

    CURL *easy = nullptr;
    // Raw command lists: libcurl reads them while the transfer runs.
    curl_slist *quote = nullptr;
    curl_slist *preQuote = nullptr;
    curl_slist *postQuote = nullptr;
    // What an upload sends: a file, read a buffer at a time, or bytes.
    QString inputFile;
    QByteArray inputData;
    std::unique_ptr<QFile> file;
    qint64 readOffset = 0;
    bool readFailed = false;
    // What a download brings.
    QByteArray output;
    bool collectOutput = true;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::array<qint64, 4> progress {0, 0, 0, 0};
    bool progressChanged = false;
    // An SFTP host key that known_hosts did not hold, or held another key
    // for: libcurl's key callback records it and refuses the key, so that the
    // user can be asked once the transfer has ended.
    enum class HostKey { Fine, Unknown, Changed };
    HostKey hostKey = HostKey::Fine;
    QString keyType;
    QByteArray keyBase64;
    QString keyFingerprint;
};

class TransferThread final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kProgressMs = 25;

    struct Progress {
        std::shared_ptr<TransferState> state;
        quint64 start;
        std::array<qint64, 4> counts;
    };
    // Called on the owner's thread.
    using FinishedHandler = std::function<void(const std::shared_ptr<TransferState> &, quint64 start, CURLcode)>;
    using ProgressHandler = std::function<void(const QList<Progress> &)>;

    // `receiver` lives on the owner's thread; the handlers run there, and are
    // dropped with it.
    TransferThread(QObject *receiver, FinishedHandler finished, ProgressHandler progress);
    ~TransferThread() override;

    // All of these return at once; the work is done on the thread. `start`
    // tells the run apart from earlier runs of the same state.
    void add(const std::shared_ptr<TransferState> &state, quint64 start);
    void remove(const std::shared_ptr<TransferState> &state);
    void setMaxTotalConnections(long count);
    void setShareTlsSessions(bool share);
    // Closes the kept connections once no transfer runs, so that the next
    // run starts afresh.
    void dropIdleConnections();

    // Runs on the thread.
    static size_t readCallback(char *buffer, size_t size, size_t count, void *state) noexcept;
    static int seekCallback(void *state, curl_off_t offset, int origin) noexcept;
    static size_t writeCallback(char *data, size_t size, size_t count, void *state) noexcept;
    static int progressCallback(
        void *state, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) noexcept;
    static int keyCallback(
        CURL *easy, const curl_khkey *knownKey, const curl_khkey *foundKey, curl_khmatch match, void *state) noexcept;

private:
    class Driver;

    QThread *m_thread = nullptr;
    std::shared_ptr<Driver> m_driver;
};
