#pragma once

// Fetches a site's robots.txt before a scan, as RFC 9309 asks: from the root
// of the site's scheme, host and port, over TLS with certificates verified
// for https, following up to five redirects, with the connect time-out of the
// settings, a stall time-out and the crawl's bounds on a fetch (a total time
// and a lowest speed, so a server that sends a byte now and then cannot hold
// the scan's start), and keeping at most 500 KiB. A 2xx answer
// gives the rules; a 4xx answer (and a redirect loop) means "no rules"; a 5xx
// answer or a network failure is "unreachable", which the user decides on
// (RFC 9309 would read it as "disallow all").

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "crawl/CrawlSettings.h"

namespace Http
{
class Transfer;
struct Result;
} // namespace Http

class RobotsFetch final : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Rules, NoRules, Unreachable, Cancelled };
    Q_ENUM(Outcome)

    // RFC 9309 section 2.3.1.2: at most five consecutive redirects.
    static constexpr int kMaxRedirects = 5;
    // RFC 9309 section 2.5: crawlers must read at least 500 KiB; we read no more.
    static constexpr qint64 kMaxBytes = 500 * 1024;
    // A server that sends nothing this long is given up.
    static constexpr int kStallSeconds = 30;

    struct Options {
        int connectTimeoutSec = 5;
        QByteArray userAgent;
        int stallSeconds = kStallSeconds;
        // As one fetch of a scan: no longer than this in all, and not slower
        // than minBytesPerSecond for minSpeedSeconds.
        int totalSeconds = int(CrawlSettings::kTotalFetchSeconds);
        int minBytesPerSecond = int(CrawlSettings::kMinBytesPerSecond);
        int minSpeedSeconds = int(CrawlSettings::kMinSpeedSeconds);
        QString extraCaFile; // tests: a further trusted CA
    };

    explicit RobotsFetch(QObject *parent = nullptr);
    ~RobotsFetch() override;

    // "<scheme>://<host>[:port]/robots.txt" of a site address; an invalid URL
    // for anything but an http or https address with a host.
    static QUrl robotsUrl(const QString &siteUrl);

    // Starts the fetch; finished() follows exactly once, also for an address
    // that cannot be fetched (Unreachable) and after cancel() (Cancelled).
    void start(const QString &siteUrl, const Options &options);
    void cancel();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    // rules: the file's text for Rules; message: what happened, for the user,
    // for Unreachable.
    void finished(RobotsFetch::Outcome outcome, const QString &rules, const QString &message);

private:
    void onData(const QByteArray &chunk, qint64 received, qint64 total);
    void onFinished(const Http::Result &result);
    void finish(Outcome outcome, const QString &rules, const QString &message);

    QPointer<Http::Transfer> m_transfer;
    QByteArray m_body;
    QUrl m_url;
    bool m_running = false;
    bool m_cut = false;
};
