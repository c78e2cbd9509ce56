#include "TextFieldUndo.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "EditContextMenu.h"
#include "SpeechOutput.h"
#include "TMRUndoTimer.h"
#include "platform/gui/MenuDispatcher.h"

namespace
{
constexpr int kUndoPeriodMs = 500;

bool clipboardHasText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}
} // namespace

TextFieldUndo::TextFieldUndo(QWidget *parent) : QLineEdit(parent)
{
    myUndoTimer = new TMRUndoTimer(this, this);
    myUndoTimer->stop();
    myUndoTimer->setInterval(kUndoPeriodMs);
    connect(this, &QLineEdit::textChanged, this, &TextFieldUndo::baseTextChanged);
    setupMenuHandlers();
}

TextFieldUndo::~TextFieldUndo()
{
    // The timer goes first, so no tick reaches a field being torn down.
    delete myUndoTimer;
    myUndoTimer = nullptr;
}

void TextFieldUndo::setupMenuHandlers()
{
    MenuDispatcher::bind(this, QStringLiteral("EditSelectAll"), [this] { return EditSelectAll(); });
    MenuDispatcher::bind(this, QStringLiteral("EditUndo"), [this] { return EditUndo(); });
    MenuDispatcher::bind(this, QStringLiteral("SpeechStartSpeaking"), [this] { return SpeechStartSpeaking(); });
    MenuDispatcher::bind(this, QStringLiteral("SpeechStopSpeaking"), [this] { return SpeechStopSpeaking(); });
    MenuDispatcher::bind(this, QStringLiteral("EditRedo"), [this] { return EditRedo(); });
    MenuDispatcher::setEnableMenuItems(this, [this] { Q_EMIT EnableMenuItems(); });
}

void TextFieldUndo::open()
{
    if (m_opened)
        return;
    m_opened = true;
    ResetHistory();
    Q_EMIT Open();
}

void TextFieldUndo::showEvent(QShowEvent *event)
{
    open();
    QLineEdit::showEvent(event);
}

void TextFieldUndo::baseTextChanged()
{
    QString shortened = text();
    if (TextFieldRules::stripTrailingLineEnd(shortened)) {
        // Setting the text runs these steps again, nested, for a further line end.
        setText(shortened);
        setCursorPosition(int(text().size()));
        Q_EMIT Action();
    }
    if (!PreventTextChange)
        Q_EMIT TextChange();
}

void TextFieldUndo::keyPressEvent(QKeyEvent *event)
{
    const int code = TextFieldRules::keyCode(event->key(), event->text());
    if (TextFieldRules::isActionKey(code)) {
        Q_EMIT Action();
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (onKeyDown && onKeyDown(event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextFieldUndo::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (onMouseDown && onMouseDown(at.x(), at.y())) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TextFieldUndo::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason && m_hasFocus)
        return;
    m_hasFocus = true;
    Q_EMIT GotFocus();
}

void TextFieldUndo::focusOutEvent(QFocusEvent *event)
{
    // Qt drops the selection itself but leaves the insertion point at its end.
    const int start = hasSelectedText() ? selectionStart() : -1;
    QLineEdit::focusOutEvent(event);
    // A menu popping up over the field does not take the focus from it.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    m_hasFocus = false;
    if (start >= 0)
        setCursorPosition(start);
    Q_EMIT LostFocus();
}

bool TextFieldUndo::sendMessage(const QString &name, const QVariant &)
{
    return m_history.tick(name, text());
}

void TextFieldUndo::AddUndoAction()
{
    m_history.addUndoAction(text());
}

void TextFieldUndo::UndoAction()
{
    if (!m_history.canUndo() || isReadOnly())
        return;
    const QString replaced = text();
    setText(m_history.undoTarget());
    m_history.undone(replaced);
    setCursorPosition(int(text().size()));
}

void TextFieldUndo::RedoAction()
{
    if (!m_history.canRedo() || isReadOnly())
        return;
    setText(m_history.redoTarget());
    m_history.redone(text());
    setCursorPosition(int(text().size()));
}

void TextFieldUndo::SetTextNoTextChange(const QString &newText)
{
    PreventTextChange = true;
    setText(newText);
    PreventTextChange = false;
}

void TextFieldUndo::replaceRange(qsizetype start, qsizetype length, const QString &with)
{
    setSelection(int(start), int(length));
    insert(with);
}

void TextFieldUndo::StyleReplace(const QString &find, const QString &replacement)
{
    if (isReadOnly())
        return;
    TextFieldRules::replaceFirst([this] { return text(); },
        [this](qsizetype s, qsizetype n, const QString &w) { replaceRange(s, n, w); }, find, replacement);
}

void TextFieldUndo::StyleReplaceAll(const QString &find, const QString &replacement)
{
    if (isReadOnly())
        return;
    TextFieldRules::replaceAll([this] { return text(); },
        [this](qsizetype s, qsizetype n, const QString &w) { replaceRange(s, n, w); }, find, replacement);
}

bool TextFieldUndo::EditSelectAll()
{
    selectAll();
    return true;
}

bool TextFieldUndo::SpeechStartSpeaking()
{
    if (masked())
        return true;
    SpeechOutput::Speak(hasSelectedText() ? selectedText() : text(), true);
    return true;
}

bool TextFieldUndo::SpeechStopSpeaking()
{
    SpeechOutput::Speak(QStringLiteral(" "), true);
    return true;
}

TextFieldRules::EditMenuEnabled TextFieldUndo::popupStates() const
{
    TextFieldRules::EditState state;
    state.readOnly = isReadOnly();
    state.masked = masked();
    state.selectionLength = selectedText().size();
    state.textLength = text().size();
    state.clipboardHasText = clipboardHasText();
    return TextFieldRules::editMenuEnabled(state);
}

void TextFieldUndo::ShowPopup()
{
    const auto menu = EditContextMenu::build(popupStates(), false, this);
    const EditContextMenu::Choice choice = EditContextMenu::exec(*menu);
    if (choice != EditContextMenu::Choice::None)
        carryOut(choice);
}

void TextFieldUndo::carryOut(EditContextMenu::Choice choice)
{
    using EditContextMenu::Choice;
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (choice) {
    case Choice::Cut:
        if (!isReadOnly() && !masked()) {
            clipboard->setText(selectedText());
            insert(QString());
        }
        break;
    case Choice::Copy:
        if (!masked())
            clipboard->setText(selectedText());
        break;
    case Choice::Paste:
        if (!isReadOnly())
            insert(clipboard->text());
        break;
    case Choice::Delete:
        if (!isReadOnly())
            insert(QString());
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
    case Choice::Undo:
    case Choice::None:
        break;
    }
}
