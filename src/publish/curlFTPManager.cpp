/*
 * Turns the public connection settings into configured transfer handles and runs them all on one
 * CURLMulti. A folder publish hands the queue one UploadCURL per file; the single upload and the
 * probe each keep a handle of their own on the same engine. Most settings enter a handle when it
 * is made, so they must be filled in first, while trust is worked out again when an upload starts,
 * so that an accepted key reaches files already queued. Questions hold the queue until
 * answerQuestion is called. Replaced handles go through retire, as the replacing call may come
 * from their own report.
 */
#include "curlFTPManager.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QTimer>

#include "net/ftp/CertificateProbe.h"
#include "net/ftp/FTPModule.h"
#include "publish/CURLMulti.h"
#include "publish/UploadCURL.h"
#include "publish/UploadPaths.h"
#include "publish/curlFTPBase.h"
#include "publish/curlFTPGMTOffset.h"

curlFTPManager::curlFTPManager(QObject *parent)
    : QObject(parent)
    , KnownHostsFile(QDir::homePath() + QStringLiteral("/.ssh/known_hosts"))
    , myMultiUploader(std::make_shared<CURLMulti>())
{
    // A queued signal connection can carry these types only if Qt's meta-type system knows them.
    qRegisterMetaType<ServerCertificate>();
    qRegisterMetaType<SshHostKey>();
    myMultiUploader->myCaller = this;
    // A key accepted in the middle of a run is newer than what configure put into the waiting
    // uploads, hence the renewal at each start.
    myMultiUploader->beforeStart = [this](UploadCURL &transfer) { applyTrust(transfer); };
}

curlFTPManager::~curlFTPManager()
{
    // The queue holds raw pointers to this object through both members. They are cleared before
    // member destruction begins, so the queue cannot call into a half-destroyed manager.
    myMultiUploader->myCaller = nullptr;
    myMultiUploader->beforeStart = nullptr;
}

void curlFTPManager::retire(std::shared_ptr<void> object)
{
    // Normal for the first probe, which replaces an empty pointer.
    if (!object)
        return;
    // Only the object that finds the list empty starts a timer. A second one retired in the same
    // pass joins the list and goes with the same clear.
    const bool first = m_retired.empty();
    m_retired.push_back(std::move(object));
    if (first)
        QTimer::singleShot(0, this, [this] { m_retired.clear(); });
}

void curlFTPManager::configure(CURLSMBS &t, long connectTimeout)
{
    // Passwords go to libcurl only; no trace of the dialogue is ever made.
    t.setOptionFTPCreateMissingDirs(2);
    t.setOptionPassword(Password);
    t.setOptionUsername(LoginName);
    t.setOptionConnectionTimeout(connectTimeout);
    t.setOptionServerResponseTimeout(qMax(1, ResponseTimeoutSeconds));
    t.setOptionCAInfo(TrustedCAFile);
    // Zero would switch libcurl's low-speed check off, so zero and negative settings are raised to
    // 1 and a stalled transfer still ends.
    t.setOptionLowSpeed(long(qMax<qint64>(1, MinimumBytesPerSecond)), qMax(1, SpeedWindowSeconds));
    applyTrust(t);
    switch (ConnectionType) {
    case 0:
    case 1:
        // Passive mode is libcurl's default; only active mode needs the option.
        if (!UsePassive)
            t.setOptionFTPPort(QStringLiteral("-"));
        // TLS for the control and the data connections (PROT P): servers
        // that enforce FTPS refuse clear data, and the files are the user's.
        t.setOptionUseSSL(ConnectionType == 1 ? CURLUSESSL_ALL : CURLUSESSL_NONE);
        break;
    case 2:
        // The same file answerHostKey adds to, so a key accepted there is found on the next try.
        t.setOptionSSHKnownhosts(KnownHostsFile);
        break;
    default:
        break;
    }
}

void curlFTPManager::applyTrust(CURLSMBS &t) const
{
    // Port 0 is looked up as 21, the port GetFTPURL fills in for this type. Plain FTP and SFTP get
    // no pin.
    const QString pin = ConnectionType == 1
        ? TrustedKeys.value(CertificateTrust::serverKey(Server, quint16(Port > 0 ? Port : 21)))
        : QString();
    // A key the user trusted for this server is accepted whoever signed it;
    // anything else is verified in full.
    t.setOptionSSLVerifyPeer(pin.isEmpty() ? 1 : 0);
    // Value 2 is libcurl's full name check. With a pin the key itself identifies the server, so
    // the name is not compared. All three options are written on each call, leaving nothing from
    // an earlier one on a reused handle.
    t.setOptionSSLVerifyHost(pin.isEmpty() ? 2 : 0);
    t.setOptionPinnedPublicKey(pin);
}

std::unique_ptr<UploadCURL> curlFTPManager::SetUpCurlModule()
{
    auto t = std::make_unique<UploadCURL>();
    configure(*t, ConnectTimeoutSeconds);
    return t;
}

std::unique_ptr<curlFTPBase> curlFTPManager::SetUpCurlModuleNormal()
{
    auto t = std::make_unique<curlFTPBase>();
    configure(*t, ConnectTimeoutSeconds);
    t->setEngine(myMultiUploader.get());
    return t;
}

std::unique_ptr<curlFTPGMTOffset> curlFTPManager::SetUpCurlModuleServerInfo()
{
    auto t = std::make_unique<curlFTPGMTOffset>();
    configure(*t, ConnectTimeoutSeconds);
    t->setYieldTime(true);
    t->setEngine(myMultiUploader.get());
    // The limits from configure apply to one transfer at a time; the probe runs several, so it
    // also needs a limit on their sum.
    t->setDeadline(ProbeDeadlineSeconds);
    return t;
}

// Builds the address of the remote folder. With Port 0, type 1 gets :21 after the host, while
// types 0 and 2 get no port and libcurl uses the scheme's default.
QString curlFTPManager::GetFTPURL()
{
    QString address;
    switch (ConnectionType) {
    case 0:
        address = QStringLiteral("ftp://");
        break;
    case 1:
        // The scheme stays ftp because TLS is requested on the ordinary control connection, by the
        // option configure sets. The ftps scheme would mean TLS from the first byte.
        address = QStringLiteral("ftp://");
        if (Port <= 0)
            Port = 21;
        break;
    case 2:
        address = QStringLiteral("sftp://");
        break;
    default:
        break;
    }
    address += UploadPaths::hostForAddress(Server);
    if (Port != 0)
        address += QLatin1Char(':') + QString::number(Port);
    address += QLatin1Char('/');
    address = FTPModule::CombinePaths(address, UploadPaths::encodePath(DefaultPath));
    // libcurl takes an address ending in a slash as a folder, and the callers join file paths to
    // it.
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

void curlFTPManager::UploadFiles(const QStringList &files, const QString &baseFolder, int limit)
{
    Q_EMIT StatusUpdate(QStringLiteral("Collectiong files to publish..."));
    isDoingSomething = true;
    m_fatalReported = false;
    CURLMulti *queue = myMultiUploader.get();
    queue->beginRun(files.size());
    // FTPS keeps to one connection: libcurl files TLS sessions by host and
    // port, so a second connection's data transfers would resume the first
    // one's session, which servers that check the resumption refuse.
    queue->setMaxTotalConnections(ConnectionType == 1 ? qMin(limit, 1) : limit);
    // Set on every run, off as well as on, because the same queue serves runs of different
    // connection types.
    queue->setShareTlsSessions(ConnectionType == 1);
    queue->RetryPauseMs = RetryPauseMs;
    const QString root = GetFTPURL();
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The queue owns the handle from here on; the pointer returned is for setting it up.
        UploadCURL *t = queue->adopt(SetUpCurlModule());
        t->myFile = QFileInfo(files.at(i)).absoluteFilePath();
        const std::optional<QString> relative = UploadPaths::relativePath(baseFolder, t->myFile);
        if (relative)
            t->setOptionURL(FTPModule::CombinePaths(root, UploadPaths::encodePath(*relative)));
        t->setOptionUpload(true);
        // The position in the list identifies the file in every later signal about it.
        t->ID = i;
        t->myCaller = this;
        // Raised before a possible refusal, so receivers know the id before UploadFailed can name
        // it.
        Q_EMIT FileReadyToPublish(t->ID, t->myFile);
        intTotalBytesToPublish += quint64(qMax<qint64>(0, QFileInfo(t->myFile).size()));
        if (!relative)
            queue->refuse(t, CURLE_BAD_FUNCTION_ARGUMENT,
                QStringLiteral("The file is not inside the folder being published (") + baseFolder +
                    QStringLiteral("): ") + t->myFile);
        else
            queue->FilesToUpload.append(t);
    }
    // As many start as there are connections; each end starts the next.
    queue->AddToInternalQueue();
    Q_EMIT StatusUpdate(QStringLiteral("Connecting to server..."));
    dblPublishStartTimeSeconds = UploadClock::nowSeconds();
    // SendMessage measures the speed of the first uploaded file from this moment, and of each
    // later one from the file before.
    internalSecondsPassed = dblPublishStartTimeSeconds;
    IntTotalFilesToPublish = quint64(files.size());
}

// Forgets the connection and the results but keeps TrustedKeys, TrustedCAFile, KnownHostsFile and
// the time limits, so keys the user has accepted still count for the next connection.
void curlFTPManager::Reset()
{
    if (myFTPSocket) {
        myFTPSocket->ClearData();
        retire(std::exchange(myFTPSocket, nullptr));
    }
    ResetMultiUpload();
    myMultiUploader->beginRun(-1);
    ConnectionType = 0;
    DefaultPath.clear();
    Server.clear();
    LoginName.clear();
    Password.clear();
    Port = 0;
    UsePassive = false;
    intTotalBytesToPublish = 0;
    IntTotalFilesToPublish = 0;
    intTotalBytesPublishProgress = 0;
    dblPublishStartTimeSeconds = 0;
    intTotalFilesPublishedProgress = 0;
    PLSitename.clear();
    PLSiteUUID.clear();
    PLLastPublishDate = QDateTime();
    isDoingSomething = false;
}

void curlFTPManager::ResetMultiUpload()
{
    CURLMulti *queue = myMultiUploader.get();
    // Waiting files go first, so none is left to start when a running one is removed.
    queue->removeAllInQueue();
    for (CURLSMBS *curl : queue->CURLs()) {
        // The single transfer and the probe use the same engine but belong to this class, so only
        // adopted handles are removed.
        if (queue->owns(curl))
            queue->RemoveCURL(curl);
    }
}

void curlFTPManager::Disconnect()
{
    Q_EMIT StatusUpdate(QStringLiteral("Cancelled"));
    if (myFTPSocket) {
        myFTPSocket->stopMT();
        // With the member empty, the next Login makes a new handle from the settings of that time.
        retire(std::exchange(myFTPSocket, nullptr));
    }
    myMultiUploader->endRun(CURLE_ABORTED_BY_CALLBACK, QStringLiteral("Publishing was stopped"));
}

void curlFTPManager::PauseUploadFolder()
{
    myMultiUploader->setPaused(true);
}

void curlFTPManager::ResumeUploadFolder()
{
    myMultiUploader->setPaused(false);
}

bool curlFTPManager::IsPaused() const
{
    return myMultiUploader->isPaused();
}

bool curlFTPManager::IsWorking() const
{
    return myMultiUploader->isRunning() || isDoingSomething;
}

void curlFTPManager::CallFileUploaded(qint64 id, const QString &remotePath, const QString &file)
{
    Q_EMIT UploadComplete(id, remotePath, file);
}

void curlFTPManager::CallProgressChanged(qint64 id, qint64 transferred, qint64 total, double rate)
{
    Q_EMIT ProgressChanged(id, transferred, total, rate);
}

void curlFTPManager::ListDirectory(const QString &) { }

// Trust questions.

void curlFTPManager::askCertificate(const QVariantMap &question)
{
    const QString host = question.value(QStringLiteral("host")).toString();
    const auto port = quint16(question.value(QStringLiteral("port")).toInt());
    // The run is on hold, and without a receiver no answer would ever come to release it.
    if (!isSignalConnected(QMetaMethod::fromSignal(&curlFTPManager::CertificateQuestion))) {
        myMultiUploader->answerQuestion(false);
        return;
    }
    // libcurl does not give out a certificate it refused: a look of our own
    // that stops after the handshake, before any login.
    auto *probe = new CertificateProbe(this);
    m_certificateProbe = probe;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The look must judge by the same authorities as the transfer, or it would report problems the
    // transfer did not have.
    if (!TrustedCAFile.isEmpty())
        configuration.addCaCertificates(QSslCertificate::fromPath(TrustedCAFile));
    probe->setSslConfiguration(configuration);
    probe->setTimeout(qMax(1, ConnectTimeoutSeconds));
    connect(probe, &CertificateProbe::finished, this,
        [this, probe, host](const ServerCertificate &certificate, const QString &) {
            // This runs inside the probe's own signal, so the probe may not be deleted directly.
            probe->deleteLater();
            // The server name the user gave, whatever address it resolved to.
            ServerCertificate asked = certificate;
            // The pin is stored under this host and applyTrust searches by Server, so the two must
            // agree.
            asked.host = host;
            // Without a certificate, or with one that shows no problem, there is nothing to ask
            // the user, and the run is refused.
            if (!asked.isValid() || asked.problems.isEmpty()) {
                myMultiUploader->answerQuestion(false);
                return;
            }
            // Kept before the signal, as a directly connected slot may call answerCertificate at
            // once.
            m_askedCertificate = asked;
            Q_EMIT CertificateQuestion(asked);
        });
    probe->start(host, port);
}

void curlFTPManager::answerCertificate(bool trust)
{
    // The pin must be stored before answerQuestion lets the run go on, because the next start
    // reads TrustedKeys.
    if (trust && m_askedCertificate.isValid())
        TrustedKeys.insert(m_askedCertificate.serverKey(), m_askedCertificate.publicKeyPin);
    m_askedCertificate = ServerCertificate();
    myMultiUploader->answerQuestion(trust);
}

void curlFTPManager::askHostKey(const QVariantMap &question)
{
    SshHostKey key;
    key.host = question.value(QStringLiteral("host")).toString();
    key.port = quint16(question.value(QStringLiteral("port")).toInt());
    key.keyType = question.value(QStringLiteral("keyType")).toString();
    key.keyBase64 = question.value(QStringLiteral("keyBase64")).toString().toLatin1();
    key.fingerprint = question.value(QStringLiteral("fingerprint")).toString();
    if (!isSignalConnected(QMetaMethod::fromSignal(&curlFTPManager::HostKeyQuestion))) {
        myMultiUploader->answerQuestion(false);
        return;
    }
    m_askedHostKey = key;
    Q_EMIT HostKeyQuestion(key);
}

void curlFTPManager::answerHostKey(bool accept)
{
    // Accepting counts only once the key is in the file, since libcurl checks that file again on
    // the next try. If writing fails, the answer is no.
    const bool stored = accept && KnownHosts::add(KnownHostsFile, m_askedHostKey);
    if (accept && !stored)
        Q_EMIT StatusUpdate(QStringLiteral("Could not add the server's key to ") + KnownHostsFile);
    m_askedHostKey = SshHostKey();
    myMultiUploader->answerQuestion(stored);
}

// Single-transfer path.

void curlFTPManager::Login()
{
    // Sends nothing yet. The handle is kept between uploads, so a changed password or timeout
    // reaches it only after Reset or Disconnect has dropped it.
    if (!myFTPSocket)
        myFTPSocket = std::shared_ptr<curlFTPBase>(SetUpCurlModuleNormal());
    myFTPSocket->myCaller = this;
    myFTPSocket->setOptionURL(GetFTPURL());
}

void curlFTPManager::UploadFile(const QString &file, const QString &remotePath)
{
    isDoingSomething = true;
    Login();
    const std::shared_ptr<curlFTPBase> handle = myFTPSocket;
    // Login has just put the folder's address back; without that, the path would be resolved
    // against the previous file's address.
    handle->setOptionURL(FTPModule::RelativeToAbsolute(handle->OptionURL(), UploadPaths::encodePath(remotePath)));
    // Comes before the upload option and the file, so the reset cannot undo them.
    handle->ResetSettings();
    handle->setOptionUpload(true);
    handle->myFile = QFileInfo(file).absoluteFilePath();
    handle->currentAction = QStringLiteral("Upload_File");
    // Opened only to test that it can be read, before any connection is made; the transfer is
    // given the file by name.
    QFile stream(file);
    if (!QFileInfo(file).isFile() || !stream.open(QIODevice::ReadOnly)) {
        Q_EMIT Error(QStringLiteral("Can't read upload file"));
        return;
    }
    handle->setInputFile(handle->myFile);
    DoPerform();
}

void curlFTPManager::DoPerform()
{
    if (!myFTPSocket)
        return;
    // Runs on the multi handle; the end comes as SingleFTP_UploadComplete.
    applyTrust(*myFTPSocket);
    const int started = myFTPSocket->PerformMT();
    // A transfer that did not start brings no end of its own, so it is reported here with the
    // start's code.
    if (started != 0)
        myFTPSocket->Event_Finished(started);
}

// Server information probe.

void curlFTPManager::GetRemotePagloomInfo()
{
    // A probe still at work is stopped; it is let go of afterwards.
    if (myCurlPLInfo)
        myCurlPLInfo->stop();
    // The new probe is in place before the old one is handed to retire, which keeps the old one
    // alive until its running handler has returned.
    retire(std::exchange(myCurlPLInfo, std::shared_ptr<curlFTPGMTOffset>(SetUpCurlModuleServerInfo())));
    myCurlPLInfo->setOptionURL(GetFTPURL());
    myCurlPLInfo->myCaller = this;
    myCurlPLInfo->GetPLSiteInfoXMLFile(true);
}
