#pragma once

// The upload manager: uploads a list of local files into one remote folder
// over FTP, FTP with TLS on the control and data connections, or SFTP. One
// UploadCURL per file goes into the parallel upload queue (CURLMulti), whose
// transfers run on a transfer thread of their own, driven by socket
// readiness; nothing here waits on the network. The transfer objects report
// through `messenger` to SendMessage (the message hub), which turns every
// report into the signals below and status texts. Beside it: a single-transfer
// path (UploadFile) and the server information probe (GetRemotePagloomInfo),
// both on the same multi handle.
//
// Every publish ends with FinishedPublishing (every file arrived) or
// PublishingIncomplete (with UploadFailed for each file that did not, and
// why): a fatal error, a refused login, a refused certificate or host key and
// Disconnect all end the run at once. No protocol trace is kept anywhere: it
// would carry the password.
//
// Trust, for the windows that show the questions:
// - FTPS: a certificate that fails verification holds the run and raises
//   CertificateQuestion with the certificate (subject, issuer, validity,
//   SHA-256 fingerprint, public-key pin). Answer with answerCertificate():
//   true adds the pin under certificate.serverKey() to TrustedKeys (store it
//   in the settings; later runs get it back through TrustedKeys) and the run
//   goes on accepting exactly that key; false fails the run. TrustedKeys is
//   read each time a transfer starts; a stored key that no longer matches
//   asks again.
// - SFTP: a host key known_hosts does not hold holds the run and raises
//   HostKeyQuestion. answerHostKey(true) adds the key to KnownHostsFile with
//   its port and the run goes on; false fails it. A changed key is never
//   asked about: the run fails with "The server's identity changed".
// - A question nobody is connected to is answered "no" at once.
// Both are asked after the transfer has failed, never from inside libcurl.
//
// Time limits: connecting and the login must be done within
// ConnectTimeoutSeconds, any later reply must come within
// ResponseTimeoutSeconds, and a transfer that moves fewer than
// MinimumBytesPerSecond over SpeedWindowSeconds ends (result 28). The probe as
// a whole ends after ProbeDeadlineSeconds.

#include <memory>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "net/ftp/ServerCertificate.h"
#include "publish/KnownHosts.h"
#include "publish/messenger.h"

class CertificateProbe;
class CURLMulti;
class CURLSMBS;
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
    // The certificates' keys the user trusts, by "host:port".
    TrustedCertificates TrustedKeys;
    // Where SFTP host keys are checked and accepted keys added.
    QString KnownHostsFile;
    int ConnectTimeoutSeconds = 15;
    int ResponseTimeoutSeconds = 60;
    qint64 MinimumBytesPerSecond = 1024;
    int SpeedWindowSeconds = 30;
    int ProbeDeadlineSeconds = 120;
    // Pause before a failed file's second try (the third waits twice as long).
    int RetryPauseMs = 1000;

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

    // Uploads the files, each to the remote root plus its path below the
    // local folder `baseFolder`; a file outside that folder fails alone.
    void UploadFiles(const QStringList &files, const QString &baseFolder, int limit);
    void Reset();
    void ResetMultiUpload();
    // Stops the run (each file not uploaded fails as stopped) and the
    // single transfer.
    void Disconnect();
    // No further file starts while paused; those running go on.
    void PauseUploadFolder();
    void ResumeUploadFolder();
    bool IsPaused() const;
    bool IsWorking() const;
    void CallFileUploaded(qint64 id, const QString &remotePath, const QString &file);
    void CallProgressChanged(qint64 id, qint64 transferred, qint64 total, double rate);
    void ListDirectory(const QString &path);

    // The answers to CertificateQuestion and HostKeyQuestion.
    void answerCertificate(bool trust);
    void answerHostKey(bool accept);

    // Single-transfer path: UploadFile returns at once; its end comes as
    // SingelFileUploadComplete.
    void Login();
    void UploadFile(const QString &file, const QString &remotePath);
    void DoPerform();
    // Server information probe.
    void GetRemotePagloomInfo();

    bool SendMessage(TransferMessage message, const QVariant &value) override;

    // For the tests: the queue, single-transfer handle and probe.
    CURLMulti *queue() const { return myMultiUploader.get(); }
    curlFTPBase *singleTransfer() const { return myFTPSocket.get(); }
    curlFTPGMTOffset *probe() const { return myCurlPLInfo.get(); }
    QString GetFTPURL();
    // Applies the connection settings to a handle (for the probe's tests too).
    void configure(CURLSMBS &handle, long connectTimeout);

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
    // A file that failed for good, with the code and the reason.
    void UploadFailed(qint64 id, const QString &file, qint64 code, const QString &message);
    // The run ended with `failedFiles` files not uploaded.
    void PublishingIncomplete(qint64 failedFiles);
    // The server's certificate failed verification; the run waits for
    // answerCertificate().
    void CertificateQuestion(const ServerCertificate &certificate);
    // An SFTP host key known_hosts does not hold; the run waits for answerHostKey().
    void HostKeyQuestion(const SshHostKey &key);

private:
    std::unique_ptr<UploadCURL> SetUpCurlModule();
    std::unique_ptr<curlFTPBase> SetUpCurlModuleNormal();
    std::unique_ptr<curlFTPGMTOffset> SetUpCurlModuleServerInfo();
    // The trust that applies now: a pinned key for the server, or full verification.
    void applyTrust(CURLSMBS &handle) const;
    void askCertificate(const QVariantMap &question);
    void askHostKey(const QVariantMap &question);
    // Lets go of an object whose handler may be running now: it goes on the
    // next pass of the event loop.
    void retire(std::shared_ptr<void> object);

    quint64 internalBytesSent = 0;
    double internalSecondsPassed = 0;
    bool m_fatalReported = false;
    std::shared_ptr<CURLMulti> myMultiUploader;
    std::shared_ptr<curlFTPGMTOffset> myCurlPLInfo;
    std::shared_ptr<curlFTPBase> myFTPSocket;
    std::vector<std::shared_ptr<void>> m_retired;
    QPointer<CertificateProbe> m_certificateProbe;
    ServerCertificate m_askedCertificate;
    SshHostKey m_askedHostKey;
};
