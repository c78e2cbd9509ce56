/*
 * Runs one HTTP download at a time into a newly named file and reports it through signals. start()
 * drops a transfer still running, checks the address, picks the file name and hands an
 * Http::Transfer its limits. The transfer's signals then become status texts, until onFinished()
 * ends with succeeded() or failed(). On success the file may get another extension, so the path to
 * use is the one succeeded() carries. m_transfer marks a running download: start() sets it,
 * cancel() and onFinished() clear it.
 */
#include "SitemapDownload.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include "core/FileCommands.h"
#include "core/kCommonStrings.h"
#include "net/http/mServer.h"
#include "platform/RuntimeException.h"
#include "platform/http/HttpTransfer.h"

namespace
{
// A new file in the program's temporary folder "Velmora", or empty with the
// reason (naming the folder) in *problem.
QString newTargetFile(QString *problem)
{
    QString folder;
    try {
        folder = FileCommands::GetApplicationTemporaryFolder(QStringLiteral("Velmora"));
    } catch (const RuntimeException &e) {
        *problem = e.message();
        return {};
    }
    if (folder.isEmpty()) {
        *problem = QStringLiteral("No private temporary folder could be made (TMPDIR is \"%1\").")
                       .arg(QString::fromLocal8Bit(qgetenv("TMPDIR")));
        return {};
    }
    // A random number's text, then "sitemap.xml", so the import always
    // treats it as a sitemap; a name already there is not reused.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // generateDouble() gives a number from 0 up to but not including 1, written here with at
        // most ten significant digits, so a name looks like "0.4172905318sitemap.xml".
        const QString name =
            QString::number(QRandomGenerator::global()->generateDouble(), 'g', 10) + QStringLiteral("sitemap.xml");
        const QString path = QDir(folder).filePath(name);
        if (!QFile::exists(path))
            return path;
    }
    *problem = QStringLiteral("No new file name was free in '%1'.").arg(folder);
    return {};
}

// The import reads a file by its extension: XML as a sitemap, anything else
// as a list of URLs, one a line. A downloaded list keeps its lines only when
// its file says ".txt", so a body that does not start with markup is renamed.
QString fileForImport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return path;
    QByteArray head = file.read(4096);
    // Closed before the rename below, which some platforms refuse for an open file.
    file.close();
    // The byte order mark has to go first, because trimmed() strips only white space: a mark, a
    // line break and then "<urlset" must still count as markup.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    const QByteArray start = head.trimmed();
    if (start.isEmpty() || start.startsWith('<'))
        return path;
    QString renamed = path;
    // Relies on the three-letter extension that newTargetFile() gives: "0.41sitemap.xml" becomes
    // "0.41sitemap.txt".
    renamed.replace(renamed.size() - 3, 3, QStringLiteral("txt"));
    // If the new name is taken or the rename fails, the old path is returned, since the body still
    // lies there.
    if (QFile::exists(renamed) || !QFile::rename(path, renamed))
        return path;
    return renamed;
}
} // namespace

SitemapDownload::SitemapDownload(QObject *parent) : QObject(parent) { }

SitemapDownload::~SitemapDownload()
{
    cancel();
}

QString SitemapDownload::progressText(qint64 received, qint64 total)
{
    return kCommonStrings::kTransfered() + QStringLiteral(": ") + FileCommands::FormatFileSize(double(received)) +
        QStringLiteral(" of ") + FileCommands::FormatFileSize(double(total));
}

void SitemapDownload::start(const QString &address)
{
    start(address, Options {});
}

void SitemapDownload::start(const QString &address, const Options &options)
{
    cancel();
    // A refusal waits for the event loop, so its signals reach the caller after start() has
    // returned. With this object as the timer's context, a waiting refusal is dropped when the
    // object is destroyed.
    const auto refuse = [this](const QString &text) {
        QTimer::singleShot(0, this, [this, text] {
            Q_EMIT status(text);
            Q_EMIT failed(text);
        });
    };
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        m_file.clear();
        refuse(QStringLiteral("Only http and https addresses can be downloaded."));
        return;
    }
    QString problem;
    m_file = newTargetFile(&problem);
    if (m_file.isEmpty()) {
        refuse(QStringLiteral("The sitemap cannot be downloaded: ") + problem);
        return;
    }
    Http::Request request;
    request.url = url;
    request.downloadFile = m_file;
    request.followRedirects = true;
    request.maxRedirects = kMaxRedirects;
    request.connectTimeoutMs = kConnectTimeoutMs;
    // Each limit is raised to at least 1, so an option of 0 or less gives the tightest limit:
    // stallSeconds = 0 becomes one second.
    request.stallTimeoutSec = qMax(1, options.stallSeconds);
    request.totalTimeoutSec = qMax(1, options.totalSeconds);
    request.lowSpeedBytesPerSec = qMax(1, options.minBytesPerSecond);
    request.lowSpeedSec = qMax(1, options.minSpeedSeconds);
    request.maxBodySize = qMax<qint64>(1, options.maxBytes);
    request.extraCaFile = options.extraCaFile;
    // Kept for onFinished(), whose "larger than" message names the limit this transfer ran with.
    m_maxBytes = request.maxBodySize;
    m_transfer = new Http::Transfer(request, this);
    connect(m_transfer, &Http::Transfer::connected, this, [this] { Q_EMIT status(kCommonStrings::kConnected()); });
    connect(m_transfer, &Http::Transfer::dataReceived, this, [this](const QByteArray &, qint64 received, qint64 total) {
        Q_EMIT status(progressText(received, total));
        Q_EMIT progress(received, total);
    });
    connect(m_transfer, &Http::Transfer::finished, this, &SitemapDownload::onFinished);
    Q_EMIT status(kCommonStrings::kConnecting());
    m_transfer->start();
}

void SitemapDownload::cancel()
{
    if (!m_transfer)
        return;
    m_transfer->abort();
    // Deleted only once control is back in the event loop, so cancel() can be called from a slot
    // that one of the transfer's own signals has reached.
    m_transfer->deleteLater();
    m_transfer = nullptr;
}

void SitemapDownload::onFinished(const Http::Result &result)
{
    // Cleared before any signal goes out, so a slot that asks isRunning() is told the download is
    // over.
    if (m_transfer) {
        m_transfer->deleteLater();
        m_transfer = nullptr;
    }
    QString text;
    if (result.ok() && result.httpStatus == 200) {
        m_file = fileForImport(m_file);
        Q_EMIT status(QStringLiteral("Done"));
        Q_EMIT succeeded(m_file);
        return;
    }
    // Reached when ok() holds but the status is not 200, for instance 404. Among the time-outs
    // below, a status of 0 sets one without any HTTP answer apart from one that struck after the
    // answer had begun.
    if (result.ok())
        text = QStringLiteral("Unable To Locate Sitemap File");
    else if (result.error == Http::Error::Timeout && result.httpStatus == 0)
        text = QStringLiteral("Connection Timed Out");
    else if (result.error == Http::Error::Timeout)
        text = QStringLiteral("The server sent the file too slowly; the download was given up.");
    else if (result.error == Http::Error::TooLarge)
        text = QStringLiteral("The file is larger than %1; it was not downloaded.")
                   .arg(FileCommands::FormatFileSize(double(m_maxBytes)));
    else if (result.error == Http::Error::TooManyRedirects)
        text = QStringLiteral("The address redirects more than %1 times.").arg(kMaxRedirects);
    else
        text = result.errorText.isEmpty() ? mServer::ReturnSocketError(Http::socketErrorCode(result.error))
                                          : result.errorText;
    Q_EMIT status(text);
    Q_EMIT failed(text);
}
