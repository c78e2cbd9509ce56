#pragma once

// The small modal dialog that makes one link filter: a column, a comparison
// and a value, and the action for the pages that match. It never changes the
// filter it is opened on: OK builds a new filter and answers the receiver
// with "Add_Filter" or "Edit_Filter"; Cancel answers nothing. Each use is a
// fresh window (closing deletes it).

#include <functional>

#include <QPointer>

#include "filters/FilterSet.h"
#include "platform/gui/WindowMenuWindow.h"

class EnhancedPopup;
class MessageReceiver;
class QComboBox;
class SelectDateBevel;
class QFrame;
class QGroupBox;
class QLabel;
class TextFieldUndo;
class cRetinaCanvas;

class WNDFilter final : public WindowMenuWindow
{
    Q_OBJECT
public:
    static inline const QString kAddFilter = QStringLiteral("Add_Filter");
    static inline const QString kEditFilter = QStringLiteral("Edit_Filter");

    // The open dialog, or a new one in its designed state.
    static WNDFilter *instance();
    ~WNDFilter() override;

    // Fills the dialog from `filter` (none: the designed state) and shows it;
    // the outcome reaches `receiver` later, on OK. The receiver must outlive
    // the dialog.
    void ShowMe(QWidget *parent, MessageReceiver *receiver, bool isEdit, const LinkFilterPtr &filter);

    bool DoEdit = false;
    MessageReceiver *mMessage = nullptr;

    // Shows the slash guard's message; a message box unless replaced.
    std::function<void(const QString &text)> showMessage;

    EnhancedPopup *popOptions() const { return m_popOptions; }
    SelectDateBevel *BVLEnterDate() const { return m_date; }
    QGroupBox *GroupBox2() const { return m_group; }
    QComboBox *popFilterURL() const { return m_popFilterURL; }
    TextFieldUndo *txtFilterURL() const { return m_txtFilterURL; }
    QComboBox *PopColumn() const { return m_popColumn; }
    QLabel *StaticText1() const { return m_staticText1; }
    QComboBox *popAction() const { return m_popAction; }
    QPushButton *PushButton1() const { return m_cancel; }
    QPushButton *BTNok() const { return m_ok; }
    cRetinaCanvas *Canvas1() const { return m_canvas; }
    QLabel *StaticText9() const { return m_staticText9; }
    QFrame *Separator2() const { return m_separator; }

    void BVLEnterDate_Open();
    void txtFilterURL_TextChange();
    bool txtFilterURL_KeyDown(const QString &key);
    void popAction_Open();
    void popAction_Change();
    void PushButton1_Action();
    void BTNok_Action();

protected:
    void Open() override;

private:
    WNDFilter();
    void Layout();
    void CreateControls();
    void createActionRow(QWidget *window);
    void createCondition(QWidget *window);
    void createHeading(QWidget *window);
    void createButtons(QWidget *window);
    void restore(const LinkFilter &filter);

    EnhancedPopup *m_popOptions = nullptr;
    SelectDateBevel *m_date = nullptr;
    QGroupBox *m_group = nullptr;
    QComboBox *m_popFilterURL = nullptr;
    TextFieldUndo *m_txtFilterURL = nullptr;
    QComboBox *m_popColumn = nullptr;
    QLabel *m_staticText1 = nullptr;
    QComboBox *m_popAction = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
    cRetinaCanvas *m_canvas = nullptr;
    QLabel *m_staticText9 = nullptr;
    QFrame *m_separator = nullptr;
};
