/*
 * Runs the undo history, focus state, menu actions and speech for a text control that it reaches
 * solely through the Access callbacks. Timer ticks and explicit calls hand the current text to the
 * history, and undo and redo show a stored text and then report back to the history. Menu bar
 * handlers and the context menu end in the same methods, which check the read-only and masked
 * states themselves where these matter. The control must outlive the core, because the callbacks
 * and m_control refer to it.
 */
#include "UndoTextCore.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include "SpeechOutput.h"
#include "TMRUndoTimer.h"
#include "platform/gui/MenuDispatcher.h"

namespace
{
constexpr int kUndoPeriodMs = 500;
} // namespace

// No callback is called here, as the control is still being constructed when it creates its core.
UndoTextCore::UndoTextCore(QWidget *control, undoMessenger *messenger, Access access, bool keepsRedo, bool menuHasUndo)
    : m_control(control), m_access(std::move(access)), m_history(keepsRedo), m_menuHasUndo(menuHasUndo)
{
    m_undoTimer = new TMRUndoTimer(messenger, control);
    m_undoTimer->stop();
    m_undoTimer->setInterval(kUndoPeriodMs);
}

UndoTextCore::~UndoTextCore()
{
    // The timer goes before the control's children, so no tick reaches a
    // control being torn down.
    delete m_undoTimer;
    m_undoTimer = nullptr;
}

// The handlers capture this core by raw pointer, so it has to live as long as they can be called.
// The control supplies its own editUndo because its answer may differ: the text field's just
// returns false.
void UndoTextCore::bindMenus(QObject *owner, std::function<bool()> editUndo, std::function<void()> enableMenuItems)
{
    MenuDispatcher::bind(owner, QStringLiteral("EditSelectAll"), [this] { return selectAll(); });
    MenuDispatcher::bind(owner, QStringLiteral("EditUndo"), std::move(editUndo));
    MenuDispatcher::bind(owner, QStringLiteral("SpeechStartSpeaking"), [this] { return speechStart(); });
    MenuDispatcher::bind(owner, QStringLiteral("SpeechStopSpeaking"), [] { return speechStop(); });
    MenuDispatcher::setEnableMenuItems(owner, std::move(enableMenuItems));
}

bool UndoTextCore::firstOpen()
{
    if (m_opened)
        return false;
    // Set before the caller does its opening work, so a nested call during that work gets false.
    m_opened = true;
    return true;
}

bool UndoTextCore::ownerTookClick(const std::function<bool(int x, int y)> &hook, QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // An unset hook counts as a refusal, and the event is then left for the base class.
    if (!hook || !hook(at.x(), at.y()))
        return false;
    event->accept();
    return true;
}

// Pairs with focusLost: a popup leaves m_hasFocus true, so the focus coming back when it closes is
// not reported as a new gain. A popup reason without earlier focus does count as a gain.
bool UndoTextCore::focusGained(const QFocusEvent *event)
{
    if (event->reason() == Qt::PopupFocusReason && m_hasFocus)
        return false;
    m_hasFocus = true;
    return true;
}

bool UndoTextCore::focusLost(const QFocusEvent *event)
{
    // A menu popping up over the control does not take the focus from it.
    if (event->reason() == Qt::PopupFocusReason)
        return false;
    m_hasFocus = false;
    return true;
}

bool UndoTextCore::tick(const QString &name)
{
    return m_history.tick(name, m_access.text());
}

void UndoTextCore::addUndoAction()
{
    m_history.addUndoAction(m_access.text());
}

void UndoTextCore::undo()
{
    if (!m_history.canUndo() || m_access.readOnly())
        return;
    // The current text must be read before showText overwrites it, because the history is given
    // the replaced text afterwards.
    const QString replaced = m_access.text();
    m_access.showText(m_history.undoTarget());
    m_history.undone(replaced);
}

void UndoTextCore::redo()
{
    if (!m_history.canRedo() || m_access.readOnly())
        return;
    m_access.showText(m_history.redoTarget());
    // Reads the text back from the control instead of reusing the target, since the control may
    // alter what it is shown; the text field strips a trailing line end, for example.
    m_history.redone(m_access.text());
}

void UndoTextCore::styleReplace(const QString &find, const QString &replacement, bool all)
{
    if (m_access.readOnly())
        return;
    // The replacements go through replaceRange piece by piece, so the control sees edits of its
    // text and not a new text.
    if (all)
        TextFieldRules::replaceAll(m_access.text, m_access.replaceRange, find, replacement);
    else
        TextFieldRules::replaceFirst(m_access.text, m_access.replaceRange, find, replacement);
}

bool UndoTextCore::selectAll()
{
    m_access.selectAll();
    return true;
}

bool UndoTextCore::speechStart()
{
    // A masked text is never read aloud.
    if (m_access.masked())
        return true;
    const QString selected = m_access.selectedText();
    // Speaks the selection, or the whole text when nothing is selected.
    SpeechOutput::Speak(selected.isEmpty() ? m_access.text() : selected, true);
    return true;
}

// Stopping is done by handing Speak a single blank with the same flag that speechStart uses. No
// control state is needed, hence static.
bool UndoTextCore::speechStop()
{
    SpeechOutput::Speak(QStringLiteral(" "), true);
    return true;
}

TextFieldRules::EditMenuEnabled UndoTextCore::popupStates() const
{
    TextFieldRules::EditState state;
    state.readOnly = m_access.readOnly();
    state.masked = m_access.masked();
    state.selectionLength = m_access.selectionLength();
    state.textLength = m_access.text().size();
    const QClipboard *clipboard = QGuiApplication::clipboard();
    state.clipboardHasText = clipboard && !clipboard->text().isEmpty();
    // Both conditions are needed: a control without Undo in its menu reports false even when its
    // history holds something.
    state.canUndo = m_menuHasUndo && m_history.canUndo();
    return TextFieldRules::editMenuEnabled(state);
}

void UndoTextCore::showPopup()
{
    const auto menu = EditContextMenu::build(popupStates(), m_menuHasUndo, m_control);
    const EditContextMenu::Choice choice = EditContextMenu::exec(*menu);
    if (choice != EditContextMenu::Choice::None)
        carryOut(choice);
}

// Checks the states again and does not rely on greyed entries, because the controls offer this
// call publicly and it can arrive without a menu.
void UndoTextCore::carryOut(EditContextMenu::Choice choice)
{
    using EditContextMenu::Choice;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool readOnly = m_access.readOnly();
    // A masked text is never cut or copied in clear.
    const bool masked = m_access.masked();
    switch (choice) {
    case Choice::Undo:
        // undo() itself does nothing when the control is read-only or the history is empty.
        if (m_menuHasUndo)
            undo();
        break;
    case Choice::Cut:
        if (!readOnly && !masked) {
            // The copy has to come first, as the next step removes the selection.
            clipboard->setText(m_access.selectedText());
            m_access.replaceSelection(QString());
        }
        break;
    case Choice::Copy:
        if (!masked)
            clipboard->setText(m_access.selectedText());
        break;
    // Paste and Delete are allowed in a masked control, since neither puts its text on the
    // clipboard.
    case Choice::Paste:
        if (!readOnly)
            m_access.replaceSelection(clipboard->text());
        break;
    case Choice::Delete:
        if (!readOnly)
            m_access.replaceSelection(QString());
        break;
    case Choice::SelectAll:
        m_access.selectAll();
        break;
    case Choice::StartSpeaking:
        speechStart();
        break;
    case Choice::StopSpeaking:
        speechStop();
        break;
    case Choice::None:
        break;
    }
}
