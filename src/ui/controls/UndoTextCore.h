#pragma once

// What the undo text field and the undo text area share: the snapshot history
// fed by an undo timer (created switched off), the focus bookkeeping that
// ignores popup menus, the Edit and Speech menu handlers, the style
// replacements and the context menu. The control it serves reaches it through
// Access, so both a QLineEdit and a QPlainTextEdit can hold one.

#include <functional>

#include <QString>

#include "EditContextMenu.h"
#include "logic/UndoHistory.h"

class QFocusEvent;
class QMouseEvent;
class QObject;
class QWidget;
class TMRUndoTimer;
class undoMessenger;

class UndoTextCore final
{
public:
    // The control's text as the core sees and changes it.
    struct Access {
        std::function<QString()> text;
        std::function<QString()> selectedText;
        std::function<qsizetype()> selectionLength;
        std::function<bool()> readOnly;
        std::function<bool()> masked;
        std::function<void()> selectAll;
        // Shows the whole text and puts the insertion point at its end.
        std::function<void(const QString &)> showText;
        std::function<void(const QString &)> replaceSelection;
        std::function<void(qsizetype start, qsizetype length, const QString &with)> replaceRange;
    };

    // `keepsRedo` keeps undone texts for redo; `menuHasUndo` puts Undo in the
    // context menu and lets its entry act.
    UndoTextCore(QWidget *control, undoMessenger *messenger, Access access, bool keepsRedo, bool menuHasUndo);
    ~UndoTextCore();
    UndoTextCore(const UndoTextCore &) = delete;
    UndoTextCore &operator=(const UndoTextCore &) = delete;

    TMRUndoTimer *undoTimer() const { return m_undoTimer; }
    const UndoHistory &history() const { return m_history; }
    bool hasFocus() const { return m_hasFocus; }

    // Binds Select All, Undo and the Speech items to `owner` while it has the
    // focus, and the enable pass to `enableMenuItems`.
    void bindMenus(QObject *owner, std::function<bool()> editUndo, std::function<void()> enableMenuItems);
    // True the first time only: the control's opening step runs then.
    bool firstOpen();
    // True when the owner's hook took the click; the event is then accepted.
    static bool ownerTookClick(const std::function<bool(int x, int y)> &hook, QMouseEvent *event);
    // After the base class saw the event: true when GotFocus is to be raised.
    bool focusGained(const QFocusEvent *event);
    // After the base class saw the event: true when the focus really went.
    bool focusLost(const QFocusEvent *event);

    bool tick(const QString &name);
    void addUndoAction();
    void undo();
    void redo();
    void styleReplace(const QString &find, const QString &replacement, bool all);

    bool selectAll();
    bool speechStart();
    static bool speechStop();

    TextFieldRules::EditMenuEnabled popupStates() const;
    void showPopup();
    void carryOut(EditContextMenu::Choice choice);

private:
    QWidget *m_control;
    Access m_access;
    UndoHistory m_history;
    TMRUndoTimer *m_undoTimer = nullptr;
    bool m_menuHasUndo;
    bool m_hasFocus = false;
    bool m_opened = false;
};
