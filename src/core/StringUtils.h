#pragma once

// Quoting of values for SQL text and for comma-separated export.
//
// SQL values are always bound as parameters in this program; SQLify and
// EscapeSingleQuotes only serve texts that are shown or compared. CSVify
// follows RFC 4180: a double quotation mark inside a quoted field is doubled
// (not preceded by a backslash, which no CSV reader understands).

#include <QString>

namespace StringUtils
{
// Doubles every double quotation mark and removes NUL characters.
QString SQLify(const QString &text);
// Doubles every apostrophe and removes NUL characters.
QString EscapeSingleQuotes(const QString &text);
// Doubles every double quotation mark; the caller puts the quotes around it.
QString CSVify(const QString &text);
} // namespace StringUtils
