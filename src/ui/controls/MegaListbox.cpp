/*
 * Adds application behaviour to Listbox: text lookup, cell tracking, option menus, drag feedback
 * and export. The event methods update the list's state and then call an overridable on... method
 * or emit a signal; an on... method with a result asks a function in handlers. Rows and columns
 * are read through the list model, while rules such as click timing, tab order and geometry are
 * worked out by helper types. Handlers can delete the list, so several methods hold a QPointer and
 * test it before they touch members again.
 */
#include "MegaListbox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSet>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>

#include "MegaListPopup.h"
#include "core/ui/GeneralAppMethods.h"
#include "core/ui/HelpTags.h"
#include "platform/RuntimeException.h"
#include "platform/TextCompare.h"
#include "platform/UnhandledException.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"
#include "ui/controls/logic/ListColors.h"
#include "ui/controls/logic/ListExport.h"
#include "ui/controls/logic/ListGeometry.h"

namespace
{
// One source shared by every list box, and empty until setDarkModeSource is called. Living inside
// the function, it exists before its first use whatever the start-up order.
std::function<bool()> &darkModeSource()
{
    static std::function<bool()> source;
    return source;
}

std::function<qint64()> &tickSource()
{
    static std::function<qint64()> source;
    return source;
}
} // namespace

MegaListbox::MegaListbox(QWidget *parent) : Listbox(parent)
{
    setupDefaults();
}

MegaListbox::~MegaListbox() = default;

// Runs from the constructor, so code that makes a list can still replace these colours and
// showMessage afterwards.
void MegaListbox::setupDefaults()
{
    EvenColor = ListColors::rgb(0xF1F4F7);
    OddColor = ListColors::rgb(0xFAFAFA);
    SelectionGradientStart = ListColors::rgb(0x5D94D6);
    SelectionGradientEnd = ListColors::rgb(0x1956AD);
    SelectionGradientTop = ListColors::rgb(0x4580C8);
    selectionGradientTopDisabled = ListColors::rgb(0x91A0C0);
    selectionGradientStartDisabled = ListColors::rgb(0xA1B0CF);
    selectionGradientEndDisabled = ListColors::rgb(0x7185AB);
    showMessage = [this](const QString &text) { QMessageBox::warning(this, QString(), text); };
    MenuDispatcher::bind(this, QStringLiteral("EditSelectAll"), [this] { return EditSelectAllAction(); });
}

void MegaListbox::setDarkModeSource(std::function<bool()> source)
{
    darkModeSource() = std::move(source);
}

bool MegaListbox::isDarkMode()
{
    // An installed source is asked at every call, so its answer may change during the run, unlike
    // the stored answer below.
    if (darkModeSource())
        return darkModeSource()();
    // Asked once per run, as the application does.
    static const bool dark = [] {
        // Dark means that the window background is darker than its text: a background lightness of
        // 40 with text at 220 gives true, 240 with 20 gives false.
        const QPalette palette = QApplication::palette();
        return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    }();
    return dark;
}

void MegaListbox::setTickSource(std::function<qint64()> source)
{
    tickSource() = std::move(source);
}

// Counts time in sixtieths of a second from the first call that reaches the clock. The division
// drops the remainder: 500 ms gives 30 ticks and 510 ms also gives 30. Only differences between
// two results mean anything.
qint64 MegaListbox::Ticks()
{
    if (tickSource())
        return tickSource()();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed() * 60 / 1000;
}

// Own events: defaults -------------------------------------------------------

bool MegaListbox::onCellClick(int row, int column, int x, int y)
{
    // An unset handler answers false, the same as a handler that declines the event. The other
    // bool methods in this section follow the same pattern.
    return handlers.CellClick && handlers.CellClick(row, column, x, y);
}

bool MegaListbox::onCellDoubleClick(int row, int column)
{
    return handlers.CellDoubleClick && handlers.CellDoubleClick(row, column);
}

bool MegaListbox::onCellTextPaint(ListGraphics &g, int row, int column, int x, int y)
{
    return handlers.CellTextPaint && handlers.CellTextPaint(g, row, column, x, y);
}

bool MegaListbox::onCellBackgroundPaint(ListGraphics &g, int row, int column)
{
    return handlers.CellBackgroundPaint && handlers.CellBackgroundPaint(g, row, column);
}

void MegaListbox::onPreBackGroundPaint(ListGraphics &g, int row, int column)
{
    Q_EMIT PreBackGroundPaint(g, row, column);
}

bool MegaListbox::onLastSelectedRow(int row)
{
    return handlers.LastSelectedRow && handlers.LastSelectedRow(row);
}

void MegaListbox::onSelectionChanged(int row)
{
    Q_EMIT SelectionChanged(row);
}

void MegaListbox::onChange()
{
    Q_EMIT Change();
}

void MegaListbox::onOpen()
{
    Q_EMIT Open();
}

void MegaListbox::onClose()
{
    Q_EMIT Close();
}

bool MegaListbox::onMouseDown(int x, int y)
{
    return handlers.MouseDown && handlers.MouseDown(x, y);
}

void MegaListbox::onMouseUp(int x, int y)
{
    Q_EMIT MouseUp(x, y);
}

void MegaListbox::onDoubleClick(int row)
{
    Q_EMIT DoubleClick(row);
}

bool MegaListbox::onShowMenuHere(int row, int column, int x, int y)
{
    return handlers.ShowMenuHere && handlers.ShowMenuHere(row, column, x, y);
}

QString MegaListbox::onGetButtonCaption(int row)
{
    // Without a handler the caption is a null string, which also counts as empty.
    return handlers.GetButtonCaption ? handlers.GetButtonCaption(row) : QString();
}

bool MegaListbox::onKeyDown(const QString &key)
{
    return handlers.KeyDown && handlers.KeyDown(key);
}

bool MegaListbox::onDeleteKey()
{
    return handlers.DeleteKey && handlers.DeleteKey();
}

bool MegaListbox::onCellKeyDown(int row, int column, const QString &key)
{
    return handlers.CellKeyDown && handlers.CellKeyDown(row, column, key);
}

bool MegaListbox::onSortColumn(int column)
{
    return handlers.SortColumn && handlers.SortColumn(column);
}

bool MegaListbox::onMouseWheel(int x, int y, int deltaX, int deltaY)
{
    return handlers.MouseWheel && handlers.MouseWheel(x, y, deltaX, deltaY);
}

bool MegaListbox::onPreventHighlightOnDragOver(int row, DragItem &item)
{
    return handlers.PreventHighlightOnDragOver && handlers.PreventHighlightOnDragOver(row, item);
}

bool MegaListbox::onAddRowToXML(int row, QDomElement &parent, QDomDocument &document, QVariant &extra)
{
    return handlers.AddRowToXML && handlers.AddRowToXML(row, parent, document, extra);
}

// Opening, closing, selection ------------------------------------------------

void MegaListbox::eventOpen()
{
    // State left from an earlier opening is cleared before onOpen, so a handler that selects rows
    // or reads the scale factor works with fresh values.
    m_click = {};
    m_selection.reset();
    retinaScaleFactor = GeneralAppMethods::ScalingFactor(window());
    m_isRetina = retinaScaleFactor > 1.0F;
    m_draggingColumn = -1;
    onOpen();
}

void MegaListbox::eventClose()
{
    onClose();
}

// Hands the change to m_selection, which sees the list only through these hooks. They read
// ListIndex and SelCount when called rather than now, so a selection altered by a handler is seen
// on the next read.
void MegaListbox::eventChange()
{
    ListSelectionEvents::Hooks hooks;
    hooks.listIndex = [this] { return ListIndex(); };
    hooks.selCount = [this] { return SelCount(); };
    hooks.lastSelectedRow = [this](int row) { return onLastSelectedRow(row); };
    hooks.selectionChanged = [this](int row) { onSelectionChanged(row); };
    hooks.change = [this] { onChange(); };
    if (!m_selection.handle(hooks)) {
        // A handler that selects again on every Change would never end; the
        // list stops answering it, and the fault goes to the crash reporter.
        UnhandledException::post(std::make_exception_ptr(RuntimeException(
            QStringLiteral("MegaListbox %1: the selection still changed after %2 Change events in a row")
                .arg(objectName())
                .arg(ListSelectionEvents::kMaxRounds))));
    }
}

// Rows -------------------------------------------------------------------------

void MegaListbox::AddRow(const QString &first, const QString &second, const QStringList &further)
{
    // Packs the texts into one row, with the first two in columns 0 and 1 and the others from
    // column 2 on, then adds it through AddRows as a batch of one.
    QList<QString> cells;
    cells.reserve(2 + further.size());
    cells.append(first);
    cells.append(second);
    cells.append(further);
    QList<QList<QString>> rows;
    rows.append(std::move(cells));
    AddRows(std::move(rows));
}

void MegaListbox::AddArray(const QStringList &texts, bool unique)
{
    QList<QList<QString>> rows;
    rows.reserve(texts.size());
    if (!unique) {
        for (const QString &text : texts)
            rows.append(QList<QString> {text});
        AddRows(std::move(rows));
        return;
    }
    // This index covers only the rows already in the list, since the new ones go in after the
    // loop. The added set therefore catches repeats inside texts: passing "B" twice to a list
    // without "B" adds one row.
    const ListSearchIndex &present = textIndex(0);
    QSet<QString> added;
    for (const QString &text : texts) {
        // The folded key makes two texts that TextCompare folds alike count as one.
        const QString key = TextCompare::foldKey(text);
        if (present.contains(text) || added.contains(key))
            continue;
        added.insert(key);
        rows.append(QList<QString> {text});
    }
    AddRows(std::move(rows));
}

void MegaListbox::RemoveSingleRow(int row)
{
    // A row outside the list (-1 when nothing is selected) changes nothing.
    if (row < 0 || row >= ListCount())
        return;
    // Counted before the removal, which can itself alter the selection. With none or several rows
    // selected, no new row is chosen afterwards.
    const int selected = SelCount();
    RemoveRow(row);
    if (selected != 1)
        return;
    const int n = ListCount();
    // The last row was removed, so the row above takes the selection. Removing row 4 of five
    // leaves n = 4, and 4 > 3 selects row 3. Removing the sole row selects -1, which is nothing.
    if (row > n - 1) {
        setListIndex(row - 1);
        return;
    }
    // The row below has moved up into this number. Clearing the index first makes the next call a
    // change even when the index already equals row.
    setListIndex(-1);
    setListIndex(row);
}

void MegaListbox::RemoveSelectedRows()
{
    // Works on a copy of the ranges from the last to the first, so a removal doesn't shift the
    // rows still to go. With ranges 1-2 and 5-5, row 5 goes first, then two rows from row 1 (2 - 1
    // + 1).
    const auto ranges = SelectedRanges();
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it)
        listModel()->removeRowsAt(it->first, it->second - it->first + 1);
}

void MegaListbox::doEditCell(int row, int column)
{
    EditCell(row, column);
    // ActiveCell is null when no editor was opened. The length is meant to exceed the text, as
    // setSelection stops at its end; a text beyond 10000 characters would be selected only in
    // part.
    if (QLineEdit *editor = ActiveCell())
        editor->setSelection(0, 10000);
}

// Each call syncs the column's index with the model's stamp and row count before returning it, so
// callers don't have to refresh it after rows change.
const ListSearchIndex &MegaListbox::textIndex(int column) const
{
    ListSearchIndex &index = m_textIndexes[column];
    const ListboxRows &rows = listModel()->rows();
    index.sync(rows.stamp(), rows.count(), [&rows, column](qsizetype row) { return rows.text(row, column); });
    return index;
}

// Works as textIndex does, but on tags turned into strings, so a number tag 7 is looked up as "7".
const ListSearchIndex &MegaListbox::tagIndex(int column) const
{
    ListSearchIndex &index = m_tagIndexes[column];
    const ListboxRows &rows = listModel()->rows();
    index.sync(rows.stamp(), rows.count(), [&rows, column](qsizetype row) { return rows.tag(row, column).toString(); });
    return index;
}

int MegaListbox::IndexOf(const QString &text, int column, int firstRow) const
{
    // A negative firstRow counts as row 0. The index returns a wider integer, narrowed here to the
    // int used for rows.
    return int(textIndex(column).find(text, std::max(0, firstRow)));
}

// Finds the first row whose text contains the given text. It reads the rows one by one instead of
// using the index, so a miss costs a pass over the whole list.
int MegaListbox::IndexOfInstr(const QString &text, int column, int firstRow) const
{
    for (int row = std::max(0, firstRow); row < ListCount(); ++row) {
        if (TextCompare::find(listModel()->rows().text(row, column), text) >= 0)
            return row;
    }
    return -1;
}

int MegaListbox::getRowByText(const QString &text, int column) const
{
    return IndexOf(text, column, 0);
}

int MegaListbox::getRowByTag(const QString &text, int column) const
{
    return int(tagIndex(column).find(text, 0));
}

// With repeated headings the leftmost column wins; an unknown heading gives -1.
int MegaListbox::GetColumnFromHeader(const QString &heading) const
{
    for (int column = 0; column < ColumnCount(); ++column) {
        if (TextCompare::equals(HeaderAt(column), heading))
            return column;
    }
    return -1;
}

bool MegaListbox::HasACheckedRow(int column) const
{
    for (int row = 0; row < ListCount(); ++row) {
        if (CellCheck(row, column))
            return true;
    }
    return false;
}

int MegaListbox::GetNumberOfCheckedRows(int column) const
{
    int count = 0;
    for (int row = 0; row < ListCount(); ++row)
        count += CellCheck(row, column) ? 1 : 0;
    return count;
}

void MegaListbox::DeselectAllCheckedItems(int column)
{
    for (int row = ListCount() - 1; row >= 0; --row)
        setCellCheck(row, column, false);
}

QStringList MegaListbox::GetCheckedRowsAsText(int column) const
{
    QStringList texts;
    for (int row = 0; row < ListCount(); ++row) {
        // The check state comes from column 0, whatever column the texts are taken from. Only the
        // Checked state counts, so a box in another state is left out.
        if (CellCheckBoxStateAt(row, 0) == ListboxRows::Checked)
            texts.append(Cell(row, column));
    }
    return texts;
}

// Appends to texts without clearing it, from the bottom row up: selected ranges 1-2 and 5-5 give
// the cells of rows 5, 2, 1. A caller can thus use the order for work that removes rows.
void MegaListbox::GetSelectedRows(int column, QStringList &texts) const
{
    const auto ranges = SelectedRanges();
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        for (int row = it->second; row >= it->first; --row)
            texts.append(Cell(row, column));
    }
}

QStringList MegaListbox::GetColumnAsArray(int column) const
{
    QStringList texts;
    texts.reserve(ListCount());
    for (int row = 0; row < ListCount(); ++row)
        texts.append(Cell(row, column));
    return texts;
}

QVariantList MegaListbox::GetColumnTagsAsArray(int column) const
{
    QVariantList tags;
    tags.reserve(ListCount());
    for (int row = 0; row < ListCount(); ++row)
        tags.append(CellTag(row, column));
    return tags;
}

QHash<QString, QString> MegaListbox::GetColumnsAsDictionary(int keyColumn, int valueColumn) const
{
    QHash<QString, QString> dictionary;
    // A key found in several rows keeps the value of the lowest one, because insert replaces the
    // earlier entry.
    for (int row = 0; row < ListCount(); ++row)
        dictionary.insert(Cell(row, keyColumn), Cell(row, valueColumn));
    return dictionary;
}

// Geometry -------------------------------------------------------------------

int MegaListbox::GetRowHeight() const
{
    // A default height of -1 stands for no fixed height, and the row height in use is taken
    // instead.
    return DefaultRowHeight() != -1 ? DefaultRowHeight() : RowHeight();
}

int MegaListbox::GetRowFromY(int y) const
{
    // A list without a header passes 0, so that its first row starts at the top edge.
    return ListGeometry::rowFromY(y, HasHeader() ? HeaderHeight() : 0, GetRowHeight(), ScrollPosition());
}

int MegaListbox::ColumnLeft(int column) const
{
    QList<int> widths;
    for (int c = 0; c < ColumnCount(); ++c)
        widths.append(WidthActual(c));
    return ListGeometry::columnLeft(widths, column);
}

int MegaListbox::GetActualColumnWidths() const
{
    int total = 0;
    for (int column = 0; column < ColumnCount(); ++column)
        total += WidthActual(column);
    return total;
}

bool MegaListbox::HorizontalScrollBarVisible() const
{
    if (!HasHorizontalScrollbar())
        return false;
    const int last = ColumnCount() - 1;
    // Compares the right edge of the last column with the list's width: a last column that starts
    // at 250 and is 80 wide ends at 330, which needs scrolling in a list 300 wide.
    return width() < ColumnLeft(last) + WidthActual(last);
}

// Widths are stored under the heading rather than the position, so they still fit after columns
// are moved. Columns with the same heading share one entry, and the rightmost visible one sets it.
void MegaListbox::ColumnWidthsSave()
{
    if (!m_savedColumnWidths)
        m_savedColumnWidths.emplace();
    for (int column = 0; column < ColumnCount(); ++column) {
        // A column of width 0 is skipped, so it keeps the width saved while it was still showing.
        if (WidthActual(column) > 0)
            m_savedColumnWidths->insert(HeaderAt(column), WidthActual(column));
    }
}

void MegaListbox::ColumnWidthsApply(int defaultWidth)
{
    // Without an earlier ColumnWidthsSave the current widths stay as they are, and defaultWidth
    // isn't used.
    if (!m_savedColumnWidths)
        return;
    QStringList widths;
    for (int column = 0; column < ColumnCount(); ++column) {
        // A heading that was never saved gets defaultWidth. Each width is set on its column and
        // also goes into the width list, such as "120,80", so the two agree.
        const int width = m_savedColumnWidths->value(HeaderAt(column), defaultWidth);
        setWidthActual(column, width);
        widths.append(QString::number(width));
    }
    setColumnWidths(widths.join(u','));
}

// Pointer and keyboard ---------------------------------------------------------

int MegaListbox::DoubleClickTime() const
{
    // The result is in the unit of Ticks, because eventCellClick passes both to the same click
    // rule.
    return ListCellRules::doubleClickTicks(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void MegaListbox::eventMouseEnter()
{
    m_curRow = -1;
    m_curCol = -1;
}

void MegaListbox::eventMouseExit()
{
    m_curRow = -1;
    m_curCol = -1;
    Q_EMIT CellMouseOut();
    HelpTags::HideTag();
    QToolTip::hideText();
}

// Ends the stay in the entered cell. The flag is cleared before the signal, so each CellMouseEnter
// gets at most one CellMouseExit, even if a handler leads back here.
void MegaListbox::leaveCell()
{
    if (!m_wasInColumn)
        return;
    m_wasInColumn = false;
    if (ShowHelpTag) {
        HelpTags::HideTag();
        QToolTip::hideText();
    }
    Q_EMIT CellMouseExit(m_enteredRow, m_enteredColumn);
}

// Tracks which cell the pointer is in. Each early return for a place without a cell first calls
// leaveCell, so the cell entered earlier still gets its exit signal.
void MegaListbox::eventMouseMove(int x, int y)
{
    const QPointer<MegaListbox> guard(this);
    Q_EMIT MouseMove(x, y);
    // A MouseMove handler may delete the list, and the lines below use its members.
    if (!guard)
        return;
    m_curRow = RowFromXY(x, y);
    m_curCol = ColumnFromXY(x, y);
    m_mouseInScrollBar = false;
    // The scroll bar is taken as a band 16 pixels wide: in a list 200 wide it begins at x = 184.
    const bool inVerticalBand = HasVerticalScrollbar() && x >= width() - 16;
    if (inVerticalBand || (HasHorizontalScrollbar() && y >= height() - 16)) {
        m_mouseInScrollBar = true;
        leaveCell();
        return;
    }
    if (m_curRow >= 0 && m_curCol >= 0)
        Q_EMIT CellMouseOver(m_curRow, m_curCol);
    const int row = RowFromXY(x, y);
    if ((HasHeader() && y < HeaderHeight()) || row > ListCount() - 1) {
        leaveCell();
        return;
    }
    int left = 0;
    int column = -1;
    // Finds the column under the pointer in scrolled coordinates. With widths 50 and 80 and a
    // scroll of 20, x = 40 becomes 60, which is past 50 but below 130, so column 1 is chosen with
    // left = 50. To the right of the last column the result stays -1.
    for (int c = 0; c < ColumnCount(); ++c) {
        if (x + ScrollPositionX() < left + WidthActual(c)) {
            column = c;
            break;
        }
        left += WidthActual(c);
    }
    if (column < 0) {
        leaveCell();
        return;
    }
    Q_EMIT CellMouseOver(m_curRow, m_curCol);
    if (row < 0) {
        leaveCell();
        return;
    }
    if (ShowHelpTag)
        showHelpTag(row, column, left);
    // Enter is sent only when the cell differs from the last one, not at each move inside it.
    // leaveCell comes first because it reports m_enteredRow and m_enteredColumn, which are
    // overwritten next.
    if (!m_wasInColumn || row != m_enteredRow || column != m_enteredColumn) {
        leaveCell();
        m_wasInColumn = true;
        m_enteredRow = row;
        m_enteredColumn = column;
        Q_EMIT CellMouseEnter(row, column);
    }
    m_curRow = row;
    m_curCol = column;
}

void MegaListbox::showHelpTag(int row, int column, int left)
{
    const QString text = Cell(row, column);
    const int measured = int(QFontMetricsF(font()).horizontalAdvance(text));
    // Only a text wider than its column gets a tag; for a text that fits, the tag of an earlier
    // cell is hidden.
    if (WidthActual(column) < measured) {
        const int h = GetRowHeight();
        // The tag goes one row height below where a header of one row would put the cell's bottom
        // edge or near it: row 7 with the scroll position at 5 and rows 20 high gives y = (7 - 5 +
        // 2) * 20 = 80.
        const QPoint at(left, (row - ScrollPosition() + 2) * h);
        const QPoint global = mapToGlobal(at);
        HelpTags::ShowTag(global.x(), global.y(), text);
        QToolTip::showText(global, text, this);
    } else {
        HelpTags::HideTag();
        QToolTip::hideText();
    }
}

// Tries the option menu first, then a double click, then a plain click. A true result means the
// click was dealt with here or by a handler.
bool MegaListbox::eventCellClick(int row, int column, int x, int y)
{
    // A ShowMenuHere handler that returns true takes the place of the built-in menu, and the click
    // goes on to the code below.
    if (hasOptions(column) && !onShowMenuHere(row, column, x, y)) {
        // The cell's own type decides; the column's type counts only where the cell is left at the
        // default.
        const bool editable = CellType(row, column) == ListboxModel::TypeEditable ||
            (CellType(row, column) == ListboxModel::TypeDefault && ColumnType(column) == ListboxModel::TypeEditable);
        if (ListCellRules::optionMenuOpens(editable, OnlyAllowMenuFromArrows, x, WidthActual(column))) {
            // The menu runs its own event loop, so it opens once this press
            // is over and from outside the list: a window may close the list
            // meanwhile.
            QTimer::singleShot(0, qApp, [guard = QPointer<MegaListbox>(this), row, column] {
                if (guard)
                    guard->DisplayOptionsMenu(row, column);
            });
            return true;
        }
    }
    if (UseDoubleClick) {
        // m_click carries the previous click between calls, so a second one on a cell can be
        // recognised by its tick, row and column.
        if (ListCellRules::click(m_click, Ticks(), row, column, DoubleClickTime()))
            return onCellDoubleClick(row, column);
        return onCellClick(row, column, x, y);
    }
    m_click = {Ticks(), row, column};
    return onCellClick(row, column, x, y);
}

void MegaListbox::eventCellAction(int row, int column)
{
    if (!preventCellAction)
        Q_EMIT CellAction(row, column);
}

bool MegaListbox::eventMouseDown(int x, int y)
{
    // Marks a press that began in this list. eventDragOver reads the mark to tell the list's own
    // drag from a foreign one, and eventMouseUp clears it.
    m_draggingFromSelf = true;
    // A press on a button is only remembered here and kept from the MouseDown handler; the action
    // follows in eventMouseUp.
    if (!m_buttons.isEmpty() && InButton(x, y)) {
        LastClickX = x;
        LastClickY = y;
        return true;
    }
    return onMouseDown(x, y);
}

void MegaListbox::eventMouseUp(int x, int y)
{
    m_draggingFromSelf = false;
    const int row = GetRowFromY(y);
    // The release must lie at most 5 pixels from the remembered press in each direction: from
    // (100, 40), a release at (105, 44) counts and one at (106, 44) doesn't. Below the last row
    // nothing is triggered.
    if (row >= 0 && row < ListCount() && std::abs(x - LastClickX) < 6 && std::abs(y - LastClickY) < 6) {
        if (const cListButtonPtr button = InButton(x, y)) {
            const QPointer<MegaListbox> guard(this);
            // The handler may delete the list, so the guard is tested before onMouseUp.
            Q_EMIT ListButtonAction(button, row);
            if (!guard)
                return;
        }
    }
    onMouseUp(x, y);
}

void MegaListbox::eventDoubleClick()
{
    const int row = ListIndex();
    if (AllowExpandableRows() && !PreventExpandingOnDBClick && row >= 0)
        setExpanded(row, !Expanded(row));
    // The index is read again because expanding or collapsing a row can change it. A double click
    // with nothing selected is passed on as -1.
    onDoubleClick(ListIndex());
}

void MegaListbox::CallDoubleClick()
{
    if (ListIndex() >= 0)
        onDoubleClick(ListIndex());
}

// Offers the key in a fixed order: row expansion, the delete handler, tabbing, the general KeyDown
// handler, then type selection. The first taker ends the chain, so a KeyDown handler never sees a
// key taken before it.
bool MegaListbox::eventKeyDown(const QString &key)
{
    // An empty key becomes the character with code 0, which matches none of the codes tested
    // below.
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    if (AllowExpandableRows() && ListIndex() >= 0 && (c.unicode() == 28 || c.unicode() == 29)) {
        // Code 29 expands the selected row and 28 collapses it; both are used up even if the row
        // is already in that state.
        setExpanded(ListIndex(), c.unicode() == 29);
        return true;
    }
    if (c.unicode() == 8 && onDeleteKey())
        return true;
    // Row -1 starts the search ahead of the first row, as no cell is being edited. If no editable
    // cell is found, the tab goes on to the KeyDown handler.
    if (c.unicode() == 9 && EnableTabColumns && DoTabKey(-1, 0))
        return true;
    if (onKeyDown(key))
        return true;
    if (!EnableTypeSelection)
        return false;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    // True while Alt, Control or Meta is down, which lets the type-ahead tell a shortcut from
    // typed text. Shift isn't included, since capitals need it.
    const bool held = modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    const ListboxRows &rows = listModel()->rows();
    const int column = TypeSelectColumn;
    const ListTypeAhead::Result result = m_typeAhead.key(
        key, held, Ticks(), ListIndex(), ListCount(), [&rows, column](int row) { return rows.text(row, column); });
    // A negative result leaves the selection as it is; 0 is a valid row.
    if (result.select >= 0)
        setListIndex(result.select);
    if (result.beep)
        QApplication::beep();
    return result.taken;
}

bool MegaListbox::eventCellKeyDown(int row, int column, const QString &key)
{
    if (onCellKeyDown(row, column, key))
        return false;
    if (EnableTabColumns && key == u"\t")
        return DoTabKey(row, column);
    return false;
}

// Moves editing to the next editable cell, or to the previous one while Shift is down. Returns
// false when there is none, so the caller can treat the key as not handled.
bool MegaListbox::DoTabKey(int row, int column)
{
    const bool backward = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    const auto editable = [this](int r, int c) {
        // Either type is enough here: a cell in an editable column is a stop even if its own type
        // says otherwise.
        return CellType(r, c) == ListboxModel::TypeEditable || ColumnType(c) == ListboxModel::TypeEditable;
    };
    const auto next = ListCellRules::tabWalk(ListCount(), ColumnCount(), row, column, backward, editable);
    if (!next) {
        // The walk has run out of cells, so the open edit is ended before the selection is
        // cleared.
        EndEdit(true);
        setListIndex(-1);
        return false;
    }
    EditCell(next->row, next->column);
    if (QLineEdit *editor = ActiveCell())
        editor->setSelection(0, 1000000);
    return true;
}

bool MegaListbox::EditSelectAllAction()
{
    if (RowSelectionType() == 0)
        return false;
    // NoChange is set only around the bulk selection, and onChange is then called once by hand. A
    // return added between the two calls would leave the flag set.
    setNoChange(true);
    selectAllRows();
    setNoChange(false);
    onChange();
    return true;
}

void MegaListbox::eventEnableMenuItems()
{
    // findItem can come back empty when the menu has no such item. The item is also enabled during
    // a cell edit, where it can serve the editor's text.
    if (MenuItem *item = MenuDispatcher::findItem(QStringLiteral("EditSelectAll")))
        item->setEnabled(RowSelectionType() == 1 || ActiveCell() != nullptr);
    Q_EMIT EnableMenuItems();
}

void MegaListbox::eventGotFocus()
{
    HasFocus = true;
    Q_EMIT GotFocus();
}

void MegaListbox::eventLostFocus()
{
    HasFocus = false;
    Q_EMIT LostFocus();
}

void MegaListbox::eventCellLostFocus(int row, int column)
{
    Q_EMIT CellLostFocus(row, column);
}

bool MegaListbox::eventSortColumn(int column)
{
    // Returns true before the SortColumn handler is asked, so a list with disabled headers doesn't
    // run it.
    if (disableHeaders)
        return true;
    return onSortColumn(column);
}

bool MegaListbox::eventMouseWheel(int x, int y, int deltaX, int deltaY)
{
    return onMouseWheel(x, y, deltaX, deltaY);
}

bool MegaListbox::CursorOverText(int x, int y) const
{
    const int row = RowFromXY(x, y);
    const int column = ColumnFromXY(x, y);
    if (row < 0 || column < 0)
        return false;
    // Allows 10 pixels beyond the text, and 20 more for a check box: a text 80 wide with no offset
    // reaches to 90, or to 110 in a check box column.
    int limit = int(QFontMetricsF(font()).horizontalAdvance(Cell(row, column))) + ColumnAlignmentOffset(column) + 10;
    if (ColumnType(column) == ListboxModel::TypeCheckBox)
        limit += 20;
    return x <= limit;
}

// Sets the check boxes of one column; the row selection isn't touched.
void MegaListbox::SelectAll(int column, bool value)
{
    for (int row = 0; row < ListCount(); ++row)
        setCellCheck(row, column, value);
}

// Besides answering, it stores the result in m_mouseInScrollBar. Unlike the test in
// eventMouseMove, it also rejects points beyond the right or bottom edge.
bool MegaListbox::IsMouseInScrollbar(int x, int y)
{
    m_mouseInScrollBar = false;
    if ((HasVerticalScrollbar() && width() - 16 <= x && x < width()) ||
        (HasHorizontalScrollbar() && height() - 16 <= y && y < height())) {
        m_mouseInScrollBar = true;
        return true;
    }
    return false;
}

// Drag and drop, column moving -----------------------------------------------

bool MegaListbox::eventDragOver(int, int y, DragItem &item, Qt::DropAction)
{
    if (!EnableDragFeedback)
        return false;
    const int h = GetRowHeight();
    int row = GetRowFromY(y);
    // Over the header or below the last row there is no target, so all three values become -1 and
    // a drop there reports row -1.
    if (row < 0 || row > ListCount() - 1) {
        droppedOnRow = -1;
        dragOverRow = -1;
        row = -1;
    }
    if (onPreventHighlightOnDragOver(row, item)) {
        droppedOnRow = -1;
        InvalidateCell(row, -1);
        // The row highlighted before must be redrawn while dragOverRow still holds its number.
        InvalidateCell(dragOverRow, -1);
        dragOverRow = -1;
        // The result is false only for a drag that began in this list while row reordering is
        // allowed; otherwise it is true.
        return !(AllowRowReordering() && m_draggingFromSelf);
    }
    droppedOnRow = row;
    // Redraws the old row to remove its highlight, and only when the pointer has moved to another
    // row.
    if (row != dragOverRow)
        InvalidateCell(dragOverRow, -1);
    // Gives the number of rows to scroll when the pointer is near an edge, and 0 elsewhere.
    const int scroll = ListGeometry::dragScrollRows(y, height(), h, HeaderHeight());
    if (scroll != 0)
        setScrollPosition(ScrollPosition() + scroll);
    Q_EMIT DraggingOverRow(row);
    InvalidateCell(row, -1);
    dragOverRow = row;
    return false;
}

void MegaListbox::eventDragExit()
{
    // The number is saved and the field cleared before the redraw, so the row is painted without
    // its highlight.
    const int was = dragOverRow;
    dragOverRow = -1;
    Refresh();
    InvalidateCell(was, -1);
}

void MegaListbox::eventDropObject(DragItem &item)
{
    const QPointer<MegaListbox> guard(this);
    // One drop can carry several items, and each is reported with the same row. droppedOnRow, set
    // by eventDragOver, is therefore reset only after the last item. Any of these handlers may
    // delete the list.
    do {
        Q_EMIT DroppedOnRow(droppedOnRow, item);
        if (!guard)
            return;
    } while (item.NextItem());
    droppedOnRow = -1;
    dragOverRow = -1;
    Invalidate();
}

void MegaListbox::setDraggingColumn(int column)
{
    m_draggingColumn = column;
    InvalidateCell(-1, column);
    Refresh();
}

// Exchanges two columns with everything tied to their positions: contents, widths, the column
// being dragged and the sort mark. Widths and sort direction are read first, since the steps below
// overwrite them.
void MegaListbox::SwapColumn(int a, int b)
{
    if (a == b)
        return;
    const int widthA = WidthActual(a);
    const int widthB = WidthActual(b);
    const int sorted = HeadingIndex();
    const int direction = sorted >= 0 ? ColumnSortDirection(sorted) : 1;
    setWidthActual(a, widthB);
    setWidthActual(b, widthA);
    if (m_draggingColumn == a)
        m_draggingColumn = b;
    else if (m_draggingColumn == b)
        m_draggingColumn = a;
    listModel()->swapColumns(a, b);
    if (sorted == a || sorted == b) {
        // The sort mark follows its column: swapping 1 and 3 with column 1 sorted moves the mark
        // to 3 in the same direction. When nothing is sorted the index is negative and matches
        // neither column.
        const int to = sorted == a ? b : a;
        setSortedColumn(to);
        setColumnSortDirection(to, direction);
        header()->setSortIndicator(to, direction < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

int MegaListbox::isWithinColumn(int x, int, bool leftHalf) const
{
    QList<int> widths;
    for (int c = 0; c < ColumnCount(); ++c)
        widths.append(WidthActual(c));
    return ListGeometry::withinColumn(widths, x, leftHalf);
}

QPixmap MegaListbox::GetColumnAsPicture(int column, int) const
{
    // The column as the list shows it, heading included, taken from the list
    // itself rather than from the screen, at the screen's resolution.
    if (column < 0 || column >= ColumnCount())
        return {};
    // The position within the viewport is shifted by the viewport's own offset, because grab works
    // in the coordinates of the whole list. Starting at y = 0 takes in the heading.
    const QRect area(viewport()->x() + columnViewportPosition(column), 0, WidthActual(column), height());
    // grab isn't a const method, so the cast is needed to call it from here.
    return const_cast<MegaListbox *>(this)->grab(area);
}

// Export and clipboard ---------------------------------------------------------

std::optional<QDomDocument> MegaListbox::AsXML()
{
    QStringList headings;
    for (int column = 0; column < ColumnCount(); ++column)
        headings.append(HeaderAt(column));
    const ListboxRows &rows = listModel()->rows();
    QString error;
    auto document = ListExport::asXML(
        headings, ListCount(), [&rows](int row, int column) { return rows.text(row, column); },
        [this](int row, QDomElement &parent, QDomDocument &doc, QVariant &extra) {
            return onAddRowToXML(row, parent, doc, extra);
        },
        &error);
    // A failed export shows its error through showMessage, if one is set, and the caller still
    // receives an empty optional to test.
    if (!document && showMessage)
        showMessage(error);
    return document;
}

QString MegaListbox::AsCSV() const
{
    QStringList headings;
    for (int column = 0; column < ColumnCount(); ++column)
        headings.append(HeaderAt(column));
    const ListboxRows &rows = listModel()->rows();
    return ListExport::asCSV(headings, ListCount(),
        ListExport::RowCells([&rows](int row) -> const QList<QString> & { return rows.cells(row); }));
}

QString MegaListbox::AsTabDelimited() const
{
    QStringList headings;
    for (int column = 0; column < ColumnCount(); ++column)
        headings.append(HeaderAt(column));
    const ListboxRows &rows = listModel()->rows();
    return ListExport::asTabDelimited(
        headings, ListCount(), [&rows](int row, int column) { return rows.text(row, column); });
}

void MegaListbox::CopyColumnToClipboard(int column) const
{
    QGuiApplication::clipboard()->setText(ListExport::columnToClipboard(GetColumnAsArray(column)));
}

// Adds one new row for each clipboard line and leaves the existing rows as they are.
void MegaListbox::PastClipboardtoColumn(int column)
{
    const QStringList lines = ListExport::clipboardLines(QGuiApplication::clipboard()->text());
    if (column < 0 || column >= ColumnCount() || lines.isEmpty())
        return;
    QList<QList<QString>> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines) {
        // The cells before the target column stay empty: for column 2 a line becomes two empty
        // cells followed by the text.
        QList<QString> cells(column + 1);
        cells[column] = line;
        rows.append(std::move(cells));
    }
    AddRows(std::move(rows));
}

// Option popups ----------------------------------------------------------------

void MegaListbox::setColumnOptions(int column, const MegaListOptionsPtr &options)
{
    if (column < 0)
        return;
    // Fills the gap with empty entries: with one entry present, setting column 3 grows the list to
    // four. Passing null options takes the menu away from a column.
    while (m_popupOptions.size() <= column)
        m_popupOptions.append(nullptr);
    m_popupOptions[column] = options;
    InvalidateCell(-1, column);
}

MegaListOptionsPtr MegaListbox::ColumnOptions(int column) const
{
    // A column that is negative or past the stored entries has no options, so hasOptions can be
    // asked about any column.
    return column >= 0 && column < m_popupOptions.size() ? m_popupOptions[column] : nullptr;
}

bool MegaListbox::hasOptions(int column) const
{
    return ColumnOptions(column) != nullptr;
}

void MegaListbox::DisplayOptionsMenu(int row, int column)
{
    // This local pointer keeps the menu alive until Show returns, even if the list is deleted
    // while the menu is open.
    auto popup = std::make_shared<MegaListPopup>();
    ActivePopupMenu = popup;
    const QPointer<MegaListbox> guard(this);
    const int chosen = popup->Show(ColumnOptions(column));
    // The menu runs its own event loop: the list may be gone now.
    if (!guard || chosen < 0)
        return;
    // The options are fetched again because they may have been replaced or removed while the menu
    // was open; the index is then checked against the current ones.
    const MegaListOptionsPtr options = ColumnOptions(column);
    if (!options || chosen >= options->Options.size())
        return;
    const QString text = options->Options[chosen];
    setCell(row, column, text);
    InvalidateCell(row, column);
    // Sent last, so a handler that reads the cell finds the new text, and no member is used after
    // it.
    Q_EMIT CellOptionChange(row, column, text, chosen);
}
