#include "CrawlSettings.h"

#include "core/GLOBALS.h"
#include "core/Preferences.h"

CrawlSettings CrawlSettings::defaults()
{
    CrawlSettings settings;
    settings.includeExtensions = builtInIncludeExtensions();
    settings.varsToStrip = builtInVarsToStrip();
    settings.tagsToScan = builtInTags();
    return settings;
}

CrawlSettings CrawlSettings::fromSettings()
{
    CrawlSettings settings = defaults();
    settings.includeExtensions.clear();
    GLOBALS::GetIncludeExtensions(settings.includeExtensions);
    settings.varsToStrip = GLOBALS::GetVarsToStrip();
    settings.userAgent = Preferences::StringValue(QStringLiteral("User_Agent"), QStringLiteral("Trevik"));
    settings.maxConnections = Preferences::IntegerValue(QStringLiteral("Max_Connections"), 8);
    settings.delayMs = Preferences::IntegerValue(QStringLiteral("Delay"), 125);
    settings.timeoutSeconds = Preferences::IntegerValue(QStringLiteral("Timeout"), 5);
    return settings;
}

QStringList CrawlSettings::builtInIncludeExtensions()
{
    return GLOBALS::BuiltInIncludeList();
}

QStringList CrawlSettings::builtInVarsToStrip()
{
    return GLOBALS::BuiltInVarStripList();
}

TagTable CrawlSettings::builtInTags()
{
    TagTable tags;
    const QHash<QString, QString> &table = GLOBALS::TagsToScan();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        tags.append({it.key(), it.value()});
    return tags;
}
