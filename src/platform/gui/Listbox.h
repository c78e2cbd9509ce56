#pragma once

// The framework's multi-column list box on a QTreeView over our own flat
// model. It keeps the framework's vocabulary (ListCount, ListIndex, Cell,
// CellTag, CellCheck, ColumnType, EditCell, ActiveCell, ScrollPosition in
// rows, ...) and its events, which subclasses receive as protected virtual
// `event...` hooks called synchronously; a hook that answers true has handled
// the matter, the default answers false ("not handled").
//
// List coordinates are those of the framework: (0, 0) is the top-left corner
// inside the frame, above the heading row, so a row's y includes the heading.
//
// Every cell is painted in two passes: the background pass
// (eventCellBackgroundPaint) and the text pass (eventCellTextPaint), each
// with a ListGraphics whose origin is the cell's corner. The empty area below
// the last row gets background passes too, with row numbers from ListCount on.
// Only visible rows are painted.

#include <QFont>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTreeView>
#include <QUrl>

#include "ListGraphics.h"
#include "ListboxModel.h"

class ListboxDelegate;
class QLineEdit;

// One dropped item of a drag; a drop may carry several (files, list rows).
class DragItem final
{
public:
    explicit DragItem(const QMimeData *data);
    // Moves to the next item; false when there is none.
    bool NextItem();
    int index() const { return m_index; }
    int count() const { return m_count; }
    // The item's text: a dropped row's cells joined by tabs, a file's path,
    // or the plain text of a foreign drop.
    QString Text() const;
    // The item's address when it is a file or a link; empty otherwise.
    QUrl url() const;
    const QMimeData *mimeData() const { return m_data; }

private:
    const QMimeData *m_data;
    QList<QStringList> m_rows;
    QList<QUrl> m_urls;
    int m_index = 0;
    int m_count = 1;
};

class Listbox : public QTreeView
{
    Q_OBJECT
public:
    // The private drag type of rows dragged out of a list.
    static QString rowsMimeType();

    explicit Listbox(QWidget *parent = nullptr);
    ~Listbox() override;

    ListboxModel *listModel() const { return m_model; }

    // Rows and cells.
    int ListCount() const { return int(m_model->rows().count()); }
    int LastIndex() const { return m_lastIndex; }
    void AddRow(const QString &text);
    // Appends many rows at once (one insertion for the views).
    void AddRows(QList<QList<QString>> &&rows);
    void AddFolder(const QString &text);
    void InsertRow(int row, const QString &text, int indent = 0);
    void RemoveRow(int row);
    void DeleteAllRows();
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant &tag);
    QVariant RowTag(int row) const;
    void setRowTag(int row, const QVariant &tag);
    bool CellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    ListboxRows::CheckState CellCheckBoxStateAt(int row, int column) const;
    void setCellCheckBoxStateAt(int row, int column, ListboxRows::CheckState state);
    int CellType(int row, int column) const;
    void setCellType(int row, int column, int type);
    int CellAlignmentOffset(int row, int column) const;
    void setCellAlignmentOffset(int row, int column, int offset);
    bool CellBold(int row, int column) const;
    void setCellBold(int row, int column, bool bold);
    bool CellItalic(int row, int column) const;
    void setCellItalic(int row, int column, bool italic);
    // The list's font, made bold or italic as the cell is.
    QFont cellFont(int row, int column) const;
    // A picture drawn at the start of the row, before the first cell's text.
    QPixmap RowPicture(int row) const;
    void setRowPicture(int row, const QPixmap &picture);
    // Every row's cells joined by tabs, the rows by line ends.
    QString AllCellsText() const;

    // Columns.
    int ColumnCount() const { return m_model->columns(); }
    void setColumnCount(int count);
    QString HeaderAt(int column) const { return m_model->heading(column); }
    void setHeaderAt(int column, const QString &text) { m_model->setHeading(column, text); }
    int ColumnType(int column) const { return m_model->columnType(column); }
    void setColumnType(int column, int type) { m_model->setColumnType(column, type); }
    int WidthActual(int column) const;
    void setWidthActual(int column, int width);
    int ColumnAlignmentOffset(int column) const { return m_columnOffsets.value(column); }
    void setColumnAlignmentOffset(int column, int offset);
    // The narrowest a column may be set or dragged to.
    int MinWidthActual(int column) const { return m_minWidths.value(column); }
    void setMinWidthActual(int column, int width);
    QString ColumnWidths() const;
    // "120,80,200"; "n%" is part of the list's width; "*" and "n*" share what
    // the other columns leave, by weight.
    void setColumnWidths(const QString &widths);
    bool HasHeader() const { return m_hasHeader; }
    void setHasHeader(bool shown);
    int HeaderHeight() const;

    // Sorting.
    int SortedColumn() const { return m_sortColumn; }
    void setSortedColumn(int column);
    // -1 descending, 1 ascending.
    int ColumnSortDirection(int column) const;
    void setColumnSortDirection(int column, int direction);
    int HeadingIndex() const { return m_sortColumn; }
    void Sort();

    // Selection. RowSelectionType 0 single, 1 multiple.
    int RowSelectionType() const { return m_selectionType; }
    void setRowSelectionType(int type);
    int ListIndex() const;
    void setListIndex(int row);
    int SelCount() const;
    bool Selected(int row) const;
    // The selected rows as sorted, disjoint [first, last] ranges.
    QList<QPair<int, int>> SelectedRanges() const;
    void setSelected(int row, bool selected);
    // Selects every row with one range (one selection change).
    void selectAllRows();

    // Expandable rows.
    bool AllowExpandableRows() const { return m_expandable; }
    void setAllowExpandableRows(bool allow) { m_expandable = allow; }
    bool Expanded(int row) const;
    void setExpanded(int row, bool expanded);
    int RowIndent(int row) const;

    // Geometry, in list coordinates (see the file comment).
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height);
    int RowHeight() const;
    int ScrollPosition() const;
    void setScrollPosition(int row);
    int ScrollPositionX() const;
    void setScrollPositionX(int x);
    int VisibleRows() const;
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;
    QPoint toList(QPoint viewportPoint) const;
    bool HasVerticalScrollbar() const { return m_hasVScroll; }
    void setHasVerticalScrollbar(bool on);
    bool HasHorizontalScrollbar() const { return m_hasHScroll; }
    void setHasHorizontalScrollbar(bool on);

    // Editing.
    void EditCell(int row, int column);
    // Ends the edit of the active cell, keeping its text or not.
    void EndEdit(bool keep);
    QLineEdit *ActiveCell() const;

    // Drag and drop.
    bool AllowRowReordering() const { return m_allowReordering; }
    void setAllowRowReordering(bool on) { m_allowReordering = on; }
    void setEnableDrag(bool on);

    // Repainting.
    void InvalidateCell(int row, int column);
    void Invalidate();
    void Refresh();

    // Paints one cell in both passes (used by the delegate and the empty area).
    void paintCell(QPainter *painter, const QRect &rect, int row, int column) const;

    // The framework's Open, raised once when the list is first shown; tests
    // may call it directly.
    void open();
    bool isOpen() const { return m_opened; }

Q_SIGNALS:
    void ExpandRow(int row);
    void CollapseRow(int row);

protected:
    // Framework events. Hooks with a result answer true when they handled it.
    virtual void eventOpen() { }
    virtual void eventClose() { }
    virtual void eventChange() { }
    virtual bool eventCellClick(int, int, int, int) { return false; }
    virtual void eventCellAction(int, int) { }
    virtual bool eventCellBackgroundPaint(ListGraphics &, int, int) const { return false; }
    virtual bool eventCellTextPaint(ListGraphics &, int, int, int, int) const { return false; }
    virtual bool eventSortColumn(int) { return false; }
    virtual void eventDoubleClick() { }
    virtual bool eventKeyDown(const QString &) { return false; }
    virtual bool eventCellKeyDown(int, int, const QString &) { return false; }
    virtual bool eventMouseDown(int, int) { return false; }
    virtual void eventMouseUp(int, int) { }
    virtual void eventMouseMove(int, int) { }
    virtual void eventMouseEnter() { }
    virtual void eventMouseExit() { }
    virtual void eventMouseDrag(int, int) { }
    virtual bool eventMouseWheel(int, int, int, int) { return false; }
    virtual bool eventDragOver(int, int, DragItem &, Qt::DropAction) { return false; }
    virtual void eventDragExit() { }
    virtual void eventDropObject(DragItem &) { }
    virtual void eventGotFocus() { }
    virtual void eventLostFocus() { }
    // The editor of a cell has closed (its text kept or dropped).
    virtual void eventCellLostFocus(int, int) { }
    virtual void eventEnableMenuItems() { }
    // The Select All shortcut when no menu item took it.
    virtual bool eventSelectAll() { return false; }

    // The cell's text as the framework would draw it when no pass handles it.
    QString displayText(int row, int column) const;
    // Key text of the framework for a key event (arrows 28 to 31, etc.).
    static QString frameworkKey(const QKeyEvent *event);
    // Where the framework starts a cell's text.
    int textLeft(int row, int column) const;

    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyboardSearch(const QString &search) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class ListboxDelegate;
    void setupView();
    bool cellStyle(int row, int column, quint8 flag) const;
    void setCellStyle(int row, int column, quint8 flag, bool on);
    void headingClicked(int column);
    bool routeKey(QKeyEvent *event);
    // A press at p in list coordinates (a double click is a second press):
    // the list's MouseDown, then a folder's arrow when arrowToggles, then
    // CellClick. True when one of them took it (or the list is gone).
    bool press(QPoint p, Qt::MouseButton button, bool arrowToggles);
    void handleDrag(QDropEvent *event);
    bool cellEditorKey(int row, int column, QKeyEvent *event);

    ListboxModel *m_model;
    ListboxDelegate *m_delegate;
    QPointer<QWidget> m_window;
    int m_lastIndex = -1;
    int m_selectionType = 0;
    int m_defaultRowHeight = -1;
    int m_sortColumn = -1;
    QHash<int, int> m_sortDirections;
    QHash<int, int> m_columnOffsets;
    QHash<int, int> m_minWidths;
    int m_expandInsertAt = -1;
    int m_expandIndent = 0;
    bool m_hasHeader = true;
    bool m_hasVScroll = true;
    bool m_hasHScroll = false;
    bool m_expandable = false;
    bool m_allowReordering = false;
    bool m_opened = false;
    bool m_closed = false;
    bool m_pressConsumed = false;
};
