/*
 * Turns stored filters into parameterised statements on linksinfo and moves them to and from rows
 * of the filters table. condition and actionUpdate check one filter and either yield SQL with its
 * values or record a refusal; reapply runs the results over a whole set. Both writers, reapply and
 * saveFilters, work inside atomically, so a false answer from their body undoes everything they
 * did. Filter problems go to the refusal list, while database failures go to the error text.
 */
#include "FilterSql.h"

#include "crawl/SitemapValues.h"
#include "platform/SqliteDb.h"
#include "platform/TextCompare.h"

namespace
{
// The column each action code sets.
const char16_t *actionColumn(qint64 typeID)
{
    switch (typeID) {
    case 2:
        return u"priority";
    case 3:
        return u"frequency";
    case 4:
        return u"modified";
    default:
        // Code 1 also ends here, since exclusion is handled by its own statement in reapply;
        // actionUpdate refuses a filter that gets null.
        return nullptr;
    }
}

// The filter as the filter list shows it; a column the list cannot name is
// named as stored.
QString filterName(const LinkFilter &filter)
{
    const QString shown = filter.GetConditionString().trimmed();
    // Condition code 1 and an empty value are passed so that only the column decides. For an
    // unknown column foo with code 3 and value bar, GetConditionString gives "contains: bar", and
    // the name becomes "foo contains: bar".
    if (LinkCondition::fromStored(filter.ColumnName, 1, {}))
        return shown;
    return filter.ColumnName + u' ' + shown;
}

void refuse(FilterSql::Refusals *refused, const LinkFilter &filter, const QString &reason)
{
    // Callers may pass a null list when they only need to know whether a filter is usable.
    if (refused)
        refused->append({filterName(filter), reason});
}

QString valueProblem(qint64 typeID, const QString &value)
{
    switch (typeID) {
    case 2:
        // Priority and date texts are quoted as typed, so the user can find the bad value in the
        // filter.
        return QStringLiteral("its priority \"%1\" is not a number from 0.0 to 1.0").arg(value);
    case 3:
        return QStringLiteral("its change frequency \"%1\" is not one of %2")
            .arg(value, SitemapValues::ChangeFrequencies().join(QStringLiteral(", ")));
    default:
        return QStringLiteral("its date \"%1\" is not a date a sitemap can hold").arg(value);
    }
}

// Runs body inside a savepoint: released when it answers true, rolled back
// otherwise, so either all of its statements hold or none.
template<typename Body>
bool atomically(Sqlite::Database &db, QString *error, Body body)
{
    const auto fail = [&] {
        // Text already set by the body is more precise than the connection's last error, so it is
        // kept.
        if (error && error->isEmpty())
            *error = db.lastError();
        return false;
    };
    if (!db.exec(QStringLiteral("SAVEPOINT velmora_filters")))
        return fail();
    // A failed RELEASE falls through to the rollback below, just as a body answering false does.
    if (body()) {
        if (db.exec(QStringLiteral("RELEASE velmora_filters")))
            return true;
    }
    // The message is copied before the rollback, whose own statements could replace the
    // connection's last error. ROLLBACK TO undoes the changes but leaves the savepoint open, so
    // the RELEASE after it is needed to close it.
    const QString message = error && !error->isEmpty() ? *error : db.lastError();
    (void)db.exec(QStringLiteral("ROLLBACK TO velmora_filters"));
    (void)db.exec(QStringLiteral("RELEASE velmora_filters"));
    if (error)
        *error = message;
    return false;
}

bool run(Sqlite::Database &db, const QString &sql, const QList<QString> &values, QString *error)
{
    Sqlite::Statement statement = db.prepare(sql);
    if (!statement.isValid()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        statement.bind(int(i + 1), values.at(i));
    if (!statement.exec()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}
} // namespace

namespace FilterSql
{
std::optional<LinkCondition> condition(const LinkFilter &filter, Refusals *refused)
{
    // The checks run from codes to value: without a known column and condition there is no pattern
    // whose length could be measured.
    auto result = LinkCondition::fromStored(filter.ColumnName, filter.pFilterID, filter.FilterString);
    if (!result) {
        refuse(refused, filter,
            QStringLiteral("its column \"%1\" or condition %2 is not one Velmora knows")
                .arg(filter.ColumnName)
                .arg(filter.pFilterID));
        return std::nullopt;
    }
    // SQLite reads a pattern up to its first NUL: the rest would be lost and
    // the match widened.
    if (filter.FilterString.contains(QChar(0))) {
        refuse(refused, filter, QStringLiteral("its value holds a NUL character, which no address has"));
        return std::nullopt;
    }
    if (result->patternTooLong()) {
        refuse(refused, filter,
            QStringLiteral("its value is longer than the %1 bytes a comparison can take")
                .arg(LinkCondition::kMaxPatternBytes));
        return std::nullopt;
    }
    return result;
}

LinkConditions exclusionConditions(const FilterSet *set, Refusals *refused)
{
    LinkConditions conditions;
    if (!set)
        return conditions;
    for (const LinkFilterPtr &filter : set->pFilters) {
        // Filters with other action codes belong to actionUpdate and are passed over without a
        // refusal.
        if (!filter || filter->TypeID != 1)
            continue;
        if (auto c = condition(*filter, refused))
            conditions.append(*c);
    }
    return conditions;
}

std::optional<Update> actionUpdate(const LinkFilter &filter, Refusals *refused)
{
    const char16_t *column = actionColumn(filter.TypeID);
    if (!column) {
        refuse(refused, filter, QStringLiteral("its action %1 is not one Velmora knows").arg(filter.TypeID));
        return std::nullopt;
    }
    // The stored assignment must set the column its action code names.
    const QString assigned = filter.ActionSQL.section(u'=', 0, 0).trimmed();
    if (!TextCompare::equals(assigned, QStringView(column))) {
        refuse(refused, filter, QStringLiteral("its action does not set %1").arg(QString::fromUtf16(column)));
        return std::nullopt;
    }
    // The same values the page editor takes, in the same form; empty means
    // "not set".
    const QString value = LinkFilter::assignedValue(filter.ActionSQL).trimmed();
    QString stored = value;
    if (!value.isEmpty()) {
        // actionColumn has already limited the code to 2, 3 or 4, so the last branch is the date.
        const std::optional<QString> canonical = filter.TypeID == 2 ? SitemapValues::CanonicalPriority(value)
            : filter.TypeID == 3                                    ? SitemapValues::CanonicalChangeFrequency(value)
                                                                    : SitemapValues::CanonicalLastmod(value);
        if (!canonical) {
            refuse(refused, filter, valueProblem(filter.TypeID, value));
            return std::nullopt;
        }
        stored = *canonical;
    }
    const auto where = condition(filter, refused);
    if (!where)
        return std::nullopt;
    Update update;
    // The column name can be joined into the text because it comes from actionColumn's fixed
    // table, not from the filter. The new value fills the first placeholder and the condition's
    // value the second, so the order of the values list must match.
    update.sql = QStringLiteral("UPDATE linksinfo SET ") + QString::fromUtf16(column) + QStringLiteral(" = ? WHERE ") +
        where->sql();
    update.values = {stored, where->boundValue()};
    return update;
}

bool reapply(Sqlite::Database &db, const FilterSet *set, Refusals *refused, QString *error)
{
    return atomically(db, error, [&] {
        // Excluded pages return to 2 first; otherwise a page would stay excluded after the filter
        // that matched it was removed or changed.
        if (!run(db, QStringLiteral("UPDATE linksinfo SET checked = 2 WHERE checked = -1"), {}, error))
            return false;
        if (!set)
            return true;
        // One statement a filter: one that SQLite refuses for its value is
        // left out by name and the others still apply. A failing statement
        // changes nothing of its own.
        const auto apply = [&](const LinkFilter &filter, const QString &sql, const QList<QString> &values) {
            // The message goes to a local text first. Written straight to *error, the reason for
            // one skipped filter would remain there even when the whole run succeeds.
            QString reason;
            if (run(db, sql, values, &reason))
                return true;
            // Answering false ends the run and rolls back earlier filters too, so it is kept for
            // failures that do not concern this one statement.
            if (!db.lastErrorIsStatementError()) {
                if (error)
                    *error = reason;
                return false;
            }
            refuse(refused, filter, QStringLiteral("the database refused it (%1)").arg(reason));
            return true;
        };
        // Exclusions run before the actions wherever they stand in the set. Each touches only
        // pages still at 2, so a page matched by two exclusion filters is changed once.
        for (const LinkFilterPtr &filter : set->pFilters) {
            if (!filter || filter->TypeID != 1)
                continue;
            if (const auto excluded = condition(*filter, refused)) {
                if (!apply(*filter,
                        QStringLiteral("UPDATE linksinfo SET checked = -1 WHERE checked = 2 AND ") + excluded->sql(),
                        {excluded->boundValue()}))
                    return false;
            }
        }
        // Unknown action codes also come through here, so that actionUpdate can report them. These
        // statements add no test on checked, so excluded pages get the values too. When two
        // filters set the same column on one page, the later one wins.
        for (const LinkFilterPtr &filter : set->pFilters) {
            if (!filter || filter->TypeID == 1)
                continue;
            if (const auto update = actionUpdate(*filter, refused)) {
                if (!apply(*filter, update->sql, update->values))
                    return false;
            }
        }
        return true;
    });
}

bool saveFilters(Sqlite::Database &db, const FilterSet &set, QString *error)
{
    return atomically(db, error, [&] {
        // The old rows go first, inside the savepoint, so a failed insert further down brings them
        // back.
        if (!run(db, QStringLiteral("DELETE FROM filters"), {}, error))
            return false;
        for (const LinkFilterPtr &filter : set.pFilters) {
            // A NUL would cut the stored value short; such a filter was
            // refused when it was applied and is not kept.
            if (!filter || filter->FilterString.contains(QChar(0)))
                continue;
            Sqlite::Statement insert =
                db.prepare(QStringLiteral("INSERT INTO filters (actionID, filterID, filterString, columnName, "
                                          "actionString) VALUES (?, ?, ?, ?, ?)"));
            if (!insert.isValid()) {
                if (error)
                    *error = db.lastError();
                return false;
            }
            insert.bind(1, filter->TypeID)
                .bind(2, filter->pFilterID)
                .bind(3, filter->FilterString)
                .bind(4, filter->ColumnName)
                .bind(5, filter->ActionSQL);
            if (!insert.exec()) {
                if (error)
                    *error = db.lastError();
                return false;
            }
        }
        return true;
    });
}

FilterRow toRow(const LinkFilter &filter)
{
    // The values fill FilterRow by position, so their order must follow its fields. SQLExtension
    // is left out because fromRow rebuilds it through AddFilter.
    return {filter.TypeID, filter.pFilterID, filter.FilterString, filter.ColumnName, filter.ActionSQL};
}

LinkFilterPtr fromRow(const FilterRow &row)
{
    auto filter = std::make_shared<LinkFilter>();
    filter->AddFilter(row.actionID, row.filterID, row.filterString, row.columnName, row.actionString);
    return filter;
}

FilterSetPtr setFromRows(const QList<FilterRow> &rows)
{
    auto set = std::make_shared<FilterSet>();
    for (const FilterRow &row : rows)
        set->AddFilter(fromRow(row));
    return set;
}

QString refusalMessage(const Refusals &refused)
{
    QStringList lines;
    // Passing both texts to one arg call fills the placeholders in a single pass, so a "%2" inside
    // a filter's name is not taken for a placeholder.
    for (const Refusal &r : refused)
        lines.append(QStringLiteral("The filter \"%1\" was not applied: %2.").arg(r.filter, r.reason));
    return lines.join(u'\n');
}
} // namespace FilterSql
