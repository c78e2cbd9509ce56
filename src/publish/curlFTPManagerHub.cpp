// The message hub: every report of the transfer objects becomes signals,
// status texts, counters and speeds here.

#include <QFileInfo>

#include "core/FileCommands.h"
#include "publish/UploadCURL.h"
#include "publish/curlFTPManager.h"

namespace
{
// The queue sends an empty text where the probe sends a code.
qint64 codeOf(const QVariant &value)
{
    // A text that is not a number gives 0, so a login refused in the queue is signalled with code
    // 0 and one refused in the probe with its real code.
    return value.typeId() == QMetaType::QString ? value.toString().toLongLong() : value.toLongLong();
}

QString nameOf(const QVariant &file)
{
    return QFileInfo(file.toString()).fileName();
}
} // namespace

bool curlFTPManager::SendMessage(TransferMessage message, const QVariant &value)
{
    // Some messages carry a bare number instead of a map. For those the map is empty, and key
    // returns invalid values that convert to 0 or an empty text.
    const QVariantMap d = value.toMap();
    auto key = [&d](const char *k) { return d.value(QLatin1String(k)); };

    switch (message) {
    case TransferMessage::ServerInfo_StatusUpdate: {
        static const char *const kTexts[] = {
            "Uploading file...", "Getting file listing...", "Deleting File...", "Getting Pagloom Site info..."};
        const qint64 step = value.toLongLong();
        // Step 2 takes index 1, "Getting file listing..."; a number outside 1 to 4 shows no text.
        if (step >= 1 && step <= 4)
            Q_EMIT StatusUpdate(QLatin1String(kTexts[step - 1]));
        break;
    }
    case TransferMessage::ServerInfo_ProtocolError:
        // The received data and any trace stay out of every text.
        Q_EMIT ProtocolError(key("result").toLongLong(), key("lastError").toString());
        isDoingSomething = false;
        break;
    case TransferMessage::ServerInfo_LoginFailed:
        Q_EMIT StatusUpdate(QStringLiteral("Cancelled"));
        Q_EMIT StatusUpdate(QStringLiteral("Login failed"));
        Q_EMIT LoginFailed(codeOf(value));
        isDoingSomething = false;
        break;
    case TransferMessage::ServerInfo_Finished:
        Q_EMIT StatusUpdate(QStringLiteral("Got Server Info..."));
        // The signal below has no arguments: its slots read these members, so they are filled
        // first.
        TimeOffsetInHours = key("GMTOffset").toDouble();
        PLSitename = key("SiteName").toString();
        PLSiteUUID = key("PLSiteUUID").toString();
        PLLastPublishDate = key("lastPublished").toDateTime();
        Q_EMIT ServerInfoReceived();
        isDoingSomething = false;
        break;
    case TransferMessage::ServerInfo_Error:
        Q_EMIT StatusUpdate(QStringLiteral("Error getting server info: ") + QString::number(codeOf(value)));
        isDoingSomething = false;
        break;
    case TransferMessage::ServerInfo_DownloadProgressChanged:
        Q_EMIT StatusUpdate(QStringLiteral("Getting Server Info"));
        // UploadFiles numbers files from 0, so -1 cannot be mistaken for one. No speed is measured
        // for the probe.
        CallProgressChanged(-1, key("transferCurrent").toLongLong(), key("transferTotal").toLongLong(), 0.0);
        break;
    case TransferMessage::SingleFTP_UploadComplete: {
        const qint64 result = key("result").toLongLong();
        Q_EMIT StatusUpdate(QStringLiteral("File Uploaded: ") + nameOf(key("localFile")));
        // 67 is libcurl's code for a refused login and 1 its code for an unsupported protocol. The
        // completion signal follows in either case and carries the result.
        if (result == 67)
            Q_EMIT LoginFailed(67);
        else if (result == 1)
            Q_EMIT ProtocolError(1, QStringLiteral("Protocol not implemented."));
        Q_EMIT SingelFileUploadComplete(key("remotePath").toString(), key("localFile").toString(), result);
        break;
    }
    case TransferMessage::FTP_FileUploaded: {
        const qint64 id = key("ID").toLongLong();
        ++intTotalFilesPublishedProgress;
        Q_EMIT StatusUpdate(QStringLiteral("File Published: ") + nameOf(key("localFile")));
        const double now = UploadClock::nowSeconds();
        // The speed covers the stretch since the last uploaded file, not the whole run. With
        // 6,000,000 bytes counted now, 4,000,000 at the last file and 2 seconds between, it is
        // 1,000,000 bytes per second.
        const double seconds = now - internalSecondsPassed;
        // No time to measure over: the figure stays as it was.
        if (seconds > 0)
            OverallBytesPerSecond = double(qint64(intTotalBytesPublishProgress - internalBytesSent)) / seconds;
        CallFileUploaded(id, key("remotePath").toString(), key("localFile").toString());
        // Time and byte marks move together, so the next file measures both over the same stretch.
        internalSecondsPassed = now;
        internalBytesSent = intTotalBytesPublishProgress;
        break;
    }
    case TransferMessage::FTP_PausePublish:
        Q_EMIT StatusUpdate(QStringLiteral("Publishing Paused"));
        break;
    case TransferMessage::FTP_UploadProgressChanged: {
        const qint64 id = key("ID").toLongLong();
        const qint64 change = key("transferChange").toLongLong();
        const double seconds = d.contains(QStringLiteral("secondsChange")) ? key("secondsChange").toDouble() : 0.0;
        // The change may be negative: unsigned arithmetic wraps around, so a total of 500 with a
        // change of -200 becomes 300.
        intTotalBytesPublishProgress += quint64(change);
        const qint64 current = key("transferCurrent").toLongLong();
        const QString file = key("localFile").toString();
        // Only a report with nothing moved yet names the file, which keeps the text from being
        // repeated with each report.
        if (current == 0 && !file.isEmpty() && FileCommands::FileIsOK(file))
            Q_EMIT StatusUpdate(QStringLiteral("Publishing: ") + QFileInfo(file).fileName());
        // 65,536 bytes in half a second give 131,072. A report without time or without new bytes
        // passes on the last figure.
        if (seconds > 0 && change > 0)
            intBytesPerSecond = double(change) / seconds;
        CallProgressChanged(id, current, key("transferTotal").toLongLong(), intBytesPerSecond);
        break;
    }
    case TransferMessage::FTP_FatalError:
        isDoingSomething = false;
        Q_EMIT StatusUpdate(QStringLiteral("Error publishing: ") + QString::number(key("result").toLongLong()));
        // One error per run: the files it stopped follow as UploadFailed.
        if (!m_fatalReported) {
            // Set before the signal, so a further fatal report that arrives while slots run finds
            // it set. UploadFiles clears it for the next run.
            m_fatalReported = true;
            Q_EMIT ProtocolError(key("result").toLongLong(), key("ErrorMessage").toString());
        }
        break;
    case TransferMessage::FTP_UploadErrorRetry:
        // The file is still in the run, so neither the counters nor isDoingSomething change.
        Q_EMIT RetryFTPUpload(key("ID").toLongLong(), key("localFile").toString(), key("error").toLongLong());
        break;
    case TransferMessage::FTP_UploadComplete:
        Q_EMIT StatusUpdate(QStringLiteral("Publishing Complete"));
        // Cleared before the signal, because a slot may start the next publish at once, and the
        // true set by that start must not be overwritten.
        isDoingSomething = false;
        Q_EMIT FinishedPublishing();
        break;
    case TransferMessage::FTP_UploadFailed:
        // One file's failure does not end the run, so isDoingSomething stays as it is until a
        // message about the run's end.
        Q_EMIT StatusUpdate(QStringLiteral("Upload failed: ") + nameOf(key("localFile")) + QStringLiteral(" (") +
            QString::number(key("error").toLongLong()) + QLatin1Char(')'));
        Q_EMIT UploadFailed(key("ID").toLongLong(), key("localFile").toString(), key("error").toLongLong(),
            key("ErrorMessage").toString());
        break;
    case TransferMessage::FTP_UploadIncomplete:
        Q_EMIT StatusUpdate(QStringLiteral("Publishing ended: ") + QString::number(value.toLongLong()) +
            QStringLiteral(" files failed"));
        // Before the signal for the same reason as on completion: a slot may publish again
        // straight away.
        isDoingSomething = false;
        Q_EMIT PublishingIncomplete(value.toLongLong());
        break;
    case TransferMessage::FTP_CertificateQuestion:
        // Nothing waits here. Both question handlers return at once, and the answer reaches the
        // queue later through answerQuestion.
        askCertificate(d);
        break;
    case TransferMessage::SFTP_HostKeyQuestion:
        askHostKey(d);
        break;
    // Listed by name instead of under a default, so a compiler's switch warning can point out a
    // newly added message without a branch.
    case TransferMessage::FTP_IndividualFileUploaded:
    case TransferMessage::FTP_DownloadProgressChanged:
    case TransferMessage::ServerInfo_UploadProgressChanged:
    case TransferMessage::UnsupportedProtocol:
        // The queue classes the result; the rest changes nothing here.
        break;
    }
    return false;
}
