/*
 * Turns a stored filter into a SQL condition with one placeholder, and into the value to bind
 * there. sql() and boundValue() both branch on the operator and must agree: a LIKE text needs an
 * escaped pattern, a plain comparison the raw value. whereText and boundValues walk the same list
 * in the same order, so the nth value belongs to the nth placeholder.
 */
#include "LinkCondition.h"

#include "platform/TextCompare.h"

namespace
{
struct ColumnName {
    LinkCondition::Column column;
    const char16_t *name;
};

constexpr ColumnName kColumns[] = {
    {LinkCondition::Column::Link, u"link"},
    {LinkCondition::Column::FileName, u"filename"},
    {LinkCondition::Column::ParentDir, u"parentdir"},
};

QString columnText(LinkCondition::Column column)
{
    for (const auto &entry : kColumns) {
        if (entry.column == column)
            return QString::fromUtf16(entry.name);
    }
    return QStringLiteral("link");
}

// The column as the user sees it: links with their apostrophes back.
QString shownColumn(LinkCondition::Column column)
{
    // In SQL the first literal is one backslash and '''' is one apostrophe.
    if (column == LinkCondition::Column::Link)
        return QStringLiteral("replace(link, '\\', '''')");
    return columnText(column);
}

bool isLike(LinkCondition::Operator op)
{
    return op != LinkCondition::Operator::Is && op != LinkCondition::Operator::IsNot;
}

// The value as a LIKE pattern that matches it literally.
QString likeLiteral(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (const QChar c : value) {
        // The backslash is escaped too, since it is the ESCAPE character: 50%_a becomes 50\%\_a. A
        // single pass keeps the added backslashes from being escaped again.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}
} // namespace

LinkCondition::LinkCondition(Column column, Operator op, const QString &value)
    : m_column(column), m_op(op), m_value(value)
{
}

std::optional<LinkCondition> LinkCondition::fromStored(const QString &columnName, qint64 filterID, const QString &value)
{
    // Checked before the cast below, so that the operator is one of the enum's values 1 to 6.
    if (filterID < 1 || filterID > 6)
        return std::nullopt;
    for (const auto &entry : kColumns) {
        if (TextCompare::equals(columnName.trimmed(), QStringView(entry.name)))
            return LinkCondition(entry.column, Operator(filterID), value);
    }
    return std::nullopt;
}

QString LinkCondition::sql() const
{
    const QString column = shownColumn(m_column);
    switch (m_op) {
    case Operator::Is:
        return column + QStringLiteral(" = ?");
    case Operator::IsNot:
        return column + QStringLiteral(" != ?");
    case Operator::DoesNotContain:
        // The ESCAPE character must stay the one likeLiteral inserts.
        return column + QStringLiteral(" NOT LIKE ? ESCAPE '\\'");
    case Operator::Contains:
    case Operator::BeginsWith:
    case Operator::EndsWith:
        break;
    }
    return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

QString LinkCondition::boundValue() const
{
    if (!isLike(m_op))
        return m_value;
    const QString percent = QStringLiteral("%");
    const QString literal = likeLiteral(m_value);
    switch (m_op) {
    case Operator::Contains:
    case Operator::DoesNotContain:
        // An empty value gives "%%", which matches any text that is not NULL.
        return percent + literal + percent;
    case Operator::BeginsWith:
        return literal + percent;
    case Operator::EndsWith:
        return percent + literal;
    case Operator::Is:
    case Operator::IsNot:
        break;
    }
    return literal;
}

bool LinkCondition::patternTooLong() const
{
    if (!isLike(m_op))
        return false;
    // Measured on the finished pattern, so added escapes and percent signs count. 16,666 units
    // make at most 49,998 bytes and pass at once; from 16,667 on the bytes are counted.
    const QString pattern = boundValue();
    // A UTF-16 unit takes at most 3 UTF-8 bytes, so short patterns need no count.
    return pattern.size() * 3 > kMaxPatternBytes && pattern.toUtf8().size() > kMaxPatternBytes;
}

namespace LinkConditionSql
{
QString whereText(const LinkConditions &conditions)
{
    // Without this the result would be "()", which is not valid SQL.
    if (conditions.isEmpty())
        return {};
    QStringList parts;
    for (const auto &condition : conditions)
        parts << condition.sql();
    // The parentheses keep the ORs together when the caller puts NOT or AND beside the text.
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

QList<QString> boundValues(const LinkConditions &conditions)
{
    QList<QString> values;
    for (const auto &condition : conditions)
        values << condition.boundValue();
    return values;
}
} // namespace LinkConditionSql
