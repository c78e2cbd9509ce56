#pragma once

// Text comparisons without regard to letter case. The program compares file
// names, message names, menu item names and settings keys this way.

#include <QString>

namespace TextCompare
{
// True when a and b are equal without regard to case.
bool equals(QStringView a, QStringView b);
// <0, 0, >0 like QString::compare, without regard to case.
int compare(QStringView a, QStringView b);
// Index of needle in haystack from `from` (0-based), or -1. An empty needle is
// not found.
qsizetype find(QStringView haystack, QStringView needle, qsizetype from = 0);
// The text with the first occurrence of `what` replaced by `with`.
QString replaceFirst(const QString &text, QStringView what, QStringView with);
// The text with every occurrence of `what` replaced by `with`.
QString replaceAll(const QString &text, QStringView what, QStringView with);
// A key for hash tables that must match without regard to case.
QString foldKey(QStringView text);
} // namespace TextCompare
