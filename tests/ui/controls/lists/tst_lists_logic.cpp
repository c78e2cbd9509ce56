/*
 * Checks the rules behind the lists without showing a widget: selection events, type-ahead, click
 * and Tab rules, colours, geometry, export, row storage, searching and item data. The larger rule
 * sets are driven by tables, where each row gives the input and the expected result and, for
 * selection and type-ahead, several steps that share one state object. Callbacks take the place of
 * the list, supplying the selection, row texts and editable cells. Times are passed in as tick
 * counts, so results do not depend on how fast the tests run.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/gui/ListboxRows.h"
#include "ui/controls/logic/ListCellRules.h"
#include "ui/controls/logic/ListColors.h"
#include "ui/controls/logic/ListExport.h"
#include "ui/controls/logic/ListGeometry.h"
#include "ui/controls/logic/ListSearchIndex.h"
#include "ui/controls/logic/ListSelectionEvents.h"
#include "ui/controls/logic/ListTypeAhead.h"
#include "ui/controls/logic/SiteListText.h"
#include "ui/controls/logic/cListItem.h"

namespace
{
// A test name from a table row's description.
template<typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &row)
{
    std::string name = row.param.name;
    // Test names may hold only letters, digits and underscores, so "29 ticks later" becomes
    // "29_ticks_later". Two descriptions that differ only in punctuation would collide. The cast
    // is needed because isalnum is undefined for negative char values.
    for (char &c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The selection-change protocol ---------------------------------------------------

// A selection as the base list box would report it, and a log of the events.
struct SelectionFixture {
    // -1 with a count of 0 is an empty selection, the state before the first change.
    int index = -1;
    int count = 0;
    bool veto = false;
    QStringList log;
    // Lives across calls of change(), unlike the hooks, which are rebuilt each time. This is how
    // one step sees the row and count left by the step before.
    ListSelectionEvents state;

    // The new selection is stored before handle() runs, because the hooks read it back through the
    // fixture while the events are raised.
    void change(int newIndex, int newCount)
    {
        index = newIndex;
        count = newCount;
        ListSelectionEvents::Hooks hooks;
        hooks.listIndex = [this] { return index; };
        hooks.selCount = [this] { return count; };
        // Returning true is the veto: it stops the events that would follow.
        hooks.lastSelectedRow = [this](int row) {
            log << QStringLiteral("Last%1").arg(row);
            return veto;
        };
        hooks.selectionChanged = [this](int row) { log << QStringLiteral("Sel%1").arg(row); };
        hooks.change = [this] { log << QStringLiteral("Change"); };
        state.handle(hooks);
    }
};

struct SelectionStep {
    int index;
    int count;
    bool noChange;
    bool dontFire;
    bool veto;
    // The expected log of this step, joined by spaces. An empty string means that no event was
    // raised.
    const char *events;
};

struct SelectionCase {
    const char *name;
    std::vector<SelectionStep> steps;
    // This and the count below are compared once, after the last step.
    int lastRow;
    int oldSelCount;
};

class SelectionEventsTest : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(SelectionEventsTest, RaisesTheEventsInOrderAndKeepsTheState)
{
    SelectionFixture f;
    for (const SelectionStep &step : GetParam().steps) {
        // Each step is judged on its own events, while f.state carries over. The flags and the
        // veto must be in place before the change, as handle() acts on them during the call.
        f.log.clear();
        f.state.NoChange = step.noChange;
        f.state.DontFireChange = step.dontFire;
        f.veto = step.veto;
        f.change(step.index, step.count);
        EXPECT_EQ(f.log.join(u' ').toStdString(), std::string(step.events)) << GetParam().name;
    }
    EXPECT_EQ(f.state.LastRow, GetParam().lastRow);
    EXPECT_EQ(f.state.OldSelCount, GetParam().oldSelCount);
}

// "Last" names the row before the change and "Sel" the new one, so a first selection of row 2 logs
// Last-1 Sel2 Change. Sel is raised when the row or the count differs: going from one to two
// selected rows at index 2 gives Last2 Sel2 Change. After a veto or with NoChange the stored row
// stays, and the next step still compares with it.
INSTANTIATE_TEST_SUITE_P(Table, SelectionEventsTest,
    ::testing::Values(
        SelectionCase {"first change always counts", {{2, 1, false, false, false, "Last-1 Sel2 Change"}}, 2, 1},
        SelectionCase {"same row and count raises only Change",
            {{2, 1, false, false, false, "Last-1 Sel2 Change"}, {2, 1, false, false, false, "Last2 Change"}}, 2, 1},
        SelectionCase {"a row added to the selection at the same index",
            {{2, 1, false, false, false, "Last-1 Sel2 Change"}, {2, 2, false, false, false, "Last2 Sel2 Change"}}, 2,
            2},
        SelectionCase {"NoChange raises nothing and keeps the state",
            {{2, 1, false, false, false, "Last-1 Sel2 Change"}, {5, 1, true, false, false, ""},
                {2, 1, false, false, false, "Last2 Change"}},
            2, 1},
        SelectionCase {"a veto stops the rest and keeps LastRow",
            {{2, 1, false, false, false, "Last-1 Sel2 Change"}, {4, 1, false, false, true, "Last2"}}, 2, 1},
        SelectionCase {"DontFireChange still reports a new selection",
            {{3, 1, false, true, false, "Last-1 Sel3"}, {3, 1, false, true, false, "Last3"}}, 3, 1},
        SelectionCase {"clearing the selection",
            {{1, 1, false, false, false, "Last-1 Sel1 Change"}, {-1, 0, false, false, false, "Last1 Sel-1 Change"}}, -1,
            0}),
    caseName<SelectionCase>);

TEST(SelectionEvents, ReadsTheSelectionAfterTheHandlersRan)
{
    // A Change handler that moves the selection: the stored state is the new one.
    ListSelectionEvents state;
    // Only three hooks are set; the two left empty are skipped. The Change handler drops the
    // selection to -1, and the state stored afterwards has to be that value, not the 1 which
    // started the round.
    int index = 1;
    ListSelectionEvents::Hooks hooks;
    hooks.listIndex = [&] { return index; };
    hooks.selCount = [&] { return index < 0 ? 0 : 1; };
    hooks.change = [&] { index = -1; };
    state.handle(hooks);
    EXPECT_EQ(state.LastRow, -1);
    EXPECT_EQ(state.OldSelCount, 0);
}

// A handler that selects again, as a list's selection signal would call back
// into handle(): its events follow once it returns, and a handler that never
// stops gets them kMaxRounds times.
TEST(SelectionEvents, AChangeMadeByAHandlerIsAnsweredAfterItWithinALimit)
{
    struct Case {
        const char *name;
        int selectsAgain; // how many Change handlers select another row
        QStringList events;
        bool answer;
    };
    // In the first case the handler for row 0 selects row 1. The nested call raises nothing
    // itself, so "<Change" closes the first round before Sel1 opens the second. The second case
    // lists no events because only its number of rounds is checked.
    const Case cases[] = {
        {"once", 1, QStringList {u"Sel0"_qs, u"Change0"_qs, u"<Change"_qs, u"Sel1"_qs, u"Change1"_qs, u"<Change"_qs},
            true},
        {"always", 1000, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListSelectionEvents state;
        int index = 0;
        int changes = 0;
        QStringList events;
        ListSelectionEvents::Hooks hooks;
        hooks.listIndex = [&] { return index; };
        hooks.selCount = [] { return 1; };
        hooks.selectionChanged = [&](int row) { events << QStringLiteral("Sel%1").arg(row); };
        // The lambda refers to the hooks it is stored in, so the nested call passes the same set.
        // Both hooks and state have to stay alive until the outer call returns.
        hooks.change = [&] {
            events << QStringLiteral("Change%1").arg(index);
            // The counter goes up on every run, also when no row is selected. With selectsAgain at
            // 1 the first run selects again (0 < 1) and the second does not (1 < 1).
            if (changes++ < c.selectsAgain) {
                ++index;
                // The nested call returns true at once: the change is noted for the outer call to
                // work off, not refused.
                EXPECT_TRUE(state.handle(hooks)); // the base list's signal, from inside the handler
            }
            events << QStringLiteral("<Change");
        };
        // The outer call answers false when the rounds ran out with a change still waiting.
        EXPECT_EQ(state.handle(hooks), c.answer);
        if (c.answer)
            EXPECT_EQ(events, c.events);
        else
            EXPECT_EQ(changes, ListSelectionEvents::kMaxRounds);
        // The list answers the next change again.
        changes = c.selectsAgain;
        events.clear();
        // A new row makes a real change, while the counter set above keeps the handler from
        // selecting again. One round is expected, which shows that reaching the limit does not
        // leave the state blocked.
        ++index;
        EXPECT_TRUE(state.handle(hooks));
        EXPECT_EQ(events.count(QStringLiteral("<Change")), 1);
    }
}

// Type-ahead ---------------------------------------------------------------------

struct TypedKey {
    const char *key;
    // Absolute time of the key; the distance to the key before decides whether the typed text goes
    // on or starts anew.
    qint64 ticks;
    bool modifier;
    // Whether the key was used at all. A key can be taken without selecting a row.
    bool taken;
    int selected; // the selection after the key
    bool beep;
};

struct TypeAheadCase {
    const char *name;
    QStringList rows;
    // The row selected before the first key, or -1 for none.
    int selected;
    std::vector<TypedKey> keys;
};

class TypeAheadTest : public ::testing::TestWithParam<TypeAheadCase>
{
};

TEST_P(TypeAheadTest, SelectsRows)
{
    const TypeAheadCase &c = GetParam();
    // One object for all keys of a case, because the typed text and the time of the last key are
    // kept in it.
    ListTypeAhead typeAhead;
    int selected = c.selected;
    int step = 0;
    for (const TypedKey &k : c.keys) {
        const auto result = typeAhead.key(QString::fromLatin1(k.key), k.modifier, k.ticks, selected, int(c.rows.size()),
            [&c](int row) { return c.rows[row]; });
        // A negative row means no match and leaves the selection as it was, which the next key
        // then starts from.
        if (result.select >= 0)
            selected = result.select;
        EXPECT_EQ(result.taken, k.taken) << c.name << " key " << step;
        EXPECT_EQ(selected, k.selected) << c.name << " key " << step;
        EXPECT_EQ(result.beep, k.beep) << c.name << " key " << step;
        ++step;
    }
}

// Two names start with the same letter, so a repeated "a" has somewhere to go, while "b" has a
// single match.
const QStringList kFruit {QStringLiteral("Apple"), QStringLiteral("Avocado"), QStringLiteral("Banana")};

// From Apple, "a" moves to Avocado and a second "a" wraps back to Apple. A "b" after that extends
// the typed text, matches nothing, beeps and keeps the row. The limit lies between 29 and 30
// ticks: "v" at 129 extends "a" from 100 and finds Avocado, while "a" at 130 after "b" at 100
// starts again and finds Apple.
INSTANTIATE_TEST_SUITE_P(Table, TypeAheadTest,
    ::testing::Values(
        TypeAheadCase {"repeated letter cycles and wraps", kFruit, 0,
            {{"a", 100, false, true, 1, false}, {"a", 110, false, true, 0, false}, {"b", 120, false, true, 0, true}}},
        TypeAheadCase {
            "whole buffer search", kFruit, -1, {{"b", 100, false, true, 2, false}, {"a", 110, false, true, 2, false}}},
        TypeAheadCase {"a pause starts a new buffer", kFruit, -1,
            {{"b", 100, false, true, 2, false}, {"a", 130, false, true, 0, false}}},
        TypeAheadCase {"letters match without regard to case", {QStringLiteral("banana"), QStringLiteral("Cherry")}, -1,
            {{"B", 100, false, true, 0, false}}},
        TypeAheadCase {"a key with Control restarts the buffer", kFruit, -1,
            {{"a", 100, true, false, -1, false}, {"x", 110, false, true, -1, true}}},
        TypeAheadCase {"a non-printable key is not used", kFruit, 2, {{"\x1c", 100, false, false, 2, false}}},
        TypeAheadCase {"29 ticks later still extends", kFruit, -1,
            {{"a", 100, false, true, 0, false}, {"v", 129, false, true, 1, false}}}),
    caseName<TypeAheadCase>);

// Click rule, option menu, Tab walk ----------------------------------------------------

TEST(CellRules, DoubleClickTimeInTicks)
{
    // There are 60 ticks to a second and the result is cut off, not rounded: 333 * 60 / 1000 =
    // 19.98 gives 19.
    const std::pair<int, int> cases[] = {{500, 30}, {333, 19}, {0, 0}, {1000, 60}};
    for (const auto &[ms, ticks] : cases)
        EXPECT_EQ(ListCellRules::doubleClickTicks(ms), ticks) << ms;
}

TEST(CellRules, DoubleClickRule)
{
    struct Click {
        qint64 ticks;
        int row;
        int column;
        bool second;
    };
    const struct {
        const char *name;
        std::vector<Click> clicks;
    } cases[] = {
        {"within the time", {{100, 1, 1, false}, {130, 1, 1, true}}},
        {"one tick too late", {{100, 1, 1, false}, {131, 1, 1, false}}},
        {"another cell becomes the reference", {{100, 1, 1, false}, {110, 1, 2, false}, {120, 1, 2, true}}},
        {"a third click is again a double click", {{100, 1, 1, false}, {110, 1, 1, true}, {125, 1, 1, true}}},
    };
    for (const auto &c : cases) {
        // The memory starts empty for each case, so the first click of a sequence is never a
        // second one.
        ListCellRules::ClickMemory memory;
        for (const Click &click : c.clicks)
            EXPECT_EQ(ListCellRules::click(memory, click.ticks, click.row, click.column, 30), click.second) << c.name;
    }
}

TEST(CellRules, OptionMenuOpensFromTheArrowsOfEditableCells)
{
    // With neither flag set the menu opens even at x 3. With the first flag it opens only beyond
    // 80 at a width of 100, so 80 itself is outside and 81 inside. The second flag shuts out 80 as
    // well.
    EXPECT_TRUE(ListCellRules::optionMenuOpens(false, false, 3, 100));
    EXPECT_FALSE(ListCellRules::optionMenuOpens(true, false, 80, 100));
    EXPECT_TRUE(ListCellRules::optionMenuOpens(true, false, 81, 100));
    EXPECT_FALSE(ListCellRules::optionMenuOpens(false, true, 80, 100));
}

struct TabCase {
    const char *name;
    int rows;
    int columns;
    // -1 means that no cell is being edited, and the walk then starts from an end of the list.
    int row;
    int column;
    bool backward;
    int toRow; // -1: none
    int toColumn;
};

class TabWalkTest : public ::testing::TestWithParam<TabCase>
{
};

// The callback calls every cell editable, so these cases test only the order of the walk and its
// ends.
TEST_P(TabWalkTest, FindsTheNextEditableCell)
{
    const TabCase &c = GetParam();
    const auto next =
        ListCellRules::tabWalk(c.rows, c.columns, c.row, c.column, c.backward, [](int, int) { return true; });
    // With no target expected, toColumn has no meaning and is not compared.
    if (c.toRow < 0) {
        EXPECT_FALSE(next.has_value()) << c.name;
        return;
    }
    // Has to end the test on failure, since the lines below read the optional.
    ASSERT_TRUE(next.has_value()) << c.name;
    EXPECT_EQ(next->row, c.toRow) << c.name;
    EXPECT_EQ(next->column, c.toColumn) << c.name;
}

// In a list of 5 rows and 3 columns, forward from (2, 2) goes to (3, 0) and backward from (2, 0)
// to (1, 2). The walk does not wrap round: past (4, 2) or before (0, 0) there is no result. With
// no edit under way it starts at column 1 going forward, or at column 0 if that is the only
// column.
INSTANTIATE_TEST_SUITE_P(Table, TabWalkTest,
    ::testing::Values(TabCase {"next column", 5, 3, 2, 1, false, 2, 2},
        TabCase {"wraps to the next row", 5, 3, 2, 2, false, 3, 0},
        TabCase {"backward to the previous row", 5, 3, 2, 0, true, 1, 2},
        TabCase {"past the last cell", 5, 3, 4, 2, false, -1, 0},
        TabCase {"no edit starts at row 0 column 1", 5, 3, -1, 0, false, 0, 1},
        TabCase {"no edit backward starts at the last cell", 5, 3, -1, 0, true, 4, 2},
        TabCase {"one column list starts at row 0", 5, 1, -1, 0, false, 0, 0},
        TabCase {"before the first cell", 5, 3, 0, 0, true, -1, 0}),
    caseName<TabCase>);

// The start cell (0, 2) is editable itself but must not be the answer. The walk passes (1, 0) and
// (1, 1) and stops at (1, 2).
TEST(CellRules, TabWalkSkipsCellsThatAreNotEditable)
{
    // Only column 2 is editable.
    const auto next = ListCellRules::tabWalk(3, 3, 0, 2, false, [](int, int c) { return c == 2; });
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->row, 1);
    EXPECT_EQ(next->column, 2);
}

// Colours and geometry -------------------------------------------------------------

TEST(ListColors, GradientAndClamping)
{
    const QColor start = ListColors::rgb(0x5D94D6);
    const QColor end = ListColors::rgb(0x1956AD);
    EXPECT_EQ(ListColors::gradientLine(start, end, 0, 20), start);
    EXPECT_EQ(ListColors::gradientLine(start, end, 20, 20), end);
    // Half way: (0x5D + 0x19) / 2 = 59, (0x94 + 0x56) / 2 = 117, (0xD6 + 0xAD) / 2 = 193.5 truncated.
    EXPECT_EQ(ListColors::gradientLine(start, end, 10, 20), QColor(59, 117, 193));
    // A height of 0 gives the start colour, so the share of the way must not be worked out by
    // dividing by it.
    EXPECT_EQ(ListColors::gradientLine(start, end, 5, 0), start);
    EXPECT_EQ(ListColors::clampChannel(300), 255);
    EXPECT_EQ(ListColors::clampChannel(-4), 0);
    // The fourth argument is a transparency, the reverse of Qt's alpha: 0 gives an opaque 255 and
    // 255 gives 0. Channels are clamped on the way, so 300 becomes 255.
    EXPECT_EQ(ListColors::frameworkColor(10, 20, 30, 0).alpha(), 255);
    EXPECT_EQ(ListColors::frameworkColor(10, 20, 300, 255), QColor(10, 20, 255, 0));
}

TEST(ListGeometry, RowsFromY)
{
    // Header 21, rows 20, scrolled to row 7.
    const std::pair<int, int> cases[] = {{21, 7}, {40, 7}, {41, 8}, {2, 7}, {20, 7}, {221, 17}};
    // The row is (y - 21) / 20 + 7: 40 gives 19 / 20 = 0 and so row 7, 41 starts row 8, and 221
    // gives 10 + 7 = 17. Points inside the heading count as the first visible row.
    for (const auto &[y, row] : cases)
        EXPECT_EQ(ListGeometry::rowFromY(y, 21, 20, 7), row) << y;
    // A row height of 0 answers the first visible row instead of dividing by zero.
    EXPECT_EQ(ListGeometry::rowFromY(50, 21, 0, 3), 3);
}

TEST(ListGeometry, ColumnsAndHalves)
{
    const QList<int> widths {100, 50};
    // The left edge is the sum of the widths before the column. An index outside the list gives 0,
    // the same answer as the first column, so callers cannot tell the two apart.
    EXPECT_EQ(ListGeometry::columnLeft(widths, 0), 0);
    EXPECT_EQ(ListGeometry::columnLeft(widths, 1), 100);
    EXPECT_EQ(ListGeometry::columnLeft(widths, 2), 0);
    EXPECT_EQ(ListGeometry::columnLeft(widths, -1), 0);
    const struct {
        int x;
        bool left;
        int column;
    } cases[] = {{30, true, 0}, {0, true, -1}, {50, true, -1}, {100, true, -1}, {75, false, 0}, {130, false, 1},
        {50, false, -1}, {100, false, -1}, {150, false, -1}, {110, true, 1}};
    // A point must lie strictly inside the half asked for. Column 0 has its middle at 50, so 30 is
    // in its left half and 75 in its right, while 0, 50 and 100 belong to neither. Column 1 runs
    // from 100 to 150 with its middle at 125, so 110 is left and 130 right.
    for (const auto &c : cases)
        EXPECT_EQ(ListGeometry::withinColumn(widths, c.x, c.left), c.column) << c.x << ' ' << c.left;
}

TEST(ListGeometry, ScrollingWhileDragging)
{
    const struct {
        int y;
        int header;
        int rows;
    } cases[] = {{290, 20, 10}, {281, 20, 1}, {280, 20, 0}, {5, 20, -15}, {5, 0, 0}, {150, 20, 0}};
    // The result is how far the pointer is past the edge, one row per pixel: 290 is 10 beyond 280,
    // and 5 is 15 above the end of a heading of 20, so -15. Without a heading the same y of 5 does
    // not scroll.
    for (const auto &c : cases)
        EXPECT_EQ(ListGeometry::dragScrollRows(c.y, 300, 20, c.header), c.rows) << c.y;
}

TEST(ListGeometry, RowButtonsRightmostFirstAndSkipped)
{
    // Three buttons, the second left out of this row: the third takes its place.
    const QList<int> widths {30, -1, 20};
    // The buttons are laid out from the right edge: 200 - 5 - 30 = 165 for the first, then 165 - 5
    // - 20 = 140 for the third. A width of -1 takes up neither room nor a gap.
    const auto places = ListGeometry::buttonPlaces(widths, 200);
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[0].left, 165);
    // The place keeps the button's original index, 2, although it is the second one drawn. Hit
    // tests below answer the same index.
    EXPECT_EQ(places[1].index, 2);
    EXPECT_EQ(places[1].left, 140);
    EXPECT_EQ(ListGeometry::buttonAt(widths, 200, 165), 0);
    // The button covers 165 to 194, so this is its last pixel.
    EXPECT_EQ(ListGeometry::buttonAt(widths, 200, 194), 0);
    EXPECT_EQ(ListGeometry::buttonAt(widths, 200, 196), -1); // the margin is not the button
    EXPECT_EQ(ListGeometry::buttonAt(widths, 200, 162), -1); // the gap
    EXPECT_EQ(ListGeometry::buttonAt(widths, 200, 150), 2);
}

// Export ---------------------------------------------------------------------------

struct ExportTable {
    QStringList headings;
    QList<QStringList> rows;
    // The returned function refers to this table, which must outlive it. A row shorter than the
    // headings reads as empty cells, but the row number itself has to exist.
    ListExport::CellText cell() const
    {
        return [this](int row, int column) { return rows[row].value(column); };
    }
};

TEST(ListExport, FormatsOfATable)
{
    // Holds the characters that matter to the formats: a comma, a double quote, a tab and a line
    // feed.
    const ExportTable table {{QStringLiteral("URL"), QStringLiteral("Say \"hi\"")},
        {{QStringLiteral("a,b"), QStringLiteral("x\"y")}, {QStringLiteral("tab\there"), QStringLiteral("two\nlines")}}};
    const struct {
        const char *format;
        QString expected;
    } cases[] = {
        {"csv", QStringLiteral("\"URL\",\"Say \"\"hi\"\"\"\r\n\"a,b\",\"x\"\"y\"\r\n\"tab\there\",\"two\nlines\"\r\n")},
        {"tsv", QStringLiteral("URL\tSay \"hi\"\na,b\tx\"y\ntab here\ttwo lines")},
    };
    for (const auto &c : cases) {
        // CSV quotes each field and doubles inner quotes, so a tab or line feed can stay in the
        // cell; its lines end in CR LF. The tabbed format has no quoting: those two characters
        // turn into spaces, as they would otherwise split the row, and its lines end in LF.
        const QString text = std::string(c.format) == "csv"
            ? ListExport::asCSV(table.headings, int(table.rows.size()), table.cell())
            : ListExport::asTabDelimited(table.headings, int(table.rows.size()), table.cell());
        EXPECT_EQ(text, c.expected) << c.format;
    }
}

TEST(ListExport, EmptyListGivesTheHeadingsOnly)
{
    const ExportTable table {{QStringLiteral("A"), QStringLiteral("B")}, {}};
    EXPECT_EQ(ListExport::asCSV(table.headings, 0, table.cell()), QStringLiteral("\"A\",\"B\"\r\n"));
    EXPECT_EQ(ListExport::asTabDelimited(table.headings, 0, table.cell()), QStringLiteral("A\tB\n"));
    // Both the row hook and the error text are optional; an empty function and a null pointer are
    // accepted.
    const auto xml = ListExport::asXML(table.headings, 0, table.cell(), {}, nullptr);
    ASSERT_TRUE(xml.has_value());
    // The two children are the header elements, as there are no rows.
    EXPECT_EQ(xml->documentElement().childNodes().size(), 2);
}

TEST(ListExport, XmlTreeNamesEscapesAndHooks)
{
    const ExportTable table {{QStringLiteral("ID"), QStringLiteral("Last Modified"), QStringLiteral("last modified")},
        {{QStringLiteral("1"), QStringLiteral("<b>&amp;"), QStringLiteral("bell\x07")},
            {QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("y")},
            {QStringLiteral("3"), QStringLiteral("z"), QStringLiteral("w")}}};
    // Returning true leaves the row out of the result, so rows 0 and 2 remain.
    const auto skipRow1 = [](int row, QDomElement &, QDomDocument &, QVariant &) { return row == 1; };
    const auto xml = ListExport::asXML(table.headings, 3, table.cell(), skipRow1, nullptr);
    ASSERT_TRUE(xml.has_value());
    // Written out and read back, the tree holds the headers, then rows 0 and 2.
    QDomDocument reread;
    // An indent of -1 writes no line breaks or spaces between elements. Reading the text back
    // proves that it is well formed.
    ASSERT_TRUE(reread.setContent(xml->toString(-1)));
    const QDomElement root = reread.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("results"));
    QStringList seen;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QStringList parts {e.tagName()};
        if (e.tagName() == u"header")
            parts << e.text();
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            parts << c.tagName() + u'=' + c.text();
        seen << parts.join(u' ');
    }
    // Headings lose their spaces, and row elements are also put in lower case, so two headings may
    // share the tag lastmodified. The cell "<b>&amp;" comes back unchanged, which shows it was
    // escaped once. The bell character is dropped, since XML 1.0 does not allow it.
    EXPECT_EQ(seen,
        QStringList(
            {QStringLiteral("header ID"), QStringLiteral("header LastModified"), QStringLiteral("header lastmodified"),
                QStringLiteral("result id=1 lastmodified=<b>&amp; lastmodified=bell"),
                QStringLiteral("result id=3 lastmodified=z lastmodified=w")}));
}

TEST(ListExport, XmlRefusesHeadingsThatAreNoElementNames)
{
    const ExportTable table {{QStringLiteral("1st")}, {{QStringLiteral("a")}}};
    QString error;
    // An element name must not start with a digit, so the export gives no document and puts the
    // offending heading in the error text.
    EXPECT_FALSE(ListExport::asXML(table.headings, 1, table.cell(), {}, &error).has_value());
    EXPECT_TRUE(error.startsWith(QStringLiteral("XML Error 1st")));
    // The global QDom policy is left as it was.
    EXPECT_EQ(QDomImplementation::invalidDataPolicy(), QDomImplementation::AcceptInvalidChars);
}

TEST(ListExport, ClipboardLines)
{
    // The line ends stand between the entries only; there is none after the last.
    EXPECT_EQ(ListExport::columnToClipboard({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
        QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(ListExport::columnToClipboard({}), QString());
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("a\r\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b"), QString()}},
        {QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("one"), {QStringLiteral("one")}},
        {QString(), {}},
    };
    // A line end at the close of the text yields one more, empty line, and both CR LF and LF are
    // understood. An empty text gives no lines at all, not a single empty one.
    for (const auto &c : cases)
        EXPECT_EQ(ListExport::clipboardLines(c.text), c.lines) << c.text.toStdString();
}

// Rows, sorting and searches ---------------------------------------------------------

TEST(ListboxRows, SortIsStableAndIgnoresCase)
{
    ListboxRows rows;
    // The second column numbers the rows in their first order, so the order after sorting can be
    // read from it.
    const char *texts[][2] = {{"b", "1"}, {"A", "2"}, {"a", "3"}, {"C", "4"}, {"B", "5"}};
    for (const auto &t : texts)
        rows.appendCells({QString::fromLatin1(t[0]), QString::fromLatin1(t[1])});
    rows.setTag(3, 1, QStringLiteral("tag-of-C"));
    std::vector<qsizetype> permutation;
    rows.sortByColumn(0, true, &permutation);
    QStringList order;
    for (qsizetype r = 0; r < rows.count(); ++r)
        order << rows.text(r, 1);
    // Sorted by letter alone the rows are A2, a3, b1, B5, C4; rows whose letters are equal keep
    // the order they had.
    EXPECT_EQ(order.join(u','), QStringLiteral("2,3,1,5,4"));
    EXPECT_EQ(rows.tag(4, 1).toString(), QStringLiteral("tag-of-C"));
    // Each entry gives the old position of the row that now stands there: the new row 0 was row 1,
    // the new row 2 was row 0.
    EXPECT_EQ(permutation, (std::vector<qsizetype> {1, 2, 0, 4, 3}));
    rows.sortByColumn(0, false, nullptr);
    order.clear();
    for (qsizetype r = 0; r < rows.count(); ++r)
        order << rows.text(r, 1);
    // Descending order is not the ascending one reversed. Equal rows keep their order here too, so
    // 1 stays before 5 and 2 before 3; a plain reversal would give 4,5,1,3,2.
    EXPECT_EQ(order.join(u','), QStringLiteral("4,1,5,2,3"));
}

TEST(ListSearchIndex, FindsFromARowAndFollowsChanges)
{
    ListboxRows rows;
    for (const char *t : {"abc", "x", "ABC", "y"})
        rows.append(QString::fromLatin1(t));
    ListSearchIndex index;
    const auto keyOf = [&rows](qsizetype r) { return rows.text(r, 0); };
    // Has to be called after each change and before find(). The stamp tells the index whether the
    // rows differ from those it was built from.
    index.sync(rows.stamp(), rows.count(), keyOf);
    const struct {
        const char *text;
        qsizetype from;
        qsizetype row;
    } cases[] = {{"ABC", 0, 0}, {"abc", 1, 2}, {"abc", 3, -1}, {"abc", -5, 0}, {"zzz", 0, -1}};
    // The search includes the row it starts from and does not wrap round: "abc" from 1 finds row
    // 2, from 3 nothing. A negative start counts as 0.
    for (const auto &c : cases)
        EXPECT_EQ(index.find(QString::fromLatin1(c.text), c.from), c.row) << c.text << ' ' << c.from;
    // Appending indexes the new row; editing a cell rebuilds.
    rows.append(QStringLiteral("zzz"));
    index.sync(rows.stamp(), rows.count(), keyOf);
    EXPECT_EQ(index.find(QStringLiteral("ZZZ")), 4);
    rows.setText(0, 0, QStringLiteral("changed"));
    index.sync(rows.stamp(), rows.count(), keyOf);
    // Row 0 no longer holds the text, so the later match at row 2 is found. A stale entry would
    // still answer 0.
    EXPECT_EQ(index.find(QStringLiteral("abc")), 2);
    rows.remove(0);
    index.sync(rows.stamp(), rows.count(), keyOf);
    // Removing row 0 moves the match from 2 to 1, so the row numbers kept in the index had to be
    // renewed.
    EXPECT_EQ(index.find(QStringLiteral("abc")), 1);
}

// Site list texts and the row tag ---------------------------------------------------

TEST(SiteListText, ShownItemText)
{
    const std::pair<const char *, const char *> cases[] = {
        {"https://www.example.com/path", "example.com/path"},
        {"http://example.com/www.page", "example.com/page"},
        {"HTTPS://WWW.Example.com", "Example.com"},
        {"example.com", "example.com"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(SiteListText::shownItemText(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    EXPECT_EQ(SiteListText::iconTop(24), 4.0);
    // An odd height gives a half pixel, so the result must not be cut to a whole number.
    EXPECT_EQ(SiteListText::iconTop(25), 4.5);
    EXPECT_EQ(SiteListText::baseline(24, 12, 15), 16);
}

TEST(cListItem, FreshItemAndProperties)
{
    cListItem item;
    EXPECT_TRUE(item.GetFile().isEmpty());
    EXPECT_EQ(item.GetType(), 0);
    EXPECT_EQ(item.WebSiteId(), 0);
    EXPECT_FALSE(item.isHeader());
    EXPECT_EQ(item.GetProperty(QStringLiteral("any")), QString());
    item.SetProperty(QStringLiteral("k"), QStringLiteral("1"));
    item.SetProperty(QStringLiteral("k"), QStringLiteral("2"));
    // Setting a key again replaces its value; a key that was never set reads as an empty string.
    EXPECT_EQ(item.GetProperty(QStringLiteral("k")), QStringLiteral("2"));
    item.SetType(-7);
    // The smallest 64-bit value would be lost if the id passed through a narrower type.
    item.setWebSiteId(std::numeric_limits<qint64>::min());
    EXPECT_EQ(item.GetType(), -7);
    EXPECT_EQ(item.WebSiteId(), std::numeric_limits<qint64>::min());
}

TEST(cListItem, KeepsItsFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site Profile"));
    QFile f(file);
    // The file has to exist on disk, since an item answers only a path that is there. Its content
    // does not matter.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    cListItem item;
    item.SetFolderItem(file);
    EXPECT_EQ(item.GetFile(), file);
    item.SetFolderItem(QString());
    EXPECT_EQ(item.GetFile(), file) << "an empty file keeps the earlier one";
    // A path that is not empty replaces the earlier one even if nothing exists there, which is why
    // the file is set again below.
    item.SetFolderItem(dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(item.GetFile().isEmpty());
    item.SetFolderItem(file);
    // Removed after it was set, so the empty answer shows that existence is checked on each read
    // and not only when the file is stored.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(item.GetFile().isEmpty()) << "a file that is gone is not answered";
}
} // namespace
