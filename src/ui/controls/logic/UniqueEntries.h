#pragma once

// The rules of the combo box that collects entries without duplicates.
// Appending checks for an equal row (case ignored); putting on top checks
// whether some row contains the text (case counts) and keeps the list short.

#include <QString>
#include <QStringList>

namespace UniqueEntries
{
// A list filled from the top never grows beyond this many rows.
constexpr qsizetype kRecentRows = 9;

// The first row equal to `text` without regard to case, or -1.
qsizetype firstEqualRow(const QStringList &rows, const QString &text);
// The first row that contains `text`, letter case counting, or -1. An empty
// text is contained in every row.
qsizetype firstContainingRow(const QStringList &rows, const QString &text);
} // namespace UniqueEntries
