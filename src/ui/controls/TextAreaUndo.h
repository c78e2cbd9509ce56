#pragma once

// The program's text area. It answers the Edit menu's Undo and Select All
// and the Speech items while focused, keeps a snapshot undo history fed by
// its undo timer (created switched off), and offers a context menu of its
// own (ShowPopup). An area that is not multi-line behaves as a field: a
// trailing line end is removed and raises Action, and Return and Enter raise
// Action before the owner's KeyDown.

#include <functional>

#include <QPlainTextEdit>

#include "EditContextMenu.h"
#include "UndoTextCore.h"
#include "logic/UndoHistory.h"
#include "undoMessenger.h"

class TextAreaUndo : public QPlainTextEdit, public undoMessenger
{
    Q_OBJECT
public:
    explicit TextAreaUndo(QWidget *parent = nullptr);
    ~TextAreaUndo() override;

    void open();

    bool multiline() const { return m_multiline; }
    void setMultiline(bool on);

    bool sendMessage(const QString &name, const QVariant &value) override;
    void ResetHistory() { }
    void ShowPopup();
    void StyleReplace(const QString &find, const QString &replacement);
    void StyleReplaceAll(const QString &find, const QString &replacement);

    bool HasFocus() const { return m_core.hasFocus(); }
    TMRUndoTimer *undoTimer() const { return m_core.undoTimer(); }
    const UndoHistory &history() const { return m_core.history(); }

    bool EditSelectAll();
    bool EditUndo();
    bool SpeechStartSpeaking();
    bool SpeechStopSpeaking();

    TextFieldRules::EditMenuEnabled popupStates() const;
    void carryOut(EditContextMenu::Choice choice);

    // Selection helpers in characters of the plain text.
    qsizetype selectionStart() const;
    qsizetype selectionLength() const;
    void setSelection(qsizetype start, qsizetype length);

    std::function<bool(int x, int y)> onMouseDown;
    std::function<bool(const QString &key)> onKeyDown;

Q_SIGNALS:
    void TextChange();
    void EnableMenuItems();
    void Open();
    void Action();
    void GotFocus();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    UndoTextCore::Access coreAccess();
    void UndoAction();
    void setupMenuHandlers();
    void baseTextChanged();
    void replaceSelection(const QString &with);
    QString selectedText() const;

    UndoTextCore m_core;
    bool m_multiline = true;
};
