/*
 * Finds the first row that equals or contains a text, scanning from the top.
 */
#include "UniqueEntries.h"

#include "platform/TextCompare.h"

namespace UniqueEntries
{
qsizetype firstEqualRow(const QStringList &rows, const QString &text)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (TextCompare::equals(rows.at(i), text))
            return i;
    }
    return -1;
}

qsizetype firstContainingRow(const QStringList &rows, const QString &text)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Containment is one-way: row "abcd" matches "abc", but row "ab" does not.
        if (rows.at(i).contains(text, Qt::CaseSensitive))
            return i;
    }
    return -1;
}
} // namespace UniqueEntries
