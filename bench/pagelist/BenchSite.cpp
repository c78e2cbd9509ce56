/*
 * Fills a fresh site database with made-up page rows through one prepared insert, then commits and
 * closes it, so the caller gets a path it can open itself.
 */
#include "BenchSite.h"

#include "crawl/SiteURLS.h"
#include "platform/SqliteDb.h"

namespace BenchSite
{
int pagesArgument(const QStringList &arguments)
{
    // A flag with nothing after it falls back to 100000, while text that is not a number becomes 0
    // and gives no rows.
    const qsizetype at = arguments.indexOf(QStringLiteral("--pages"));
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : 100000;
}

QString build(const QString &folder, int pages, const Attributes &attributes)
{
    SiteURLS site;
    site.NewDB(QStringLiteral("example.com"), folder);
    if (!site.LinksDb)
        return {};
    Sqlite::Statement insert = site.LinksDb->prepare(
        QStringLiteral("INSERT INTO linksinfo (link, filename, parentdir, checked, resultcode, "
                       "typeid, modified, priority, frequency) VALUES (?, ?, ?, 2, 200, 1, ?, ?, ?)"));
    if (!insert.isValid())
        return {};
    for (int i = 0; i < pages; ++i) {
        // Page 57 lands in /section7/, as do 7 and 107.
        const QString section = QStringLiteral("/section%1/").arg(i % 50);
        const QString name = QStringLiteral("page-%1.html").arg(i);
        insert.bind(1, QStringLiteral("https://www.example.com") + section + name)
            .bind(2, name)
            .bind(3, section)
            .bind(4, attributes.modified)
            .bind(5, attributes.priority)
            .bind(6, attributes.frequency);
        if (!insert.exec())
            return {};
        // SQLite takes new bindings only after a reset.
        insert.reset();
    }
    if (!site.CommitDB())
        return {};
    // Copied before CloseDB, so the answer does not depend on the field afterwards.
    const QString file = site.DataBaseFile;
    return site.CloseDB() ? file : QString();
}
} // namespace BenchSite
