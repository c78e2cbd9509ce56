#pragma once

// The setting values a scan needs, read once on the main thread when the scan
// is made (the settings store is not touched from the crawl worker).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Tag name and the expression whose second group is the link.
using TagTable = QList<QPair<QString, QString>>;

struct CrawlSettings {
    // "Include_List": extensions fetched in full (with their leading ".").
    QStringList includeExtensions;
    // "Var_Strip_List": query variables removed from every link.
    QStringList varsToStrip;
    // "User_Agent": chooses the robots.txt group; never sent.
    QString userAgent = QStringLiteral("Trevik");
    // "Max_Connections": fetch sockets; below 1 counts as 1.
    qint64 maxConnections = 8;
    // "Delay": milliseconds between two hand-out ticks.
    qint64 delayMs = 125;
    // "Timeout": connect time-out in seconds.
    qint64 timeoutSeconds = 5;
    // A fetch that receives nothing this long ends as timed out.
    qint64 stallSeconds = 30;
    // The tags whose links are followed.
    TagTable tagsToScan;

    // The built-in values of every setting above.
    static CrawlSettings defaults();
    // The values of the settings store (main thread only).
    static CrawlSettings fromSettings();
    static QStringList builtInIncludeExtensions();
    static QStringList builtInVarsToStrip();
    static TagTable builtInTags();
};
