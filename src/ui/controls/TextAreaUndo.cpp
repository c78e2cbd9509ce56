/*
 * Connects a plain text editor to an UndoTextCore, which does the undo, replace, speech and menu
 * work. The core reads and changes the text through the closures built in coreAccess, and the
 * public edit commands only forward to it. Text changes arrive in baseTextChanged, which applies
 * the rule for single-line fields before it emits TextChange. The first show, or an earlier call
 * to open, resets the history once.
 */
#include "TextAreaUndo.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

TextAreaUndo::TextAreaUndo(QWidget *parent) : QPlainTextEdit(parent), m_core(this, this, coreAccess(), false, true)
{
    connect(this, &QPlainTextEdit::textChanged, this, &TextAreaUndo::baseTextChanged);
    setupMenuHandlers();
}

TextAreaUndo::~TextAreaUndo() = default;

// The closures capture this and are built while m_core is being constructed, so they must not
// outlive the widget.
UndoTextCore::Access TextAreaUndo::coreAccess()
{
    UndoTextCore::Access access;
    access.text = [this] { return toPlainText(); };
    access.selectedText = [this] { return selectedText(); };
    access.selectionLength = [this] { return selectionLength(); };
    access.readOnly = [this] { return isReadOnly(); };
    access.masked = [] { return false; };
    access.selectAll = [this] { selectAll(); };
    access.showText = [this](const QString &shown) {
        setPlainText(shown);
        // setPlainText leaves the caret at the start; this moves it behind the last character with
        // nothing selected.
        setSelection(toPlainText().size(), 0);
    };
    access.replaceSelection = [this](const QString &with) { replaceSelection(with); };
    access.replaceRange = [this](qsizetype s, qsizetype n, const QString &w) {
        // Selecting the range first makes the insertion replace it, and the caret ends up behind
        // the new text.
        setSelection(s, n);
        replaceSelection(w);
    };
    return access;
}

void TextAreaUndo::setupMenuHandlers()
{
    m_core.bindMenus(
        this, [this] { return EditUndo(); }, [this] { Q_EMIT EnableMenuItems(); });
}

void TextAreaUndo::open()
{
    if (!m_core.firstOpen())
        return;
    // The history is reset before Open, so whatever a handler does to the text comes after the
    // reset.
    ResetHistory();
    Q_EMIT Open();
}

void TextAreaUndo::showEvent(QShowEvent *event)
{
    open();
    QPlainTextEdit::showEvent(event);
}

void TextAreaUndo::setMultiline(bool on)
{
    m_multiline = on;
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

qsizetype TextAreaUndo::selectionStart() const
{
    return textCursor().selectionStart();
}

qsizetype TextAreaUndo::selectionLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TextAreaUndo::setSelection(qsizetype start, qsizetype length)
{
    QTextCursor cursor = textCursor();
    // The first call sets the anchor, the second moves only the caret: start 2 and length 3 select
    // positions 2 to 5 with the caret at 5. A length of 0 clears the selection.
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Cursor positions serve as offsets into the plain text because a paragraph end counts as one
// character in both.
QString TextAreaUndo::selectedText() const
{
    // The cursor's own form marks paragraph ends with U+2029.
    return toPlainText().mid(selectionStart(), selectionLength());
}

void TextAreaUndo::replaceSelection(const QString &with)
{
    QTextCursor cursor = textCursor();
    // insertText deletes the selected text first; without a selection it simply inserts at the
    // caret.
    cursor.insertText(with);
    setTextCursor(cursor);
}

void TextAreaUndo::baseTextChanged()
{
    if (!m_multiline) {
        QString shortened = toPlainText();
        if (TextFieldRules::stripTrailingLineEnd(shortened)) {
            // Cut the one line end off the document's end rather than
            // setting the whole text, so no further change event runs.
            const bool blocked = blockSignals(true);
            QTextCursor cursor(document());
            // For "abc" plus a line end, shortened has size 3, so everything from position 3 to
            // the end is cut.
            cursor.setPosition(int(shortened.size()));
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            // Puts back the earlier state instead of simply unblocking, so a block set by a caller
            // stays in force.
            blockSignals(blocked);
            QTextCursor end = textCursor();
            end.movePosition(QTextCursor::End);
            setTextCursor(end);
            verticalScrollBar()->setValue(0);
            Q_EMIT Action();
        }
    }
    // Sent once per change, after the cut, so handlers see the text without the line end.
    Q_EMIT TextChange();
}

void TextAreaUndo::keyPressEvent(QKeyEvent *event)
{
    const int code = TextFieldRules::keyCode(event->key(), event->text());
    if (!m_multiline && TextFieldRules::isActionKey(code))
        Q_EMIT Action();
    // A handler that returns true consumes the key, and the editor never receives it.
    if (onKeyDown && onKeyDown(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextAreaUndo::mousePressEvent(QMouseEvent *event)
{
    if (!UndoTextCore::ownerTookClick(onMouseDown, event))
        QPlainTextEdit::mousePressEvent(event);
}

void TextAreaUndo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (m_core.focusGained(event))
        Q_EMIT GotFocus();
}

void TextAreaUndo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // When the core does not count this as a real loss, the selection stays and no signal goes
    // out.
    if (!m_core.focusLost(event))
        return;
    // The selection collapses to its start before LostFocus, so handlers find nothing selected.
    if (selectionLength() > 0)
        setSelection(selectionStart(), 0);
    Q_EMIT LostFocus();
}

bool TextAreaUndo::sendMessage(const QString &name, const QVariant &)
{
    return m_core.tick(name);
}

void TextAreaUndo::UndoAction()
{
    m_core.undo();
}

void TextAreaUndo::StyleReplace(const QString &find, const QString &replacement)
{
    // The final flag is the only difference from StyleReplaceAll, which passes true.
    m_core.styleReplace(find, replacement, false);
}

void TextAreaUndo::StyleReplaceAll(const QString &find, const QString &replacement)
{
    m_core.styleReplace(find, replacement, true);
}

bool TextAreaUndo::EditSelectAll()
{
    return m_core.selectAll();
}

bool TextAreaUndo::EditUndo()
{
    UndoAction();
    // True even when there was nothing to undo, since the core's undo reports no result here.
    return true;
}

bool TextAreaUndo::SpeechStartSpeaking()
{
    return m_core.speechStart();
}

bool TextAreaUndo::SpeechStopSpeaking()
{
    return UndoTextCore::speechStop();
}

TextFieldRules::EditMenuEnabled TextAreaUndo::popupStates() const
{
    return m_core.popupStates();
}

void TextAreaUndo::ShowPopup()
{
    m_core.showPopup();
}

void TextAreaUndo::carryOut(EditContextMenu::Choice choice)
{
    // Passes a choice straight to the core, with no menu opened here.
    m_core.carryOut(choice);
}
