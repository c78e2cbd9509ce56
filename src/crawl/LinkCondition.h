#pragma once

// One condition of a site's exclusion filters, as the link table applies it:
// a column of linksinfo, an operator and the value to compare with. The SQL is
// built from fixed tables of columns and operators and the value is always a
// bound parameter, so no stored or typed text ever becomes part of a
// statement. LIKE keeps SQLite's meaning: "%" and "_" in the value stay
// wildcards (that is how users write filters) and ASCII case is ignored.

#include <optional>

#include <QList>
#include <QString>

class LinkCondition
{
public:
    enum class Column { Link, FileName, ParentDir };
    // The six kinds of condition a filter offers, in their stored order 1 to 6.
    enum class Operator { Is = 1, IsNot, Contains, DoesNotContain, BeginsWith, EndsWith };

    LinkCondition() = default;
    LinkCondition(Column column, Operator op, const QString &value);

    // A condition from a filter's stored column name and condition code; none
    // when either is not one of the fixed ones.
    static std::optional<LinkCondition> fromStored(const QString &columnName, qint64 filterID, const QString &value);

    Column column() const { return m_column; }
    Operator op() const { return m_op; }
    QString value() const { return m_value; }

    // "<column> <operator> ?" for one bound parameter.
    QString sql() const;
    // The bound value, with the percent signs the operator adds.
    QString boundValue() const;

private:
    Column m_column = Column::Link;
    Operator m_op = Operator::Is;
    QString m_value;
};

// The exclusion condition of a scan: its conditions joined with OR; empty
// excludes nothing.
using LinkConditions = QList<LinkCondition>;

namespace LinkConditionSql
{
// "(c1 OR c2 ...)" and its bound values in order; an empty text for no condition.
QString whereText(const LinkConditions &conditions);
QList<QString> boundValues(const LinkConditions &conditions);
} // namespace LinkConditionSql
