/*
 * Carries the user's own pages over a rebuild of linksinfo, with the text in the description
 * column as their tag. markRow sets the tag on one row, load collects the tagged rows while the
 * old table still exists, and restore writes the collected values into the new table and tags them
 * again, so that the next rebuild finds them too.
 */
#include "HandPages.h"

#include "SiteTransaction.h"
#include "crawl/cDB.h"
#include "platform/SqliteDb.h"

namespace HandPages
{
QString mark()
{
    return QStringLiteral("added by hand");
}

bool markRow(cDB &db, qint64 rowId, QString *error)
{
    return SiteTransaction::commitWhole(db, error, [&](QString &) {
        Sqlite::Statement update =
            db.LinksDb->prepare(QStringLiteral("UPDATE linksinfo SET description=? WHERE _rowid=?"));
        update.bind(1, mark());
        update.bind(2, rowId);
        return update.isValid() && update.exec();
    });
}

QList<PageEdits::Page> load(cDB &db)
{
    QList<PageEdits::Page> pages;
    if (!db.LinksDb || !db.LinksDb->isOpen())
        return pages;
    Sqlite::Statement query = db.LinksDb->prepare(QStringLiteral(
        "SELECT link, modified, frequency, priority FROM linksinfo WHERE description=? ORDER BY _rowid"));
    query.bind(1, mark());
    while (query.isValid() && query.step()) {
        QString link = query.text(0);
        link.replace(u'\\', u'\'');
        pages.append({link, query.text(1), query.text(2), query.text(3)});
    }
    return pages;
}

bool restore(cDB &db, const QList<PageEdits::Page> &pages, QString *error)
{
    if (pages.isEmpty())
        return true;
    return SiteTransaction::commitWhole(db, error, [&](QString &) {
        for (const PageEdits::Page &page : pages) {
            // load gave the link with apostrophes; without the stored form the WHERE below would
            // miss a row that the scan wrote with backslashes.
            const QString link = cDB::storedLink(page.link);
            Sqlite::Statement update = db.LinksDb->prepare(
                QStringLiteral("UPDATE linksinfo SET modified=?, frequency=?, priority=?, checked=2, resultcode=200, "
                               "description=? WHERE link=?"));
            update.bind(1, page.modified);
            update.bind(2, page.frequency);
            update.bind(3, page.priority);
            update.bind(4, mark());
            update.bind(5, link);
            if (!update.isValid() || !update.exec())
                return false;
            // An UPDATE that matches no row still succeeds, so the change count decides: above 0
            // the scan met the page, at 0 the row has to be inserted.
            if (db.LinksDb->changes() > 0)
                continue;
            // checked 2 and result code 200 are what KeptPages::load selects on, so the page
            // counts as kept without being fetched.
            Sqlite::Statement insert = db.LinksDb->prepare(QStringLiteral(
                "INSERT INTO linksinfo (link, modified, priority, frequency, resultcode, typeid, checked, "
                "description) VALUES (?, ?, ?, ?, 200, 1, 2, ?)"));
            insert.bind(1, link);
            insert.bind(2, page.modified);
            insert.bind(3, page.priority);
            insert.bind(4, page.frequency);
            insert.bind(5, mark());
            if (!insert.isValid() || !insert.exec())
                return false;
        }
        return true;
    });
}
} // namespace HandPages
