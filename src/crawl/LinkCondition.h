#pragma once

// One condition of a site's exclusion filters, as the link table applies it:
// a column of linksinfo, an operator and the value to compare with. The SQL is
// built from fixed tables of columns and operators and the value is always a
// bound parameter, so no stored or typed text ever becomes part of a
// statement.
//
// A condition compares with the address as the user sees it: the link column
// holds an apostrophe as a backslash (see cDB::storedLink), so the link is
// compared with its backslashes shown as apostrophes again. The value matches
// literally: "%" and "_" are escaped for LIKE, which still ignores the case
// of ASCII letters.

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
    // The bound value: for LIKE, the value with its wildcards escaped and the
    // percent signs the operator adds.
    QString boundValue() const;

    // SQLite refuses a LIKE pattern longer than this many bytes
    // (SQLITE_MAX_LIKE_PATTERN_LENGTH, 50,000 unless built otherwise).
    static constexpr qsizetype kMaxPatternBytes = 50000;
    // True when the bound value is a LIKE pattern SQLite would refuse.
    bool patternTooLong() const;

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
