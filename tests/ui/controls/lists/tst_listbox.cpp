/*
 * Drives a real list widget and its model through edits, selection, sorting, painting, mouse
 * input, column sizing and expandable rows. The tests fill a list with cells named after their row
 * and column, show it where geometry or pixels matter, and compare cell texts, hit tests or a
 * grabbed image. Two subclasses record what the paint hooks were given, and a third does so for
 * clicks. Rows appended in code reach the view's model only when events are processed, so a test
 * that reads that model must let the event loop run first.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>

#include "ListTestSupport.h"
#include "platform/gui/Listbox.h"

using namespace ListTestSupport;

namespace
{
TEST(ListboxModel, PassesTheModelTesterThroughEdits)
{
    Listbox list;
    // In Fatal mode the tester aborts at the first inconsistent signal or index. The edits below
    // therefore need few expectations: getting to the end is the main result.
    QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(list, 3, 20);
    list.setCell(3, 2, QStringLiteral("edited"));
    list.setColumnType(1, ListboxModel::TypeCheckBox);
    list.setCellCheck(4, 1, true);
    list.InsertRow(0, QStringLiteral("first"));
    list.RemoveRow(5);
    list.listModel()->sortRows(0, Qt::DescendingOrder);
    list.listModel()->swapColumns(0, 2);
    // The rows differ in length, so the second one leaves cells without a text.
    list.AddRows({{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c")}});
    list.setColumnCount(4);
    // Growing to four columns and then shrinking to two checks column insertion as well as removal
    // while rows are present.
    list.setColumnCount(2);
    list.DeleteAllRows();
    EXPECT_EQ(list.ListCount(), 0);
}

TEST(ListboxModel, CellsChecksAndTypes)
{
    Listbox list;
    fill(list, 2, 3);
    list.setColumnType(1, ListboxModel::TypeCheckBox);
    list.setCellCheckBoxStateAt(1, 1, ListboxRows::Indeterminate);
    // Sets the type of one cell, while setColumnType above covers its whole column. The flags
    // below show that only row 2 of column 0 became editable.
    list.setCellType(2, 0, ListboxModel::TypeEditable);
    // Appended rows reach the views when control returns to the event loop.
    EXPECT_EQ(list.model()->rowCount(), 0);
    // Delivers the pending row insertion. Without it the indexes below would be invalid, because
    // the model still has no rows.
    QCoreApplication::processEvents();
    EXPECT_EQ(list.model()->rowCount(), 3);
    const QAbstractItemModel *model = list.model();
    EXPECT_EQ(model->data(model->index(1, 1), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model->flags(model->index(2, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(1, 0)) & Qt::ItemIsEditable);
    // -1 stands for all rows or all columns: cells are joined by tabs and rows by line feeds, with
    // nothing after the last row.
    EXPECT_EQ(list.Cell(-1, -1), QStringLiteral("r0c0\tr0c1\nr1c0\tr1c1\nr2c0\tr2c1"));
    EXPECT_EQ(list.Cell(7, 0), QString()) << "a row outside the list reads empty";
}

TEST(ListboxSelection, RangesCountAndFirstRow)
{
    Listbox list;
    fill(list, 1, 10);
    // With type 1 several rows can be selected together, which the counts below rely on.
    list.setRowSelectionType(1);
    QSignalSpy changes(list.selectionModel(), &QItemSelectionModel::selectionChanged);
    // The rows are selected out of order, yet ListIndex answers the lowest one, and 2, 3 and 4 are
    // reported as one range beside 7.
    for (int row : {7, 2, 3, 4})
        list.setSelected(row, true);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(list.SelCount(), 4);
    EXPECT_EQ(list.SelectedRanges(), (QList<QPair<int, int>> {{2, 4}, {7, 7}}));
    list.setSelected(3, false);
    EXPECT_EQ(list.SelCount(), 3);
    changes.clear();
    list.selectAllRows();
    // Selecting ten rows is announced once, not once per row, so handlers run a single time.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(list.SelCount(), 10);
    // An index of -1 clears the whole selection, not just the current row.
    list.setListIndex(-1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.SelCount(), 0);
}

TEST(ListboxSorting, HeadingClickSortsAndTogglesDirection)
{
    Listbox list;
    list.setColumnCount(2);
    for (const char *text : {"pear", "Apple", "banana"})
        list.AddRow(QString::fromLatin1(text));
    show(list);
    // A point five pixels into the first heading, clear of the edge where a press would start a
    // resize.
    const int x = list.header()->sectionViewportPosition(0) + 5;
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(joined(list, 0), QStringLiteral("Apple,banana,pear"));
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(joined(list, 0), QStringLiteral("pear,banana,Apple"));
    // The second click on the same heading reversed the order, and -1 is the value for descending.
    EXPECT_EQ(list.ColumnSortDirection(0), -1);
}

// Paints row 1 red through the background pass and the empty area blue, and
// writes row 0's text in green through the text colour.
class PaintingList final : public Listbox
{
public:
    // One entry per cell pass in paint order, so a row repeats for each column. Slots below the
    // last row are logged too.
    QList<int> backgroundRows;

protected:
    // Returning true marks the background as done, so the framework leaves out its own, including
    // the selection highlight. The hook is const, hence the cast to write the log.
    bool eventCellBackgroundPaint(ListGraphics &g, int row, int) const override
    {
        const_cast<PaintingList *>(this)->backgroundRows.append(row);
        if (row == 1 || row >= ListCount()) {
            g.setForeColor(row == 1 ? Qt::red : Qt::blue);
            g.FillRect(0, 0, g.Width(), g.Height());
            return true;
        }
        return false;
    }
    // Returning false leaves the drawing of the text to the framework, which then uses the colour
    // set here.
    bool eventCellTextPaint(ListGraphics &g, int row, int, int, int) const override
    {
        if (row == 0)
            g.setForeColor(Qt::green);
        return false;
    }
};

TEST(ListboxPainting, PassesDrawCellsAndTheEmptyArea)
{
    PaintingList list;
    fill(list, 2, 3);
    list.setDefaultRowHeight(20);
    list.setRowSelectionType(1);
    list.setSelected(2, true);
    // Solid block characters give wide areas of pure text colour, so the scan for green further
    // down is not left with blended glyph edges alone.
    list.setCell(0, 0, QStringLiteral("██████"));
    show(list);
    const QImage image = grab(list);
    EXPECT_EQ(cellPixel(list, image, 1, 0, 50, 10), QColor(Qt::red));
    EXPECT_EQ(cellPixel(list, image, 1, 1, 50, 10), QColor(Qt::red));
    // Not handled: the framework's highlight on the selected row.
    EXPECT_EQ(cellPixel(list, image, 2, 0, 90, 2), list.palette().color(QPalette::Active, QPalette::Highlight));
    // The empty row slots below the last row.
    const QPoint below = list.viewport()->mapTo(&list, QPoint(50, 3 * 20 + 10));
    // The point is 3 * 20 + 10 = 70 pixels down, inside the slot of row 3, while the list ends at
    // row 2.
    EXPECT_EQ(image.pixelColor(below), QColor(Qt::blue));
    EXPECT_TRUE(list.backgroundRows.contains(3));
    // The text pass's colour is the one the framework draws the text in.
    bool green = false;
    // The exact start of the text depends on margins and font, so the scan takes the first pure
    // green pixel between x 4 and 59.
    for (int x = 4; x < 60 && !green; ++x)
        green = cellPixel(list, image, 0, 0, x, 10) == QColor(Qt::green);
    EXPECT_TRUE(green);
}

TEST(ListboxPainting, PaintsOnlyVisibleRows)
{
    PaintingList list;
    fill(list, 1, 5000);
    list.setDefaultRowHeight(20);
    show(list, 300, 200);
    // Drops the rows painted when the list was shown at the top; they would spoil the minimum
    // checked below.
    list.backgroundRows.clear();
    list.setScrollPosition(2000);
    list.viewport()->repaint();
    // Must stop the test on failure, because min_element on an empty list gives an end iterator
    // that may not be read.
    ASSERT_FALSE(list.backgroundRows.isEmpty());
    // 200 pixels hold about ten rows of 20. The limit of 30 leaves room for partly visible rows
    // and a second pass, but not for painting all 5000.
    EXPECT_LT(list.backgroundRows.size(), 30);
    EXPECT_GE(*std::min_element(list.backgroundRows.begin(), list.backgroundRows.end()), 2000);
}

// Records where each text pass was told the text starts, and in what font.
class TextStartList final : public Listbox
{
public:
    // Keyed by row and column and overwritten by each pass, so it tells of the latest painting. It
    // is mutable because the hook that writes it is const.
    mutable QHash<QPair<int, int>, QPair<int, QFont>> starts;

protected:
    bool eventCellTextPaint(ListGraphics &g, int row, int column, int x, int) const override
    {
        starts.insert({row, column}, {x, g.font()});
        return false;
    }
};

TEST(ListboxPainting, RowPicturesAndCellStyles)
{
    TextStartList list;
    fill(list, 2, 3);
    list.setDefaultRowHeight(20);
    QPixmap red(12, 12);
    red.fill(Qt::red);
    list.setRowPicture(1, red);
    list.setCellBold(1, 0, true);
    list.setCellItalic(2, 1, true);
    list.setCellItalic(2, 1, false);
    list.setCellItalic(0, 1, true);
    show(list);
    const QImage image = grab(list);
    // The picture stands at the row's start, the text after it.
    EXPECT_EQ(cellPixel(list, image, 1, 0, 8, 10), QColor(Qt::red));
    EXPECT_NE(cellPixel(list, image, 0, 0, 8, 10), QColor(Qt::red));
    // The text moves right by the picture's width of 12 plus a gap of 4.
    EXPECT_EQ(list.starts.value({1, 0}).first, list.starts.value({0, 0}).first + 12 + 4);
    EXPECT_EQ(list.starts.value({1, 1}).first, list.starts.value({0, 1}).first) << "only the first cell moves";
    EXPECT_TRUE(list.starts.value({1, 0}).second.bold());
    EXPECT_FALSE(list.starts.value({1, 1}).second.bold());
    EXPECT_TRUE(list.starts.value({0, 1}).second.italic());
    EXPECT_FALSE(list.CellItalic(2, 1));

    // Styles and pictures stay with their rows and columns.
    list.listModel()->sortRows(0, Qt::DescendingOrder);
    // Reversing three rows leaves row 1 in place, so its bold style and picture are still found
    // there, while the italic cell moves from row 0 to row 2.
    EXPECT_EQ(joined(list, 0), QStringLiteral("r2c0,r1c0,r0c0"));
    EXPECT_TRUE(list.CellBold(1, 0));
    EXPECT_FALSE(list.RowPicture(1).isNull());
    EXPECT_TRUE(list.RowPicture(0).isNull());
    // The swap carries the styles along: bold goes from (1, 0) to (1, 1) and italic from (2, 1) to
    // (2, 0).
    list.listModel()->swapColumns(0, 1);
    EXPECT_FALSE(list.CellBold(1, 0));
    EXPECT_TRUE(list.CellBold(1, 1));
    EXPECT_TRUE(list.CellItalic(2, 0));
    list.setRowPicture(1, QPixmap());
    EXPECT_TRUE(list.RowPicture(1).isNull());
    EXPECT_FALSE(list.CellBold(9, 0)) << "a row outside the list has no style";
}

TEST(ListboxGeometry, HitTestsInListCoordinates)
{
    Listbox list;
    fill(list, 2, 50);
    list.setDefaultRowHeight(20);
    show(list);
    const int header = list.HeaderHeight();
    ASSERT_GT(header, 0);
    EXPECT_EQ(list.RowFromXY(10, header - 1), -1);
    EXPECT_EQ(list.RowFromXY(10, header + 5), 0);
    // 45 pixels below the heading is 45 / 20 = 2, the third row. The heading itself belongs to no
    // row and gives -1.
    EXPECT_EQ(list.RowFromXY(10, header + 45), 2);
    EXPECT_EQ(list.ColumnFromXY(150, header + 5), 1);
    list.setScrollPosition(10);
    EXPECT_EQ(list.ScrollPosition(), 10);
    // The same point that gave row 0 now gives row 10, because the scroll position counts rows and
    // is added to the hit.
    EXPECT_EQ(list.RowFromXY(10, header + 5), 10);
    list.setHasHeader(false);
    EXPECT_EQ(list.HeaderHeight(), 0);
}

// A press and a double click find the same cell and the same point in it,
// also in a scrolled list.
TEST(ListboxGeometry, PressAndDoubleClickFindTheSameCell)
{
    struct Clicks : Listbox {
        QEvent::Type mouseEvent = QEvent::None;
        // Holds the latest click for each event type, as row, column and the point within the
        // cell.
        QMap<QEvent::Type, QList<int>> seen;
        bool eventCellClick(int row, int column, int x, int y) override
        {
            seen.insert(mouseEvent, {row, column, x, y});
            return true;
        }
        bool viewportEvent(QEvent *event) override
        {
            // Has to be noted before the base class runs, as the base call is what leads to
            // eventCellClick.
            mouseEvent = event->type();
            return Listbox::viewportEvent(event);
        }
    } list;
    fill(list, 3, 50);
    list.setDefaultRowHeight(20);
    show(list);
    list.setScrollPosition(5);
    const QPoint at = cellPoint(list, 7, 1, 12) + QPoint(0, 3);
    const QRect cell = list.visualRect(list.model()->index(7, 1));
    // x is the 12 passed to cellPoint; y is taken from the cell's top, not from the top of the
    // list.
    const QList<int> expected {7, 1, 12, at.y() - cell.top()};
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.seen.value(QEvent::MouseButtonPress), expected);
    EXPECT_EQ(list.seen.value(QEvent::MouseButtonDblClick), expected);
}

TEST(ListboxGeometry, ColumnWidthsFixedPercentAndShares)
{
    Listbox list;
    fill(list, 4, 1);
    show(list);
    const int width = list.viewport()->width();
    // Keeps the fixed 100 pixels and the half-width column from using up the viewport. At 400 the
    // first case gives 40, 200 and 60 and leaves 100 for the share.
    ASSERT_GT(width, 300);
    const int half = width / 2;
    const struct {
        const char *widths;
        QList<int> expected; // -1: what the fixed columns leave
    } cases[] = {
        {"40,50%,60,*", {40, half, 60, -1}},
        {"40,50%,60,100*", {40, half, 60, -1}}, // one weighted share is all that is left
        {"40,60,1*,3*", {40, 60, (width - 100) / 4, (width - 100) * 3 / 4}},
        {"40,60,*", {40, 60, (width - 100) / 2, (width - 100) / 2}}, // missing parts are shares
        {"0,500%,*,*", {0, width * 5, 0, 0}}, // nothing left to share
    };
    for (const auto &c : cases) {
        list.setColumnWidths(QString::fromUtf8(c.widths));
        int fixed = 0;
        for (int column = 0; column < 4; ++column)
            fixed += c.expected[column] >= 0 ? c.expected[column] : 0;
        for (int column = 0; column < 4; ++column) {
            // -1 is replaced by the width that the known columns leave over. This works only with
            // a single -1 per case, as in this table.
            const int expected = c.expected[column] >= 0 ? c.expected[column] : width - fixed;
            // One pixel of tolerance takes up the rounding of percentages and shares.
            EXPECT_NEAR(list.WidthActual(column), expected, 1) << c.widths << " column " << column;
        }
    }
}

TEST(ListboxGeometry, ColumnMinimumWidthHoldsForCodeAndDrags)
{
    Listbox list;
    fill(list, 2, 3);
    list.setWidthActual(1, 10);
    list.setMinWidthActual(1, 30);
    EXPECT_EQ(list.WidthActual(1), 30) << "a narrower column widens at once";
    const struct {
        int asked;
        int expected;
    } cases[] = {{5, 30}, {30, 30}, {80, 80}};
    for (const auto &c : cases) {
        list.setWidthActual(1, c.asked);
        EXPECT_EQ(list.WidthActual(1), c.expected) << c.asked;
        // This goes straight to the header and past setWidthActual, so the minimum has to be
        // enforced on the header's side as well.
        list.header()->resizeSection(1, c.asked); // as a drag of the heading's edge does
        EXPECT_EQ(list.WidthActual(1), c.expected) << "dragged to " << c.asked;
    }
    // 28 is below column 1's minimum of 30, which shows that the limit is not applied to the whole
    // header.
    list.setWidthActual(0, 28);
    EXPECT_EQ(list.WidthActual(0), 28) << "other columns keep no minimum of their own";
}

TEST(ListboxRows, ExpandableRowsAddAndDropChildren)
{
    Listbox list;
    list.setAllowExpandableRows(true);
    list.AddFolder(QStringLiteral("folder"));
    list.AddRow(QStringLiteral("after"));
    // Expanding raises the signal, and rows added inside the handler land under the expanded row
    // with one more level of indent. Outside it, AddRow appends at the end.
    QObject::connect(&list, &Listbox::ExpandRow, &list, [&list](int) {
        list.AddRow(QStringLiteral("child 1"));
        list.AddRow(QStringLiteral("child 2"));
    });
    list.setExpanded(0, true);
    EXPECT_EQ(joined(list, 0), QStringLiteral("folder,child 1,child 2,after"));
    EXPECT_EQ(list.RowIndent(1), 1);
    // Collapsing removes the child rows instead of hiding them, so expanding again relies on the
    // handler to add them.
    list.setExpanded(0, false);
    EXPECT_EQ(joined(list, 0), QStringLiteral("folder,after"));
}
} // namespace
