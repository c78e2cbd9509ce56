// The message hub: every report of the transfer objects becomes signals,
// status texts, counters, speeds and changes of the perform timer here.

#include <QFileInfo>

#include "core/FileCommands.h"
#include "publish/UploadCURL.h"
#include "publish/curlFTPManager.h"

namespace
{
bool is(const QString &name, const char *expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// The queue sends an empty text where the probe sends a code.
qint64 codeOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString().toLongLong() : value.toLongLong();
}

QString nameOf(const QVariant &file)
{
    return QFileInfo(file.toString()).fileName();
}
} // namespace

bool curlFTPManager::SendMessage(const QString &name, const QVariant &value)
{
    const QVariantMap d = value.toMap();
    auto key = [&d](const char *k) { return d.value(QLatin1String(k)); };

    if (is(name, "ServerInfo_StatusUpdate")) {
        static const char *const kTexts[] = {
            "Uploading file...", "Getting file listing...", "Deleting File...", "Getting Pagloom Site info..."};
        const qint64 step = value.toLongLong();
        if (step >= 1 && step <= 4)
            Q_EMIT StatusUpdate(QLatin1String(kTexts[step - 1]));
    } else if (is(name, "ServerInfo_ProtocolError")) {
        // The received data and any trace stay out of every text.
        Q_EMIT ProtocolError(key("result").toLongLong(), key("lastError").toString());
        PauseUploadFolder();
        isDoingSomething = false;
    } else if (is(name, "ServerInfo_LoginFailed")) {
        Disconnect();
        Q_EMIT StatusUpdate(QStringLiteral("Login failed"));
        Q_EMIT LoginFailed(codeOf(value));
        isDoingSomething = false;
    } else if (is(name, "ServerInfo_Finished")) {
        Q_EMIT StatusUpdate(QStringLiteral("Got Server Info..."));
        TimeOffsetInHours = key("GMTOffset").toDouble();
        PLSitename = key("SiteName").toString();
        PLSiteUUID = key("PLSiteUUID").toString();
        PLLastPublishDate = key("lastPublished").toDateTime();
        Q_EMIT ServerInfoReceived();
        isDoingSomething = false;
    } else if (is(name, "ServerInfo_Error")) {
        Q_EMIT StatusUpdate(QStringLiteral("Error getting server info: ") + QString::number(codeOf(value)));
        isDoingSomething = false;
    } else if (is(name, "ServerInfo_DownloadProgressChanged")) {
        Q_EMIT StatusUpdate(QStringLiteral("Getting Server Info"));
        CallProgressChanged(-1, key("transferCurrent").toLongLong(), key("transferTotal").toLongLong(), 0.0);
    } else if (is(name, "SingleFTP_UploadComplete")) {
        Q_EMIT StatusUpdate(QStringLiteral("File Uploaded: ") + nameOf(key("localFile")));
        Q_EMIT SingelFileUploadComplete(
            key("remotePath").toString(), key("localFile").toString(), key("result").toLongLong());
    } else if (is(name, "FTP_IndividualFileUploaded")) {
        // The queue classes the result.
    } else if (is(name, "FTP_FileUploaded")) {
        const qint64 id = key("ID").toLongLong();
        ++intTotalFilesPublishedProgress;
        Q_EMIT StatusUpdate(QStringLiteral("File Published: ") + nameOf(key("localFile")));
        const double now = UploadClock::nowSeconds();
        const double seconds = now - internalSecondsPassed;
        // No time to measure over: the figure stays as it was.
        if (seconds > 0)
            OverallBytesPerSecond = double(qint64(intTotalBytesPublishProgress - internalBytesSent)) / seconds;
        CallFileUploaded(id, key("remotePath").toString(), key("localFile").toString());
        internalSecondsPassed = now;
        internalBytesSent = intTotalBytesPublishProgress;
    } else if (is(name, "FTP_PausePublish")) {
        if (TimerPerform)
            TimerPerform->setInterval(500);
        Q_EMIT StatusUpdate(QStringLiteral("Publishing Paused"));
    } else if (is(name, "FTP_UploadProgressChanged")) {
        const qint64 id = key("ID").toLongLong();
        const qint64 change = key("transferChange").toLongLong();
        const double seconds = d.contains(QStringLiteral("secondsChange")) ? key("secondsChange").toDouble() : 0.0;
        intTotalBytesPublishProgress += quint64(change);
        const qint64 current = key("transferCurrent").toLongLong();
        const QString file = key("localFile").toString();
        if (current == 0 && !file.isEmpty() && FileCommands::FileIsOK(file))
            Q_EMIT StatusUpdate(QStringLiteral("Publishing: ") + QFileInfo(file).fileName());
        if (seconds > 0 && change > 0)
            intBytesPerSecond = double(change) / seconds;
        CallProgressChanged(id, current, key("transferTotal").toLongLong(), intBytesPerSecond);
        if (current > 0 && TimerPerform && TimerPerform->interval() > 10)
            TimerPerform->setInterval(10);
    } else if (is(name, "FTP_FatalError")) {
        isDoingSomething = false;
        Q_EMIT StatusUpdate(QStringLiteral("Error publishing: ") + QString::number(key("result").toLongLong()));
        if (!IsPaused())
            Q_EMIT ProtocolError(key("result").toLongLong(), key("ErrorMessage").toString());
        PauseUploadFolder();
    } else if (is(name, "FTP_UploadErrorRetry")) {
        const qint64 error = key("error").toLongLong();
        if ((error == 55 || error == 56) && TimerPerform)
            TimerPerform->setInterval(2000);
        Q_EMIT RetryFTPUpload(key("ID").toLongLong(), key("localFile").toString(), error);
    } else if (is(name, "FTP_UploadComplete")) {
        Q_EMIT StatusUpdate(QStringLiteral("Publishing Complete"));
        dropTimer();
        Q_EMIT FinishedPublishing();
        isDoingSomething = false;
    } else if (is(name, "FTP_UploadFailed")) {
        Q_EMIT StatusUpdate(QStringLiteral("Upload failed: ") + nameOf(key("localFile")) + QStringLiteral(" (") +
            QString::number(key("error").toLongLong()) + QLatin1Char(')'));
        Q_EMIT UploadFailed(key("ID").toLongLong(), key("localFile").toString(), key("error").toLongLong(),
            key("ErrorMessage").toString());
    } else if (is(name, "FTP_UploadIncomplete")) {
        Q_EMIT StatusUpdate(QStringLiteral("Publishing ended: ") + QString::number(value.toLongLong()) +
            QStringLiteral(" files failed"));
        dropTimer();
        isDoingSomething = false;
        Q_EMIT PublishingIncomplete(value.toLongLong());
    } else if (is(name, "SFTP_UnknownHostKey")) {
        return answerHostKey(d);
    }
    return false;
}
