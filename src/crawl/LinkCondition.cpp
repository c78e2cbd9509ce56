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
} // namespace

LinkCondition::LinkCondition(Column column, Operator op, const QString &value)
    : m_column(column), m_op(op), m_value(value)
{
}

std::optional<LinkCondition> LinkCondition::fromStored(const QString &columnName, qint64 filterID, const QString &value)
{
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
    const QString column = columnText(m_column);
    switch (m_op) {
    case Operator::Is:
        return column + QStringLiteral(" = ?");
    case Operator::IsNot:
        return column + QStringLiteral(" != ?");
    case Operator::DoesNotContain:
        return column + QStringLiteral(" NOT LIKE ?");
    case Operator::Contains:
    case Operator::BeginsWith:
    case Operator::EndsWith:
        break;
    }
    return column + QStringLiteral(" LIKE ?");
}

QString LinkCondition::boundValue() const
{
    const QString percent = QStringLiteral("%");
    switch (m_op) {
    case Operator::Contains:
    case Operator::DoesNotContain:
        return percent + m_value + percent;
    case Operator::BeginsWith:
        return m_value + percent;
    case Operator::EndsWith:
        return percent + m_value;
    case Operator::Is:
    case Operator::IsNot:
        break;
    }
    return m_value;
}

namespace LinkConditionSql
{
QString whereText(const LinkConditions &conditions)
{
    if (conditions.isEmpty())
        return {};
    QStringList parts;
    for (const auto &condition : conditions)
        parts << condition.sql();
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
