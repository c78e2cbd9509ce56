/*
 * Holds the menu bar and the handlers in one process-wide state and moves commands and enabled
 * states between them. A triggered MenuItem arrives in dispatch, which asks the item, then the
 * focus chain, the front window and the application, and last falls back to a text control's own
 * editing slots. The enable pass goes the other way round, from general to specific, so the
 * handler nearest the focus has the last word. Names are folded to a key both when binding and
 * when dispatching, so the two meet in the same tables.
 */
#include "MenuDispatcher.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include "MenuBar.h"
#include "MenuItem.h"
#include "WindowMenuManager.h"
#include "platform/TextCompare.h"

namespace
{
using HandlerTable = QHash<QString, MenuDispatcher::Handler>;

// Owners are raw pointers used only as lookup keys; their entries leave through the destroyed
// connection made in watchOwner. The bar and the override are QPointers and turn null by
// themselves when the widget is deleted.
struct State {
    QPointer<MenuBar> bar;
    HandlerTable application;
    QHash<QObject *, HandlerTable> owners;
    QHash<QObject *, MenuDispatcher::EnableHandler> enablers;
    QPointer<QWidget> frontOverride;
    bool filterInstalled = false;
};

State &state()
{
    // Built on first use, so bindings made during static initialisation already find it
    // constructed.
    static State s;
    return s;
}

// Runs the enable pass before Qt looks a key combination up among the
// shortcuts, so a shortcut acts on the enabled state of this very moment.
class ShortcutWatcher final : public QObject
{
public:
    using QObject::QObject;
    // Answers false throughout, so it only observes and the key continues to its receiver.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Plain and Shift-only keys skip the pass, so ordinary typing does not refresh the
            // whole menu bar at every letter.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                MenuDispatcher::enablePass();
        }
        return false;
    }
};

void installShortcutWatcher()
{
    // Without an application object the flag stays false, and the next setMenuBar tries again.
    if (state().filterInstalled || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new ShortcutWatcher(QCoreApplication::instance()));
    state().filterInstalled = true;
}

void forgetOwner(QObject *owner)
{
    state().owners.remove(owner);
    state().enablers.remove(owner);
}

// Must run before the owner is put into a table: an owner already listed counts as watched and
// gets no connection. Without that connection the entry would outlive the object, and a new object
// at the same address would inherit its handlers.
void watchOwner(QObject *owner)
{
    if (state().owners.contains(owner) || state().enablers.contains(owner))
        return;
    QObject::connect(owner, &QObject::destroyed, owner, [owner] { forgetOwner(owner); });
}

// A missing binding and a handler that declines both give false, so the caller simply tries the
// next owner.
bool runBound(QObject *owner, const QString &key)
{
    const auto table = state().owners.constFind(owner);
    if (table == state().owners.constEnd())
        return false;
    const auto handler = table->constFind(key);
    // A copy: the handler may close its window and so drop its own binding.
    if (handler == table->constEnd())
        return false;
    const MenuDispatcher::Handler run = *handler;
    return run();
}

// The auto-enable flag is applied first, so that enableMenu can overrule it. children() returns a
// copy of the list, which lets an item take itself out of its parent during the walk.
void resetItems(MenuItem *parent)
{
    for (MenuItem *item : parent->children()) {
        if (!item->isSeparator())
            item->setEnabled(item->autoEnabled());
        item->enableMenu();
        resetItems(item);
    }
}

// The controls between the focus and its window, innermost first.
QList<QObject *> focusChain(QWidget *window)
{
    // The window itself is left out, since callers treat it separately. A line edit in a group box
    // inside the content area gives edit, box, content area.
    QList<QObject *> chain;
    QWidget *focus = window ? window->focusWidget() : nullptr;
    for (QWidget *w = focus; w && w != window; w = w->parentWidget())
        chain.append(w);
    return chain;
}

// Text controls without handlers of their own still cut, copy and paste.
bool standardEdit(const QString &key, QWidget *focus)
{
    // The keys are stored in folded form, so the caller must pass a folded key. The slots are
    // called by name because the three text classes have no common base that declares them.
    static const QHash<QString, const char *> slots = {
        {QStringLiteral("editundo"), "undo"},
        {QStringLiteral("editredo"), "redo"},
        {QStringLiteral("editcut"), "cut"},
        {QStringLiteral("editcopy"), "copy"},
        {QStringLiteral("editpaste"), "paste"},
        {QStringLiteral("editselectall"), "selectAll"},
    };
    if (!focus || !slots.contains(key))
        return false;
    if (!qobject_cast<QLineEdit *>(focus) && !qobject_cast<QTextEdit *>(focus) &&
        !qobject_cast<QPlainTextEdit *>(focus))
        return false;
    return QMetaObject::invokeMethod(focus, slots.value(key));
}
// Redo (whose item is not enabled by default) follows a text control's own state.
void enableStandardEdit(QWidget *focus)
{
    // This only ever enables. A redo that is not available leaves the item as the reset left it.
    bool redo = false;
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        redo = line->isRedoAvailable();
    else if (auto *text = qobject_cast<QTextEdit *>(focus))
        redo = text->document()->isRedoAvailable();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        redo = plain->document()->isRedoAvailable();
    if (!redo)
        return;
    if (MenuItem *item = state().bar ? state().bar->findItem(QStringLiteral("EditRedo")) : nullptr)
        item->setEnabled(true);
}
} // namespace

namespace MenuDispatcher
{
void setMenuBar(MenuBar *bar)
{
    state().bar = bar;
    installShortcutWatcher();
}

MenuBar *menuBar()
{
    return state().bar;
}

MenuItem *findItem(const QString &name)
{
    return state().bar ? state().bar->findItem(name) : nullptr;
}

void bindApplication(const QString &name, Handler handler)
{
    state().application.insert(TextCompare::foldKey(name), std::move(handler));
}

void bind(QObject *owner, const QString &name, Handler handler)
{
    watchOwner(owner);
    // Binding the same name again for this owner replaces the earlier handler.
    state().owners[owner].insert(TextCompare::foldKey(name), std::move(handler));
}

void setEnableMenuItems(QObject *owner, EnableHandler handler)
{
    watchOwner(owner);
    state().enablers.insert(owner, std::move(handler));
}

// The menu bar and the front window override stay. Destroyed connections stay as well and later
// find nothing to remove.
void clearBindings()
{
    state().application.clear();
    state().owners.clear();
    state().enablers.clear();
}

// An override wins over the active window, and the active window is taken whatever its frame kind.
// Only the last resort skips floating windows, sheets and drawers. The result can be null.
QWidget *frontWindow()
{
    if (state().frontOverride)
        return state().frontOverride;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Without a window manager nothing may be active: take the window last in front.
    for (QWidget *window : WindowMenuManager::windowsFrontToBack()) {
        if (!WindowFrame::staysOutOfWindowMenu(WindowFrame::of(window)))
            return window;
    }
    return nullptr;
}

void setFrontWindowOverride(QWidget *window)
{
    state().frontOverride = window;
}

void enablePass()
{
    // Top-level menus stay enabled: only the items inside them follow the rules.
    if (state().bar) {
        for (MenuItem *menu : state().bar->children()) {
            menu->enableMenu();
            resetItems(menu);
        }
    }
    QWidget *window = frontWindow();
    if (!window)
        return;
    // Runs before the handlers, so a window or control can still switch Redo off again.
    enableStandardEdit(window->focusWidget());
    if (const auto handler = state().enablers.constFind(window); handler != state().enablers.constEnd()) {
        // Called through a copy, because the handler may change the table that holds it.
        const EnableHandler run = *handler;
        run();
    }
    const QList<QObject *> chain = focusChain(window);
    // Walks from the outermost container to the focused control. If the window enables an item and
    // the focused control disables it, the item ends up disabled.
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        if (const auto handler = state().enablers.constFind(*it); handler != state().enablers.constEnd()) {
            const EnableHandler run = *handler;
            run();
        }
    }
}

bool dispatch(MenuItem *item)
{
    if (!item)
        return false;
    // Read before action() runs; the rest of the routing works with the key and no longer touches
    // the item.
    const QString key = TextCompare::foldKey(item->name());
    if (item->action())
        return true;
    // Guarded because a handler may close and delete the window, hence the repeated test before
    // its own handlers are tried.
    QPointer<QWidget> window = frontWindow();
    if (window) {
        for (QObject *control : focusChain(window)) {
            if (runBound(control, key))
                return true;
        }
        if (window && runBound(window.data(), key))
            return true;
    }
    if (const auto handler = state().application.constFind(key); handler != state().application.constEnd()) {
        // The application is the last stop: its handler ran, whatever it answers.
        const Handler run = *handler;
        run();
        return true;
    }
    // Reached only when the application has no handler for the key, so an application binding such
    // as EditCopy takes the place of the built-in copy.
    return window && standardEdit(key, window->focusWidget());
}

// Bypasses QAction: the command runs even if the item is disabled, and no enable pass comes first.
bool invoke(const QString &name)
{
    MenuItem *item = findItem(name);
    return item && dispatch(item);
}
} // namespace MenuDispatcher
