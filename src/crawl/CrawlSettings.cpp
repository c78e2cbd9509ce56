#include "CrawlSettings.h"

CrawlSettings CrawlSettings::defaults()
{
    CrawlSettings settings;
    settings.includeExtensions = builtInIncludeExtensions();
    settings.varsToStrip = builtInVarsToStrip();
    settings.tagsToScan = builtInTags();
    return settings;
}

QStringList CrawlSettings::builtInIncludeExtensions()
{
    return {QStringLiteral(".html"), QStringLiteral(".shtml"), QStringLiteral(".shtm"), QStringLiteral(".htm"),
        QStringLiteral(".asp"), QStringLiteral(".aspx"), QStringLiteral(".php"), QStringLiteral(".php3"),
        QStringLiteral(".php4"), QStringLiteral(".php5"), QStringLiteral(".cfm"), QStringLiteral(".cfml"),
        QStringLiteral(".lasso"), QStringLiteral(".xml")};
}

QStringList CrawlSettings::builtInVarsToStrip()
{
    return {QStringLiteral("phpsession"), QStringLiteral("phpsessionid"), QStringLiteral("sid"), QStringLiteral("pid"),
        QStringLiteral("sessionid"), QStringLiteral("session"), QStringLiteral("phpsessid"), QStringLiteral("osCsid"),
        QStringLiteral("XTCsid")};
}

TagTable CrawlSettings::builtInTags()
{
    const QString href = QStringLiteral(R"re((href\s*=\s*["']?)([^"']+)([ "'>]))re");
    const QString src = QStringLiteral(R"re((src\s*=\s*["']?)([^"']+)([ "'>]))re");
    return {{QStringLiteral("a"), href}, {QStringLiteral("frame"), src}, {QStringLiteral("iframe"), src},
        {QStringLiteral("area"), href},
        {QStringLiteral("meta"), QStringLiteral(R"re(content= ?"?.*;*(url)=['"]?([^'"]+)['">])re")},
        {QStringLiteral("link"), QStringLiteral(R"re((rel="alternate" href="(.*?)"/>))re")}};
}
