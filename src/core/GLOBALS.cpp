/*
 * Holds the link patterns and built-in crawl lists, and reads the two settings that can replace
 * those lists. The table and the lists are built on first use and handed out by reference. A
 * stored list replaces its built-in counterpart as a whole, and only when it yields at least one
 * entry. The scanning state is not kept here but asked of the worker that CollectThread points to.
 */
#include "GLOBALS.h"

#include "Preferences.h"
#include "TransportableArray.h"
#include "TransportableString.h"
#include "platform/TextCompare.h"

CollectThreadBase::~CollectThreadBase() = default;

namespace
{
QStringList readListSetting(const QString &key)
{
    QStringList result;
    const TransportableItemPtr item = Preferences::ObjectValue(key);
    // The type test must precede the cast, since static_cast checks nothing at run time. A missing
    // setting or another type gives an empty list, which the callers replace with the built-in
    // one.
    if (!item || item->Type() != 5)
        return result;
    const auto &array = static_cast<const TransportableArray &>(*item);
    for (qint64 i = 0; i < array.Count(); ++i) {
        const TransportableItemPtr entry = array.Item(i);
        if (!entry)
            continue;
        // Entries that are not strings are kept through the text of their XML element, while null
        // entries are skipped.
        if (entry->Type() == 1)
            result.append(static_cast<const TransportableString &>(*entry).Value);
        else
            result.append(entry->AsXMLElement().text());
    }
    return result;
}
} // namespace

namespace GLOBALS
{
const QHash<QString, QString> &TagsToScan()
{
    static const QHash<QString, QString> table = [] {
        // Each pattern in the table captures the address in group 2: for href="a.html" group 1 is
        // the part up to the opening quote and group 2 is a.html. A new pattern should keep that
        // numbering.
        const QString hrefPattern = QStringLiteral(R"re((href\s*=\s*["']?)([^"']+)([ "'>]))re");
        const QString srcPattern = QStringLiteral(R"re((src\s*=\s*["']?)([^"']+)([ "'>]))re");
        return QHash<QString, QString> {
            {QStringLiteral("a"), hrefPattern},
            {QStringLiteral("frame"), srcPattern},
            {QStringLiteral("iframe"), srcPattern},
            {QStringLiteral("area"), hrefPattern},
            {QStringLiteral("meta"), QStringLiteral(R"re(content= ?"?.*;*(url)=['"]?([^'"]+)['">])re")},
            {QStringLiteral("link"), QStringLiteral(R"re((rel="alternate" href="(.*?)"/>))re")},
        };
    }();
    return table;
}

QString HasTag(const QString &tagName)
{
    // The table's keys are lower case, so the name has to be folded before the lookup.
    return TagsToScan().value(TextCompare::foldKey(tagName));
}

const QStringList &BuiltInIncludeList()
{
    static const QStringList list {
        QStringLiteral(".html"),
        QStringLiteral(".shtml"),
        QStringLiteral(".shtm"),
        QStringLiteral(".htm"),
        QStringLiteral(".asp"),
        QStringLiteral(".aspx"),
        QStringLiteral(".php"),
        QStringLiteral(".php3"),
        QStringLiteral(".php4"),
        QStringLiteral(".php5"),
        QStringLiteral(".cfm"),
        QStringLiteral(".cfml"),
        QStringLiteral(".lasso"),
        QStringLiteral(".xml"),
    };
    return list;
}

const QStringList &BuiltInVarStripList()
{
    static const QStringList list {
        QStringLiteral("phpsession"),
        QStringLiteral("phpsessionid"),
        QStringLiteral("sid"),
        QStringLiteral("pid"),
        QStringLiteral("sessionid"),
        QStringLiteral("session"),
        QStringLiteral("phpsessid"),
        QStringLiteral("osCsid"),
        QStringLiteral("XTCsid"),
    };
    return list;
}

void GetIncludeExtensions(QStringList &list)
{
    const QStringList stored = readListSetting(QStringLiteral("Include_List"));
    // The entries are added after what the caller's list already holds, and duplicates stay.
    list += stored.isEmpty() ? BuiltInIncludeList() : stored;
}

QStringList GetVarsToStrip()
{
    const QStringList stored = readListSetting(QStringLiteral("Var_Strip_List"));
    // An empty stored list cannot switch stripping off, as it brings back the built-in names.
    return stored.isEmpty() ? BuiltInVarStripList() : stored;
}

bool IsScanning()
{
    // The pointer is null when no worker is held, so it is tested before the call.
    return CollectThread && CollectThread->IsScanning();
}
} // namespace GLOBALS
