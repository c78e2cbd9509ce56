/*
 * Tracks window activation through an application-wide event filter and derives the front-to-back
 * order from it. The Window menu's check marks, the choice of a front window and the gathering of
 * windows build on that order. Frame kinds come from a property that designed windows carry, or
 * else from Qt's window type. Next Window reads the check marks that the last enable pass left in
 * the menu.
 */
#include "WindowMenuManager.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

#include "MenuDispatcher.h"
#include "MenuItem.h"
#include "WindowMenuItem.h"
#include "platform/TextCompare.h"

namespace
{
// Compares the whole window type rather than single bits: Qt::Tool contains the bits of Qt::Popup,
// so a bit test would drop tool windows as well.
bool isOrdinaryWindow(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// Records the order in which top-level windows were activated, newest first.
class ActivationTracker final : public QObject
{
public:
    using QObject::QObject;
    // The guarded pointers turn null when a window is deleted; such entries are swept out at the
    // next activation.
    QList<QPointer<QWidget>> order;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (isOrdinaryWindow(w)) {
                // Removing before prepending keeps one entry per window: with A, B, C recorded,
                // activating B gives B, A, C.
                order.removeAll(QPointer<QWidget>(w));
                order.removeAll(QPointer<QWidget>());
                order.prepend(w);
            }
        }
        return false;
    }
};

ActivationTracker *tracker()
{
    // The tracker belongs to the application object. The guarded pointer turns null with it, so a
    // later application gets a tracker of its own. Without an application the result is null.
    static QPointer<ActivationTracker> instance;
    if (!instance && QCoreApplication::instance()) {
        instance = new ActivationTracker(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(instance);
    }
    return instance;
}
} // namespace

namespace WindowFrame
{
int of(const QWidget *window)
{
    if (!window)
        return Document;
    // The property set by the WindowMenuWindow constructor wins over the window type. Modal and
    // GlobalFloating can only come from here, as the switch below returns neither.
    const QVariant designed = window->property("velmoraFrame");
    if (designed.isValid())
        return designed.toInt();
    switch (window->windowType()) {
    case Qt::Tool:
        return Floating;
    case Qt::Sheet:
        return Sheet;
    case Qt::Drawer:
        return Drawer;
    case Qt::Dialog:
        return window->isModal() ? MovableModal : Document;
    default:
        return Document;
    }
}

bool staysOutOfWindowMenu(int kind)
{
    return kind == Floating || kind == GlobalFloating || kind == Sheet || kind == Drawer;
}
} // namespace WindowFrame

namespace WindowMenuManager
{
void Add(QWidget *window)
{
    // Makes sure the activation filter is installed, so that activations from here on are
    // recorded.
    tracker();
    // The entry appends itself to the Window menu and is owned by it.
    auto *entry = new WindowMenuItem(window);
    // No parent item means there was no Window menu to join, so nothing would own the entry.
    if (!entry->parentItem())
        delete entry;
}

void Minimize(QWidget *window)
{
    if (window)
        window->showMinimized();
}

void Zoom(QWidget *window)
{
    // Zoom again puts the window back, as the title bar's button does.
    if (!window)
        return;
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

// Windows with a recorded activation come first, newest in front; visible ones that were never
// activated follow in the order Qt lists them. Minimised windows are included, since Qt still
// counts them as visible.
QList<QWidget *> windowsFrontToBack()
{
    QList<QWidget *> result;
    if (ActivationTracker *t = tracker()) {
        for (const QPointer<QWidget> &w : std::as_const(t->order)) {
            if (w && w->isVisible() && !result.contains(w.data()))
                result.append(w);
        }
    }
    const QWidgetList all = QApplication::topLevelWidgets();
    for (QWidget *w : all) {
        if (isOrdinaryWindow(w) && w->isVisible() && !result.contains(w))
            result.append(w);
    }
    return result;
}

// The property tells a hidden window from a closed one. A window without it counts as closed as
// soon as it is not visible, and a null window counts as closed too.
bool isClosed(const QWidget *window)
{
    if (!window)
        return true;
    const QVariant closed = window->property("velmoraClosed");
    return closed.isValid() ? closed.toBool() : !window->isVisible();
}

QPoint gatherPosition(const QRect &available, QSize window, bool toolbarVisible)
{
    const int allowance = toolbarVisible ? kToolbarAllowance : 0;
    // On a 1440 by 900 area at the origin, an 800 by 600 window with a toolbar gets top (900 + 122
    // - 600) / 2 = 211 and left (1440 - 800) / 2 = 320. Without a toolbar the top is 150. A window
    // taller than the area gets the bare allowance, 122 or 0.
    const int top =
        available.height() < window.height() ? allowance : (available.height() + allowance - window.height()) / 2;
    const int left = available.width() < window.width() ? available.left() : (available.width() - window.width()) / 2;
    return {left, top};
}

bool toolbarVisible(const QWidget *window)
{
    const QList<QToolBar *> bars = window->findChildren<QToolBar *>();
    return std::any_of(bars.cbegin(), bars.cend(), [](const QToolBar *bar) { return bar->isVisible(); });
}

// Sizes are kept and only positions change, so windows of equal size and toolbar state end up on
// the same spot.
void GatherWindows()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QList<QWidget *> windows = windowsFrontToBack();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *w = *it;
        const QRect g = w->geometry();
        const QPoint p = gatherPosition(available, g.size(), toolbarVisible(w));
        w->setGeometry(QRect(p, g.size()));
    }
}

void NextWindow()
{
    MenuItem *menu = MenuDispatcher::findItem(QStringLiteral("WindowMenu"));
    if (!menu)
        return;
    const QList<MenuItem *> items = menu->children();
    WindowMenuItem *first = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        auto *entry = qobject_cast<WindowMenuItem *>(items.at(i));
        if (!entry)
            continue;
        // Remembered before the check mark is tested, so a checked entry at the very end wraps
        // round to the first entry, which may be itself. With A, B, C and C checked, A is shown.
        // If nothing is checked, nothing happens.
        if (!first)
            first = entry;
        if (!entry->isChecked())
            continue;
        WindowMenuItem *target = first;
        if (i + 1 < items.size()) {
            // The item after the checked one; a plain item there ends the walk as the original does.
            target = qobject_cast<WindowMenuItem *>(items.at(i + 1));
        }
        if (target)
            target->ShowWindow();
        return;
    }
}

// Uses the same comparison as menu names. Minimised windows count, hidden ones do not.
bool IsWindowOpenedByTitle(const QString &title)
{
    const QWidgetList all = QApplication::topLevelWidgets();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        QWidget *w = *it;
        if (isOrdinaryWindow(w) && w->isVisible() && TextCompare::equals(w->windowTitle(), title))
            return true;
    }
    return false;
}
} // namespace WindowMenuManager
