#pragma once

// The program's one-line text field. A trailing line end (as a paste of a
// copied line brings) is removed and counts as Return: the field raises
// Action, as it does for the Return and Enter keys. Losing the focus
// collapses the selection. While focused it answers the Edit menu's Select
// All and the Speech items. A snapshot undo history fed by its undo timer
// (created switched off) and a context menu of its own (ShowPopup) are there
// for callers that want them.
//
// A password-masked field is never read aloud and never cut or copied in
// clear.

#include <functional>

#include <QLineEdit>

#include "EditContextMenu.h"
#include "UndoTextCore.h"
#include "logic/UndoHistory.h"
#include "undoMessenger.h"

class TextFieldUndo : public QLineEdit, public undoMessenger
{
    Q_OBJECT
public:
    explicit TextFieldUndo(QWidget *parent = nullptr);
    ~TextFieldUndo() override;

    // The control's opening step; runs once, at the latest when first shown.
    void open();

    bool sendMessage(const QString &name, const QVariant &value) override;
    void AddUndoAction();
    void ResetHistory() { }
    void ShowPopup();
    void SetTextNoTextChange(const QString &text);
    void StyleReplace(const QString &find, const QString &replacement);
    void StyleReplaceAll(const QString &find, const QString &replacement);

    bool HasFocus() const { return m_core.hasFocus(); }
    TMRUndoTimer *undoTimer() const { return m_core.undoTimer(); }
    const UndoHistory &history() const { return m_core.history(); }

    // The steps that no menu or key reaches; kept for callers that offer them.
    void UndoAction();
    void RedoAction();

    // Menu handlers, bound by item name while the field has the focus.
    bool EditSelectAll();
    bool EditUndo() { return false; }
    bool EditRedo() { return false; }
    bool SpeechStartSpeaking();
    bool SpeechStopSpeaking();

    // The context menu's states now, and carrying out a chosen entry.
    TextFieldRules::EditMenuEnabled popupStates() const;
    void carryOut(EditContextMenu::Choice choice);

    // Owner hooks with an answer: true consumes the click or key.
    std::function<bool(int x, int y)> onMouseDown;
    std::function<bool(const QString &key)> onKeyDown;

Q_SIGNALS:
    void TextChange();
    void EnableMenuItems();
    void Open();
    void GotFocus();
    void LostFocus();
    void Action();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    UndoTextCore::Access coreAccess();
    void setupMenuHandlers();
    void baseTextChanged();
    bool masked() const { return echoMode() != QLineEdit::Normal; }
    void replaceRange(qsizetype start, qsizetype length, const QString &with);

    UndoTextCore m_core;
    bool PreventTextChange = false;
};
