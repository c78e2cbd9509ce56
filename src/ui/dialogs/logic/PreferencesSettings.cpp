/*
 * Moves settings between the store and a plain Values that a window can show and edit. load()
 * fills a Values and replaces popup rows and a connection count that are out of range; problem()
 * names the first field that cannot be stored; store() writes the lot. Timeout and delay travel as
 * text, and both problem() and store() read them through wholeNumber(), so the number checked is
 * the number written. store() checks nothing itself, so it needs a Values for which problem() came
 * back empty.
 */
#include "PreferencesSettings.h"

#include <QLocale>

#include "core/GLOBALS.h"
#include "core/Preferences.h"
#include "core/TransportableArray.h"
#include "core/TransportableString.h"
#include "core/kCommonStrings.h"
#include "platform/TextCompare.h"

namespace
{
// The row number and the value it stands for sit under separate keys. load() reads only the row
// number, so store() must write both together or they drift apart.
const QString kPriorityIndexKey = QStringLiteral("Default_Priority_ListIndex");
const QString kFrequencyIndexKey = QStringLiteral("Default_Frequency_ListIndex");

// The limits follow the user's locale, so 60000 reads "60,000" in an English one.
QString rangeProblem(const QString &field, const QString &unit, qint64 low, qint64 high)
{
    const QLocale locale;
    return QStringLiteral("\u201C%1\u201D must be a whole number of %2 from %3 to %4.")
        .arg(field, unit, locale.toString(low), locale.toString(high));
}

// Judges the number the text begins with: "600.9" counts as 600 and passes an upper limit of 600,
// while text without a leading number fails.
bool inRange(const QString &text, qint64 low, qint64 high)
{
    const std::optional<qint64> value = PreferencesSettings::wholeNumber(text);
    return value && *value >= low && *value <= high;
}

void storeList(const QString &key, const QStringList &rows)
{
    auto array = std::make_shared<TransportableArray>();
    for (const QString &row : rows)
        array->Append(std::make_shared<TransportableString>(row));
    Preferences::SetObjectValue(key, array);
}

// The number before the first blank of a priority row: "0.7", "1.0 (highest)".
double priorityOf(int row)
{
    const QStringList &rows = PreferencesSettings::priorityRows();
    // A row outside the list yields 0 instead of reaching at(), which requires a valid index.
    if (row < 0 || row >= rows.size())
        return 0;
    return rows.at(row).section(u' ', 0, 0).toDouble();
}
} // namespace

namespace PreferencesSettings
{
// Row n stands for n / 10. The row number is what gets stored, so reordering or inserting rows
// would change the meaning of settings already saved.
const QStringList &priorityRows()
{
    static const QStringList rows = {QStringLiteral("0.0 (lowest)"), QStringLiteral("0.1"), QStringLiteral("0.2"),
        QStringLiteral("0.3"), QStringLiteral("0.4"), QStringLiteral("0.5"), QStringLiteral("0.6"),
        QStringLiteral("0.7"), QStringLiteral("0.8"), QStringLiteral("0.9"), QStringLiteral("1.0 (highest)")};
    return rows;
}

// Positions are stored here too, so the order must stay. Row 0 is an empty string, and that is
// also the value stored for it.
const QStringList &frequencyRows()
{
    static const QStringList rows = {QString(), QStringLiteral("always"), QStringLiteral("hourly"),
        QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"), QStringLiteral("yearly"),
        QStringLiteral("never")};
    return rows;
}

QList<qint64> connectionRows(qint64 shown)
{
    QList<qint64> rows;
    for (qint64 n = 2; n <= 20; ++n)
        rows << n;
    // With 30 shown, the list ends 19, 20, 30; with 1 shown, sorting puts it in front of 2. A
    // count of 8 is already there, and 65 is out of bounds, so neither adds a row.
    if (shown >= kConnectionsMin && shown <= kConnectionsMax && !rows.contains(shown)) {
        rows << shown;
        std::sort(rows.begin(), rows.end());
    }
    return rows;
}

Values load()
{
    Values v;
    v.priorityRow = int(Preferences::IntegerValue(kPriorityIndexKey, kPriorityRow));
    // A stored row that is not in the list, such as 11, falls back to the default row, not to the
    // nearest one.
    if (v.priorityRow < 0 || v.priorityRow >= priorityRows().size())
        v.priorityRow = kPriorityRow;
    v.frequencyRow = int(Preferences::IntegerValue(kFrequencyIndexKey, kFrequencyRow));
    if (v.frequencyRow < 0 || v.frequencyRow >= frequencyRows().size())
        v.frequencyRow = kFrequencyRow;
    v.dateCaption = Preferences::StringValue(QStringLiteral("Default_Date"), kCommonStrings::kEnterDate());
    v.checkVersion = Preferences::BooleanValue(QStringLiteral("Check_Version"), true);
    v.userAgent = Preferences::StringValue(QStringLiteral("User_Agent"), QStringLiteral("Trevik"));
    // Unlike the rows above, a count out of bounds moves to the nearest limit: 0 becomes 1 and 100
    // becomes 64.
    v.maxConnections =
        qBound(kConnectionsMin, Preferences::IntegerValue(QStringLiteral("Max_Connections"), 8), kConnectionsMax);
    // Timeout and delay are shown as stored, without a clamp; a stored 900 appears as "900" and
    // problem() refuses it on the way back.
    v.timeout = QString::number(Preferences::IntegerValue(QStringLiteral("Timeout"), 5));
    v.delay = QString::number(Preferences::IntegerValue(QStringLiteral("Delay"), 125));
    v.autoAddSites = Preferences::BooleanValue(QStringLiteral("chkAutoAddPagloomWebsites"), true);
    GLOBALS::GetIncludeExtensions(v.extensions);
    v.variables = GLOBALS::GetVarsToStrip();
    return v;
}

QString problem(const Values &values)
{
    if (!inRange(values.timeout, kTimeoutMin, kTimeoutMax))
        return rangeProblem(QStringLiteral("Timeout After"), QStringLiteral("seconds"), kTimeoutMin, kTimeoutMax);
    if (!inRange(values.delay, kDelayMin, kDelayMax))
        return rangeProblem(QStringLiteral("Connection Delay"), QStringLiteral("milliseconds"), kDelayMin, kDelayMax);
    if (values.maxConnections < kConnectionsMin || values.maxConnections > kConnectionsMax)
        return rangeProblem(
            QStringLiteral("Max Connections"), QStringLiteral("connections"), kConnectionsMin, kConnectionsMax);
    if (values.extensions.isEmpty())
        return QStringLiteral("The list of file extensions to scan is empty. Add at least one extension, "
                              "such as .html.");
    if (values.variables.isEmpty())
        return QStringLiteral("The list of query variables to strip is empty. Add at least one variable name.");
    return {};
}

void store(const Values &values)
{
    Preferences::SetIntegerValue(kPriorityIndexKey, values.priorityRow);
    Preferences::SetDoubleValue(QStringLiteral("Default_Priority"), priorityOf(values.priorityRow));
    Preferences::SetIntegerValue(kFrequencyIndexKey, values.frequencyRow);
    // value() returns an empty string for a row outside the list, where at() would not be allowed.
    Preferences::SetStringValue(QStringLiteral("Default_Frequency"), frequencyRows().value(values.frequencyRow));
    Preferences::SetStringValue(QStringLiteral("User_Agent"), values.userAgent);
    // The caption load() shows when no date is set is only a prompt; storing it would turn it into
    // a default date.
    if (!TextCompare::equals(values.dateCaption, kCommonStrings::kEnterDate()))
        Preferences::SetStringValue(QStringLiteral("Default_Date"), values.dateCaption);
    Preferences::SetBooleanValue(QStringLiteral("Check_Version"), values.checkVersion);
    Preferences::SetIntegerValue(QStringLiteral("Max_Connections"), values.maxConnections);
    // The fallback 0 is for text without a number, which problem() has already refused. "12.9" is
    // stored as 12.
    Preferences::SetIntegerValue(QStringLiteral("Timeout"), wholeNumber(values.timeout).value_or(0));
    Preferences::SetIntegerValue(QStringLiteral("Delay"), wholeNumber(values.delay).value_or(0));
    Preferences::SetBooleanValue(QStringLiteral("chkAutoAddPagloomWebsites"), values.autoAddSites);
    storeList(QStringLiteral("Include_List"), values.extensions);
    storeList(QStringLiteral("Var_Strip_List"), values.variables);
}

// Only the first character is looked at: "html" becomes ".html", "tar.gz" becomes ".tar.gz", and
// ".html" stays as it is.
QString extensionText(const QString &typed)
{
    return typed.startsWith(u'.') ? typed : QStringLiteral(".") + typed;
}

std::optional<qint64> wholeNumber(const QString &text)
{
    // Digits with an optional decimal point; the fraction is dropped.
    qsizetype i = 0;
    qint64 value = 0;
    bool digits = false;
    // isDigit() also accepts digits of other scripts; the limit of 128 keeps to ASCII, for which
    // subtracting '0' gives the digit's value.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        digits = true;
        // Past this limit further digits are read but no longer added, so a very long number
        // cannot overflow and still ends far above the ranges problem() accepts.
        if (value <= 1'000'000'000'000LL)
            value = value * 10 + (text.at(i).unicode() - u'0');
    }
    // Without a leading digit only a point followed by a digit counts: ".5" gives 0, while "", "."
    // and "-3" give none.
    if (!digits && !(i < text.size() && text.at(i) == u'.' && i + 1 < text.size() && text.at(i + 1).isDigit()))
        return std::nullopt;
    return value;
}
} // namespace PreferencesSettings
