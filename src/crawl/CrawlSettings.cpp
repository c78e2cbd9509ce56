/*
 * Builds the values a scan runs on and turns them into the limits of a single fetch. The
 * settings-store path starts from the built-in values and overwrites what is stored, so the tag
 * table and the fetch times stay built in. Values are read as they come; clamping is a separate
 * step that works on a copy.
 */
#include "CrawlSettings.h"

#include <algorithm>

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
    // Emptied first, so the list from defaults() does not mix with what the next call fills in.
    settings.includeExtensions.clear();
    GLOBALS::GetIncludeExtensions(settings.includeExtensions);
    settings.varsToStrip = GLOBALS::GetVarsToStrip();
    settings.userAgent = Preferences::StringValue(QStringLiteral("User_Agent"), QStringLiteral("Trevik"));
    settings.maxConnections = Preferences::IntegerValue(QStringLiteral("Max_Connections"), 8);
    settings.delayMs = Preferences::IntegerValue(QStringLiteral("Delay"), 125);
    settings.timeoutSeconds = Preferences::IntegerValue(QStringLiteral("Timeout"), 5);
    return settings;
}

CrawlSettings CrawlSettings::clamped() const
{
    // Fields without a declared range are copied unchanged. A maxConnections of 500 becomes 64,
    // and 0 becomes 1.
    CrawlSettings settings = *this;
    settings.maxConnections = std::clamp(maxConnections, kMinConnections, kMaxConnections);
    settings.delayMs = std::clamp(delayMs, kMinDelayMs, kMaxDelayMs);
    settings.timeoutSeconds = std::clamp(timeoutSeconds, kMinTimeoutSeconds, kMaxTimeoutSeconds);
    return settings;
}

FetchLimits CrawlSettings::fetchLimits() const
{
    // Held to the ranges an int and libcurl take; the settings are clamped first.
    const auto seconds = [](qint64 value) { return int(std::clamp<qint64>(value, 0, 24 * 3600)); };
    FetchLimits limits;
    // Clamped before multiplying: at most 600 * 1000 = 600,000, which fits an int.
    limits.connectTimeoutMs = int(std::clamp(timeoutSeconds, kMinTimeoutSeconds, kMaxTimeoutSeconds) * 1000);
    limits.stallSeconds = seconds(stallSeconds);
    limits.totalSeconds = seconds(totalFetchSeconds);
    limits.minBytesPerSecond = int(std::clamp<qint64>(minBytesPerSecond, 0, 1 << 30));
    limits.minSpeedSeconds = seconds(minSpeedSeconds);
    return limits;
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
    // A QHash has no fixed order, so the order of the resulting table means nothing.
    const QHash<QString, QString> &table = GLOBALS::TagsToScan();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        tags.append({it.key(), it.value()});
    return tags;
}
