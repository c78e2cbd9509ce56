/*
 * Builds a site database in a private home and gives tests pages to change, a way to make changes
 * fail and a view of what was really stored. Writes go through `site` and are committed at once,
 * while row() reads through a connection of its own.
 */
#include "SiteFixture.h"

#include "platform/SqliteDb.h"

SiteFixture::SiteFixture()
{
    // Set before NewDB, so that messages from creating the database are recorded too.
    site.setNotifier(&notifier);
    site.NewDB(QStringLiteral("example.com"), home.documents());
    file = site.DataBaseFile;
}

qint64 SiteFixture::page(const QString &link, const QString &modified, const QString &frequency,
    const QString &priority, qint64 checked, qint64 resultcode)
{
    site.SQLExecute(QStringLiteral("INSERT INTO linksinfo (link, modified, frequency, priority, checked, resultcode, "
                                   "typeid, referringURL) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"),
        {cDB::storedLink(link), modified, frequency, priority, checked, resultcode,
            QStringLiteral("https://example.com/")});
    const qint64 id = site.LastRowID();
    site.WriteDB();
    return id;
}

QStringList SiteFixture::row(qint64 rowId)
{
    // A separate connection: sees only what was committed.
    Sqlite::Database reader;
    if (!reader.open(file, false))
        return {QStringLiteral("cannot open")};
    Sqlite::Statement query =
        reader.prepare(QStringLiteral("SELECT link, modified, frequency, priority FROM linksinfo WHERE _rowid=?"));
    query.bind(1, rowId);
    // No such row gives an empty list, while a file that cannot be opened gives one entry, so a
    // test can tell them apart.
    if (!query.step())
        return {};
    return {query.text(0), query.text(1), query.text(2), query.text(3)};
}

void SiteFixture::failUpdatesOf(const QString &marker)
{
    // OLD.link is the link before the change. The trigger names are fixed, so call this once per
    // database.
    site.SQLExecute(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON linksinfo WHEN OLD.link LIKE '%") +
        marker + QStringLiteral("%' BEGIN SELECT RAISE(ABORT, 'disk I/O error (test)'); END"));
    site.SQLExecute(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON linksinfo WHEN OLD.link LIKE '%") +
        marker + QStringLiteral("%' BEGIN SELECT RAISE(ABORT, 'disk I/O error (test)'); END"));
    site.WriteDB();
}

void SiteFixture::reopen()
{
    site.CloseDB();
    site.NewDB(file);
}
