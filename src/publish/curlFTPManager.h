#pragma once

// The upload manager: uploads a list of local files into one remote folder
// over FTP, FTP with TLS on the control and data connections, or SFTP. One
// UploadCURL per file goes into a parallel upload queue (CURLMulti) that a
// repeating timer drives on the main thread; the transfers report through
// `messenger` to SendMessage (the message hub), which turns every report into
// the signals below and status texts. Beside it: a single-transfer path
// (UploadFile) and the server information probe (GetRemotePagloomInfo).
//
// Transfers verify TLS certificates and host names, check SFTP host keys
// against known_hosts (an unknown key is put to UnknownHostKey), end when
// they stall (StallSeconds), and try a file at most three times. No protocol
// trace is kept anywhere: it would carry the password.

#include <functional>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include "publish/messenger.h"

class CURLMulti;
class UploadCURL;
class curlFTPBase;
class curlFTPGMTOffset;

class curlFTPManager final : public QObject, public messenger
{
    Q_OBJECT
public:
    explicit curlFTPManager(QObject *parent = nullptr);
    ~curlFTPManager() override;

    // Connection settings.
    int ConnectionType = 0; // 0 FTP, 1 FTP with TLS, 2 SFTP
    QString DefaultPath;
    QString LoginName;
    QString Password;
    int Port = 0;
    QString Server;
    bool UsePassive = false;
    // A PEM file of trusted certificate authorities; empty: the system's store.
    QString TrustedCAFile;
    // Where SFTP host keys are checked and accepted keys added.
    QString KnownHostsFile;
    // A transfer that moves no byte for this long ends (result 28).
    int StallSeconds = 60;
    // Pause before a failed file's second try (the third waits twice as long).
    int RetryPauseMs = 1000;
    // Asked for an SFTP key that known_hosts does not hold; true accepts and
    // stores it. Unset: refused. The answer holds for that key until Reset.
    std::function<bool(const QString &host, const QString &keyType, const QString &fingerprint)> UnknownHostKey;

    // Progress and results.
    double dblPublishStartTimeSeconds = 0;
    QDateTime PLLastPublishDate;
    QString PLSitename;
    QString PLSiteUUID;
    double intBytesPerSecond = 0;
    quint64 intTotalBytesPublishProgress = 0;
    quint64 intTotalBytesToPublish = 0;
    qint64 intTotalFilesPublishedProgress = 0;
    quint64 IntTotalFilesToPublish = 0;
    bool isDoingSomething = false;
    double OverallBytesPerSecond = 0;
    double TimeOffsetInHours = 0;
    QTimer *TimerPerform = nullptr;

    // Uploads the files, each to the remote root plus its path below the
    // local folder `baseFolder`; a file outside that folder fails alone.
    void UploadFiles(const QStringList &files, const QString &baseFolder, int limit);
    void Reset();
    void ResetMultiUpload();
    void Disconnect();
    void DoMultiPerform();
    void PauseUploadFolder();
    void ResumeUploadFolder();
    bool IsPaused() const;
    bool IsWorking() const;
    void CallFileUploaded(qint64 id, const QString &remotePath, const QString &file);
    void CallProgressChanged(qint64 id, qint64 transferred, qint64 total, double rate);
    void ListDirectory(const QString &path);

    // Single-transfer path.
    void Login();
    void UploadFile(const QString &file, const QString &remotePath);
    void DoPerform();
    // Server information probe.
    void GetRemotePagloomInfo();

    bool SendMessage(const QString &name, const QVariant &value) override;

    // For the tests: the current queue, single-transfer handle and probe.
    CURLMulti *queue() const { return myMultiUploader.get(); }
    curlFTPBase *singleTransfer() const { return myFTPSocket.get(); }
    curlFTPGMTOffset *probe() const { return myCurlPLInfo.get(); }
    QString GetFTPURL();

Q_SIGNALS:
    void BytesPerSecond(double rate);
    void Error(const QString &message);
    void FileReadyToPublish(qint64 id, const QString &file);
    void FinishedPublishing();
    void LoggedIn();
    void LoginFailed(qint64 code);
    void ProgressChanged(qint64 id, qint64 transferred, qint64 total, double rate);
    void ProtocolError(qint64 code, const QString &message);
    void RetryFTPUpload(qint64 id, const QString &file, qint64 code);
    void ServerInfoReceived();
    void SingelFileUploadComplete(const QString &remotePath, const QString &file, qint64 result);
    void StatusUpdate(const QString &text);
    void TimedOut();
    void UploadComplete(qint64 id, const QString &remotePath, const QString &file);
    // A file that failed for good, with the code and the library's text.
    void UploadFailed(qint64 id, const QString &file, qint64 code, const QString &message);
    // The run ended with `failedFiles` files not uploaded.
    void PublishingIncomplete(qint64 failedFiles);

private:
    std::unique_ptr<UploadCURL> SetUpCurlModule();
    std::unique_ptr<curlFTPBase> SetUpCurlModuleNormal();
    std::unique_ptr<curlFTPGMTOffset> SetUpCurlModuleServerInfo();
    template<typename Handle>
    void applySettings(Handle &handle, long connectTimeout);
    bool answerHostKey(const QVariantMap &key);
    void dropTimer();
    // Lets go of an object whose handler may be running now: it goes on the
    // next pass of the event loop.
    void retire(std::shared_ptr<void> object);

    QVariantMap dictSpeeds;
    quint64 internalBytesSent = 0;
    double internalSecondsPassed = 0;
    // Shared so that a call that runs their transfers keeps them alive when a
    // handler lets go of them.
    std::shared_ptr<curlFTPGMTOffset> myCurlPLInfo;
    std::shared_ptr<curlFTPBase> myFTPSocket;
    std::shared_ptr<CURLMulti> myMultiUploader;
    QHash<QString, bool> m_hostKeyAnswers;
    std::vector<std::shared_ptr<void>> m_retired;
};
