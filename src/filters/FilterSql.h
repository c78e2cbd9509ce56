#pragma once

// What a filter set does to a site's link table. Statements are built from
// fixed tables: the action code picks the column to set, the column name and
// condition code pick a LinkCondition, and every value is a bound parameter.
// The SQL texts a filter stores (`ActionSQL`, `SQLExtension`) are never run,
// so a hand-edited preset or site file cannot change a statement. A filter
// whose codes or column are not the fixed ones, whose value holds a NUL or is
// too long to compare, or whose action value is not one a sitemap can hold
// (the page editor's checks) is refused and reported by name; the rest of its
// set still applies.

#include <optional>

#include <QList>
#include <QString>

#include "FilterSet.h"
#include "crawl/LinkCondition.h"
#include "crawl/SiteURLS.h"

namespace Sqlite
{
class Database;
}

namespace FilterSql
{
// A filter that was left out, with the reason, for the user's message.
struct Refusal {
    QString filter;
    QString reason;
};
using Refusals = QList<Refusal>;

// The condition of one filter; none (and a refusal) when its column or
// condition code is not one of the fixed ones, or its value cannot be
// compared (a NUL, or a pattern longer than SQLite takes).
std::optional<LinkCondition> condition(const LinkFilter &filter, Refusals *refused = nullptr);

// The exclusion conditions of the set (filters with action code 1), in set
// order; joined with OR they are the scan's exclusion condition.
LinkConditions exclusionConditions(const FilterSet *set, Refusals *refused = nullptr);

// "UPDATE linksinfo SET <column> = ? WHERE <condition>" and its values, for a
// filter with action code 2 (priority), 3 (change frequency) or 4 (date); the
// value in its canonical form (empty: not set).
struct Update {
    QString sql;
    QList<QString> values;
};
std::optional<Update> actionUpdate(const LinkFilter &filter, Refusals *refused = nullptr);

// Takes every excluded page back, excludes the fetched pages that match an
// exclusion filter and runs the action filters in set order, one statement a
// filter, all in one transaction (a savepoint when one is open). A statement
// SQLite refuses for what it holds leaves its filter out by name; any other
// failure changes nothing and answers false with the database's message in
// *error.
bool reapply(Sqlite::Database &db, const FilterSet *set, Refusals *refused, QString *error);

// Replaces the rows of the filters table with the set's filters in one
// transaction (a savepoint when one is open): on failure the old rows stay.
// A filter whose value holds a NUL is not kept.
bool saveFilters(Sqlite::Database &db, const FilterSet &set, QString *error);

// The filters table's row of a filter, and the filter of a row (its
// condition rebuilt, as reading a preset does).
FilterRow toRow(const LinkFilter &filter);
LinkFilterPtr fromRow(const FilterRow &row);
FilterSetPtr setFromRows(const QList<FilterRow> &rows);

// The user's text for a list of refusals: one line per filter.
QString refusalMessage(const Refusals &refused);
} // namespace FilterSql
