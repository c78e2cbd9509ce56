#pragma once

// The rules of the filter windows, kept apart from the widgets: how the rows
// of the filter editor's popups map to a filter's fields and back, which key
// the value field refuses, and which rows of the presets popup are commands.
// The action text is built only from fixed option values and a formatted
// date, never from typed text.

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace FilterEditorRules
{
QStringList columnCaptions();
QStringList comparisonCaptions();
QStringList actionCaptions();

// Row tags of the action popup: the option values joined by ",".
QString priorityOptions();
QString frequencyOptions();

// "link", "filename", "parentdir" for rows 0 to 2; "link" for any other row.
QString columnNameForRow(int row);
// The row of a column name (letter case ignored), -1 for an unknown one.
int rowForColumnName(const QString &columnName);

// The assignment stored for an action code: "checked = -1", or the column
// set to the option (priority, frequency) or the date (modification date).
// Empty for an unknown code.
QString actionText(qint64 actionID, const QString &option, const QString &date);

// The second piece of the assignment split at "'": the option or date it
// sets; empty when it holds no quote.
QString optionText(const QString &actionSQL);

// A date typed as YYYY-MM-DD (the stored form) or in ISO form with a time.
std::optional<QDate> parseDate(const QString &text);

// A "/" is refused in a file or folder name (column rows above 0).
bool refusesKey(const QString &key, int columnRow);
} // namespace FilterEditorRules

namespace PresetCommands
{
enum class Command { None, Save, SaveAs, Rename, Delete };
// The command a row of the presets popup names, by its text (letter case
// ignored); None for a preset name, "Custom" and separators.
Command commandFor(const QString &rowText);
} // namespace PresetCommands
