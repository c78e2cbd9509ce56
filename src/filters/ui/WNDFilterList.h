#pragma once

// The "Filters" dialog: edits a copy of one filter set in a three-column
// list (delete mark, action, condition), adds and edits filters through the
// filter editor, removes them with the - half or a click in the first
// column, and loads and stores presets through the presets popup. OK answers
// the caller with its message name and the edited set; Cancel answers
// nothing.
//
// Every row carries its filter as its row tag, so a click on a heading may
// sort the rows: edits and removals hit the filter shown, and after a sort
// the set takes the rows' order, which is the order the filters then run in.
//
// The main window opens it with
//     WNDFilterList::instance(this)->ShowMe(this, MyFilterSet, "Add_Filter");
// and receives ReceiveMessage("Add_Filter" or "Reapply_Filter", FilterSetPtr).

#include <functional>

#include <QPointer>

#include "crawl/MessageReceiver.h"
#include "filters/FilterSet.h"
#include "platform/gui/WindowMenuWindow.h"

class AddRemoveButtons;
class ListGraphics;
class MegaListbox;
class QLabel;
class popFIlters;

class WNDFilterList final : public WindowMenuWindow, public MessageReceiver
{
    Q_OBJECT
public:
    // The open window, or a new one attached to `parent`.
    static WNDFilterList *instance(QWidget *parent = nullptr);
    ~WNDFilterList() override;

    // Fills the window from a copy of `set` (none: an empty set), remembers
    // the receiver and message name, and shows the window. The receiver
    // must outlive the window.
    void ShowMe(MessageReceiver *receiver, const FilterSetPtr &set, const QString &messageName);
    // Replaces the rows and the working set with a copy of `set`.
    void LoadFilter(const FilterSetPtr &set);

    QVariant ReceiveMessage(const QString &name, const QVariant &value) override;
    void SendErrorURL(const QString &, const QString &, qint64, const QString &) override { }

    FilterSetPtr fSet;
    MessageReceiver *mRec = nullptr;
    QString ToDoAction;

    // The preset name prompt (title, caption, default): the text entered,
    // empty for Cancel. The program's one-line prompt unless replaced.
    std::function<QString(const QString &title, const QString &caption, const QString &defaultText)> askName;
    // The system beep unless replaced.
    std::function<void()> beep;

    MegaListbox *LBFilters() const { return m_list; }
    AddRemoveButtons *ARFilters() const { return m_addRemove; }
    QLabel *StaticText1() const { return m_staticText1; }
    popFIlters *popFilterSets() const { return m_presets; }
    QPushButton *PushButton2() const { return m_ok; }
    QPushButton *PushButton3() const { return m_cancel; }
    QLabel *StaticText2() const { return m_staticText2; }

    // The filter a row shows, or none.
    LinkFilterPtr filterAt(int row) const;

    void LBFilters_Change();
    bool LBFilters_CellBackgroundPaint(ListGraphics &g, int row, int column);
    bool LBFilters_CellClick(int row, int column, int x, int y);
    void LBFilters_DoubleClick();
    void ARFilters_Open();
    void ARFilters_Remove();
    void ARFilters_Add();
    void popFilterSets_Change(const FilterSetPtr &set);
    void popFilterSets_ChangeRow();
    void PushButton2_Action();
    void PushButton3_Action();

protected:
    void Open() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WNDFilterList(QWidget *parent);
    void Layout();
    void CreateControls();
    void createList(QWidget *window);
    void createButtons(QWidget *window);
    void addRow(const LinkFilterPtr &filter);
    void showFilter(int row, const LinkFilterPtr &filter);
    void removeRow(int row);
    void takeRowOrder();
    void presetCommand();
    void saveAs();
    void rename(qint64 preset);

    MegaListbox *m_list = nullptr;
    AddRemoveButtons *m_addRemove = nullptr;
    QLabel *m_staticText1 = nullptr;
    popFIlters *m_presets = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_staticText2 = nullptr;
};
