/*
 * Exercises the MegaListbox control from outside, through its public calls, synthetic mouse, key
 * and drag events, and pixels read from grabbed images. The shared fixture builds a fresh list for
 * a test, collects the texts the list wants to show, and can log selection signals in the order
 * they arrive. Tests usually fill the list, set options and handlers, show it if input or painting
 * matters, then act and compare. Time comes from a clock the tests set by hand, so rules that
 * depend on ticks give the same result on a slow machine. The drag tests swap in a subclass that
 * opens up the protected drag event handlers.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>

#include "DarkPalette.h"
#include "ListTestSupport.h"
#include "TestSupport.h"
#include "core/ui/StringMeasure.h"
#include "platform/UnhandledException.h"
#include "ui/controls/MegaListPopup.h"
#include "ui/controls/logic/ListColors.h"
#include "ui/controls/logic/ListSelectionEvents.h"

using namespace ListTestSupport;

namespace
{
// State shared by the tests: the list under test, the hand-set clock and two logs. Handlers and
// slots capture the fixture or locals by reference, so they must not be called after the test
// body's locals are gone.
class MegaListboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The interval is an application-wide hint that otherwise comes from the desktop. Pinning
        // it keeps tests that depend on click timing independent of the user's settings.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(500);
        list = std::make_unique<MegaListbox>();
        // Texts the list reports are collected here, so a test can check how many came and what
        // they said.
        list->showMessage = [this](const QString &text) { messages << text; };
    }

    // Events of the selection protocol as a readable log.
    QStringList watchSelection()
    {
        // The list is also the context object, so the connections end with it. Call this once per
        // test, after filling and opening: a second call would connect the lambdas again and log
        // every signal twice. Tests read the member log, which goes on growing after the call
        // returns.
        QObject::connect(list.get(), &MegaListbox::SelectionChanged, list.get(),
            [this](int row) { log << QStringLiteral("Sel%1").arg(row); });
        QObject::connect(list.get(), &MegaListbox::Change, list.get(), [this] { log << QStringLiteral("Change"); });
        return log;
    }

    // Declared before the list, so it is destroyed after it and stays valid for the list's whole
    // life.
    Clock clock;
    std::unique_ptr<MegaListbox> list;
    QStringList log;
    QStringList messages;
};

// Rows and the selection protocol ----------------------------------------------------

TEST_F(MegaListboxTest, RemoveSingleRowKeepsOneSelection)
{
    // The selection ends on the row that moves into the gap, or on the new last row when the gap
    // was at the end: removing row 4 of five gives 3, and removing the sole row gives -1. This
    // also holds when a different row was selected, so with row 1 selected, removing row 3 ends on
    // 3. With nothing selected, or an index outside the list, the selection stays as it was.
    const struct {
        const char *name;
        int rows;
        QList<int> selected;
        int remove;
        int selectedAfter;
    } cases[] = {
        {"middle row of five", 5, {2}, 2, 2},
        {"last row", 5, {4}, 4, 3},
        {"only row", 1, {0}, 0, -1},
        {"row 0 of two", 2, {0}, 0, 0},
        {"another row selected", 5, {1}, 3, 3},
        {"nothing selected", 5, {}, 2, -1},
        {"outside the list", 3, {1}, 7, 1},
    };
    for (const auto &c : cases) {
        MegaListbox l;
        // Type 1 allows several selected rows, so the SelCount check below can really fail if the
        // old selection is left beside the new one.
        l.setRowSelectionType(1);
        fill(l, 1, c.rows);
        for (int row : c.selected)
            l.setSelected(row, true);
        l.RemoveSingleRow(c.remove);
        EXPECT_EQ(l.ListIndex(), c.selectedAfter) << c.name;
        EXPECT_LE(l.SelCount(), 1) << c.name;
    }
}

// LastSelectedRow is asked before SelectionChanged and Change go out, with the new row already in
// ListIndex and the earlier one as its argument. Answering true swallows both signals. Here the
// move to 4 is vetoed and row 1 comes back, so the log goes straight from row 1 to row 2.
TEST_F(MegaListboxTest, SelectionProtocolOnTheList)
{
    fill(*list, 1, 5);
    list->open();
    watchSelection();
    list->handlers.LastSelectedRow = [this](int row) {
        // A veto puts the selection back, as a window does.
        if (list->ListIndex() == 4) {
            // NoChange has to surround the restoring call, otherwise putting row 1 back would
            // count as a selection of its own and show up in the log.
            list->setNoChange(true);
            list->setListIndex(row);
            list->setNoChange(false);
            return true;
        }
        return false;
    };
    list->setListIndex(1);
    list->setListIndex(4);
    list->setListIndex(2);
    EXPECT_EQ(log.join(u' '), QStringLiteral("Sel1 Change Sel2 Change"));
    EXPECT_EQ(list->LastRow(), 2);
}

// A Change handler that selects again is answered after it returns; one that
// always does gets a bounded number of Changes, and the fault is reported.
TEST_F(MegaListboxTest, AChangeHandlerThatKeepsSelectingIsStopped)
{
    fill(*list, 1, 5);
    list->open();
    watchSelection();
    int depth = 0;
    int deepest = 0;
    bool keepSelecting = false;
    // Counts how deeply Change handlers are nested. The list has to hold back a selection made
    // inside a handler until that handler has returned, so the deepest level stays 1 however often
    // it selects.
    QObject::connect(list.get(), &MegaListbox::Change, list.get(), [&] {
        deepest = std::max(deepest, ++depth);
        // In the first run, row 1 selects (1 + 1) % 5 = 2, and row 2 selects nothing more, so the
        // chain ends by itself. With keepSelecting set it goes 4, 0, 1, 2 and so on without
        // settling, and the list's own limit has to end it.
        if (keepSelecting || list->ListIndex() == 1)
            list->setListIndex((list->ListIndex() + 1) % list->ListCount());
        --depth;
    });
    QStringList reported;
    // Takes the report as text and answers true, so that the test can look at the fault
    // afterwards.
    UnhandledException::setHandler([&](std::exception_ptr error) {
        reported << UnhandledException::describe(error);
        return true;
    });

    list->setListIndex(1);
    EXPECT_EQ(log.join(u' '), QStringLiteral("Sel1 Change Sel2 Change"));
    EXPECT_EQ(deepest, 1) << "no Change inside another";

    log.clear();
    keepSelecting = true;
    list->setListIndex(4);
    // The limit is read from the class instead of being repeated here, so changing it does not
    // break the test.
    EXPECT_EQ(log.count(QStringLiteral("Change")), ListSelectionEvents::kMaxRounds);
    EXPECT_EQ(deepest, 1);
    // The report may come through the event loop after setListIndex has returned, hence the wait
    // before counting.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !reported.isEmpty(); }));
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("Change events in a row"))) << reported.first().toStdString();
    // The handler is installed globally and writes to a local list, so it is taken out before that
    // list goes out of scope.
    UnhandledException::setHandler({});
}

// Selecting 1000 rows gives one Change and no Sel entries. In single selection the command answers
// false and leaves the selection alone.
TEST_F(MegaListboxTest, SelectAllIsOneChange)
{
    fill(*list, 1, 1000);
    list->open();
    watchSelection();
    EXPECT_FALSE(list->EditSelectAllAction()) << "single selection";
    EXPECT_EQ(list->SelCount(), 0);
    list->setRowSelectionType(1);
    EXPECT_TRUE(list->EditSelectAllAction());
    EXPECT_EQ(list->SelCount(), 1000);
    EXPECT_EQ(log.join(u' '), QStringLiteral("Change"));
    // Ctrl+A in the list runs the same command.
    list->setListIndex(-1);
    // Dropping the selection may log entries of its own, so the log starts afresh for the key
    // press.
    log.clear();
    show(*list);
    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->SelCount(), 1000);
    EXPECT_EQ(log.last(), QStringLiteral("Change"));
}

TEST_F(MegaListboxTest, SearchesAnswerMinusOneForNothing)
{
    // Filled cells read r, row, c, column, and headings read Col and the column number; the
    // expected rows below rest on that pattern.
    fill(*list, 2, 4);
    list->setCell(2, 1, QStringLiteral("ABC"));
    list->setCellTag(3, 1, QStringLiteral("tag-3"));
    list->setCellTag(0, 1, 17);
    // The calls run while the table is being built, so the cells and tags they look for must be
    // set above it. The arguments are text, column and first row to look at. A negative start
    // counts as row 0, and a start at ListCount finds nothing. IndexOf needs the whole cell to
    // match while IndexOfInstr accepts a part, and tags are compared as text, so the number 17 is
    // found by its digits.
    const struct {
        const char *name;
        int got;
        int expected;
    } cases[] = {
        {"IndexOf ignores case", list->IndexOf(QStringLiteral("abc"), 1, 0), 2},
        {"IndexOf from a negative row", list->IndexOf(QStringLiteral("r0c1"), 1, -3), 0},
        {"IndexOf from ListCount", list->IndexOf(QStringLiteral("r0c1"), 1, 4), -1},
        {"IndexOf past the match", list->IndexOf(QStringLiteral("ABC"), 1, 3), -1},
        {"IndexOfInstr", list->IndexOfInstr(QStringLiteral("B"), 1, 0), 2},
        {"IndexOfInstr misses", list->IndexOfInstr(QStringLiteral("zz"), 1, 0), -1},
        {"getRowByText in row 0", list->getRowByText(QStringLiteral("R0C0"), 0), 0},
        {"getRowByText misses", list->getRowByText(QStringLiteral("nothing"), 0), -1},
        {"getRowByTag", list->getRowByTag(QStringLiteral("TAG-3"), 1), 3},
        {"getRowByTag of a number", list->getRowByTag(QStringLiteral("17"), 1), 0},
        {"getRowByTag misses", list->getRowByTag(QStringLiteral("tag-9"), 1), -1},
        {"GetColumnFromHeader", list->GetColumnFromHeader(QStringLiteral("col 1")), 1},
        {"GetColumnFromHeader misses", list->GetColumnFromHeader(QStringLiteral("x")), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
    // The index follows edits made after a search.
    list->setCell(1, 1, QStringLiteral("abc"));
    // Row 1 is now a match above row 2. An answer remembered from the searches in the table would
    // still be 2.
    EXPECT_EQ(list->IndexOf(QStringLiteral("ABC"), 1, 0), 1);
}

TEST_F(MegaListboxTest, AddArrayUniqueSkipsTextsAlreadyThere)
{
    list->AddRow(QStringLiteral("B"));
    // The comparison ignores case and includes texts added earlier in the same call: a goes in, A
    // is skipped because of it, b is skipped because of the existing B, and c goes in. Without the
    // flag, the next call adds both copies, making 3 + 2 = 5 rows.
    list->AddArray({QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}, true);
    EXPECT_EQ(joined(*list, 0), QStringLiteral("B,a,c"));
    list->AddArray({QStringLiteral("a"), QStringLiteral("a")}, false);
    EXPECT_EQ(list->ListCount(), 5);
}

TEST_F(MegaListboxTest, SelectedCheckedAndColumnQueries)
{
    fill(*list, 3, 6);
    list->setRowSelectionType(1);
    list->setSelected(1, true);
    list->setSelected(4, true);
    QStringList texts {QStringLiteral("kept")};
    // The texts are appended to what the caller's list already holds, and they come from the
    // bottom row upwards: row 4 before row 1.
    list->GetSelectedRows(2, texts);
    EXPECT_EQ(texts.join(u','), QStringLiteral("kept,r4c2,r1c2"));

    list->setColumnType(0, ListboxModel::TypeCheckBox);
    list->setCellCheck(0, 0, true);
    list->setCellCheckBoxStateAt(2, 0, ListboxRows::Indeterminate);
    list->setCellCheck(5, 0, true);
    // The argument names the column whose text is returned, not the one with the check boxes. The
    // indeterminate box in row 2 does not count as checked, so rows 0 and 5 remain.
    EXPECT_EQ(list->GetCheckedRowsAsText(2).join(u','), QStringLiteral("r0c2,r5c2"));
    EXPECT_EQ(list->GetNumberOfCheckedRows(0), 2);
    EXPECT_TRUE(list->HasACheckedRow(0));
    // Despite its name, this form works on the check boxes of one column; rows 1 and 4 stay the
    // selected ones.
    list->SelectAll(2, true);
    EXPECT_EQ(list->GetNumberOfCheckedRows(2), 6);
    EXPECT_EQ(list->SelCount(), 2) << "checking leaves the selection";
    list->DeselectAllCheckedItems(0);
    EXPECT_FALSE(list->HasACheckedRow(0));

    // Gives row 3 the same key as row 1, so that two rows compete for one dictionary entry. Column
    // 0 supplies the keys and column 1 the values.
    list->setCell(3, 0, QStringLiteral("r1c0"));
    const auto dictionary = list->GetColumnsAsDictionary(0, 1);
    EXPECT_EQ(dictionary.value(QStringLiteral("r1c0")), QStringLiteral("r3c1")) << "the lower row wins";

    // Rows 1 and 4 are still selected. Both must go although removing one shifts the rows below
    // it, which leaves the former rows 0, 2, 3 and 5.
    list->RemoveSelectedRows();
    EXPECT_EQ(joined(*list, 1), QStringLiteral("r0c1,r2c1,r3c1,r5c1"));
}

// Saved widths belong to the heading text, not the column number. Column 1 goes back from 10 to
// its saved 80. The renamed column 2 finds no saved entry and takes the default of 50, although it
// was 120 wide when saved.
TEST_F(MegaListboxTest, ColumnWidthsByHeading)
{
    fill(*list, 3, 1, 120);
    list->ColumnWidthsApply(50);
    EXPECT_EQ(list->WidthActual(0), 120) << "nothing saved yet";
    list->setWidthActual(1, 80);
    list->ColumnWidthsSave();
    list->setHeaderAt(2, QStringLiteral("renamed"));
    list->setWidthActual(1, 10);
    list->ColumnWidthsApply(50);
    EXPECT_EQ(list->ColumnWidths(), QStringLiteral("120,80,50"));
    // The left edge is the sum of the widths before the column, 120 + 80 = 200. A column number
    // past the last one gives 0.
    EXPECT_EQ(list->ColumnLeft(2), 200);
    EXPECT_EQ(list->ColumnLeft(3), 0);
    EXPECT_EQ(list->GetActualColumnWidths(), 250);
}

TEST_F(MegaListboxTest, SwapColumnMovesTextsTagsWidthsAndSort)
{
    fill(*list, 3, 2);
    list->setWidthActual(0, 60);
    list->setCellTag(1, 0, QStringLiteral("t"));
    list->setColumnType(2, ListboxModel::TypeCheckBox);
    list->setCellCheck(0, 2, true);
    list->setSortedColumn(0);
    list->setColumnSortDirection(0, -1);
    // The dragged column and the sorted column are stored as numbers, so a swap has to translate
    // them: 2 becomes 0 for the drag, and 0 becomes 2 for the sort, which takes its direction
    // along.
    list->setDraggingColumn(2);
    list->SwapColumn(0, 2);
    EXPECT_EQ(list->Cell(1, 2), QStringLiteral("r1c0"));
    EXPECT_EQ(list->Cell(1, 0), QStringLiteral("r1c2"));
    EXPECT_EQ(list->CellTag(1, 2).toString(), QStringLiteral("t"));
    EXPECT_EQ(list->HeaderAt(0), QStringLiteral("Col 2"));
    EXPECT_EQ(list->WidthActual(2), 60);
    EXPECT_EQ(list->DraggingColumn(), 0);
    EXPECT_EQ(list->SortedColumn(), 2);
    EXPECT_EQ(list->ColumnSortDirection(2), -1);
    EXPECT_TRUE(list->CellCheck(0, 2)) << "check boxes stay in place";
}

// Pointer ---------------------------------------------------------------------------

TEST_F(MegaListboxTest, OwnDoubleClickRuleForCells)
{
    // The list decides for itself what a double click is, from the cell and the tick count, so the
    // test sets the clock and does not depend on how fast the clicks are really sent.
    fill(*list, 2, 5);
    list->UseDoubleClick = true;
    show(*list);
    QStringList clicks;
    list->handlers.CellClick = [&](int row, int column, int, int) {
        clicks << QStringLiteral("click%1.%2").arg(row).arg(column);
        return true;
    };
    list->handlers.CellDoubleClick = [&](int row, int column) {
        clicks << QStringLiteral("double%1.%2").arg(row).arg(column);
        return true;
    };
    const auto clickAt = [&](int row, int column, qint64 ticks) {
        // Must be set before the click is sent, because the list compares ticks while it handles
        // the event.
        clock.ticks = ticks;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellPoint(*list, row, column));
    };
    // The outcome fits a window of 30 ticks that opens at the last single click and is not
    // restarted by a double. The click at 1030 is 30 after 1000 and counts as double; 1031 is 31
    // after it and is single again. At 1040 the column changes, so that click is single and opens
    // a new window. Both 1050 and 1060 lie within 30 of 1040, so both are double.
    clickAt(1, 0, 1000);
    clickAt(1, 0, 1030);
    clickAt(1, 0, 1031);
    clickAt(1, 1, 1040);
    clickAt(1, 1, 1050);
    clickAt(1, 1, 1060);
    EXPECT_EQ(clicks.join(u' '), QStringLiteral("click1.0 double1.0 click1.0 click1.1 double1.1 double1.1"));

    // Without the rule every click is a single click.
    clicks.clear();
    list->UseDoubleClick = false;
    clickAt(2, 0, 2000);
    clickAt(2, 0, 2001);
    EXPECT_EQ(clicks.join(u' '), QStringLiteral("click2.0 click2.0"));
}

TEST_F(MegaListboxTest, OptionCellsOpenTheirMenuAndReportTheChoice)
{
    fill(*list, 2, 3);
    auto options = std::make_shared<MegaListOptions>(QStringList {QStringLiteral("daily"), QStringLiteral("weekly")});
    list->setColumnOptions(1, options);
    EXPECT_EQ(list->ColumnOptions(1), options);
    EXPECT_EQ(list->ColumnOptions(0), nullptr);
    // A column number outside the list answers null, the same as a column without options.
    EXPECT_EQ(list->ColumnOptions(5), nullptr);
    show(*list);
    QSignalSpy changes(list.get(), &MegaListbox::CellOptionChange);
    bool clicked = false;
    list->handlers.CellClick = [&](int, int, int, int) {
        clicked = true;
        return false;
    };
    // Picks the second item of the menu once it is up.
    onceMenuIsUp([](QMenu *menu) {
        // The menu opens with no item highlighted, so the first Down reaches daily and the second
        // reaches weekly.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The menu steps above are armed before this click, because the click is what brings the menu
    // up.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellPoint(*list, 2, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.isEmpty(); }, 5000));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 2);
    EXPECT_EQ(changes[0][2].toString(), QStringLiteral("weekly"));
    EXPECT_EQ(changes[0][3].toInt(), 1);
    // The list writes the chosen text into the cell itself; the signal only tells others about it.
    EXPECT_EQ(list->Cell(2, 1), QStringLiteral("weekly"));
    EXPECT_FALSE(clicked) << "a click that opened the menu is no cell click";

    // ShowMenuHere answering true makes it an ordinary click.
    list->handlers.ShowMenuHere = [](int, int, int, int) { return true; };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellPoint(*list, 0, 1));
    EXPECT_TRUE(clicked);
}

TEST_F(MegaListboxTest, ListDeletedWhileItsMenuIsOpen)
{
    fill(*list, 1, 2);
    list->setColumnOptions(0, std::make_shared<MegaListOptions>(QStringList {QStringLiteral("x")}));
    show(*list);
    QPointer<MegaListbox> watched(list.get());
    // The fixture gives up ownership because the menu step deletes the list. Kept in the
    // unique_ptr, the list would be deleted a second time at the end of the test.
    MegaListbox *raw = list.release();
    bool menuWasUp = false;
    onceMenuIsUp([raw, &menuWasUp](QMenu *menu) {
        menuWasUp = true;
        delete raw;
        // A choice made after the list is gone goes nowhere.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(raw->viewport(), Qt::LeftButton, {}, cellPoint(*raw, 0, 0));
    // The pointer clears itself when the list is destroyed. Waiting for the popup as well keeps a
    // menu left open from reaching into the next test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull() && !QApplication::activePopupWidget(); }, 10000));
    // Shows that the list was deleted with its menu up; without this check, a menu that did not
    // open would be harder to tell from other failures.
    EXPECT_TRUE(menuWasUp);
}

// Buttons are laid out from the right edge of the button column, the first one added being
// outermost. The test works out where Edit should lie, reads the painted pixel there, and then
// asks the hit test about the same point, so drawing and hitting cannot drift apart unnoticed.
TEST_F(MegaListboxTest, RowButtonsAreHitWhereTheyAreDrawn)
{
    fill(*list, 2, 4, 150);
    list->setDefaultRowHeight(24);
    list->ButtonColumn = 1;
    auto edit = std::make_shared<cListButton>();
    edit->Caption = QStringLiteral("Edit");
    auto perRow = std::make_shared<cListButton>();
    list->AddButton(edit);
    list->AddButton(perRow);
    // A caption of *NoButton* takes the per-row button away in that row. Edit has a caption of its
    // own and stays.
    list->handlers.GetButtonCaption = [](int row) {
        return row == 2 ? QStringLiteral("*NoButton*") : QStringLiteral("Row %1").arg(row);
    };
    show(*list);
    bool mouseDown = false;
    list->handlers.MouseDown = [&](int, int) {
        mouseDown = true;
        return false;
    };
    QSignalSpy actions(list.get(), &MegaListbox::ListButtonAction);
    QSignalSpy ups(list.get(), &MegaListbox::MouseUp);

    // The body is as wide as the caption plus 16 points and ends 5 points short of the cell's
    // right edge. If the layout in the list changes, these numbers must change with it.
    const int editWidth = int(
        StringFunctions::GetStringWidth(QStringLiteral("Edit"), QStringLiteral("smallSystem"), 0, 0, true, false) + 16);
    // QRect::right() is the last point inside the rectangle, so the sums below add 1 to get the
    // real edge.
    const QRect cell = list->visualRect(list->model()->index(1, 1));
    // Inside the body, left of the caption.
    const QPoint onEdit(cell.right() + 1 - 5 - editWidth + 3, cell.center().y());
    const QImage image = grab(*list);
    EXPECT_EQ(image.pixelColor(list->viewport()->mapTo(list.get(), onEdit)), ListColors::rgb(0x8899BC));

    // InButton takes list coordinates, while the mouse events below go to the viewport; toList
    // converts between them.
    const QPoint listPoint = list->toList(onEdit);
    ASSERT_EQ(list->InButton(listPoint.x(), listPoint.y()), edit);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, onEdit);
    // A release 5 points from the press still counts as pressing the button, and the press does
    // not reach the MouseDown handler. The second try moves 6 points, which stays inside the 24
    // point row, so it is the distance that rules it out.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, onEdit + QPoint(5, 0));
    EXPECT_FALSE(mouseDown);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0][0].value<cListButtonPtr>(), edit);
    EXPECT_EQ(actions[0][1].toInt(), 1);
    // 6 points away: only MouseUp.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, onEdit);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, onEdit + QPoint(0, 6));
    EXPECT_EQ(actions.size(), 1);
    EXPECT_EQ(ups.size(), 2);
    // Row 2 has no per-row button: the Edit button is alone and the space
    // left of it is no button.
    const QRect cell2 = list->visualRect(list->model()->index(2, 1));
    const QPoint leftOfEdit = list->toList(QPoint(cell2.right() + 1 - 5 - editWidth - 12, cell2.center().y()));
    EXPECT_EQ(list->InButton(leftOfEdit.x(), leftOfEdit.y()), nullptr);
    // The same offset as in row 2, 12 points left of Edit, but here it lands on the per-row
    // button.
    const QPoint sameInRow1 = list->toList(QPoint(cell.right() + 1 - 5 - editWidth - 12, cell.center().y()));
    EXPECT_EQ(list->InButton(sameInRow1.x(), sameInRow1.y()), perRow);
    EXPECT_EQ(list->getButtonCaptionForRow(3), QStringLiteral("Row 3"));
}

TEST_F(MegaListboxTest, HoverEventsAndHelpTag)
{
    fill(*list, 2, 3, 60);
    list->setCell(1, 0, QStringLiteral("a text far too wide for a column of sixty points"));
    list->ShowHelpTag = true;
    show(*list);
    QSignalSpy enters(list.get(), &MegaListbox::CellMouseEnter);
    QSignalSpy exits(list.get(), &MegaListbox::CellMouseExit);
    QSignalSpy moves(list.get(), &MegaListbox::MouseMove);
    QTest::mouseMove(list->viewport(), cellPoint(*list, 1, 0));
    QTest::mouseMove(list->viewport(), cellPoint(*list, 1, 1));
    // Two columns of 60 points end at 120, so x = 300 is beside the cells but still level with row
    // 1. That gives an exit without a new enter, and curRow stays 1.
    QTest::mouseMove(list->viewport(), QPoint(300, cellPoint(*list, 1, 1).y()));
    EXPECT_EQ(moves.size(), 3);
    ASSERT_EQ(enters.size(), 2);
    EXPECT_EQ(enters[0][0].toInt(), 1);
    EXPECT_EQ(enters[1][1].toInt(), 1);
    ASSERT_EQ(exits.size(), 2) << "leaving a cell for another and for the space right of the columns";
    EXPECT_EQ(exits[1][1].toInt(), 1);
    EXPECT_EQ(list->curRow(), 1);
}

// Keyboard -----------------------------------------------------------------------------

TEST_F(MegaListboxTest, TypeAheadSelectsThroughKeys)
{
    for (const char *text : {"Apple", "Avocado", "Banana"})
        list->AddRow(QString::fromLatin1(text));
    list->EnableTypeSelection = true;
    show(*list);
    list->setListIndex(0);
    // The search begins after the selected row, so from Apple the letter A finds Avocado.
    QTest::keyClick(list.get(), Qt::Key_A);
    EXPECT_EQ(list->ListIndex(), 1);
    // 10 ticks later the repeated A goes round to the top and finds Apple again.
    clock.ticks += 10;
    QTest::keyClick(list.get(), Qt::Key_A);
    EXPECT_EQ(list->ListIndex(), 0);
    // After 40 ticks the earlier letters no longer count, and B starts a search of its own.
    clock.ticks += 40;
    QTest::keyClick(list.get(), Qt::Key_B);
    EXPECT_EQ(list->ListIndex(), 2);
    list->EnableTypeSelection = false;
    clock.ticks += 40;
    QTest::keyClick(list.get(), Qt::Key_A);
    EXPECT_EQ(list->ListIndex(), 2);
}

TEST_F(MegaListboxTest, KeysGoToTheHandlersInOrder)
{
    // Keys are offered in stages. Right and Left on a selected folder open and close it and go no
    // further. Backspace goes to DeleteKey first and reaches KeyDown only when that answers false.
    // With no row selected, Left has nothing to close and is passed on. KeyDown therefore sees
    // just the codes 8 and 28.
    list->setAllowExpandableRows(true);
    list->AddFolder(QStringLiteral("folder"));
    list->AddRow(QStringLiteral("plain"));
    show(*list);
    QStringList keys;
    list->handlers.KeyDown = [&](const QString &key) {
        keys << QString::number(key.at(0).unicode());
        return true;
    };
    bool deleteTaken = true;
    list->handlers.DeleteKey = [&] { return deleteTaken; };
    list->setListIndex(0);
    QTest::keyClick(list.get(), Qt::Key_Right);
    EXPECT_TRUE(list->Expanded(0));
    QTest::keyClick(list.get(), Qt::Key_Left);
    EXPECT_FALSE(list->Expanded(0));
    QTest::keyClick(list.get(), Qt::Key_Backspace);
    deleteTaken = false;
    QTest::keyClick(list.get(), Qt::Key_Backspace);
    list->setListIndex(-1);
    QTest::keyClick(list.get(), Qt::Key_Left);
    EXPECT_EQ(keys.join(u','), QStringLiteral("8,28"));
}

// With no editor open, the first Tab starts at column 1 of row 0, as if coming from column 0. From
// the last column it goes on to column 0 of the next row.
TEST_F(MegaListboxTest, TabWalksBetweenEditableCells)
{
    fill(*list, 3, 4);
    for (int c = 0; c < 3; ++c)
        list->setColumnType(c, ListboxModel::TypeEditable);
    list->EnableTabColumns = true;
    show(*list);
    QTest::keyClick(list.get(), Qt::Key_Tab);
    ASSERT_NE(list->ActiveCell(), nullptr);
    EXPECT_EQ(list->currentIndex(), list->model()->index(0, 1));
    // The typed text replaces r0c1 instead of joining it, because a cell's text is selected when
    // its editor opens.
    QTest::keyClicks(list->ActiveCell(), QStringLiteral("new"));
    QTest::keyClick(list->ActiveCell(), Qt::Key_Tab);
    EXPECT_EQ(list->Cell(0, 1), QStringLiteral("new")) << "the edit is kept when Tab moves on";
    EXPECT_EQ(list->currentIndex(), list->model()->index(0, 2));
    QTest::keyClick(list->ActiveCell(), Qt::Key_Tab);
    EXPECT_EQ(list->currentIndex(), list->model()->index(1, 0));
    EXPECT_EQ(list->ActiveCell()->selectedText(), QStringLiteral("r1c0"));

    // Tab in the last cell does not go round to the top: the editor closes and the selection is
    // dropped.
    list->doEditCell(3, 2);
    QTest::keyClick(list->ActiveCell(), Qt::Key_Tab);
    EXPECT_EQ(list->ActiveCell(), nullptr);
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(MegaListboxTest, DoEditCellSelectsTheFirstTenThousandCharacters)
{
    fill(*list, 1, 2);
    list->setCell(0, 0, QString(12000, u'x'));
    show(*list);
    list->doEditCell(0, 0);
    ASSERT_NE(list->ActiveCell(), nullptr);
    EXPECT_EQ(list->ActiveCell()->selectedText().size(), 10000);
    // The cell was not editable: it is edited this once and stays as it was.
    list->EndEdit(true);
    EXPECT_FALSE(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsEditable);
    // The limit of 10000 applies to the selection alone; the whole text of 12000 characters
    // survives the edit.
    EXPECT_EQ(list->Cell(0, 0).size(), 12000);
}

TEST_F(MegaListboxTest, HeadingClickRespectsDisableHeaders)
{
    for (const char *text : {"b", "a"})
        list->AddRow(QString::fromLatin1(text));
    show(*list);
    int asked = 0;
    // Answering false leaves the sorting to the list. While headings are disabled, the handler is
    // not even asked, so the count shows that the click stopped before it.
    list->handlers.SortColumn = [&](int) {
        ++asked;
        return false;
    };
    list->disableHeaders = true;
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(joined(*list, 0), QStringLiteral("b,a"));
    EXPECT_EQ(asked, 0);
    list->disableHeaders = false;
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(joined(*list, 0), QStringLiteral("a,b"));
    EXPECT_EQ(asked, 1);
}

// Painting -----------------------------------------------------------------------------

TEST_F(MegaListboxTest, AlternateRowsGradientAndDraggedColumn)
{
    // Pixels are read at x = 90 in columns 100 points wide, to the right of the short texts, and
    // at y = 10, the middle of a 20 point row, away from the borders.
    fill(*list, 3, 4);
    list->setDefaultRowHeight(20);
    list->UseAlternateRows = true;
    list->UseGradient = true;
    list->setRowSelectionType(1);
    list->setSelected(1, true);
    show(*list);
    list->setFocus();
    // A selected row has other colours without focus, so the gradient checks below mean nothing
    // unless the list has it.
    ASSERT_TRUE(list->HasFocus);
    QImage image = grab(*list);
    EXPECT_EQ(cellPixel(*list, image, 0, 0, 90, 10), list->EvenColor);
    EXPECT_EQ(cellPixel(*list, image, 2, 1, 90, 10), list->EvenColor);
    EXPECT_EQ(cellPixel(*list, image, 3, 0, 90, 10), list->OddColor);
    EXPECT_EQ(cellPixel(*list, image, 0, 0, 90, 0), ListColors::rgb(0xEDEDED)) << "top border";
    EXPECT_EQ(cellPixel(*list, image, 1, 2, 90, 0), list->SelectionGradientTop);
    EXPECT_EQ(cellPixel(*list, image, 1, 2, 90, 1),
        ListColors::gradientLine(list->SelectionGradientStart, list->SelectionGradientEnd, 1, 20));
    EXPECT_EQ(cellPixel(*list, image, 1, 2, 90, 19),
        ListColors::gradientLine(list->SelectionGradientStart, list->SelectionGradientEnd, 19, 20));
    // Below the last row the alternating fill goes on.
    const QPoint emptyRow = list->viewport()->mapTo(list.get(), QPoint(50, 4 * 20 + 10));
    // This point is at y = 90, where a row 4 would be, so the even colour continues the pattern of
    // rows 0 to 3.
    EXPECT_EQ(image.pixelColor(emptyRow), list->EvenColor);

    // The picture is as wide as the column and as high as the whole list. A column that does not
    // exist gives a null pixmap.
    const QPixmap column = list->GetColumnAsPicture(1, 0);
    EXPECT_EQ(column.width(), 100);
    EXPECT_EQ(column.height(), list->height());
    EXPECT_EQ(list->GetColumnAsPicture(3, 0).isNull(), true);

    // Losing the focus switches the selected row to the disabled gradient, checked in column 0
    // because column 1 is now painted as dragged.
    list->clearFocus();
    list->setDraggingColumn(1);
    image = grab(*list);
    EXPECT_EQ(cellPixel(*list, image, 1, 0, 90, 10),
        ListColors::gradientLine(list->selectionGradientStartDisabled, list->selectionGradientEndDisabled, 10, 20));
    for (int x : {5, 20, 50})
        EXPECT_EQ(cellPixel(*list, image, 0, 1, x, 10), ListColors::rgb(0xB0B0B0)) << "no text in a dragged column";
}

TEST_F(MegaListboxTest, DarkRowsKeepQuietBorders)
{
    // Row borders on a dark desktop: lines a little lighter than the row, not
    // the light look's grey rules.
    DarkPalette::Scoped darkPalette;
    MegaListbox::setDarkModeSource([] { return true; });
    fill(*list, 2, 3);
    list->setDefaultRowHeight(20);
    list->UseAlternateRows = true;
    list->UseGradient = true;
    list->drawRowBorders = true;
    show(*list);
    const QImage image = grab(*list);
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    // Going through three rows covers both of the alternating fills.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QColor fill = cellPixel(*list, image, row, 1, 90, 10);
        // The fill has to stay close to the palette's base colour. The two border lines at the top
        // are then measured against that fill: above 1.2 so they can be seen, below 2.5 so they do
        // not stand out.
        EXPECT_LT(DarkPalette::contrast(fill, base), 1.3) << qPrintable(fill.name());
        for (const int y : {0, 1}) {
            const double border = DarkPalette::contrast(cellPixel(*list, image, row, 1, 90, y), fill);
            EXPECT_GT(border, 1.2) << "line " << y;
            EXPECT_LT(border, 2.5) << "line " << y;
        }
    }
}

TEST_F(MegaListboxTest, PopupArrowsInOptionColumns)
{
    fill(*list, 2, 2);
    list->setDefaultRowHeight(20);
    // An options object without items is enough for the arrows to be drawn; setting null below
    // removes them.
    list->setColumnOptions(1, std::make_shared<MegaListOptions>());
    show(*list);
    QImage image = grab(*list);
    // The up arrow's base line and the down arrow's tip column.
    EXPECT_EQ(cellPixel(*list, image, 0, 1, 100 - 6, 10 - 3), QColor(Qt::black));
    // The arrows are centred 6 points from the right edge of the 100 point column, 3 points above
    // and below the middle of the row, which gives the pixels (94, 7) and (94, 13).
    EXPECT_EQ(cellPixel(*list, image, 0, 1, 100 - 6, 10 + 3), QColor(Qt::black));
    list->setColumnOptions(1, nullptr);
    image = grab(*list);
    EXPECT_NE(cellPixel(*list, image, 0, 1, 100 - 6, 10 - 3), QColor(Qt::black));
}

// Drag and drop ------------------------------------------------------------------------

// Drag events handed to the list as the view would hand them; the
// application object only passes drops that a running drag targets.
class DropList final : public MegaListbox
{
public:
    using Listbox::dragMoveEvent;
    using Listbox::dropEvent;
};

// Runs the base setup, then puts a DropList in place of the list. The replacement starts with
// default settings, so a test that wants showMessage collected has to set it again.
class DragFixture : public MegaListboxTest
{
protected:
    void SetUp() override
    {
        MegaListboxTest::SetUp();
        list = std::make_unique<DropList>();
    }
    // The cast relies on SetUp having stored a DropList; a test that puts a plain MegaListbox into
    // the pointer must not call this.
    DropList *target() { return static_cast<DropList *>(list.get()); }
    void dragTo(int y, const QMimeData &data)
    {
        // Callers give y in list coordinates, heading included, while the event carries viewport
        // coordinates, which begin below the heading. The x of 50 stays inside the first column.
        QDragMoveEvent move(QPoint(50, y - list->HeaderHeight()), Qt::CopyAction, &data, Qt::LeftButton, {});
        target()->dragMoveEvent(&move);
        // Acceptance is kept because the event object is gone once this returns.
        lastAccepted = move.isAccepted();
    }
    void dropAt(int y, const QMimeData &data)
    {
        QDropEvent drop(QPointF(50, y - list->HeaderHeight()), Qt::CopyAction, &data, Qt::LeftButton, {});
        target()->dropEvent(&drop);
    }
    bool lastAccepted = false;
};

TEST_F(DragFixture, FeedbackMarksRowsAndReportsDrops)
{
    // 50 rows of 20 points need 1000 points in a window of 300, so there is room to scroll.
    fill(*list, 1, 50);
    list->setDefaultRowHeight(20);
    list->setAcceptDrops(true);
    show(*list, 300, 300);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a")), QUrl::fromLocalFile(QStringLiteral("/tmp/b"))});
    QList<QPair<int, QString>> dropped;
    QObject::connect(list.get(), &MegaListbox::DroppedOnRow, list.get(), [&](int row, DragItem &item) {
        dropped.append({row, item.Text()});
    });

    // Without feedback nothing is marked and the row is -1.
    dragTo(list->HeaderHeight() + 30, data);
    EXPECT_EQ(list->dragOverRow, -1);
    dropAt(list->HeaderHeight() + 30, data);
    // Two URLs in one drop are reported as two items, one signal for each.
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_EQ(dropped[0], qMakePair(-1, QStringLiteral("/tmp/a")));
    EXPECT_EQ(dropped[1].second, QStringLiteral("/tmp/b"));

    list->EnableDragFeedback = true;
    QSignalSpy over(list.get(), &MegaListbox::DraggingOverRow);
    dragTo(list->HeaderHeight() + 30, data);
    // 30 points below the heading, with rows 20 points high, is row 1.
    EXPECT_EQ(list->dragOverRow, 1);
    EXPECT_EQ(list->droppedOnRow, 1);
    EXPECT_EQ(over.last()[0].toInt(), 1);
    // Near the bottom edge the list scrolls one row per point inside the band.
    dragTo(list->height() - 10, data);
    EXPECT_EQ(list->ScrollPosition(), 10);
    // A refused row: no mark, and the drop is refused there.
    list->handlers.PreventHighlightOnDragOver = [](int row, DragItem &) { return row == 12; };
    // The list is still scrolled by 10 rows, so 50 points down is row 10 + 2 = 12, the one the
    // handler refuses.
    dragTo(list->HeaderHeight() + 50, data);
    EXPECT_EQ(list->dragOverRow, -1);
    EXPECT_EQ(list->droppedOnRow, -1);
    EXPECT_FALSE(lastAccepted);
    dropped.clear();
    list->handlers.PreventHighlightOnDragOver = {};
    dragTo(list->HeaderHeight() + 70, data);
    dropAt(list->HeaderHeight() + 70, data);
    ASSERT_EQ(dropped.size(), 2);
    // 70 points down is three rows below the first visible one, row 10, hence 13. The mark is
    // cleared after the drop, so droppedOnRow is back at -1.
    EXPECT_EQ(dropped[0].first, 13);
    EXPECT_EQ(list->droppedOnRow, -1);
}

TEST_F(DragFixture, ForeignAndDamagedDataDropSafely)
{
    fill(*list, 1, 3);
    list->setAcceptDrops(true);
    list->EnableDragFeedback = true;
    show(*list);
    QStringList texts;
    QObject::connect(
        list.get(), &MegaListbox::DroppedOnRow, list.get(), [&](int, DragItem &item) { texts << item.Text(); });
    QMimeData foreign;
    foreign.setData(QStringLiteral("application/x-something"), QByteArray("\x01\x02", 2));
    dropAt(list->HeaderHeight() + 5, foreign);
    QMimeData damaged;
    // The length is passed because the data contains a zero byte, where the constructor would
    // otherwise stop reading.
    damaged.setData(Listbox::rowsMimeType(), QByteArray("\xff\xff\xff\xff\x00", 5));
    damaged.setText(QStringLiteral("plain"));
    dropAt(list->HeaderHeight() + 5, damaged);
    // Rows dragged out of another list arrive one item per row.
    QMimeData rows;
    rows.setData(Listbox::rowsMimeType(), QByteArray(R"([["a","b"],["c"]])"));
    dropAt(list->HeaderHeight() + 5, rows);
    // Unknown data still gives one item, with no text. Row data that cannot be read falls back to
    // the plain text beside it. Readable rows give one item per row, their cells joined by tabs.
    EXPECT_EQ(texts, QStringList({QString(), QStringLiteral("plain"), QStringLiteral("a\tb"), QStringLiteral("c")}));
}

// Export and clipboard -----------------------------------------------------------------

TEST_F(MegaListboxTest, ExportAndClipboardThroughTheList)
{
    fill(*list, 2, 2);
    list->setHeaderAt(1, QStringLiteral("Change Frequency"));
    // CSV quotes its fields and ends the last line with a line break too, while the tab-delimited
    // form uses bare line feeds and puts none at the end.
    EXPECT_EQ(
        list->AsCSV(), QStringLiteral("\"Col 0\",\"Change Frequency\"\r\n\"r0c0\",\"r0c1\"\r\n\"r1c0\",\"r1c1\"\r\n"));
    EXPECT_EQ(list->AsTabDelimited(), QStringLiteral("Col 0\tChange Frequency\nr0c0\tr0c1\nr1c0\tr1c1"));
    list->handlers.AddRowToXML = [](int row, QDomElement &, QDomDocument &, QVariant &) { return row == 0; };
    const auto xml = list->AsXML();
    ASSERT_TRUE(xml.has_value());
    // Element names come from the headings, in lower case and without the space. The handler
    // answers true for one of the two rows, and a single element of this name results.
    EXPECT_EQ(xml->documentElement().elementsByTagName(QStringLiteral("changefrequency")).size(), 1);
    list->setHeaderAt(0, QStringLiteral("9 lives"));
    // An XML name cannot begin with a digit, so this heading stops the export: no document comes
    // back, and one message is shown.
    EXPECT_FALSE(list->AsXML().has_value());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("XML Error")));

    list->CopyColumnToClipboard(1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r0c1\r\nr1c1"));
    // Pasting appends rows instead of overwriting: the two copied lines become rows 2 and 3, with
    // just column 1 filled.
    list->PastClipboardtoColumn(1);
    EXPECT_EQ(joined(*list, 1), QStringLiteral("r0c1,r1c1,r0c1,r1c1"));
    EXPECT_EQ(list->Cell(3, 0), QString());
    // The list has columns 0 and 1, so pasting into column 2 adds nothing. An empty clipboard adds
    // nothing either, and the count stays at 4.
    list->PastClipboardtoColumn(2);
    QGuiApplication::clipboard()->setText(QString());
    list->PastClipboardtoColumn(0);
    EXPECT_EQ(list->ListCount(), 4);
}
} // namespace
