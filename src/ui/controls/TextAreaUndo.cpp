#include "TextAreaUndo.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "SpeechOutput.h"
#include "TMRUndoTimer.h"
#include "platform/gui/MenuDispatcher.h"

namespace
{
constexpr int kUndoPeriodMs = 500;
} // namespace

TextAreaUndo::TextAreaUndo(QWidget *parent) : QPlainTextEdit(parent)
{
    myUndoTimer = new TMRUndoTimer(this, this);
    myUndoTimer->stop();
    myUndoTimer->setInterval(kUndoPeriodMs);
    connect(this, &QPlainTextEdit::textChanged, this, &TextAreaUndo::baseTextChanged);
    setupMenuHandlers();
}

TextAreaUndo::~TextAreaUndo()
{
    delete myUndoTimer;
    myUndoTimer = nullptr;
}

void TextAreaUndo::setupMenuHandlers()
{
    MenuDispatcher::bind(this, QStringLiteral("EditUndo"), [this] { return EditUndo(); });
    MenuDispatcher::bind(this, QStringLiteral("EditSelectAll"), [this] { return EditSelectAll(); });
    MenuDispatcher::bind(this, QStringLiteral("SpeechStartSpeaking"), [this] { return SpeechStartSpeaking(); });
    MenuDispatcher::bind(this, QStringLiteral("SpeechStopSpeaking"), [this] { return SpeechStopSpeaking(); });
    MenuDispatcher::setEnableMenuItems(this, [this] { Q_EMIT EnableMenuItems(); });
}

void TextAreaUndo::open()
{
    if (m_opened)
        return;
    m_opened = true;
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
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TextAreaUndo::selectedText() const
{
    // The cursor's own form marks paragraph ends with U+2029.
    return toPlainText().mid(selectionStart(), selectionLength());
}

void TextAreaUndo::replaceSelection(const QString &with)
{
    QTextCursor cursor = textCursor();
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
            cursor.setPosition(int(shortened.size()));
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            blockSignals(blocked);
            QTextCursor end = textCursor();
            end.movePosition(QTextCursor::End);
            setTextCursor(end);
            verticalScrollBar()->setValue(0);
            Q_EMIT Action();
        }
    }
    Q_EMIT TextChange();
}

void TextAreaUndo::keyPressEvent(QKeyEvent *event)
{
    const int code = TextFieldRules::keyCode(event->key(), event->text());
    if (!m_multiline && TextFieldRules::isActionKey(code))
        Q_EMIT Action();
    if (onKeyDown && onKeyDown(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextAreaUndo::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (onMouseDown && onMouseDown(at.x(), at.y())) {
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void TextAreaUndo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason && m_hasFocus)
        return;
    m_hasFocus = true;
    Q_EMIT GotFocus();
}

void TextAreaUndo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    m_hasFocus = false;
    if (selectionLength() > 0)
        setSelection(selectionStart(), 0);
    Q_EMIT LostFocus();
}

bool TextAreaUndo::sendMessage(const QString &name, const QVariant &)
{
    return m_history.tick(name, toPlainText());
}

void TextAreaUndo::UndoAction()
{
    if (!m_history.canUndo() || isReadOnly())
        return;
    const QString replaced = toPlainText();
    setPlainText(m_history.undoTarget());
    m_history.undone(replaced);
    setSelection(toPlainText().size(), 0);
}

void TextAreaUndo::StyleReplace(const QString &find, const QString &replacement)
{
    if (isReadOnly())
        return;
    TextFieldRules::replaceFirst([this] { return toPlainText(); },
        [this](qsizetype s, qsizetype n, const QString &w) {
            setSelection(s, n);
            replaceSelection(w);
        },
        find, replacement);
}

void TextAreaUndo::StyleReplaceAll(const QString &find, const QString &replacement)
{
    if (isReadOnly())
        return;
    TextFieldRules::replaceAll([this] { return toPlainText(); },
        [this](qsizetype s, qsizetype n, const QString &w) {
            setSelection(s, n);
            replaceSelection(w);
        },
        find, replacement);
}

bool TextAreaUndo::EditSelectAll()
{
    selectAll();
    return true;
}

bool TextAreaUndo::EditUndo()
{
    UndoAction();
    return true;
}

bool TextAreaUndo::SpeechStartSpeaking()
{
    SpeechOutput::Speak(selectionLength() == 0 ? toPlainText() : selectedText(), true);
    return true;
}

bool TextAreaUndo::SpeechStopSpeaking()
{
    SpeechOutput::Speak(QStringLiteral(" "), true);
    return true;
}

TextFieldRules::EditMenuEnabled TextAreaUndo::popupStates() const
{
    TextFieldRules::EditState state;
    state.readOnly = isReadOnly();
    state.selectionLength = selectionLength();
    state.textLength = toPlainText().size();
    const QClipboard *clipboard = QGuiApplication::clipboard();
    state.clipboardHasText = clipboard && !clipboard->text().isEmpty();
    state.canUndo = m_history.canUndo();
    return TextFieldRules::editMenuEnabled(state);
}

void TextAreaUndo::ShowPopup()
{
    const auto menu = EditContextMenu::build(popupStates(), true, this);
    const EditContextMenu::Choice choice = EditContextMenu::exec(*menu);
    if (choice != EditContextMenu::Choice::None)
        carryOut(choice);
}

void TextAreaUndo::carryOut(EditContextMenu::Choice choice)
{
    using EditContextMenu::Choice;
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (choice) {
    case Choice::Undo:
        UndoAction();
        break;
    case Choice::Cut:
        if (!isReadOnly()) {
            clipboard->setText(selectedText());
            replaceSelection(QString());
        }
        break;
    case Choice::Copy:
        clipboard->setText(selectedText());
        break;
    case Choice::Paste:
        if (!isReadOnly())
            replaceSelection(clipboard->text());
        break;
    case Choice::Delete:
        if (!isReadOnly())
            replaceSelection(QString());
        break;
    case Choice::SelectAll:
        selectAll();
        break;
    case Choice::StartSpeaking:
        SpeechStartSpeaking();
        break;
    case Choice::StopSpeaking:
        SpeechStopSpeaking();
        break;
    case Choice::None:
        break;
    }
}
