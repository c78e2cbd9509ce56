/*
 * Downloads an installer to a part file and gives it its final name only once the answer has
 * passed the checks. GetFile settles the names and calls request, which runs once for the first
 * address and once more for each redirect that onComplete accepts. m_part, m_current and
 * m_redirects carry the state from one hop to the next. Failures gather in fail, which stops the
 * socket, removes the part file and offers the product page; a connection time-out has its own
 * ending in onTimedOut.
 */
#include "UpdateDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "CheckVersionStrings.h"
#include "UpdateServices.h"
#include "core/FileCommands.h"
#include "core/kZezerConstants.h"
#include "net/http/mServer.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
bool isRedirect(qint64 status)
{
    // 304, 305 and 306 are left out, so they end as a failed download like other answers that are
    // not 200.
    return (status >= 300 && status <= 303) || status == 307 || status == 308;
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}
} // namespace

UpdateDownload::UpdateDownload(QObject *parent) : QObject(parent), m_socket(new TimeOutSocket(this))
{
    m_socket->setObjectName(QStringLiteral("HTTPGetFile"));
    m_socket->MaxBodySize = kMaxDownloadBytes;
    connect(m_socket, &GuardedHTTPSocket::Connected, this, &UpdateDownload::onConnected);
    connect(m_socket, &GuardedHTTPSocket::ReceiveProgress, this, &UpdateDownload::onProgress);
    connect(m_socket, &GuardedHTTPSocket::DownloadComplete, this, &UpdateDownload::onComplete);
    connect(m_socket, &GuardedHTTPSocket::Error, this, &UpdateDownload::onError);
    connect(m_socket, &TimeOutSocket::TimedOut, this, &UpdateDownload::onTimedOut);
}

UpdateDownload::~UpdateDownload()
{
    // The socket is a child object and still exists here, as QObject deletes children only after
    // this destructor's body. It is closed before its part file is removed.
    if (m_running) {
        if (m_socket)
            m_socket->CloseTQM();
        removePart();
    }
}

QString UpdateDownload::FileNameFor(const QUrl &address, const QString &displayName)
{
    static const QRegularExpression extension(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    // QUrl::path leaves out the query, so an address ending in "/tool_2.1.deb?x=1" gives the
    // segment "tool_2.1.deb" and the extension "deb". Without a usable extension the name ends in
    // the bare period.
    const QString segment = address.path().section(u'/', -1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    QString ext = dot < 0 ? QString() : segment.mid(dot + 1);
    if (!extension.match(ext).hasMatch())
        ext.clear();
    return displayName + u' ' + CheckVersionStrings::kDownload() + u'.' + ext;
}

void UpdateDownload::GetFile(const QString &address, const QString &pageUrl)
{
    downloadURL = pageUrl;
    if (address.isEmpty())
        return;
    // The old transfer has to be dropped before m_part gets its new value below, or its part file
    // could no longer be found and removed.
    if (m_running) {
        m_socket->Disconnect();
        removePart();
        m_running = false;
    }
    const QString folder = FileCommands::GetApplicationTemporaryFolder(QStringLiteral("Velmora"));
    // Holds the folder until the file name is known; after a failure in the next two tests it
    // still does.
    DownloadedFile = folder;
    if (!FileCommands::FileIsOK(folder)) {
        fail(kZezerConstants::Could_not_find_downloade());
        return;
    }
    if (!QFileInfo(folder).isWritable()) {
        fail(kZezerConstants::Downloaded_file_is_not_w());
        return;
    }
    const QUrl url(address.trimmed());
    DownloadedFile = QDir(folder).filePath(FileNameFor(url, UpdateServices::services().displayName()));
    m_part = PartFileFor(DownloadedFile);
    if (!isHttps(url)) {
        fail(QStringLiteral("The download address is not an https address: %1").arg(address));
        return;
    }
    m_redirects = 0;
    // Set before the request: if an error came while Get is still running, fail would clear the
    // flag, and setting it afterwards would undo that.
    m_running = true;
    request(url);
}

void UpdateDownload::request(const QUrl &url)
{
    const UpdateServices::Services &services = UpdateServices::services();
    m_current = url;
    // Reset for each hop, so that onTimedOut judges the connection to the current server and not
    // the one before it. m_redirects is left alone here, as it counts over the whole download.
    m_connected = false;
    // Nothing of an earlier attempt is resumed or kept.
    QFile::remove(m_part);
    m_socket->ExtraCaFile = services.extraCaFile;
    m_socket->StallTimeoutSeconds = services.stallTimeoutSeconds;
    m_socket->Get(url.toString(QUrl::FullyEncoded), m_part, services.downloadConnectTimeoutMs);
}

void UpdateDownload::Cancel()
{
    m_socket->CloseTQM();
    removePart();
    m_running = false;
}

void UpdateDownload::onConnected()
{
    m_connected = true;
}

void UpdateDownload::onProgress(qint64 received, qint64 total, const QByteArray &)
{
    Q_EMIT progress(received, total);
}

void UpdateDownload::onComplete(const QString &, qint64 status, const InternetHeaders &headers, const QString &)
{
    if (isRedirect(status)) {
        const QString location = headers.Get(QStringLiteral("Location")).trimmed();
        if (location.isEmpty()) {
            fail(QStringLiteral("The server answered %1 without a new address.").arg(status));
            return;
        }
        // A relative Location such as "/files/b.deb" keeps the scheme and host of m_current, which
        // is the address of the last hop and not the first one.
        const QUrl next = m_current.resolved(QUrl(location));
        // The counter holds the redirects already followed: the tenth arrives with 9 and is
        // followed, the eleventh arrives with 10 and fails.
        if (m_redirects >= kMaxRedirects) {
            fail(QStringLiteral("The server redirected the download more than %1 times.").arg(kMaxRedirects));
            return;
        }
        if (!isHttps(next)) {
            fail(QStringLiteral("The server redirected the download to an address that is not https: %1")
                     .arg(next.toString()));
            return;
        }
        ++m_redirects;
        request(next);
        return;
    }
    // Only a full 200 will do; a partial answer such as 206 fails too, since nothing is ever
    // resumed.
    if (status != 200) {
        fail(QStringLiteral("The server answered %1 for %2.").arg(status).arg(m_current.toString()));
        return;
    }
    finishFile(headers);
}

void UpdateDownload::finishFile(const InternetHeaders &headers)
{
    QFile part(m_part);
    if (!part.exists()) {
        fail(kZezerConstants::Could_not_find_downloade());
        return;
    }
    bool hasLength = false;
    const qint64 length = headers.Get(QStringLiteral("Content-Length")).trimmed().toLongLong(&hasLength);
    // A Content-Length that is missing or no number leaves hasLength false, and the size is then
    // not compared.
    if (hasLength && part.size() != length) {
        fail(QStringLiteral("The download is incomplete: %1 of %2 bytes arrived.").arg(part.size()).arg(length));
        return;
    }
    // Read and write for the user alone, and never executable.
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile::rename does not overwrite an existing file, so an earlier download of the same name
    // has to go first. The permissions are set before the rename, so the file has them from the
    // moment it appears under its final name.
    if (QFileInfo::exists(DownloadedFile) && !QFile::remove(DownloadedFile)) {
        fail(kZezerConstants::Downloaded_file_is_not_w());
        return;
    }
    if (!part.rename(DownloadedFile)) {
        fail(kZezerConstants::Downloaded_file_is_not_w());
        return;
    }
    // Cleared before the signal, so that a receiver can start another download or delete this
    // object without it being treated as still running.
    m_running = false;
    Q_EMIT completed(DownloadedFile);
}

void UpdateDownload::onError(qint64 code)
{
    const QString text = mServer::ReturnSocketError(code);
    // A text that is just the code again would only repeat the number, so it is left out of the
    // message.
    if (text == QString::number(code))
        fail(QStringLiteral("The download failed (socket error %1).").arg(code));
    else
        fail(QStringLiteral("The download failed (socket error %1): %2").arg(code).arg(text));
}

void UpdateDownload::onTimedOut()
{
    // The socket has one signal for both time-outs. Once connected, it means that the data
    // stopped, which is a failure with a reason; before that, no connection was made, and the
    // owner gets timedOut instead of offerWebPage.
    if (m_connected) {
        fail(QStringLiteral("No data arrived for %1 seconds.").arg(UpdateServices::services().stallTimeoutSeconds));
        return;
    }
    m_socket->Disconnect();
    removePart();
    m_running = false;
    Q_EMIT timedOut();
}

void UpdateDownload::fail(const QString &reason)
{
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Update download: ") + reason);
    // The socket is stopped before the part file is removed, so that it does not go on writing to
    // it. The signal comes last, when a receiver may call GetFile again.
    if (m_socket)
        m_socket->Disconnect();
    removePart();
    m_running = false;
    Q_EMIT offerWebPage(reason);
}

void UpdateDownload::removePart()
{
    // m_part is empty until GetFile has first settled a name. A part file that does not exist is
    // no error, as the result of the removal is ignored.
    if (!m_part.isEmpty())
        QFile::remove(m_part);
}
