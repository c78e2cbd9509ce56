/*
 * Changes and looks up single rows of linksinfo. The calls that write values first bring a copy of
 * them to canonical form with checkPage, then run their statements in a lambda under
 * SiteTransaction::commitWhole. A lambda that returns false gives up the whole change, and its
 * reason ends up in the Outcome through failed(). On success the Outcome carries the canonical
 * values, not the typed ones, so a list can show what was stored. The lookups at the end open no
 * transaction and give an empty answer when the database is not open.
 */
#include "PageEdits.h"

#include <array>

#include "SiteTransaction.h"
#include "crawl/SitemapValues.h"
#include "crawl/SiteURLS.h"
#include "crawl/cDB.h"
#include "crawl/mURLs.h"
#include "platform/SqliteDb.h"

namespace
{
// The only column names a statement of the list may carry, by list column.
constexpr std::array<const char16_t *, 5> kColumns = {nullptr, u"link", u"modified", u"frequency", u"priority"};

QString urlProblemText(SitemapValues::URLProblem problem, const QString &link)
{
    switch (problem) {
    case SitemapValues::URLProblem::None:
        return {};
    case SitemapValues::URLProblem::Empty:
        return QStringLiteral("The page address is empty.");
    case SitemapValues::URLProblem::NotWeb:
        return QStringLiteral("\"%1\" is not an http or https address.").arg(link);
    case SitemapValues::URLProblem::UserInfo:
        // The user name and password are cut from the address before it is quoted, so the message
        // does not show them again.
        return QStringLiteral("\"%1\" holds a user name or password; a sitemap would publish them.")
            .arg(mURLs::StripUserInfo(link));
    case SitemapValues::URLProblem::TooShort:
        return QStringLiteral("\"%1\" is too short for a sitemap address.").arg(link);
    case SitemapValues::URLProblem::TooLong:
        return QStringLiteral("The page address is longer than %1 characters.").arg(SitemapValues::kMaxURLLength);
    }
    return {};
}

// Brings one optional value to its canonical form; false when it has none.
template<typename Canonical>
bool checkValue(QString &value, Canonical canonical, const QString &what, QString *error)
{
    // The trimmed text is written back even when nothing is left, so a cell of blanks becomes
    // empty and counts as not set.
    value = value.trimmed();
    if (value.isEmpty())
        return true;
    // canonical answers with an optional: a value replaces what was typed, no value means a
    // refusal, and the message then quotes the trimmed text.
    if (const auto form = canonical(value)) {
        value = *form;
        return true;
    }
    if (error)
        *error = QStringLiteral("\"%1\" is not a %2 a sitemap can hold.").arg(value, what);
    return false;
}

// Runs one statement with its values bound; false with the database's reason.
bool run(cDB &db, const QString &sql, const QVariantList &values, QString &reason)
{
    Sqlite::Statement statement = db.LinksDb->prepare(sql);
    if (!statement.isValid()) {
        reason = db.LinksDb->lastError();
        return false;
    }
    // SQL parameters count from 1 and the list from 0, so values.at(0) goes to the first question
    // mark.
    for (int i = 0; i < values.size(); ++i)
        statement.bindVariant(i + 1, values.at(i));
    if (!statement.exec()) {
        reason = db.LinksDb->lastError();
        return false;
    }
    return true;
}

// A statement that must change exactly the row it names.
bool runOnRow(cDB &db, const QString &sql, const QVariantList &values, qint64 rowId, QString &reason)
{
    if (!run(db, sql, values, reason))
        return false;
    // An UPDATE whose WHERE finds nothing is no error to SQLite, so only the count shows that the
    // row is gone. A matched row counts even when its values stay the same, so saving unchanged
    // values passes. Since the callers return this false from their lambda, one missing row in
    // editSeveral also undoes the rows written before it.
    if (db.LinksDb->changes() != 1) {
        reason = QStringLiteral("The page %1 is no longer in the site database.").arg(rowId);
        return false;
    }
    return true;
}

// The address may be a page of this site: inside the site the profile was
// made for (its "CurrentURL"), and not a page another row already holds.
bool checkAddress(cDB &db, const QString &link, qint64 rowId, QString &reason)
{
    const QString site = db.GetOption(QStringLiteral("CurrentURL"));
    // A profile without a "CurrentURL" sets no limit, so only the check for a duplicate remains.
    if (!site.isEmpty() && !SiteURLS::IsInSite(site, link)) {
        reason = QStringLiteral("\"%1\" is not inside the site %2.").arg(link, site);
        return false;
    }
    // edit passes its own row id, so a page that keeps its address does not collide with itself.
    if (PageEdits::rowHolding(db, link, rowId) > 0) {
        reason = QStringLiteral("\"%1\" is already a page of this site.").arg(link);
        return false;
    }
    return true;
}

PageEdits::Outcome failed(const QString &reason)
{
    PageEdits::Outcome outcome;
    outcome.error = reason;
    return outcome;
}
} // namespace

namespace PageEdits
{
QString databaseColumn(int listColumn)
{
    // The range 2 to 4 keeps the index inside kColumns and away from its null entry. The address,
    // column 1, is left out as well: setValue does not run checkAddress, so a link has to go
    // through edit.
    if (listColumn < ModifiedColumn || listColumn > PriorityColumn)
        return {};
    return QString::fromUtf16(kColumns[size_t(listColumn)]);
}

QString optionValue(int listColumn, const QString &text)
{
    if (listColumn == PriorityColumn)
        return text.section(QLatin1Char(' '), 0, 0);
    return text;
}

bool checkPage(Page &page, bool withLink, QString *error)
{
    if (withLink) {
        const SitemapValues::CheckedURL checked = SitemapValues::CheckURL(page.link);
        if (checked.problem != SitemapValues::URLProblem::None) {
            if (error)
                *error = urlProblemText(checked.problem, page.link.trimmed());
            return false;
        }
        page.link = checked.encoded;
    }
    // The chain stops at the first refused value, so *error names that one and the later fields
    // stay unchecked. Fields before it may already be rewritten, which is why the callers pass a
    // copy that they drop on failure.
    return checkValue(page.modified, SitemapValues::CanonicalLastmod, QStringLiteral("date"), error) &&
        checkValue(
            page.frequency, SitemapValues::CanonicalChangeFrequency, QStringLiteral("change frequency"), error) &&
        checkValue(page.priority, SitemapValues::CanonicalPriority, QStringLiteral("priority"), error);
}

Outcome setValue(cDB &db, qint64 rowId, int listColumn, const QString &text)
{
    const QString column = databaseColumn(listColumn);
    if (column.isEmpty())
        return failed(QStringLiteral("This column cannot be changed in the list."));
    Page page;
    // slot points into page, so what checkPage rewrites there is what the UPDATE binds later. The
    // other two attributes stay empty and pass the check. For column 4, "1.0 (highest)" is first
    // cut to "1.0" and then made canonical in place.
    QString *slot = listColumn == ModifiedColumn ? &page.modified
        : listColumn == FrequencyColumn          ? &page.frequency
                                                 : &page.priority;
    *slot = optionValue(listColumn, text);
    QString error;
    if (!checkPage(page, false, &error))
        return failed(error);
    const bool ok = SiteTransaction::commitWhole(db, &error, [&](QString &reason) {
        // A column name cannot be a bound parameter, so it is joined into the text; it comes from
        // kColumns and not from the caller's text.
        return runOnRow(db, QStringLiteral("UPDATE linksinfo SET ") + column + QStringLiteral("=? WHERE _rowid=?"),
            {*slot, rowId}, rowId, reason);
    });
    if (!ok)
        return failed(error);
    Outcome outcome;
    outcome.ok = true;
    outcome.rowId = rowId;
    outcome.shown = page;
    return outcome;
}

Outcome edit(cDB &db, qint64 rowId, const Page &values)
{
    Page page = values;
    QString error;
    if (!checkPage(page, true, &error))
        return failed(error);
    const bool ok = SiteTransaction::commitWhole(db, &error, [&](QString &reason) {
        // The address is checked inside the same transaction as the UPDATE, and the && keeps the
        // UPDATE from running when it is refused. The bound values follow the statement's order,
        // with priority before frequency, unlike the fields of Page.
        return checkAddress(db, page.link, rowId, reason) &&
            runOnRow(db,
                QStringLiteral("UPDATE linksinfo SET link=?, modified=?, priority=?, frequency=? WHERE _rowid=?"),
                {cDB::storedLink(page.link), page.modified, page.priority, page.frequency, rowId}, rowId, reason);
    });
    if (!ok)
        return failed(error);
    Outcome outcome;
    outcome.ok = true;
    outcome.rowId = rowId;
    outcome.shown = page;
    return outcome;
}

Outcome editSeveral(cDB &db, const QList<qint64> &rowIds, const Page &values)
{
    Page page = values;
    QString error;
    if (!checkPage(page, false, &error))
        return failed(error);
    const bool ok = SiteTransaction::commitWhole(db, &error, [&](QString &reason) {
        for (const qint64 rowId : rowIds) {
            // All three columns are written, empty ones too: a field left empty in values clears
            // that attribute in every listed row.
            if (!runOnRow(db, QStringLiteral("UPDATE linksinfo SET modified=?, priority=?, frequency=? WHERE _rowid=?"),
                    {page.modified, page.priority, page.frequency, rowId}, rowId, reason))
                return false;
        }
        return true;
    });
    if (!ok)
        return failed(error);
    Outcome outcome;
    outcome.ok = true;
    outcome.shown = page;
    // The change has no single address, so a link that came in with values is not reported back,
    // and rowId stays 0.
    outcome.shown.link.clear();
    return outcome;
}

Outcome add(cDB &db, const Page &values)
{
    Page page = values;
    QString error;
    if (!checkPage(page, true, &error))
        return failed(error);
    qint64 rowId = 0;
    const bool ok = SiteTransaction::commitWhole(db, &error, [&](QString &reason) {
        // 0 means there is no row to leave out of the search, as the new page has no id yet.
        if (!checkAddress(db, page.link, 0, reason))
            return false;
        if (!run(db,
                QStringLiteral("INSERT INTO linksinfo (link, modified, priority, frequency, resultcode, typeid, "
                               "checked) VALUES (?, ?, ?, ?, 200, 1, 2)"),
                {cDB::storedLink(page.link), page.modified, page.priority, page.frequency}, reason))
            return false;
        // The id is read right after the INSERT, before another insert on this connection can
        // replace it. It is kept outside the lambda because the Outcome is filled only after the
        // commit.
        rowId = db.LinksDb->lastInsertRowId();
        return rowId > 0;
    });
    if (!ok)
        return failed(error);
    Outcome outcome;
    outcome.ok = true;
    outcome.rowId = rowId;
    outcome.shown = page;
    return outcome;
}

Outcome remove(cDB &db, const QList<qint64> &rowIds)
{
    QString error;
    const bool ok = SiteTransaction::commitWhole(db, &error, [&](QString &reason) {
        for (const qint64 rowId : rowIds) {
            // Uses run and not runOnRow: a row that is already gone leaves the wanted result, so
            // it must not undo the other deletions.
            if (!run(db, QStringLiteral("DELETE FROM linksinfo WHERE _rowid=?"), {rowId}, reason))
                return false;
        }
        return true;
    });
    if (!ok)
        return failed(error);
    Outcome outcome;
    outcome.ok = true;
    return outcome;
}

qint64 rowHolding(cDB &db, const QString &link, qint64 exceptRow)
{
    if (!db.LinksDb || !db.LinksDb->isOpen())
        return 0;
    const QString typed = link.trimmed();
    const QString normal = SitemapValues::CheckURL(typed).encoded;
    // The rows that hold the address as typed or in its normal form, in any
    // case: added pages hold the one, found links may hold the other.
    Sqlite::Statement query = db.LinksDb->prepare(
        QStringLiteral("SELECT _rowid, link FROM linksinfo WHERE (link = ?1 COLLATE NOCASE OR link = ?2 COLLATE "
                       "NOCASE) AND _rowid != ?3"));
    if (!query.isValid())
        return 0;
    query.bind(1, cDB::storedLink(normal)).bind(2, cDB::storedLink(typed)).bind(3, exceptRow);
    while (query.step()) {
        QString held = query.text(1);
        held.replace(QLatin1Char('\\'), QLatin1Char('\''));
        // The NOCASE query casts a wide net and may return a row that differs only in the case of
        // its path, such as /Page for /page. SameAddress makes the real decision on the normal
        // forms, so such a row is passed over and the search goes on.
        if (SitemapValues::SameAddress(SitemapValues::CheckURL(held).encoded, normal))
            return query.integer(0);
    }
    return 0;
}

std::optional<Page> stored(cDB &db, qint64 rowId)
{
    if (!db.LinksDb || !db.LinksDb->isOpen())
        return std::nullopt;
    Sqlite::Statement query =
        db.LinksDb->prepare(QStringLiteral("SELECT link, modified, frequency, priority FROM linksinfo WHERE _rowid=?"));
    if (!query.isValid())
        return std::nullopt;
    query.bind(1, rowId);
    if (!query.step())
        return std::nullopt;
    QString link = query.text(0);
    link.replace(QLatin1Char('\\'), QLatin1Char('\''));
    // Page is filled by position, so the SELECT must keep the order of its fields: link, modified,
    // frequency, priority.
    return Page {link, query.text(1), query.text(2), query.text(3)};
}

QString referringURL(cDB &db, qint64 rowId)
{
    if (!db.LinksDb || !db.LinksDb->isOpen())
        return {};
    Sqlite::Statement query = db.LinksDb->prepare(QStringLiteral("SELECT referringURL FROM linksinfo WHERE _rowid=?"));
    if (!query.isValid())
        return {};
    query.bind(1, rowId);
    return query.step() ? query.text(0) : QString();
}
} // namespace PageEdits
