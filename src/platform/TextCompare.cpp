/*
 * Matches and replaces text without regard to case, through independent functions that keep no
 * state. replaceFirst takes its position from find, so an empty search text leaves the text
 * unchanged.
 */
#include "TextCompare.h"

namespace TextCompare
{
bool equals(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int compare(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

qsizetype find(QStringView haystack, QStringView needle, qsizetype from)
{
    if (needle.isEmpty() || from < 0 || from >= haystack.size())
        return -1;
    return haystack.indexOf(needle, from, Qt::CaseInsensitive);
}

QString replaceFirst(const QString &text, QStringView what, QStringView with)
{
    const qsizetype at = find(text, what);
    if (at < 0)
        return text;
    QString result = text;
    result.replace(at, what.size(), with.toString());
    return result;
}

QString replaceAll(const QString &text, QStringView what, QStringView with)
{
    // QString::replace finds an empty pattern at every position, so without this test `with` would
    // be inserted around each character.
    if (what.isEmpty())
        return text;
    QString result = text;
    result.replace(what.toString(), with.toString(), Qt::CaseInsensitive);
    return result;
}

QString foldKey(QStringView text)
{
    return text.toString().toCaseFolded();
}
} // namespace TextCompare
