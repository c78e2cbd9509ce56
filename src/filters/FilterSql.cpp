#include "FilterSql.h"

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
        return nullptr;
    }
}

// The filter as the filter list shows it; a column the list cannot name is
// named as stored.
QString filterName(const LinkFilter &filter)
{
    const QString shown = filter.GetConditionString().trimmed();
    if (LinkCondition::fromStored(filter.ColumnName, 1, {}))
        return shown;
    return filter.ColumnName + u' ' + shown;
}

void refuse(FilterSql::Refusals *refused, const LinkFilter &filter, const QString &reason)
{
    if (refused)
        refused->append({filterName(filter), reason});
}

// Runs body inside a savepoint: released when it answers true, rolled back
// otherwise, so either all of its statements hold or none.
template<typename Body>
bool atomically(Sqlite::Database &db, QString *error, Body body)
{
    const auto fail = [&] {
        if (error && error->isEmpty())
            *error = db.lastError();
        return false;
    };
    if (!db.exec(QStringLiteral("SAVEPOINT velmora_filters")))
        return fail();
    if (body()) {
        if (db.exec(QStringLiteral("RELEASE velmora_filters")))
            return true;
    }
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
    auto result = LinkCondition::fromStored(filter.ColumnName, filter.pFilterID, filter.FilterString);
    if (!result)
        refuse(refused, filter,
            QStringLiteral("its column \"%1\" or condition %2 is not one Velmora knows")
                .arg(filter.ColumnName)
                .arg(filter.pFilterID));
    return result;
}

LinkConditions exclusionConditions(const FilterSet *set, Refusals *refused)
{
    LinkConditions conditions;
    if (!set)
        return conditions;
    for (const LinkFilterPtr &filter : set->pFilters) {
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
    const auto where = condition(filter, refused);
    if (!where)
        return std::nullopt;
    Update update;
    update.sql = QStringLiteral("UPDATE linksinfo SET ") + QString::fromUtf16(column) + QStringLiteral(" = ? WHERE ") +
        where->sql();
    update.values = {LinkFilter::assignedValue(filter.ActionSQL), where->boundValue()};
    return update;
}

bool reapply(Sqlite::Database &db, const FilterSet *set, Refusals *refused, QString *error)
{
    return atomically(db, error, [&] {
        if (!run(db, QStringLiteral("UPDATE linksinfo SET checked = 2 WHERE checked = -1"), {}, error))
            return false;
        const LinkConditions excluded = exclusionConditions(set, refused);
        if (!excluded.isEmpty()) {
            const QString sql = QStringLiteral("UPDATE linksinfo SET checked = -1 WHERE checked = 2 AND ") +
                LinkConditionSql::whereText(excluded);
            if (!run(db, sql, LinkConditionSql::boundValues(excluded), error))
                return false;
        }
        if (!set)
            return true;
        for (const LinkFilterPtr &filter : set->pFilters) {
            if (!filter || filter->TypeID <= 1)
                continue;
            if (const auto update = actionUpdate(*filter, refused)) {
                if (!run(db, update->sql, update->values, error))
                    return false;
            }
        }
        return true;
    });
}

bool saveFilters(Sqlite::Database &db, const FilterSet &set, QString *error)
{
    return atomically(db, error, [&] {
        if (!run(db, QStringLiteral("DELETE FROM filters"), {}, error))
            return false;
        for (const LinkFilterPtr &filter : set.pFilters) {
            if (!filter)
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
    for (const Refusal &r : refused)
        lines.append(QStringLiteral("The filter \"%1\" was not applied: %2.").arg(r.filter, r.reason));
    return lines.join(u'\n');
}
} // namespace FilterSql
