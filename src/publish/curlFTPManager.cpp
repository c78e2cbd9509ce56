#include "curlFTPManager.h"

#include <QDir>
#include <QFileInfo>

#include "net/ftp/FTPModule.h"
#include "publish/CURLMulti.h"
#include "publish/UploadCURL.h"
#include "publish/UploadPaths.h"
#include "publish/curlFTPBase.h"
#include "publish/curlFTPGMTOffset.h"

namespace
{
constexpr long kConnectTimeoutSeconds = 90;
constexpr long kProbeConnectTimeoutSeconds = 45;
} // namespace

curlFTPManager::curlFTPManager(QObject *parent)
    : QObject(parent), KnownHostsFile(QDir::homePath() + QStringLiteral("/.ssh/known_hosts"))
{
}

curlFTPManager::~curlFTPManager()
{
    delete TimerPerform;
}

void curlFTPManager::retire(std::shared_ptr<void> object)
{
    if (!object)
        return;
    const bool first = m_retired.empty();
    m_retired.push_back(std::move(object));
    if (first)
        QTimer::singleShot(0, this, [this] { m_retired.clear(); });
}

template<typename Handle>
void curlFTPManager::applySettings(Handle &t, long connectTimeout)
{
    // Passwords go to libcurl only; no trace of the dialogue is ever made.
    t.setOptionFTPCreateMissingDirs(2);
    t.setOptionPassword(Password);
    t.setOptionUsername(LoginName);
    t.setOptionConnectionTimeout(connectTimeout);
    t.setOptionSSLVerifyPeer(1);
    t.setOptionSSLVerifyHost(2);
    t.setOptionCAInfo(TrustedCAFile);
    t.setOptionLowSpeed(1, qMax(1, StallSeconds));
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
        t.setOptionSSHKnownhosts(KnownHostsFile);
        break;
    default:
        break;
    }
}

std::unique_ptr<UploadCURL> curlFTPManager::SetUpCurlModule()
{
    auto t = std::make_unique<UploadCURL>();
    applySettings(*t, kConnectTimeoutSeconds);
    return t;
}

std::unique_ptr<curlFTPBase> curlFTPManager::SetUpCurlModuleNormal()
{
    auto t = std::make_unique<curlFTPBase>();
    applySettings(*t, kConnectTimeoutSeconds);
    return t;
}

std::unique_ptr<curlFTPGMTOffset> curlFTPManager::SetUpCurlModuleServerInfo()
{
    auto t = std::make_unique<curlFTPGMTOffset>();
    applySettings(*t, kProbeConnectTimeoutSeconds);
    t->setYieldTime(true);
    return t;
}

QString curlFTPManager::GetFTPURL()
{
    QString address;
    switch (ConnectionType) {
    case 0:
        address = QStringLiteral("ftp://");
        break;
    case 1:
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
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

void curlFTPManager::UploadFiles(const QStringList &files, const QString &baseFolder, int limit)
{
    Q_EMIT StatusUpdate(QStringLiteral("Collectiong files to publish..."));
    isDoingSomething = true;
    retire(std::exchange(myMultiUploader, std::make_shared<CURLMulti>()));
    CURLMulti *queue = myMultiUploader.get();
    queue->TransfersDone = 0;
    // FTPS keeps to one connection: libcurl files TLS sessions by host and
    // port, so a second connection's data transfers would resume the first
    // one's session, which servers that check the resumption refuse.
    queue->setMaxTotalConnections(ConnectionType == 1 ? qMin(limit, 1) : limit);
    queue->setShareTlsSessions(ConnectionType == 1);
    queue->RetryPauseMs = RetryPauseMs;
    for (qsizetype i = 0; i < files.size(); ++i) {
        UploadCURL *t = queue->adopt(SetUpCurlModule());
        t->myFile = QFileInfo(files.at(i)).absoluteFilePath();
        const std::optional<QString> relative = UploadPaths::relativePath(baseFolder, t->myFile);
        if (relative)
            t->setOptionURL(FTPModule::CombinePaths(GetFTPURL(), UploadPaths::encodePath(*relative)));
        t->setOptionUpload(true);
        t->ID = i;
        t->myCaller = this;
        Q_EMIT FileReadyToPublish(t->ID, t->myFile);
        intTotalBytesToPublish += quint64(qMax<qint64>(0, QFileInfo(t->myFile).size()));
        if (!relative)
            queue->refuse(t, CURLE_BAD_FUNCTION_ARGUMENT,
                QStringLiteral("The file is not inside the folder being published (") + baseFolder +
                    QStringLiteral("): ") + t->myFile);
        else if (i <= 2 * qint64(queue->MaxTotalConnections()))
            queue->start(t);
        else
            queue->FilesToUpload.append(t);
    }
    Q_EMIT StatusUpdate(QStringLiteral("Connecting to server..."));
    dblPublishStartTimeSeconds = UploadClock::nowSeconds();
    internalSecondsPassed = dblPublishStartTimeSeconds;
    IntTotalFilesToPublish = quint64(files.size());
    queue->TransfersTotal = files.size();
    queue->myCaller = this;
    if (!TimerPerform) {
        TimerPerform = new QTimer(this);
        connect(TimerPerform, &QTimer::timeout, this, &curlFTPManager::DoMultiPerform);
    }
    TimerPerform->setInterval(10);
    TimerPerform->start();
}

void curlFTPManager::Reset()
{
    if (TimerPerform)
        TimerPerform->stop();
    if (myFTPSocket) {
        myFTPSocket->ClearData();
        myFTPSocket.reset();
    }
    if (myMultiUploader)
        ResetMultiUpload();
    retire(std::exchange(myMultiUploader, nullptr));
    ConnectionType = 0;
    DefaultPath.clear();
    Server.clear();
    LoginName.clear();
    Password.clear();
    Port = 0;
    UsePassive = false;
    dictSpeeds = QVariantMap();
    intTotalBytesToPublish = 0;
    IntTotalFilesToPublish = 0;
    intTotalBytesPublishProgress = 0;
    dblPublishStartTimeSeconds = 0;
    intTotalFilesPublishedProgress = 0;
    PLSitename.clear();
    PLSiteUUID.clear();
    PLLastPublishDate = QDateTime();
    m_hostKeyAnswers.clear();
    isDoingSomething = false;
}

void curlFTPManager::ResetMultiUpload()
{
    if (!myMultiUploader)
        return;
    myMultiUploader->removeAllInQueue();
    const qsizetype n = myMultiUploader->CURLs().size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto curls = myMultiUploader->CURLs();
        if (curls.isEmpty())
            break;
        myMultiUploader->RemoveCURL(curls.last());
    }
}

void curlFTPManager::Disconnect()
{
    if (TimerPerform)
        TimerPerform->stop();
    Q_EMIT StatusUpdate(QStringLiteral("Cancelled"));
    myFTPSocket.reset();
}

void curlFTPManager::DoMultiPerform()
{
    if (const std::shared_ptr<CURLMulti> keep = myMultiUploader)
        keep->Perform();
}

void curlFTPManager::PauseUploadFolder()
{
    if (TimerPerform && TimerPerform->isActive()) {
        TimerPerform->stop();
    }
}

void curlFTPManager::ResumeUploadFolder()
{
    if (TimerPerform && !TimerPerform->isActive()) {
        TimerPerform->start();
    }
}

bool curlFTPManager::IsPaused() const
{
    return TimerPerform && !TimerPerform->isActive();
}

bool curlFTPManager::IsWorking() const
{
    if (TimerPerform && TimerPerform->isActive())
        return true;
    return isDoingSomething;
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

void curlFTPManager::dropTimer()
{
    if (!TimerPerform)
        return;
    TimerPerform->stop();
    disconnect(TimerPerform, &QTimer::timeout, this, &curlFTPManager::DoMultiPerform);
    // Its own timeout may be what is running now.
    TimerPerform->deleteLater();
    TimerPerform = nullptr;
}

bool curlFTPManager::answerHostKey(const QVariantMap &key)
{
    const QString id = key.value(QStringLiteral("host")).toString() + QLatin1Char(' ') +
        key.value(QStringLiteral("fingerprint")).toString();
    const auto known = m_hostKeyAnswers.constFind(id);
    if (known != m_hostKeyAnswers.cend())
        return known.value();
    const bool accepted = UnknownHostKey &&
        UnknownHostKey(key.value(QStringLiteral("host")).toString(), key.value(QStringLiteral("keyType")).toString(),
            key.value(QStringLiteral("fingerprint")).toString());
    m_hostKeyAnswers.insert(id, accepted);
    return accepted;
}

// Single-transfer path.

void curlFTPManager::Login()
{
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
    handle->setOptionURL(FTPModule::RelativeToAbsolute(handle->OptionURL(), UploadPaths::encodePath(remotePath)));
    handle->ResetSettings();
    handle->setOptionUpload(true);
    handle->myFile = QFileInfo(file).absoluteFilePath();
    handle->currentAction = QStringLiteral("Upload_File");
    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly)) {
        Q_EMIT Error(QStringLiteral("Can't read upload file"));
        return;
    }
    const qint64 size = stream.size();
    const QByteArray content = stream.read(size);
    if (content.size() != size) {
        Q_EMIT Error(QStringLiteral("Can't read upload file"));
        return;
    }
    handle->setInputData(content);
    DoPerform();
}

void curlFTPManager::DoPerform()
{
    if (!myFTPSocket)
        return;
    // Kept alive through the transfer: a handler may let go of it.
    const std::shared_ptr<curlFTPBase> keep = myFTPSocket;
    const int result = keep->Perform();
    if (result == 67)
        Q_EMIT LoginFailed(67);
    else if (result == 1)
        Q_EMIT ProtocolError(1, QStringLiteral("Protocol not implemented."));
}

// Server information probe.

void curlFTPManager::GetRemotePagloomInfo()
{
    // A probe still at work finishes first; it is let go of afterwards.
    retire(std::exchange(myCurlPLInfo, std::shared_ptr<curlFTPGMTOffset>(SetUpCurlModuleServerInfo())));
    myCurlPLInfo->setOptionURL(GetFTPURL());
    myCurlPLInfo->myCaller = this;
    myCurlPLInfo->GetPLSiteInfoXMLFile(true);
}
