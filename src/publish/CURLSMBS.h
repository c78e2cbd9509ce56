#pragma once

// A libcurl easy handle with the operations the upload engine uses. Options
// go straight to the handle while no transfer runs on it. An upload streams
// from a file (setInputFile), a buffer at a time, or sends a few bytes given
// in memory (setInputData); received data is kept when CollectOutputData is
// on (the default).
//
// Transfers never run on the calling thread: PerformMT hands the handle to
// its multi handle (CURLSMultiMBS), whose transfer thread runs it, and
// returns at once. Its events (Event_Progress, Event_Finished) come later,
// on the thread that owns the multi handle, after libcurl has returned. No
// verbose trace is ever produced: it would carry the password.
//
// SFTP host keys are checked against a known_hosts file: a key the file does
// not hold, or holds another key for, is refused and the transfer fails; the
// finding (hostKeyFinding and the key) says why, so that the user can be asked
// once the transfer has ended, never from inside libcurl.

#include <curl/curl.h>

#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "publish/TransferThread.h"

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
    // How long connecting and the server's greeting and login may take.
    void setOptionConnectionTimeout(long seconds);
    // How long any later reply of the server may take.
    void setOptionServerResponseTimeout(long seconds);
    void setOptionFTPCreateMissingDirs(long mode);
    // "-" asks for active-mode data connections; never called for passive mode.
    void setOptionFTPPort(const QString &port);
    void setOptionUseSSL(long level);
    void setOptionSSLVerifyPeer(long verify);
    void setOptionSSLVerifyHost(long verify);
    // A PEM file of trusted certificate authorities; empty: the system's store.
    void setOptionCAInfo(const QString &file);
    // Accept exactly the server key with this pin (ServerCertificate.h),
    // whatever authority signed it; empty: none.
    void setOptionPinnedPublicKey(const QString &pin);
    // A transfer that moves fewer than `bytesPerSecond` for `seconds` ends with 28.
    void setOptionLowSpeed(long bytesPerSecond, long seconds);
    // The next transfer opens a connection of its own and closes it after.
    void setOptionFreshConnection(bool fresh);
    // The known_hosts file SFTP host keys are checked against.
    void setOptionSSHKnownhosts(const QString &file);
    void setOptionDirListOnly(bool namesOnly);
    void setOptionCustomRequest(const QString &request);
    // Raw commands; a list of empty texts stands for no command.
    void SetOptionQuote(const QStringList &list);
    void SetOptionPreQuote(const QStringList &list);
    void SetOptionPostQuote(const QStringList &list);

    // What an upload sends: a file, streamed, or a few bytes.
    void setInputFile(const QString &path);
    void setInputData(const QByteArray &data);
    QString InputFile() const { return m_state->inputFile; }
    qint64 OptionInFileSize() const { return m_inFileSize; }
    void setCollectOutputData(bool collect) { m_state->collectOutput = collect; }
    const QByteArray &OutputData() const { return m_state->output; }
    void setYieldTime(bool yield) { m_yieldTime = yield; }
    bool YieldTime() const { return m_yieldTime; }
    QString LasterrorMessage() const { return m_lastError; }
    // Drops the received data and the last error text.
    void ClearData();

    // Starts the transfer on this handle's multi handle (setEngine; the main
    // thread's shared one when none is set) and returns at once: 0, or the
    // code of a transfer that could not start.
    int PerformMT();
    // Ends a transfer of PerformMT without Event_Finished.
    void stopMT();
    void setEngine(CURLSMultiMBS *multi) { m_engine = multi; }
    bool isRunning() const { return m_multi != nullptr; }

    // What the last transfer found out.
    TransferState::HostKey hostKeyFinding() const { return m_state->hostKey; }
    QString hostKeyType() const { return m_state->keyType; }
    QByteArray hostKeyBase64() const { return m_state->keyBase64; }
    QString hostKeyFingerprint() const { return m_state->keyFingerprint; }
    // The upload's file could not be read to its end.
    bool inputFailed() const { return m_state->readFailed; }

    CURL *handle() const { return m_state->easy; }

    virtual void Event_Finished(int result);
    virtual bool Event_Progress(qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow, double percent);

private:
    friend class CURLSMultiMBS;

    // Rewinds the upload and clears the last transfer's traces.
    void prepare();
    void finish(CURLcode code);
    void setList(curl_slist *TransferState::*list, CURLoption option, const QStringList &commands);

    std::shared_ptr<TransferState> m_state;
    QString m_url;
    bool m_upload = false;
    qint64 m_inFileSize = 0;
    bool m_yieldTime = false;
    QString m_lastError;
    CURLSMultiMBS *m_engine = nullptr;
    // The multi handle running the transfer, and which start of it runs.
    CURLSMultiMBS *m_multi = nullptr;
    quint64 m_start = 0;
};
