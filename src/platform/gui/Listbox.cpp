/*
 * A list box built on QTreeView, with its rows in a ListboxModel. Row and cell methods check the
 * row and pass on to the model; selection, scrolling and editing go through the view. Qt's input
 * events become calls to event hooks, and a press, key or wheel hook that returns true keeps the
 * event from QTreeView. Mouse positions first pass through toList, which counts the heading in.
 * Row geometry needs rows of one height and a scroll value that counts rows. A folder's children
 * are plain rows with a larger indent, not tree nodes.
 */
#include "Listbox.h"

#include <algorithm>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include "ListboxDelegate.h"
#include "MenuDispatcher.h"

namespace
{
constexpr int kTextInset = 4;
constexpr int kIndentStep = 16;
constexpr int kCheckBoxRoom = 20;
// Between a row's picture and its text.
constexpr int kPictureGap = 4;

int pictureWidth(const QPixmap &picture)
{
    // Logical width, rounded up: a picture 33 pixels wide at a device pixel ratio of 2 measures
    // 16.5 and takes 17.
    return qCeil(picture.deviceIndependentSize().width());
}

// The selected rows as sorted, disjoint [first, last] ranges.
QList<QPair<int, int>> selectedRanges(const QItemSelectionModel *model)
{
    QList<QPair<int, int>> ranges;
    if (!model)
        return ranges;
    const QItemSelection selection = model->selection();
    ranges.reserve(selection.size());
    for (const QItemSelectionRange &r : selection)
        ranges.append({r.top(), r.bottom()});
    // Sorting by first row lets a single pass merge the ranges, since a range can then only touch
    // the last merged one.
    std::sort(ranges.begin(), ranges.end());
    QList<QPair<int, int>> merged;
    for (const auto &r : ranges) {
        // The + 1 also joins neighbours: [0, 2] and [3, 5] become [0, 5]. Overlapping ranges
        // collapse as well, so no row is counted twice.
        if (!merged.isEmpty() && r.first <= merged.last().second + 1)
            merged.last().second = std::max(merged.last().second, r.second);
        else
            merged.append(r);
    }
    return merged;
}
} // namespace

DragItem::DragItem(const QMimeData *data) : m_data(data)
{
    if (!data)
        return;
    if (data->hasFormat(Listbox::rowsMimeType())) {
        // JSON, so that damaged or foreign bytes parse to nothing instead of
        // asking for absurd allocations.
        const QJsonDocument rows = QJsonDocument::fromJson(data->data(Listbox::rowsMimeType()));
        for (const QJsonValue &row : rows.array()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells.append(cell.toString());
            m_rows.append(cells);
        }
    }
    // URLs are read only when no list rows were found, so an item holds rows or URLs but not both.
    if (m_rows.isEmpty() && data->hasUrls())
        m_urls = data->urls();
    // At least one item, so that plain text without rows or URLs can still be read through Text().
    // Three URLs give 3, plain text gives 1.
    m_count = std::max<int>(1, int(std::max(m_rows.size(), m_urls.size())));
}

bool DragItem::NextItem()
{
    // At the end the index stays where it is, so Text() goes on answering for the last item.
    if (m_index + 1 >= m_count)
        return false;
    ++m_index;
    return true;
}

QString DragItem::Text() const
{
    // Rows come first, then URLs, then the plain text. The text is fetched from the mime data at
    // this moment, so that data must still exist when this is called.
    if (m_index < m_rows.size())
        return m_rows[m_index].join(u'\t');
    if (m_index < m_urls.size())
        return m_urls[m_index].isLocalFile() ? m_urls[m_index].toLocalFile() : m_urls[m_index].toString();
    return m_data && m_data->hasText() ? m_data->text() : QString();
}

QUrl DragItem::url() const
{
    return m_index < m_urls.size() ? m_urls[m_index] : QUrl();
}

QString Listbox::rowsMimeType()
{
    // startDrag writes this format and DragItem reads it; both take the name from here so that
    // they cannot drift apart.
    return QStringLiteral("application/x-velmora-list-rows");
}

Listbox::Listbox(QWidget *parent)
    : QTreeView(parent), m_model(new ListboxModel(this)), m_delegate(new ListboxDelegate(this))
{
    setupView();
}

Listbox::~Listbox() = default;

void Listbox::setupView()
{
    // Has to come before the selectionModel() connection below, because setModel gives the view a
    // new selection model.
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling by item makes the vertical scroll value a row number. RowFromXY, InvalidateCell,
    // press and paintEvent all calculate with it in that sense.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setMouseTracking(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, &Listbox::headingClicked);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // The correction triggers this signal once more, but then with a width equal to the
        // minimum, so it ends there.
        if (width < MinWidthActual(column) && !header()->isSectionHidden(column))
            header()->resizeSection(column, MinWidthActual(column));
    });
    // Selection changes made in code, for example by setListIndex, arrive here just as clicks do.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { eventChange(); });
    connect(m_model, &ListboxModel::cellEdited, this, [this](int row, int column) { eventCellAction(row, column); });
    MenuDispatcher::setEnableMenuItems(this, [this] { eventEnableMenuItems(); });
}

// Rows and cells -------------------------------------------------------------

void Listbox::AddRow(const QString &text)
{
    // Set only while setExpanded runs its ExpandRow handlers. For a folder at row 4 the first row
    // added goes to 5 and the next to 6, each with the child indent; m_lastIndex follows them.
    if (m_expandInsertAt >= 0) {
        m_model->insertRow(m_expandInsertAt, text, m_expandIndent);
        m_lastIndex = m_expandInsertAt++;
        return;
    }
    m_model->appendRow(text);
    m_lastIndex = ListCount() - 1;
}

void Listbox::AddRows(QList<QList<QString>> &&rows)
{
    m_model->appendRows(std::move(rows));
    m_lastIndex = ListCount() - 1;
}

void Listbox::AddFolder(const QString &text)
{
    AddRow(text);
    // m_lastIndex is the row AddRow has just made, whether it was appended or placed under an
    // expanding folder.
    m_model->setFolder(m_lastIndex, true);
}

void Listbox::InsertRow(int row, const QString &text, int indent)
{
    // Out-of-range positions are pulled in: with 3 rows, 99 appends at 3 and -5 inserts at 0.
    row = std::clamp(row, 0, ListCount());
    m_model->insertRow(row, text, indent);
    m_lastIndex = row;
}

void Listbox::RemoveRow(int row)
{
    if (row < 0 || row >= ListCount())
        return;
    m_model->removeRowsAt(row, 1);
    // Only keeps the index inside the list. Removing the last remaining row gives -1.
    m_lastIndex = std::min(m_lastIndex, ListCount() - 1);
}

void Listbox::DeleteAllRows()
{
    m_model->clearRows();
    m_lastIndex = -1;
}

QString Listbox::Cell(int row, int column) const
{
    // The pair -1, -1 asks for the whole list as text; any other row outside the list gives an
    // empty string.
    if (row == -1 && column == -1)
        return AllCellsText();
    if (row < 0 || row >= ListCount())
        return {};
    return m_model->rows().text(row, column);
}

void Listbox::setCell(int row, int column, const QString &text)
{
    if (row >= 0 && row < ListCount())
        m_model->setText(row, column, text);
}

QVariant Listbox::CellTag(int row, int column) const
{
    return row >= 0 && row < ListCount() ? m_model->rows().tag(row, column) : QVariant();
}

void Listbox::setCellTag(int row, int column, const QVariant &tag)
{
    if (row >= 0 && row < ListCount())
        m_model->setTag(row, column, tag);
}

QVariant Listbox::RowTag(int row) const
{
    return row >= 0 && row < ListCount() ? m_model->rows().rowTag(row) : QVariant();
}

void Listbox::setRowTag(int row, const QVariant &tag)
{
    if (row >= 0 && row < ListCount())
        m_model->setRowTag(row, tag);
}

bool Listbox::CellCheck(int row, int column) const
{
    // An indeterminate box reads as not checked here; CellCheckBoxStateAt tells the two apart.
    return CellCheckBoxStateAt(row, column) == ListboxRows::Checked;
}

void Listbox::setCellCheck(int row, int column, bool checked)
{
    setCellCheckBoxStateAt(row, column, checked ? ListboxRows::Checked : ListboxRows::Unchecked);
}

ListboxRows::CheckState Listbox::CellCheckBoxStateAt(int row, int column) const
{
    return row >= 0 && row < ListCount() ? m_model->rows().check(row, column) : ListboxRows::Unchecked;
}

void Listbox::setCellCheckBoxStateAt(int row, int column, ListboxRows::CheckState state)
{
    if (row >= 0 && row < ListCount())
        m_model->setCheck(row, column, state);
}

int Listbox::CellType(int row, int column) const
{
    return row >= 0 && row < ListCount() ? m_model->rows().cellType(row, column) : 0;
}

void Listbox::setCellType(int row, int column, int type)
{
    if (row >= 0 && row < ListCount())
        m_model->setCellType(row, column, type);
}

int Listbox::CellAlignmentOffset(int row, int column) const
{
    return row >= 0 && row < ListCount() ? m_model->rows().alignmentOffset(row, column) : 0;
}

void Listbox::setCellAlignmentOffset(int row, int column, int offset)
{
    if (row >= 0 && row < ListCount())
        m_model->setAlignmentOffset(row, column, offset);
}

bool Listbox::cellStyle(int row, int column, quint8 flag) const
{
    // The range test comes first and stops the expression, so a bad row never reaches the model.
    return row >= 0 && row < ListCount() && (m_model->rows().style(row, column) & flag);
}

void Listbox::setCellStyle(int row, int column, quint8 flag, bool on)
{
    if (row < 0 || row >= ListCount())
        return;
    // Reads the present flags and changes just the one asked for, so switching bold off leaves
    // italic alone.
    const quint8 style = m_model->rows().style(row, column);
    m_model->setStyle(row, column, on ? style | flag : style & ~flag);
}

bool Listbox::CellBold(int row, int column) const
{
    return cellStyle(row, column, ListboxRows::Bold);
}

void Listbox::setCellBold(int row, int column, bool bold)
{
    setCellStyle(row, column, ListboxRows::Bold, bold);
}

bool Listbox::CellItalic(int row, int column) const
{
    return cellStyle(row, column, ListboxRows::Italic);
}

void Listbox::setCellItalic(int row, int column, bool italic)
{
    setCellStyle(row, column, ListboxRows::Italic, italic);
}

QFont Listbox::cellFont(int row, int column) const
{
    // Starts from the list's own font and only adds to it: in a bold list, cells without the bold
    // flag are still bold.
    QFont cell = font();
    if (row < 0 || row >= ListCount())
        return cell;
    const quint8 style = m_model->rows().style(row, column);
    if (style & ListboxRows::Bold)
        cell.setBold(true);
    if (style & ListboxRows::Italic)
        cell.setItalic(true);
    return cell;
}

QPixmap Listbox::RowPicture(int row) const
{
    return row >= 0 && row < ListCount() ? m_model->rows().picture(row).value<QPixmap>() : QPixmap();
}

void Listbox::setRowPicture(int row, const QPixmap &picture)
{
    // A null picture is stored as an invalid QVariant, because textLeft reserves room for a
    // picture whenever the stored value is valid.
    if (row >= 0 && row < ListCount())
        m_model->setPicture(row, picture.isNull() ? QVariant() : QVariant::fromValue(picture));
}

QString Listbox::AllCellsText() const
{
    QString text;
    const int columns = ColumnCount();
    // Tabs and line breaks go between cells and rows, with none at the end: two rows of two cells
    // give a, tab, b, line break, c, tab, d.
    for (int row = 0; row < ListCount(); ++row) {
        if (row > 0)
            text += u'\n';
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                text += u'\t';
            text += m_model->rows().text(row, column);
        }
    }
    return text;
}

// Columns --------------------------------------------------------------------

void Listbox::setColumnCount(int count)
{
    m_model->setColumns(count);
}

int Listbox::WidthActual(int column) const
{
    return column >= 0 && column < ColumnCount() ? header()->sectionSize(column) : 0;
}

void Listbox::setWidthActual(int column, int width)
{
    // The minimum wins over the requested width, and a negative width ends as 0 at the lowest.
    if (column >= 0 && column < ColumnCount())
        header()->resizeSection(column, std::max({0, MinWidthActual(column), width}));
}

void Listbox::setMinWidthActual(int column, int width)
{
    // Recorded before the resize below, and recorded even for a column that does not exist yet.
    m_minWidths.insert(column, std::max(0, width));
    if (column >= 0 && column < ColumnCount() && WidthActual(column) < width)
        setWidthActual(column, width);
}

void Listbox::setColumnAlignmentOffset(int column, int offset)
{
    m_columnOffsets.insert(column, offset);
    viewport()->update();
}

QString Listbox::ColumnWidths() const
{
    QStringList parts;
    // Writes plain pixel numbers, which setColumnWidths reads back as fixed widths.
    for (int column = 0; column < ColumnCount(); ++column)
        parts.append(QString::number(WidthActual(column)));
    return parts.join(u',');
}

void Listbox::setColumnWidths(const QString &widths)
{
    const QStringList parts = widths.split(u',');
    const int available = std::max(0, viewport()->width());
    const auto partAt = [&parts](int column) {
        // Columns without an entry, or with an empty one, count as "*" and share the remaining
        // room.
        const QString part = column < parts.size() ? parts[column].trimmed() : QString();
        return part.isEmpty() ? QStringLiteral("*") : part;
    };
    // "*" is one share of what the other columns leave, "3*" three shares.
    const auto shareWeight = [](const QString &part) {
        const QString count = part.chopped(1).trimmed();
        bool ok = false;
        const double weight = count.toDouble(&ok);
        // A bare "*", an unreadable count and a count of zero or less all weigh 1, which keeps the
        // sum of shares above zero once there is a star column.
        return count.isEmpty() || !ok || weight <= 0 ? 1.0 : weight;
    };
    // The first pass adds up fixed room and shares, the second sets widths. With 400 pixels and
    // "100,25%,*,3*", fixed is 100 + 100 = 200 and shares is 4, so the star columns get 50 and
    // 150.
    int fixed = 0;
    double shares = 0;
    for (int column = 0; column < ColumnCount(); ++column) {
        const QString part = partAt(column);
        if (part.endsWith(u'%'))
            fixed += available * part.chopped(1).toInt() / 100;
        else if (part.endsWith(u'*'))
            shares += shareWeight(part);
        else
            fixed += part.toInt();
    }
    // When fixed columns already take more than the viewport, nothing is left to share and star
    // columns fall back to their minimum width.
    const double left = std::max(0, available - fixed);
    for (int column = 0; column < ColumnCount(); ++column) {
        const QString part = partAt(column);
        int width = 0;
        if (part.endsWith(u'%'))
            width = available * part.chopped(1).toInt() / 100;
        else if (part.endsWith(u'*'))
            width = int(left * shareWeight(part) / shares);
        else
            width = part.toInt();
        // setWidthActual applies the minimum widths afterwards, so the columns together can be
        // wider than the viewport.
        setWidthActual(column, width);
    }
}

void Listbox::setHasHeader(bool shown)
{
    m_hasHeader = shown;
    setHeaderHidden(!shown);
}

int Listbox::HeaderHeight() const
{
    return m_hasHeader ? header()->height() : 0;
}

// Sorting --------------------------------------------------------------------

void Listbox::setSortedColumn(int column)
{
    // Only notes the column; the rows keep their order until Sort() runs.
    m_sortColumn = column;
}

int Listbox::ColumnSortDirection(int column) const
{
    return m_sortDirections.value(column, 1);
}

void Listbox::setColumnSortDirection(int column, int direction)
{
    // Stored as -1 or 1, with 0 counted as ascending. headingClicked relies on this when it
    // reverses a direction by negating it.
    m_sortDirections.insert(column, direction < 0 ? -1 : 1);
}

void Listbox::Sort()
{
    if (m_sortColumn < 0 || m_sortColumn >= ColumnCount())
        return;
    const Qt::SortOrder order = ColumnSortDirection(m_sortColumn) < 0 ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sortRows(m_sortColumn, order);
    // Shown only from here on, because setupView hides the indicator until the list has been
    // sorted.
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(m_sortColumn, order);
}

void Listbox::headingClicked(int column)
{
    // A hook that returns true has dealt with the click, and neither the order nor the sort column
    // changes.
    if (eventSortColumn(column))
        return;
    // Only a click on the column already in use reverses it. A column with no stored direction
    // starts ascending, and one sorted earlier comes back in the direction it last had.
    if (column == m_sortColumn)
        setColumnSortDirection(column, -ColumnSortDirection(column));
    m_sortColumn = column;
    Sort();
}

// Selection ------------------------------------------------------------------

void Listbox::setRowSelectionType(int type)
{
    m_selectionType = type;
    // Type 0 allows one selected row, any other value several.
    setSelectionMode(type == 0 ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

int Listbox::ListIndex() const
{
    const auto ranges = selectedRanges(selectionModel());
    // The ranges are sorted, so with several rows selected this is the topmost one, not the one
    // clicked last.
    return ranges.isEmpty() ? -1 : ranges.first().first;
}

void Listbox::setListIndex(int row)
{
    // Runs before the range check and the index lookup, so that both work on the model after the
    // flush.
    m_model->flushRows();
    if (row < 0 || row >= ListCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    // NoUpdate moves the current cell without touching the selection; the next line then replaces
    // the selection in one step.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

QList<QPair<int, int>> Listbox::SelectedRanges() const
{
    return selectedRanges(selectionModel());
}

int Listbox::SelCount() const
{
    int count = 0;
    // Both ends belong to a range: [0, 2] and [5, 5] give 3 + 1 = 4.
    for (const auto &r : selectedRanges(selectionModel()))
        count += r.second - r.first + 1;
    return count;
}

bool Listbox::Selected(int row) const
{
    if (row < 0 || row >= ListCount())
        return false;
    // The raw ranges will do here, since overlaps do not matter for a yes or no answer and the
    // sorting can be saved.
    for (const QItemSelectionRange &r : selectionModel()->selection()) {
        if (row >= r.top() && row <= r.bottom())
            return true;
    }
    return false;
}

void Listbox::setSelected(int row, bool selected)
{
    m_model->flushRows();
    if (row < 0 || row >= ListCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    // In single selection a new row has to replace the old one, which the plain Select below would
    // not do. Deselecting goes on to the general path.
    if (selected && m_selectionType == 0) {
        setListIndex(row);
        return;
    }
    selectionModel()->select(
        index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void Listbox::selectAllRows()
{
    m_model->flushRows();
    // With no rows there is no last index to build the selection from.
    if (ListCount() == 0)
        return;
    const QItemSelection all(m_model->index(0, 0), m_model->index(ListCount() - 1, ColumnCount() - 1));
    selectionModel()->select(all, QItemSelectionModel::Select);
}

// Expandable rows --------------------------------------------------------------

bool Listbox::Expanded(int row) const
{
    return row >= 0 && row < ListCount() && m_model->rows().isExpanded(row);
}

int Listbox::RowIndent(int row) const
{
    return row >= 0 && row < ListCount() ? m_model->rows().indent(row) : 0;
}

void Listbox::setExpanded(int row, bool expanded)
{
    // Rows that are not folders and folders already in the wanted state stop here, so neither
    // signal is repeated for them.
    if (row < 0 || row >= ListCount() || !m_model->rows().isFolder(row) || Expanded(row) == expanded)
        return;
    // Set before the signals, so that a handler asking Expanded() gets the new state.
    m_model->setExpanded(row, expanded);
    if (expanded) {
        // Rows the handler adds now become the folder's children.
        m_expandInsertAt = row + 1;
        // One level deeper than the folder. Collapsing depends on this, as it finds the children
        // by their larger indent.
        m_expandIndent = RowIndent(row) + 1;
        Q_EMIT ExpandRow(row);
        m_expandInsertAt = -1;
        return;
    }
    const int indent = RowIndent(row);
    // Finds the first row that is no deeper than the folder. For a folder at row 2 with indent 0
    // and indents 1, 2, 1, 0 after it, end stops at 6 and rows 3 to 5 are removed, nested ones
    // included.
    int end = row + 1;
    while (end < ListCount() && RowIndent(end) > indent)
        ++end;
    m_model->removeRowsAt(row + 1, end - row - 1);
    // Emitted after the removal, so handlers see the list without the children.
    Q_EMIT CollapseRow(row);
}

// Geometry ---------------------------------------------------------------------

void Listbox::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    // The view keeps positions from its last layout, so a new height needs a fresh layout as well
    // as a repaint.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

int Listbox::RowHeight() const
{
    // A height of 0 or less means automatic.
    if (m_defaultRowHeight > 0)
        return m_defaultRowHeight;
    // Room for the text plus 4 pixels, but at least 18: a 12 pixel font gives 18, a 17 pixel font
    // 21.
    return std::max(18, fontMetrics().height() + 4);
}

int Listbox::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void Listbox::setScrollPosition(int row)
{
    m_model->flushRows();
    verticalScrollBar()->setValue(row);
}

int Listbox::ScrollPositionX() const
{
    return horizontalScrollBar()->value();
}

void Listbox::setScrollPositionX(int x)
{
    horizontalScrollBar()->setValue(x);
}

int Listbox::VisibleRows() const
{
    // Counts whole rows only: 210 pixels at 20 per row give 10. The result is at least 1, even for
    // a very low viewport.
    return std::max(1, viewport()->height() / std::max(1, RowHeight()));
}

QPoint Listbox::toList(QPoint viewportPoint) const
{
    // Qt's positions start below the heading, while the hooks expect the heading to be part of the
    // list. RowFromXY and press subtract the same HeaderHeight() again.
    return viewportPoint + QPoint(0, HeaderHeight());
}

int Listbox::RowFromXY(int x, int y) const
{
    Q_UNUSED(x);
    const int vy = y - HeaderHeight();
    // Points on the heading or below the viewport belong to no row.
    if (vy < 0 || vy >= viewport()->height())
        return -1;
    // Example: heading 24, row height 20, scrolled to row 10, y 65. That leaves 41 below the
    // heading, 41 / 20 = 2, so the row is 12.
    const int row = ScrollPosition() + vy / std::max(1, RowHeight());
    return row < ListCount() ? row : -1;
}

int Listbox::ColumnFromXY(int x, int y) const
{
    if (y < HeaderHeight())
        return -1;
    // columnAt takes viewport positions and allows for horizontal scrolling itself; right of the
    // last column it gives -1.
    return columnAt(x);
}

void Listbox::setHasVerticalScrollbar(bool on)
{
    m_hasVScroll = on;
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void Listbox::setHasHorizontalScrollbar(bool on)
{
    m_hasHScroll = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Editing ------------------------------------------------------------------

void Listbox::EditCell(int row, int column)
{
    m_model->flushRows();
    const QModelIndex index = m_model->index(row, column);
    if (!index.isValid())
        return;
    scrollTo(index);
    // Saves and closes an edit in progress. It has to come before setEditOverride, because
    // closeEditor clears the override.
    EndEdit(true);
    // The framework edits any cell it is asked to, for this one edit.
    m_model->setEditOverride(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    edit(index);
    // No editor exists if the view declined to open one, hence the check.
    if (QLineEdit *editor = ActiveCell())
        editor->setFocus();
}

void Listbox::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Remembered before the base call, which may move the current cell on to the next one when the
    // editor was left with Tab.
    const QModelIndex edited = currentIndex();
    // Cleared before the base call, so a move to the next cell opens an editor there only if that
    // cell is editable in its own right.
    m_model->setEditOverride(-1, -1);
    QTreeView::closeEditor(editor, hint);
    if (edited.isValid())
        eventCellLostFocus(edited.row(), edited.column());
}

void Listbox::EndEdit(bool keep)
{
    QLineEdit *editor = ActiveCell();
    if (!editor)
        return;
    // The text must be committed while the editor is still open; without keep it is simply
    // dropped.
    if (keep)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QLineEdit *Listbox::ActiveCell() const
{
    QLineEdit *editor = m_delegate->activeEditor();
    // The delegate's editor counts only while the view itself is in its editing state.
    return editor && state() == QAbstractItemView::EditingState ? editor : nullptr;
}

void Listbox::setEnableDrag(bool on)
{
    setDragEnabled(on);
    // Off still accepts drops and only stops drags from starting here, unlike the NoDragDrop mode
    // set in setupView.
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::DropOnly);
}

// Repainting -----------------------------------------------------------------

void Listbox::InvalidateCell(int row, int column)
{
    // Two negative numbers mean the whole list. A negative row alone means the full column, and a
    // negative column alone the full row.
    if (row < 0 && column < 0) {
        viewport()->update();
        return;
    }
    const int h = RowHeight();
    QRect area = viewport()->rect();
    if (row >= 0)
        area = QRect(0, (row - ScrollPosition()) * h, viewport()->width(), h);
    // Cuts the row strip down to the column; with a negative row the strip is the whole viewport,
    // so a full column remains.
    if (column >= 0 && column < ColumnCount())
        area = area.intersected(QRect(columnViewportPosition(column), 0, WidthActual(column), viewport()->height()));
    viewport()->update(area);
}

void Listbox::Invalidate()
{
    viewport()->update();
}

void Listbox::Refresh()
{
    // Paints at once, where Invalidate() only asks for a paint that Qt may combine with others.
    viewport()->repaint();
}

// Painting -------------------------------------------------------------------

int Listbox::textLeft(int row, int column) const
{
    // Measured from the cell's left edge. For a check box cell in column 0 at indent 2 of an
    // expandable list: 4 + 32 + 16 + 20 = 72 before any offsets. press() uses the same value to
    // find the folder arrow.
    int x = kTextInset + ColumnAlignmentOffset(column) + CellAlignmentOffset(row, column);
    if (column == 0)
        x += RowIndent(row) * kIndentStep + (m_expandable ? kIndentStep : 0);
    if (m_model->effectiveType(row, column) == ListboxModel::TypeCheckBox)
        x += kCheckBoxRoom;
    if (column == 0) {
        const QVariant picture = m_model->rows().picture(row);
        if (picture.isValid())
            x += pictureWidth(picture.value<QPixmap>()) + kPictureGap;
    }
    return x;
}

QString Listbox::displayText(int row, int column) const
{
    return m_model->rows().text(row, column);
}

void Listbox::paintCell(QPainter *painter, const QRect &rect, int row, int column) const
{
    // paintEvent also calls this for slots below the last row; those get the background hook but
    // no text, picture or check box.
    const bool real = row >= 0 && row < ListCount();
    const bool selected = real && Selected(row);
    painter->save();
    painter->translate(rect.topLeft());
    // Keeps whatever the hooks draw inside this cell.
    painter->setClipRect(QRect(0, 0, rect.width(), rect.height()));
    const QColor base = palette().color(QPalette::Base);
    bool backgroundHandled = false;
    {
        // Lives in its own block so that the painter's state is restored before the highlight and
        // content are drawn.
        ListGraphics g(painter, rect.width(), rect.height(), font(), base);
        backgroundHandled = eventCellBackgroundPaint(g, row, column);
    }
    const QPalette::ColorGroup group = hasFocus() && isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    // A background hook that returns true replaces the selection highlight too.
    if (!backgroundHandled && selected)
        painter->fillRect(QRect(0, 0, rect.width(), rect.height()), palette().color(group, QPalette::Highlight));
    if (real) {
        const QFont cell = cellFont(row, column);
        const QFontMetrics metrics(cell);
        const int h = rect.height();
        const int x = textLeft(row, column);
        // Baseline for vertically centred text: with height 20, font height 16 and ascent 13 it is
        // 2 + 13 = 15.
        const int y = (h - metrics.height()) / 2 + metrics.ascent();
        if (column == 0 && m_model->rows().isFolder(row)) {
            QStyleOption arrow;
            // The arrow lies in the 16 pixels before the text, the same strip press() tests, so
            // the two have to change together.
            arrow.rect = QRect(x - kIndentStep, (h - 10) / 2, 10, 10);
            arrow.palette = palette();
            style()->drawPrimitive(
                Expanded(row) ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight, &arrow, painter);
        }
        if (column == 0) {
            const QPixmap picture = RowPicture(row);
            if (!picture.isNull()) {
                const QSizeF size = picture.deviceIndependentSize();
                const int px = x - kPictureGap - pictureWidth(picture);
                painter->drawPixmap(QPointF(px, (h - size.height()) / 2), picture);
            }
        }
        if (m_model->effectiveType(row, column) == ListboxModel::TypeCheckBox) {
            QStyleOptionViewItem check;
            check.rect = QRect(x - kCheckBoxRoom + 1, (h - 16) / 2, 16, 16);
            check.palette = palette();
            check.state = QStyle::State_Enabled;
            switch (CellCheckBoxStateAt(row, column)) {
            case ListboxRows::Checked:
                check.state |= QStyle::State_On;
                break;
            case ListboxRows::Indeterminate:
                check.state |= QStyle::State_NoChange;
                break;
            default:
                check.state |= QStyle::State_Off;
            }
            style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, this);
        }
        ListGraphics g(painter, rect.width(), rect.height(), cell, base);
        // A hook that returns false may still have chosen a colour on g, and the standard text
        // below then uses it.
        if (!eventCellTextPaint(g, row, column, x, y)) {
            QColor color = palette().color(group, QPalette::Text);
            if (g.foreColorSet())
                color = g.ForeColor();
            else if (selected && !backgroundHandled)
                color = palette().color(group, QPalette::HighlightedText);
            painter->setPen(color);
            painter->setFont(cell);
            // Never negative, even when the column is narrower than the space before the text.
            const int room = std::max(0, rect.width() - x - kTextInset);
            painter->drawText(QPoint(x, y), metrics.elidedText(displayText(row, column), Qt::ElideRight, room));
        }
    }
    painter->restore();
}

void Listbox::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    for (int column = 0; column < ColumnCount(); ++column) {
        // Replaces QTreeView's own row drawing, handing each column to the delegate. Hidden and
        // zero-width columns are skipped, as are those scrolled out of view.
        if (header()->isSectionHidden(column) || WidthActual(column) <= 0)
            continue;
        const int x = columnViewportPosition(column);
        if (x + WidthActual(column) < 0 || x > viewport()->width())
            continue;
        QStyleOptionViewItem cell = option;
        cell.rect = QRect(x, option.rect.y(), WidthActual(column), option.rect.height());
        m_delegate->paint(painter, cell, m_model->index(row, column));
    }
}

void Listbox::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    // The framework paints the empty row slots below the last row as well.
    const int h = RowHeight();
    const int known = m_model->rowCount();
    const int shown = known - ScrollPosition();
    // Example: 3 rows of 20 pixels, unscrolled, in a 100 pixel viewport. The rows end at 60, so
    // two empty slots follow, painted as rows 3 and 4.
    const int top = std::max(0, shown) * h;
    if (top >= viewport()->height())
        return;
    QPainter painter(viewport());
    for (int slot = 0; top + slot * h < viewport()->height(); ++slot) {
        const int row = known + slot;
        for (int column = 0; column < ColumnCount(); ++column) {
            if (WidthActual(column) <= 0)
                continue;
            const QRect cell(columnViewportPosition(column), top + slot * h, WidthActual(column), h);
            // Only cells touching the area to be repainted are drawn.
            if (event->rect().intersects(cell))
                paintCell(&painter, cell, row, column);
        }
    }
}

// Events -----------------------------------------------------------------------

void Listbox::open()
{
    // showEvent calls this on each show, but the hook runs only for the first call.
    if (m_opened)
        return;
    m_opened = true;
    if (QWidget *w = window(); w && w != this) {
        m_window = w;
        // The list gets no close event when its window closes, so it watches the window for one.
        w->installEventFilter(this);
    }
    eventOpen();
}

void Listbox::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    open();
}

bool Listbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && !m_closed) {
        // Set before the hook, so a second close event does not run it again. The event itself
        // passes on to the window.
        m_closed = true;
        eventClose();
    }
    return QTreeView::eventFilter(watched, event);
}

bool Listbox::event(QEvent *event)
{
    // Tab goes to the list's key handling before it moves the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // QWidget::event would use Tab to move the focus before keyPressEvent got it, so the hook
        // is asked here.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && routeKey(key))
            return true;
    }
    return QTreeView::event(event);
}

bool Listbox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        eventMouseEnter();
    else if (event->type() == QEvent::Leave)
        eventMouseExit();
    return QTreeView::viewportEvent(event);
}

bool Listbox::press(QPoint p, Qt::MouseButton button, bool arrowToggles)
{
    // Remembered for the rest of the gesture: mouseMoveEvent and mouseReleaseEvent keep a consumed
    // press from QTreeView as well.
    m_pressConsumed = eventMouseDown(p.x(), p.y());
    if (m_pressConsumed)
        return true;
    const int row = RowFromXY(p.x(), p.y());
    const int column = ColumnFromXY(p.x(), p.y());
    if (row < 0 || column < 0)
        return false;
    if (arrowToggles && column == 0 && m_model->rows().isFolder(row) && button == Qt::LeftButton) {
        // textLeft counts from the column's edge, so the horizontal scroll is taken off. With the
        // text at 20 and no scroll, the arrow answers from x 4 to 19.
        const int arrowRight = textLeft(row, 0) - ScrollPositionX();
        if (p.x() < arrowRight && p.x() >= arrowRight - kIndentStep) {
            setExpanded(row, !Expanded(row));
            return true;
        }
    }
    const int cellX = p.x() - columnViewportPosition(column);
    // Turns the point into a position inside the cell. With heading 24, row height 20, scroll row
    // 10, row 12 and y 65: 65 - 24 - 40 = 1.
    const int cellY = p.y() - HeaderHeight() - (row - ScrollPosition()) * RowHeight();
    // The hook may delete the list. True is returned then as well, so that the caller does not go
    // on to use a destroyed object.
    const QPointer<Listbox> guard(this);
    return eventCellClick(row, column, cellX, cellY) || !guard;
}

void Listbox::mousePressEvent(QMouseEvent *event)
{
    if (!press(toList(event->position().toPoint()), event->button(), true))
        QTreeView::mousePressEvent(event);
}

void Listbox::mouseReleaseEvent(QMouseEvent *event)
{
    // QTreeView did not get the consumed press, so it does not get the release either.
    if (!m_pressConsumed)
        QTreeView::mouseReleaseEvent(event);
    m_pressConsumed = false;
    const QPoint p = toList(event->position().toPoint());
    eventMouseUp(p.x(), p.y());
}

void Listbox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = toList(event->position().toPoint());
    eventMouseMove(p.x(), p.y());
    // Without a button this is plain hovering, which arrives because setupView turns mouse
    // tracking on.
    if (event->buttons() != Qt::NoButton) {
        eventMouseDrag(p.x(), p.y());
        // Keeps QTreeView from selecting or dragging rows after a press the hook has taken.
        if (m_pressConsumed)
            return;
    }
    QTreeView::mouseMoveEvent(event);
}

// Passes false for the arrow, so a quick second click does not undo the expanding or collapsing
// done by the first.
void Listbox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The framework's double click is a second press as well.
    if (press(toList(event->position().toPoint()), event->button(), false))
        return;
    QTreeView::mouseDoubleClickEvent(event);
    eventDoubleClick();
}

QString Listbox::frameworkKey(const QKeyEvent *event)
{
    // Qt gives no text for arrow keys, so hooks get fixed one-character codes instead. Return and
    // Enter share a code, and so do Tab and Backtab; other keys pass on their own text.
    switch (event->key()) {
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(13));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Delete:
        return QString(QChar(127));
    default:
        return event->text();
    }
}

bool Listbox::routeKey(QKeyEvent *event)
{
    const QString key = frameworkKey(event);
    // Keys without text, such as Shift alone, never reach the hook.
    if (key.isEmpty())
        return false;
    return eventKeyDown(key);
}

void Listbox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        // The menu command is tried first, then the list's own hook, and QTreeView's select-all
        // only when both return false.
        if (!MenuDispatcher::invoke(QStringLiteral("EditSelectAll")) && !eventSelectAll())
            QTreeView::keyPressEvent(event);
        return;
    }
    // The key hook may delete the list, for example by closing its window, so the base call needs
    // this check.
    const QPointer<Listbox> guard(this);
    if (routeKey(event) || !guard)
        return;
    QTreeView::keyPressEvent(event);
}

bool Listbox::cellEditorKey(int row, int column, QKeyEvent *event)
{
    const QString key = frameworkKey(event);
    // Keys typed in a cell's editor use the same codes as routeKey but go to the cell hook,
    // together with row and column.
    return !key.isEmpty() && eventCellKeyDown(row, column, key);
}

void Listbox::keyboardSearch(const QString &)
{
    // The framework list box has no search of its own; type-ahead is the
    // subclass's choice.
}

void Listbox::wheelEvent(QWheelEvent *event)
{
    const QPoint p = toList(event->position().toPoint());
    const QPoint delta = event->angleDelta() / 120;
    // Qt reports 120 for a usual wheel notch, positive when turned away from the user. The sign is
    // reversed, so one notch towards the user arrives as 1.
    if (eventMouseWheel(p.x(), p.y(), delta.x(), -delta.y()))
        return;
    QTreeView::wheelEvent(event);
}

void Listbox::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    eventGotFocus();
}

void Listbox::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    eventLostFocus();
}

void Listbox::dragEnterEvent(QDragEnterEvent *event)
{
    handleDrag(event);
}

void Listbox::dragMoveEvent(QDragMoveEvent *event)
{
    handleDrag(event);
}

void Listbox::handleDrag(QDropEvent *event)
{
    DragItem item(event->mimeData());
    const QPoint p = toList(event->position().toPoint());
    // Here true means refuse, and the drag is then ignored; false accepts the action the source
    // proposed.
    if (eventDragOver(p.x(), p.y(), item, event->proposedAction())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void Listbox::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTreeView::dragLeaveEvent(event);
    eventDragExit();
}

void Listbox::dropEvent(QDropEvent *event)
{
    // The base class is not called, so Qt's own drop handling does not change the model; what
    // happens to the data is up to the hook.
    DragItem item(event->mimeData());
    eventDropObject(item);
    event->acceptProposedAction();
}

void Listbox::startDrag(Qt::DropActions supportedActions)
{
    QList<QStringList> rows;
    QStringList lines;
    // Goes by row number, so the rows are carried in list order whatever order they were selected
    // in.
    for (int row = 0; row < ListCount(); ++row) {
        if (!Selected(row))
            continue;
        QStringList cells;
        for (int column = 0; column < ColumnCount(); ++column)
            cells.append(m_model->rows().text(row, column));
        lines.append(cells.join(u'\t'));
        rows.append(cells);
    }
    // Without a selected row no drag begins.
    if (rows.isEmpty())
        return;
    auto *mime = new QMimeData;
    // Plain text for other programs, with tabs between cells and one line per row. The JSON below
    // keeps the cells apart even when their text contains tabs or line breaks.
    mime->setText(lines.join(u'\n'));
    QJsonArray array;
    for (const QStringList &cells : rows)
        array.append(QJsonArray::fromStringList(cells));
    mime->setData(rowsMimeType(), QJsonDocument(array).toJson(QJsonDocument::Compact));
    auto *drag = new QDrag(this);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    // Returns only when the drag is over. Copying is the default action, and no rows are removed
    // here afterwards.
    drag->exec(supportedActions, Qt::CopyAction);
}
