/*
 * Produces the rows of the page list and keeps linksinfo in step with them. list() runs everything
 * in one transaction, and the order matters: the filters settle which rows are kept, the defaults
 * fill unset attributes, and only then does load() read the rows, which applyRemembered() may
 * still change in both the table and the list. remember() builds the storage for that last step
 * from rows listed earlier. If a step fails, the result holds a reason and no rows.
 */
#include "PageListing.h"

#include <charconv>

#include "SiteTransaction.h"
#include "core/GLOBALS.h"
#include "core/Preferences.h"
#include "crawl/MetaStorage.h"
#include "crawl/cDB.h"
#include "filters/FilterSet.h"
#include "platform/SqliteDb.h"

namespace
{
const QString kKeptPages = QStringLiteral("SELECT _rowid, link, modified, frequency, priority FROM linksinfo "
                                          "WHERE checked = 2 AND resultcode > 199 AND resultcode < 300");
// Distinct dates, frequencies and priorities kept as one text each.
constexpr qsizetype kPooledTexts = 4096;

bool run(Sqlite::Database &db, const QString &sql, const QVariantList &values, QString &reason)
{
    Sqlite::Statement statement = db.prepare(sql);
    if (statement.isValid()) {
        for (int i = 0; i < values.size(); ++i)
            statement.bindVariant(i + 1, values.at(i));
        if (statement.exec())
            return true;
    }
    reason = db.lastError();
    return false;
}

// One pass over the table: every row whose date, frequency or priority is
// unset gets the default of that attribute.
bool fillDefaults(Sqlite::Database &db, const PageListing::Defaults &defaults, QString &reason)
{
    // The WHERE picks a row as soon as one attribute is unset, so each CASE has to keep the values
    // that are set. A row with modified '0' and priority '0.8' takes the default date and keeps
    // 0.8. An empty text counts as unset for the frequency only.
    return run(db,
        QStringLiteral("UPDATE linksinfo SET "
                       "modified = CASE WHEN modified = '0' THEN ?1 ELSE modified END, "
                       "frequency = CASE WHEN frequency = '0' OR frequency = '' THEN ?2 ELSE frequency END, "
                       "priority = CASE WHEN priority = '0' THEN ?3 ELSE priority END "
                       "WHERE modified = '0' OR frequency = '0' OR frequency = '' OR priority = '0'"),
        {defaults.date, defaults.frequency, defaults.priority}, reason);
}

// The shortest decimal text that reads back as the same single-precision number.
QString shortestText(float value)
{
    // 32 characters hold the shortest form of any float or double. std::to_chars writes no closing
    // zero, so the length comes from the end pointer, and it ignores the locale, so the decimal
    // sign is a point everywhere.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, int(end - buffer));
}

// Needs its own overload: a float 0.8 widened to double would come out as 0.800000011920929 and
// not as 0.8.
QString shortestText(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, int(end - buffer));
}
} // namespace

namespace PageListing
{
Defaults Defaults::fromSettings()
{
    Defaults defaults;
    defaults.priority = shortestText(Preferences::DoubleValue(QStringLiteral("Default_Priority"), 0.5));
    defaults.frequency = Preferences::StringValue(QStringLiteral("Default_Frequency"), QString());
    defaults.date = Preferences::StringValue(QStringLiteral("Default_Date"), QString());
    return defaults;
}

QList<QStringList> load(Sqlite::Database &db, QString *error, const SharedTexts *shared)
{
    QList<QStringList> rows;
    Sqlite::Statement query = db.prepare(kKeptPages);
    if (!query.isValid()) {
        if (error)
            *error = db.lastError();
        return rows;
    }
    // A list of 100,000 pages holds a few distinct dates and attributes:
    // one text of each instead of one per row.
    SharedTexts repeated;
    // QString shares its data between copies, so returning the set's text lets equal cells use one
    // buffer. Once the set holds kPooledTexts entries, new texts pass through without being added,
    // which bounds the set when nearly every row has its own date.
    const auto pooled = [&repeated](QString text) {
        const auto found = repeated.constFind(text);
        if (found != repeated.constEnd())
            return *found;
        if (repeated.size() < kPooledTexts)
            repeated.insert(text);
        return text;
    };
    while (query.step()) {
        QString link = query.text(1);
        link.replace(QLatin1Char('\\'), QLatin1Char('\''));
        if (shared) {
            const auto found = shared->constFind(link);
            if (found != shared->constEnd())
                link = *found;
        }
        rows.append(QStringList {QString::number(query.integer(0)), link, pooled(query.text(2)), pooled(query.text(3)),
            pooled(query.text(4))});
    }
    // The rows read before a failure are dropped, so a list cut short cannot pass for the whole
    // one.
    if (!query.ok()) {
        rows.clear();
        if (error)
            *error = db.lastError();
    }
    return rows;
}

Result list(cDB &db, bool reapply, const FilterSet *filters, const Defaults &defaults, MetaStorage *remembered,
    const SharedTexts *shared)
{
    Result result;
    const bool ok = SiteTransaction::commitWhole(db, &result.error, [&](QString &reason) {
        Sqlite::Database &connection = *db.LinksDb;
        if (reapply) {
            if (!FilterSql::reapply(connection, filters, &result.refused, &reason))
                return false;
            if (!fillDefaults(connection, defaults, reason))
                return false;
            // Without a filter set there is nothing to save, though the reapply and the defaults
            // above have still run.
            if (filters && !FilterSql::saveFilters(connection, *filters, &reason))
                return false;
        }
        result.rows = load(connection, &reason, shared);
        // load() returns only rows, so a failure shows by its text in reason. This works because
        // the steps before it leave the lambda when they fail.
        if (!reason.isEmpty())
            return false;
        if (remembered && !applyRemembered(connection, result.rows, *remembered, &result.remembered, &reason))
            return false;
        return true;
    });
    // Emptied after a failure too, so a later listing cannot apply values from an earlier scan.
    if (remembered)
        *remembered = MetaStorage();
    if (!ok) {
        // The rows and the count may already reflect updates that the failed transaction did not
        // keep.
        result.rows.clear();
        result.remembered = 0;
        return result;
    }
    result.ok = true;
    return result;
}

QString countText(qsizetype rows)
{
    return QString::number(rows) + QLatin1Char(' ') + GLOBALS::kLinksFound();
}

bool worthRemembering(qsizetype rows)
{
    return rows >= 2;
}

MetaStorage remember(const QList<QStringList> &rows)
{
    MetaStorage storage;
    for (const QStringList &row : rows) {
        // A row needs all five cells, or at(4) below would be out of range.
        if (row.size() < 5)
            continue;
        SitemapURLItem item;
        item.SetModificationDate(row.at(2));
        item.SetFrequency(row.at(3));
        item.SetPriority(SitemapURLItem::leadingNumber(row.at(4)));
        storage.AddUrl(row.at(1), item);
    }
    return storage;
}

bool applyRemembered(
    Sqlite::Database &db, QList<QStringList> &rows, MetaStorage &remembered, qint64 *applied, QString *error)
{
    if (remembered.count() == 0)
        return true;
    for (QStringList &row : rows) {
        if (row.size() < 5)
            continue;
        // The address is the key because row ids do not survive a rescan, which makes the table
        // anew.
        const auto item = remembered.GetURLItem(row.at(1));
        if (!item)
            continue;
        // The changes go into a copy, so the listed row keeps its old values if the UPDATE fails,
        // and the comparison below can tell whether anything changed.
        QStringList changed = row;
        if (!item->GetModificationDate().isEmpty() && changed.at(2).isEmpty())
            changed[2] = item->GetModificationDate();
        // Unlike the date, a remembered frequency or priority replaces what the row holds: "daily"
        // wins over a "weekly" that the defaults just filled in.
        if (!item->GetFrequency().isEmpty())
            changed[3] = item->GetFrequency();
        if (item->GetPriority() > SitemapURLItem::kNoPriority)
            changed[4] = shortestText(item->GetPriority());
        // A row that already has the remembered values costs no UPDATE and is not counted in
        // *applied.
        if (changed == row)
            continue;
        QString reason;
        if (!run(db, QStringLiteral("UPDATE linksinfo SET modified = ?, priority = ?, frequency = ? WHERE _rowid = ?"),
                {changed.at(2), changed.at(4), changed.at(3), row.at(0).toLongLong()}, reason)) {
            if (error)
                *error = reason;
            return false;
        }
        row = std::move(changed);
        if (applied)
            ++*applied;
    }
    return true;
}
} // namespace PageListing
