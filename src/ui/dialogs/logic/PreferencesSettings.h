#pragma once

// What the settings window's three settings pages show and store: the
// settings keys behind each control, the popups' rows, the ranges a scan
// accepts, and the rule of the two editable lists. Widget-free; the window
// copies Values into its controls and back.
//
// Departures, so that nothing the user set is lost or stored wrong:
// - load() reads the settings in memory and never reloads the file, so values
//   set since the last save (a skipped version, the last update check, the
//   e-mail of a sign-in) survive the window.
// - "Timeout" (1 to 600 s) and "Delay" (0 to 60,000 ms) must lie inside the
//   crawl's own bounds, and "Max_Connections" inside 1 to 64: problem()
//   names a field that is empty or outside, and nothing is stored. A stored
//   connection count that no popup row shows gets a row of its own, so Save
//   writes back what was read.
// - A list of one row is stored; an empty list is refused.

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace PreferencesSettings
{
constexpr qint64 kTimeoutMin = 1;
constexpr qint64 kTimeoutMax = 600;
constexpr qint64 kDelayMin = 0;
constexpr qint64 kDelayMax = 60000;
constexpr qint64 kConnectionsMin = 1;
constexpr qint64 kConnectionsMax = 64;
constexpr int kPriorityRow = 5; // "0.5"
constexpr int kFrequencyRow = 0; // the empty row

struct Values {
    int priorityRow = kPriorityRow;
    int frequencyRow = kFrequencyRow;
    QString dateCaption; // "Enter Date" while no default date is set
    bool checkVersion = true;
    QString userAgent;
    qint64 maxConnections = 8;
    QString timeout;
    QString delay;
    bool autoAddSites = true;
    QStringList extensions;
    QStringList variables;
};

// "0.0 (lowest)" ... "1.0 (highest)".
const QStringList &priorityRows();
// The empty row, then "always" ... "never".
const QStringList &frequencyRows();
// The connection counts the popup offers: 2 to 20, and `shown` in its place
// when it lies inside the bounds and is none of them.
QList<qint64> connectionRows(qint64 shown);

// The controls' values from the settings in memory.
Values load();
// Why the values cannot be stored (the first field at fault), or empty.
QString problem(const Values &values);
// Stores the values in memory, in the order of the keys' table; the caller
// writes the file. Values with a problem() must not be stored.
void store(const Values &values);

// A typed extension with its leading full stop.
QString extensionText(const QString &typed);
// The number a field's text begins with, cut toward zero; none when it
// begins with none.
std::optional<qint64> wholeNumber(const QString &text);
} // namespace PreferencesSettings
