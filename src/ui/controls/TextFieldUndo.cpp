/*
 * Joins a QLineEdit to an UndoTextCore: the core holds the history, timer and focus state and
 * reaches the text through the lambdas built in coreAccess. Qt's events come in here, the core
 * decides whether they count, and this class then raises the matching signal. Text changes,
 * whether typed, pasted or set by code, pass through baseTextChanged, which may shorten the text
 * and run nested. For that reason, code that sets the text reads it back before placing the
 * insertion point.
 */
#include "TextFieldUndo.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/MenuDispatcher.h"

// coreAccess() runs before m_core exists, which works because it merely captures this and calls
// nothing. The two flags keep undone texts for redo but leave Undo out of the context menu.
TextFieldUndo::TextFieldUndo(QWidget *parent) : QLineEdit(parent), m_core(this, this, coreAccess(), true, false)
{
    connect(this, &QLineEdit::textChanged, this, &TextFieldUndo::baseTextChanged);
    setupMenuHandlers();
}

TextFieldUndo::~TextFieldUndo() = default;

UndoTextCore::Access TextFieldUndo::coreAccess()
{
    UndoTextCore::Access access;
    access.text = [this] { return text(); };
    access.selectedText = [this] { return selectedText(); };
    access.selectionLength = [this] { return selectedText().size(); };
    access.readOnly = [this] { return isReadOnly(); };
    access.masked = [this] { return masked(); };
    access.selectAll = [this] { selectAll(); };
    access.showText = [this](const QString &shown) {
        setText(shown);
        setCursorPosition(int(text().size()));
    };
    // insert() replaces the selection, so an empty string deletes it; with nothing selected the
    // text goes in at the insertion point.
    access.replaceSelection = [this](const QString &with) { insert(with); };
    access.replaceRange = [this](qsizetype s, qsizetype n, const QString &w) { replaceRange(s, n, w); };
    return access;
}

void TextFieldUndo::setupMenuHandlers()
{
    m_core.bindMenus(
        this, [this] { return EditUndo(); }, [this] { Q_EMIT EnableMenuItems(); });
    // Redo is bound here because the core's bindMenus covers Undo but not Redo.
    MenuDispatcher::bind(this, QStringLiteral("EditRedo"), [this] { return EditRedo(); });
}

void TextFieldUndo::open()
{
    if (!m_core.firstOpen())
        return;
    ResetHistory();
    Q_EMIT Open();
}

void TextFieldUndo::showEvent(QShowEvent *event)
{
    // Opening comes before the base handler, so receivers of Open can set up the field before
    // QLineEdit handles the show. Later shows pass straight through.
    open();
    QLineEdit::showEvent(event);
}

// For "abc" plus a line end, setText runs this method nested: that run finds nothing to strip and
// raises TextChange, then the outer run raises Action and TextChange.
void TextFieldUndo::baseTextChanged()
{
    QString shortened = text();
    if (TextFieldRules::stripTrailingLineEnd(shortened)) {
        // Setting the text runs these steps again, nested, for a further line end.
        setText(shortened);
        // The length is read again because the nested run may have shortened the text beyond
        // `shortened`.
        setCursorPosition(int(text().size()));
        Q_EMIT Action();
    }
    // The flag silences TextChange alone; a stripped line end still raises Action.
    if (!PreventTextChange)
        Q_EMIT TextChange();
}

void TextFieldUndo::keyPressEvent(QKeyEvent *event)
{
    const int code = TextFieldRules::keyCode(event->key(), event->text());
    // Action keys are not offered to onKeyDown, and Action is raised before QLineEdit handles the
    // key.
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
    if (!UndoTextCore::ownerTookClick(onMouseDown, event))
        QLineEdit::mousePressEvent(event);
}

void TextFieldUndo::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_core.focusGained(event))
        Q_EMIT GotFocus();
}

void TextFieldUndo::focusOutEvent(QFocusEvent *event)
{
    // Qt drops the selection itself but leaves the insertion point at its end.
    const int start = hasSelectedText() ? selectionStart() : -1;
    // The start has to be read before this call, since the base handler may clear the selection.
    // When a popup caused the event, the method returns with the selection untouched, so the
    // context menu can still act on it.
    QLineEdit::focusOutEvent(event);
    if (!m_core.focusLost(event))
        return;
    if (start >= 0)
        setCursorPosition(start);
    Q_EMIT LostFocus();
}

bool TextFieldUndo::sendMessage(const QString &name, const QVariant &)
{
    return m_core.tick(name);
}

void TextFieldUndo::AddUndoAction()
{
    m_core.addUndoAction();
}

void TextFieldUndo::UndoAction()
{
    m_core.undo();
}

void TextFieldUndo::RedoAction()
{
    m_core.redo();
}

void TextFieldUndo::SetTextNoTextChange(const QString &newText)
{
    // setText emits textChanged before it returns, so the flag needs to be up just for this one
    // call.
    PreventTextChange = true;
    setText(newText);
    PreventTextChange = false;
}

void TextFieldUndo::replaceRange(qsizetype start, qsizetype length, const QString &with)
{
    // Works through the selection, so the rest of the text stays in place and the insertion point
    // ends after the new text.
    setSelection(int(start), int(length));
    insert(with);
}

void TextFieldUndo::StyleReplace(const QString &find, const QString &replacement)
{
    m_core.styleReplace(find, replacement, false);
}

void TextFieldUndo::StyleReplaceAll(const QString &find, const QString &replacement)
{
    m_core.styleReplace(find, replacement, true);
}

bool TextFieldUndo::EditSelectAll()
{
    return m_core.selectAll();
}

bool TextFieldUndo::SpeechStartSpeaking()
{
    return m_core.speechStart();
}

bool TextFieldUndo::SpeechStopSpeaking()
{
    return UndoTextCore::speechStop();
}

TextFieldRules::EditMenuEnabled TextFieldUndo::popupStates() const
{
    return m_core.popupStates();
}

void TextFieldUndo::ShowPopup()
{
    m_core.showPopup();
}

void TextFieldUndo::carryOut(EditContextMenu::Choice choice)
{
    m_core.carryOut(choice);
}
