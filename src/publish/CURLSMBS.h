#pragma once

// A libcurl easy handle with the operations the upload engine uses. Options
// go straight to the handle; the upload comes from memory (InputData);
// received data is kept when CollectOutputData is on (the default).
// Perform runs the transfer within the call; a multi handle (CURLSMultiMBS)
// runs it on the Qt event loop instead. Events are virtual handlers, called
// after libcurl has returned (or from a callback guarded so that nothing
// escapes into libcurl). No verbose trace is ever produced: it would carry
// the password.
//
// SFTP host keys are checked against a known_hosts file: a key that differs
// from the stored one is refused, an unknown key is accepted only when
// Event_UnknownHostKey answers true, and is then added to the file.

#include <curl/curl.h>

#include <exception>

#include <QByteArray>
#include <QString>
#include <QStringList>

class CURLSMultiMBS;

class CURLSMBS
{
public:
    CURLSMBS();
    virtual ~CURLSMBS();
    CURLSMBS(const CURLSMBS &) = delete;
    CURLSMBS &operator=(const CURLSMBS &) = delete;

    void setOptionURL(const QString &url);
    QString OptionURL() const { return m_url; }
    void setOptionUpload(bool upload);
    bool OptionUpload() const { return m_upload; }
    void setOptionUsername(const QString &name);
    void setOptionPassword(const QString &password);
    void setOptionConnectionTimeout(long seconds);
    void setOptionFTPCreateMissingDirs(long mode);
    // "-" asks for active-mode data connections; never called for passive mode.
    void setOptionFTPPort(const QString &port);
    void setOptionUseSSL(long level);
    void setOptionSSLVerifyPeer(long verify);
    void setOptionSSLVerifyHost(long verify);
    // A PEM file of trusted certificate authorities; empty: the system's store.
    void setOptionCAInfo(const QString &file);
    // A transfer that moves fewer than `bytesPerSecond` for `seconds` ends with 28.
    void setOptionLowSpeed(long bytesPerSecond, long seconds);
    // The known_hosts file SFTP host keys are checked against.
    void setOptionSSHKnownhosts(const QString &file);
    void setOptionDirListOnly(bool namesOnly);
    void setOptionCustomRequest(const QString &request);
    // Raw commands; a list of empty texts stands for no command.
    void SetOptionQuote(const QStringList &list);
    void SetOptionPreQuote(const QStringList &list);
    void SetOptionPostQuote(const QStringList &list);

    void setInputData(const QByteArray &data) { m_input = data; }
    const QByteArray &InputData() const { return m_input; }
    qint64 OptionInFileSize() const { return m_input.size(); }
    void setCollectOutputData(bool collect) { m_collectOutput = collect; }
    const QByteArray &OutputData() const { return m_output; }
    void setYieldTime(bool yield) { m_yieldTime = yield; }
    bool YieldTime() const { return m_yieldTime; }
    QString LasterrorMessage() const { return m_lastError; }
    // Drops the received data and the last error text.
    void ClearData();

    // Runs the transfer on the calling thread; raises Event_Progress while it
    // runs and Event_Finished before it returns the result code. An exception
    // of a handler ends the transfer and is thrown again from here.
    int Perform();
    // Starts the transfer on the main thread's multi handle and returns at
    // once (0, or the code of a transfer that could not start); its events
    // follow from the event loop.
    int PerformMT();
    // Ends a transfer of PerformMT without Event_Finished.
    void stopMT();

    CURL *handle() const { return m_easy; }

    virtual void Event_Finished(int result);
    virtual bool Event_Progress(qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow, double percent);
    // An SFTP server's key that known_hosts does not hold: true accepts it.
    virtual bool Event_UnknownHostKey(const QString &host, const QString &keyType, const QString &fingerprint);

private:
    friend class CURLSMultiMBS;

    // Rewinds the upload and clears the last transfer's traces.
    void prepare();
    void finish(CURLcode code);
    void setList(curl_slist *&list, CURLoption option, const QStringList &commands);

    static size_t readCallback(char *buffer, size_t size, size_t count, void *self) noexcept;
    static int seekCallback(void *self, curl_off_t offset, int origin) noexcept;
    static size_t writeCallback(char *data, size_t size, size_t count, void *self) noexcept;
    static int progressCallback(
        void *self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) noexcept;
    static int keyCallback(
        CURL *easy, const curl_khkey *knownKey, const curl_khkey *foundKey, curl_khmatch match, void *self) noexcept;

    CURL *m_easy = nullptr;
    QString m_url;
    bool m_upload = false;
    QByteArray m_input;
    qint64 m_readOffset = 0;
    QByteArray m_output;
    bool m_collectOutput = true;
    bool m_yieldTime = false;
    QString m_lastError;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist *m_quote = nullptr;
    curl_slist *m_preQuote = nullptr;
    curl_slist *m_postQuote = nullptr;

    // The multi handle running the transfer, which raises the progress kept
    // here from its next Perform instead of from inside libcurl.
    CURLSMultiMBS *m_multi = nullptr;
    bool m_progressWaiting = false;
    qint64 m_progress[4] = {0, 0, 0, 0};
    // An exception of a handler called from a libcurl callback, thrown again
    // once libcurl has returned.
    std::exception_ptr m_failure;
};
