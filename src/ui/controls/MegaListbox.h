#pragma once

// The list control behind nearly every list of the program. On top of the
// framework list box it adds alternating rows and a gradient selection,
// option popups per column, small row buttons, its own double-click rule for
// cells, hover events with help tags for cut texts, drop-row feedback,
// type-ahead, Tab between editable cells, column widths kept by heading,
// column swapping, check-box queries, export and clipboard, and a
// selection-change protocol with a veto.
//
// Its own events: those that answer are protected virtual `on...` hooks that
// subclasses override, whose default calls the matching member of `handlers`
// (a window's callback) and answers false or empty without one; the others
// are signals, emitted by the hooks' defaults, so a subclass that overrides a
// hook keeps the event from the window.
//
// Where this departs from the framework original: searches that find nothing
// answer -1, text and tag searches use indexes, unique adds a hash set, the
// row-button hit zones are the buttons as drawn, and the column picture is
// grabbed from the list itself rather than from the screen.

#include <functional>
#include <memory>
#include <optional>

#include <QDomDocument>
#include <QHash>
#include <QPixmap>

#include "platform/gui/Listbox.h"
#include "ui/controls/logic/ListCellRules.h"
#include "ui/controls/logic/ListSearchIndex.h"
#include "ui/controls/logic/ListSelectionEvents.h"
#include "ui/controls/logic/ListTypeAhead.h"
#include "ui/controls/logic/MegaListOptions.h"
#include "ui/controls/logic/cListButton.h"

class MegaListPopup;

class MegaListbox : public Listbox
{
    Q_OBJECT
public:
    // Callbacks of a window for the events that answer.
    struct Handlers {
        std::function<bool(int row, int column, int x, int y)> CellClick;
        std::function<bool(int row, int column)> CellDoubleClick;
        std::function<bool(ListGraphics &g, int row, int column, int x, int y)> CellTextPaint;
        std::function<bool(ListGraphics &g, int row, int column)> CellBackgroundPaint;
        std::function<bool(int row)> LastSelectedRow;
        std::function<bool(int row, int column, int x, int y)> ShowMenuHere;
        std::function<bool(int x, int y)> MouseDown;
        std::function<bool(int row, DragItem &item)> PreventHighlightOnDragOver;
        std::function<QString(int row)> GetButtonCaption;
        std::function<bool(const QString &key)> KeyDown;
        std::function<bool(int row, QDomElement &parent, QDomDocument &document, QVariant &extra)> AddRowToXML;
        std::function<bool()> DeleteKey;
        std::function<bool(int row, int column, const QString &key)> CellKeyDown;
        std::function<bool(int column)> SortColumn;
        std::function<bool(int x, int y, int deltaX, int deltaY)> MouseWheel;
    };

    explicit MegaListbox(QWidget *parent = nullptr);
    ~MegaListbox() override;

    // The system's dark appearance, asked once per run unless set (App
    // installs its own answer).
    static void setDarkModeSource(std::function<bool()> source);
    static bool isDarkMode();
    // The clock in ticks (sixtieths of a second); tests replace it.
    static void setTickSource(std::function<qint64()> source);
    static qint64 Ticks();

    Handlers handlers;
    // Shows an error message; a message box unless replaced.
    std::function<void(const QString &)> showMessage;

    // Settings (framework names and defaults).
    bool UseDoubleClick = false;
    bool UseGradient = false;
    bool UseAlternateRows = false;
    bool ShowHelpTag = false;
    bool EnableDragFeedback = false;
    bool HasFocus = false;
    bool disableHeaders = false;
    bool EnableTypeSelection = false;
    bool EnableTabColumns = false;
    bool PreventExpandingOnDBClick = false;
    bool drawRowBorders = true;
    bool preventCellAction = false;
    bool OnlyAllowMenuFromArrows = false;
    bool NoAutoDrawOptionsMenu = false;
    int dragOverRow = -1;
    int droppedOnRow = -1;
    int LastClickX = 0;
    int LastClickY = 0;
    int ButtonColumn = 0;
    int TypeSelectColumn = 0;
    QColor EvenColor;
    QColor OddColor;
    QColor SelectionGradientStart;
    QColor SelectionGradientEnd;
    QColor SelectionGradientTop;
    QColor selectionGradientTopDisabled;
    QColor selectionGradientStartDisabled;
    QColor selectionGradientEndDisabled;
    float retinaScaleFactor = 1.0F;
    std::shared_ptr<MegaListPopup> ActivePopupMenu;

    bool NoChange() const { return m_selection.NoChange; }
    void setNoChange(bool on) { m_selection.NoChange = on; }
    bool DontFireChange() const { return m_selection.DontFireChange; }
    void setDontFireChange(bool on) { m_selection.DontFireChange = on; }
    int LastRow() const { return m_selection.LastRow; }
    int OldSelCount() const { return m_selection.OldSelCount; }
    bool isRetina() const { return m_isRetina; }
    bool draggingFromSelf() const { return m_draggingFromSelf; }
    bool MouseInScrollBar() const { return m_mouseInScrollBar; }
    int curRow() const { return m_curRow; }
    int curCol() const { return m_curCol; }

    // Rows, columns and queries.
    using Listbox::AddRow;
    void AddRow(const QString &first, const QString &second, const QStringList &further = {});
    void AddArray(const QStringList &texts, bool unique);
    void RemoveSingleRow(int row);
    void RemoveSelectedRows();
    void doEditCell(int row, int column);
    int IndexOf(const QString &text, int column, int firstRow) const;
    int IndexOfInstr(const QString &text, int column, int firstRow) const;
    int getRowByText(const QString &text, int column) const;
    int getRowByTag(const QString &text, int column) const;
    int GetColumnFromHeader(const QString &heading) const;
    bool HasACheckedRow(int column) const;
    int GetNumberOfCheckedRows(int column) const;
    void DeselectAllCheckedItems(int column);
    QStringList GetCheckedRowsAsText(int column) const;
    void GetSelectedRows(int column, QStringList &texts) const;
    QStringList GetColumnAsArray(int column) const;
    QVariantList GetColumnTagsAsArray(int column) const;
    QHash<QString, QString> GetColumnsAsDictionary(int keyColumn, int valueColumn) const;
    int GetRowHeight() const;
    int GetRowFromY(int y) const;
    int ColumnLeft(int column) const;
    int GetActualColumnWidths() const;
    bool HorizontalScrollBarVisible() const;
    void ColumnWidthsSave();
    void ColumnWidthsApply(int defaultWidth);
    void HideScrollBars() { }

    // Painting.
    virtual void DrawPopup(ListGraphics &g, int top) const;

    // Pointer and keyboard.
    int DoubleClickTime() const;
    bool DoTabKey(int row, int column);
    bool CursorOverText(int x, int y) const;
    void SelectAll(int column, bool value);
    void CallDoubleClick();
    bool IsMouseInScrollbar(int x, int y);
    // The Edit > Select All command; false on a single-selection list.
    bool EditSelectAllAction();

    // Drag and drop, column moving.
    int DraggingColumn() const { return m_draggingColumn; }
    void setDraggingColumn(int column);
    void SwapColumn(int a, int b);
    int isWithinColumn(int x, int y, bool leftHalf) const;
    QPixmap GetColumnAsPicture(int column, int extra) const;

    // Export and clipboard.
    std::optional<QDomDocument> AsXML();
    QString AsCSV() const;
    QString AsTabDelimited() const;
    void CopyColumnToClipboard(int column) const;
    void PastClipboardtoColumn(int column);

    // Option popups.
    void setColumnOptions(int column, const MegaListOptionsPtr &options);
    MegaListOptionsPtr ColumnOptions(int column) const;

    // Row buttons.
    void AddButton(const cListButtonPtr &button);
    cListButtonPtr InButton(int x, int y);
    QString getButtonCaptionForRow(int row);
    int getButtonWidthForRow(int row);

Q_SIGNALS:
    void EnableMenuItems();
    void Open();
    void CellAction(int row, int column);
    void CellLostFocus(int row, int column);
    void CellOptionChange(int row, int column, const QString &value, int index);
    void CellMouseOver(int row, int column);
    void CellMouseOut();
    void MouseMove(int x, int y);
    void CellMouseEnter(int row, int column);
    void CellMouseExit(int row, int column);
    void Change();
    void DroppedOnRow(int row, DragItem &item);
    void ListButtonAction(const cListButtonPtr &button, int row);
    void DraggingOverRow(int row);
    void PreBackGroundPaint(ListGraphics &g, int row, int column);
    void MouseUp(int x, int y);
    void DoubleClick(int row);
    void SelectionChanged(int row);
    void scrolledX(int delta);
    void Close();
    void GotFocus();
    void LostFocus();
    void PassToWindowMouseWheel();

protected:
    // Own events; see the file comment.
    virtual bool onCellClick(int row, int column, int x, int y);
    virtual bool onCellDoubleClick(int row, int column);
    virtual bool onCellTextPaint(ListGraphics &g, int row, int column, int x, int y);
    virtual bool onCellBackgroundPaint(ListGraphics &g, int row, int column);
    virtual void onPreBackGroundPaint(ListGraphics &g, int row, int column);
    virtual bool onLastSelectedRow(int row);
    virtual void onSelectionChanged(int row);
    virtual void onChange();
    virtual void onOpen();
    virtual void onClose();
    virtual bool onMouseDown(int x, int y);
    virtual void onMouseUp(int x, int y);
    virtual void onDoubleClick(int row);
    virtual bool onShowMenuHere(int row, int column, int x, int y);
    virtual QString onGetButtonCaption(int row);
    virtual bool onKeyDown(const QString &key);
    virtual bool onDeleteKey();
    virtual bool onCellKeyDown(int row, int column, const QString &key);
    virtual bool onSortColumn(int column);
    virtual bool onMouseWheel(int x, int y, int deltaX, int deltaY);
    virtual bool onPreventHighlightOnDragOver(int row, DragItem &item);
    virtual bool onAddRowToXML(int row, QDomElement &parent, QDomDocument &document, QVariant &extra);

    // Framework events of the base.
    void eventOpen() override;
    void eventClose() override;
    void eventChange() override;
    bool eventCellClick(int row, int column, int x, int y) override;
    void eventCellAction(int row, int column) override;
    bool eventCellBackgroundPaint(ListGraphics &g, int row, int column) const override;
    bool eventCellTextPaint(ListGraphics &g, int row, int column, int x, int y) const override;
    bool eventSortColumn(int column) override;
    void eventDoubleClick() override;
    bool eventKeyDown(const QString &key) override;
    bool eventCellKeyDown(int row, int column, const QString &key) override;
    bool eventMouseDown(int x, int y) override;
    void eventMouseUp(int x, int y) override;
    void eventMouseMove(int x, int y) override;
    void eventMouseEnter() override;
    void eventMouseExit() override;
    bool eventMouseWheel(int x, int y, int deltaX, int deltaY) override;
    bool eventDragOver(int x, int y, DragItem &item, Qt::DropAction action) override;
    void eventDragExit() override;
    void eventDropObject(DragItem &item) override;
    void eventGotFocus() override;
    void eventLostFocus() override;
    void eventCellLostFocus(int row, int column) override;
    void eventEnableMenuItems() override;
    bool eventSelectAll() override { return EditSelectAllAction(); }

private:
    void setupDefaults();
    bool backgroundPass(ListGraphics &g, int row, int column);
    bool textPass(ListGraphics &g, int row, int column, int x, int y);
    void drawGradient(ListGraphics &g) const;
    void drawRowButtons(ListGraphics &g, int row);
    QPixmap buttonPicture(const QString &caption, bool beveled, bool selected, int width) const;
    QList<int> buttonWidths(int row);
    bool hasOptions(int column) const;
    void DisplayOptionsMenu(int row, int column);
    const ListSearchIndex &textIndex(int column) const;
    const ListSearchIndex &tagIndex(int column) const;
    void showHelpTag(int row, int column, int left);
    void leaveCell();

    ListSelectionEvents m_selection;
    ListTypeAhead m_typeAhead;
    ListCellRules::ClickMemory m_click;
    QList<MegaListOptionsPtr> m_popupOptions;
    QList<cListButtonPtr> m_buttons;
    std::optional<QHash<QString, int>> m_savedColumnWidths;
    mutable QHash<int, ListSearchIndex> m_textIndexes;
    mutable QHash<int, ListSearchIndex> m_tagIndexes;
    mutable QHash<QString, QPixmap> m_pictureCache;
    int m_draggingColumn = -1;
    int m_curRow = -1;
    int m_curCol = -1;
    int m_enteredRow = -1;
    int m_enteredColumn = -1;
    int m_lastScrollX = 0;
    bool m_wasInColumn = false;
    bool m_isRetina = false;
    bool m_draggingFromSelf = false;
    bool m_mouseInScrollBar = false;
};
