#pragma once

// A list's content as XML, comma-separated (RFC 4180) or tab-separated text,
// and a column as clipboard text, from headings and a cell accessor.
//
// CSV: every field, headings included, is quoted with inner quotes doubled;
// lines end with CR LF. TSV: tabs and line breaks inside a cell become blanks
// so that a cell cannot break the layout. XML: QDom escapes the markup, and
// characters that XML 1.0 cannot carry are dropped.

#include <functional>
#include <optional>

#include <QDomDocument>
#include <QStringList>
#include <QVariant>

namespace ListExport
{
using CellText = std::function<QString(int row, int column)>;
// Called before each row: true means the handler wrote the row itself. It
// may replace the parent of this and later rows.
using AddRowHook = std::function<bool(int row, QDomElement &parent, QDomDocument &document, QVariant &extra)>;

QString asCSV(const QStringList &headings, int rowCount, const CellText &cell);
// The same from whole rows held elsewhere (missing cells are empty); no
// cell is copied on the way.
using RowCells = std::function<const QList<QString> &(int row)>;
QString asCSV(const QStringList &headings, int rowCount, const RowCells &cells);
QString asTabDelimited(const QStringList &headings, int rowCount, const CellText &cell);
// The document, or nothing with `error` set when a heading gives no valid
// element name.
std::optional<QDomDocument> asXML(
    const QStringList &headings, int rowCount, const CellText &cell, const AddRowHook &hook, QString *error);

// Drops the characters XML 1.0 does not allow (control characters other
// than tab, line feed and carriage return, lone surrogates, U+FFFE, U+FFFF).
QString xmlSafe(const QString &text);

QString columnToClipboard(const QStringList &texts);
// The clipboard text's lines: split at CR LF, LF or CR; a trailing line end
// gives an empty last line; an empty text gives none.
QStringList clipboardLines(const QString &text);
} // namespace ListExport
