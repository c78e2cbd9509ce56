#pragma once

// The setting values a scan needs, read once on the main thread when the scan
// is made (the settings store is not touched from the crawl worker).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Tag name and the expression whose second group is the link.
using TagTable = QList<QPair<QString, QString>>;

// What bounds one fetch of a scan.
struct FetchLimits {
    int connectTimeoutMs = 5000;
    // A fetch that receives nothing this long ends as timed out.
    int stallSeconds = 30;
    // No fetch takes longer than this in all.
    int totalSeconds = 300;
    // A fetch slower than this many bytes a second for minSpeedSeconds ends.
    int minBytesPerSecond = 100;
    int minSpeedSeconds = 30;
};

struct CrawlSettings {
    // "Include_List": extensions fetched in full (with their leading ".").
    QStringList includeExtensions;
    // "Var_Strip_List": query variables removed from every link.
    QStringList varsToStrip;
    // "User_Agent": chooses the robots.txt group; never sent.
    QString userAgent = QStringLiteral("Trevik");
    // "Max_Connections": fetch sockets.
    qint64 maxConnections = 8;
    // "Delay": milliseconds between two hand-out ticks.
    qint64 delayMs = 125;
    // "Timeout": connect time-out in seconds.
    qint64 timeoutSeconds = 5;
    // A fetch that receives nothing this long ends as timed out.
    qint64 stallSeconds = 30;
    // The whole time and the lowest speed of one fetch (not settings): a
    // server that sends a byte now and then cannot hold a scan open.
    static constexpr qint64 kTotalFetchSeconds = 300;
    static constexpr qint64 kMinBytesPerSecond = 100;
    static constexpr qint64 kMinSpeedSeconds = 30;
    qint64 totalFetchSeconds = kTotalFetchSeconds;
    qint64 minBytesPerSecond = kMinBytesPerSecond;
    qint64 minSpeedSeconds = kMinSpeedSeconds;
    // The tags whose links are followed.
    TagTable tagsToScan;

    // The ranges the three settings are held to before use: a huge count of
    // connections fills memory, a delay past 2^31 ms or a huge time-out
    // stops the scan for good.
    static constexpr qint64 kMinConnections = 1;
    static constexpr qint64 kMaxConnections = 64;
    static constexpr qint64 kMinDelayMs = 0;
    static constexpr qint64 kMaxDelayMs = 60'000;
    static constexpr qint64 kMinTimeoutSeconds = 1;
    static constexpr qint64 kMaxTimeoutSeconds = 600;

    // A copy with every setting within its range.
    CrawlSettings clamped() const;
    FetchLimits fetchLimits() const;

    // The built-in values of every setting above.
    static CrawlSettings defaults();
    // The values of the settings store (main thread only).
    static CrawlSettings fromSettings();
    static QStringList builtInIncludeExtensions();
    static QStringList builtInVarsToStrip();
    static TagTable builtInTags();
};
