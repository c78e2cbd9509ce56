/*
 * Doubles the quotation character in a copy of the text, so that a"b becomes a""b; the two SQL
 * functions also drop NULs, while CSVify keeps them.
 */
#include "StringUtils.h"

namespace StringUtils
{
QString SQLify(const QString &text)
{
    QString result = text;
    result.replace(u'"', QStringLiteral("\"\""));
    result.remove(QChar(0));
    return result;
}

QString EscapeSingleQuotes(const QString &text)
{
    QString result = text;
    result.replace(u'\'', QStringLiteral("''"));
    result.remove(QChar(0));
    return result;
}

QString CSVify(const QString &text)
{
    QString result = text;
    result.replace(u'"', QStringLiteral("\"\""));
    return result;
}
} // namespace StringUtils
