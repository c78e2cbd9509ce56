#pragma once

// Downloads a sitemap file from the web into the program's private temporary
// folder, for the main window to import as a new site. Only http and https
// addresses; redirects are followed (at most ten), certificates verified, and
// the download ends at 100 MB, when the server goes silent, sends slower than
// a scan's fetch may, or takes longer than kTotalSeconds in all. The texts it
// reports are the status line of the download window. The file is named
// "<random>sitemap.xml", or "<random>sitemap.txt" when the body does not
// start with markup, so that the import reads a list of URLs as a list.

#include <QObject>
#include <QPointer>
#include <QString>

#include "crawl/CrawlSettings.h"
#include "crawl/SitemapParser.h"

namespace Http
{
class Transfer;
struct Result;
} // namespace Http

class SitemapDownload final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 10;
    static constexpr qint64 kMaxBytes = SitemapParser::kMaxFileBytes;
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kStallSeconds = 60;
    // 100 MB in this time is about 115 KB a second.
    static constexpr int kTotalSeconds = 15 * 60;

    struct Options {
        int stallSeconds = kStallSeconds;
        int totalSeconds = kTotalSeconds;
        // The lowest speed of a scan's fetch.
        int minBytesPerSecond = int(CrawlSettings::kMinBytesPerSecond);
        int minSpeedSeconds = int(CrawlSettings::kMinSpeedSeconds);
        qint64 maxBytes = kMaxBytes;
        QString extraCaFile; // tests: a further trusted CA
    };

    explicit SitemapDownload(QObject *parent = nullptr);
    ~SitemapDownload() override;

    // Starts a download into a new file; an earlier one still running is
    // dropped. Every outcome comes as succeeded() or failed().
    void start(const QString &address);
    void start(const QString &address, const Options &options);
    void cancel();
    bool isRunning() const { return !m_transfer.isNull(); }
    // The file of the latest start().
    QString file() const { return m_file; }

    // "Transfered: 12 K of 1.52 MB".
    static QString progressText(qint64 received, qint64 total);

Q_SIGNALS:
    void status(const QString &text);
    void progress(qint64 received, qint64 total);
    void succeeded(const QString &file);
    void failed(const QString &text);

private:
    void onFinished(const Http::Result &result);

    QPointer<Http::Transfer> m_transfer;
    QString m_file;
    qint64 m_maxBytes = kMaxBytes;
};
