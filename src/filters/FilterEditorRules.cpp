/*
 * Converts between popup rows, stored column names and action assignments, and recognises command
 * rows by their text. The functions keep no state, so the order of the caption lists and the
 * numbers in the switches must be changed together.
 */
#include "FilterEditorRules.h"

#include "core/kCommonStrings.h"
#include "platform/TextCompare.h"

namespace FilterEditorRules
{
QStringList columnCaptions()
{
    return {QStringLiteral("Full URL:"), QStringLiteral("File Name:"), QStringLiteral("Parent Folder:")};
}

QStringList comparisonCaptions()
{
    // The order follows condition codes 1 to 6 in LinkFilter::conditionText: the caption at index
    // 2, "Contains", goes with code 3.
    return {QStringLiteral("Is"), QStringLiteral("Is Not"), QStringLiteral("Contains"),
        QStringLiteral("Does Not Contain"), QStringLiteral("Starts With"), QStringLiteral("Ends With")};
}

QStringList actionCaptions()
{
    // Index plus one is the action code that actionText takes: "Set Priority" at index 1 is code
    // 2.
    return {QStringLiteral("Do Not Add"), QStringLiteral("Set Priority"), QStringLiteral("Set Change Frequency"),
        QStringLiteral("Set Last Modified Date")};
}

QString priorityOptions()
{
    return QStringLiteral("0.0,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1.0");
}

QString frequencyOptions()
{
    return QStringLiteral("always,hourly,daily,weekly,monthly,yearly,never");
}

QString columnNameForRow(int row)
{
    switch (row) {
    case 1:
        return QStringLiteral("filename");
    case 2:
        return QStringLiteral("parentdir");
    default:
        return QStringLiteral("link");
    }
}

int rowForColumnName(const QString &columnName)
{
    if (TextCompare::equals(columnName, u"link"))
        return 0;
    if (TextCompare::equals(columnName, u"filename"))
        return 1;
    if (TextCompare::equals(columnName, u"parentdir"))
        return 2;
    return -1;
}

QString actionText(qint64 actionID, const QString &option, const QString &date)
{
    switch (actionID) {
    case 1:
        return QStringLiteral("checked = -1");
    case 2:
        return QStringLiteral("priority = '") + option + u'\'';
    case 3:
        return QStringLiteral("frequency = '") + option + u'\'';
    case 4:
        return QStringLiteral("modified = '") + date + u'\'';
    default:
        return {};
    }
}

QString optionText(const QString &actionSQL)
{
    // "frequency = 'daily'" splits into three pieces, the second being daily; "checked = -1" stays
    // one piece and gives empty text. No closing quote is needed here, unlike in
    // LinkFilter::assignedValue.
    const QStringList pieces = actionSQL.split(u'\'');
    return pieces.size() > 1 ? pieces.at(1) : QString();
}

std::optional<QDate> parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    // Text with a time part fails the plain form and is tried as ISO; only its date is kept, and
    // text that fails both gives no value.
    if (!date.isValid())
        date = QDateTime::fromString(trimmed, Qt::ISODate).date();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool refusesKey(const QString &key, int columnRow)
{
    // Row 0 is the full URL, where a slash is ordinary text.
    return key == QStringLiteral("/") && columnRow > 0;
}
} // namespace FilterEditorRules

namespace PresetCommands
{
Command commandFor(const QString &rowText)
{
    // The texts come from kCommonStrings, so a row worded differently from those strings yields
    // None.
    if (TextCompare::equals(rowText, kCommonStrings::kSave()))
        return Command::Save;
    if (TextCompare::equals(rowText, kCommonStrings::kSaveAs()))
        return Command::SaveAs;
    if (TextCompare::equals(rowText, kCommonStrings::kRename()))
        return Command::Rename;
    if (TextCompare::equals(rowText, kCommonStrings::KDelete()))
        return Command::Delete;
    return Command::None;
}
} // namespace PresetCommands
