#include <gtest/gtest.h>

#include "filters/FilterEditorRules.h"

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

TEST(FilterEditorRulesTest, ColumnRowsAndNamesMapBothWays)
{
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(FilterEditorRules::rowForColumnName(FilterEditorRules::columnNameForRow(row)), row);
    EXPECT_EQ(FilterEditorRules::rowForColumnName(s("PARENTDIR")), 2);
    EXPECT_EQ(FilterEditorRules::rowForColumnName(s("linksinfo")), -1);
    EXPECT_EQ(FilterEditorRules::rowForColumnName(QString()), -1);
    // A row no popup has still names a column the filter SQL accepts.
    EXPECT_EQ(FilterEditorRules::columnNameForRow(-1), s("link"));
}

TEST(FilterEditorRulesTest, ActionTextsAndTheirOptionsRoundTrip)
{
    struct Case {
        qint64 action;
        const char *option;
        const char *date;
        const char *text;
        const char *readBack;
    };
    const Case cases[] = {
        {1, "0.5", "2024-01-02", "checked = -1", ""},
        {2, "0.0", "", "priority = '0.0'", "0.0"},
        {2, "1.0", "", "priority = '1.0'", "1.0"},
        {3, "weekly", "", "frequency = 'weekly'", "weekly"},
        {4, "", "2024-02-29", "modified = '2024-02-29'", "2024-02-29"},
        {4, "", "", "modified = ''", ""},
        {0, "x", "y", "", ""},
        {5, "x", "y", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = FilterEditorRules::actionText(c.action, s(c.option), s(c.date));
        EXPECT_EQ(text, s(c.text));
        EXPECT_EQ(FilterEditorRules::optionText(text), s(c.readBack));
    }
    // The piece after the first quote, also when the closing one is missing.
    EXPECT_EQ(FilterEditorRules::optionText(s("priority = '0.8")), s("0.8"));
}

TEST(FilterEditorRulesTest, DatesParseInTheStoredForm)
{
    EXPECT_EQ(FilterEditorRules::parseDate(s("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_EQ(FilterEditorRules::parseDate(s("2024-03-01T10:20:30")), QDate(2024, 3, 1));
    for (const char *bad : {"", "0.5", "daily", "2023-02-29", "2024-13-01", "'; DROP TABLE linksinfo; --"})
        EXPECT_FALSE(FilterEditorRules::parseDate(s(bad)).has_value()) << bad;
}

TEST(FilterEditorRulesTest, SlashIsRefusedOnlyInFileAndFolderNames)
{
    EXPECT_FALSE(FilterEditorRules::refusesKey(s("/"), 0));
    EXPECT_TRUE(FilterEditorRules::refusesKey(s("/"), 1));
    EXPECT_TRUE(FilterEditorRules::refusesKey(s("/"), 2));
    EXPECT_FALSE(FilterEditorRules::refusesKey(s("a"), 1));
    EXPECT_FALSE(FilterEditorRules::refusesKey(s("\\"), 2));
}

TEST(FilterEditorRulesTest, PresetCommandsAreKnownByTextInAnyCase)
{
    using PresetCommands::Command;
    struct Case {
        const char *text;
        Command command;
    };
    const Case cases[] = {
        {"Save", Command::Save},
        {"save as...", Command::SaveAs},
        {"RENAME", Command::Rename},
        {"delete", Command::Delete},
        {"Save As", Command::None},
        {"Custom", Command::None},
        {"", Command::None},
        {"Blog rules", Command::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PresetCommands::commandFor(s(c.text)), c.command) << c.text;
}
