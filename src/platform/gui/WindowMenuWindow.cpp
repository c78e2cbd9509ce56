/*
 * Gives a window its shared behaviour: frame flags, Window menu entry, control adjustments,
 * default keys and modal running. The constructor binds the window commands to this object, so the
 * dispatcher reaches them while the window is in front. The first show runs Event_Open, which
 * corrects the control geometry, puts OK and Cancel in order, calls Open() and then fits the
 * design. Showing and closing maintain the closed property that the Window menu reads, and hiding
 * ends a running modal loop.
 */
#include "WindowMenuWindow.h"

#include "AnchorLayout.h"
#include "DesignFit.h"

#include <algorithm>

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "MenuDispatcher.h"
#include "MenuItem.h"
#include "platform/TextCompare.h"

namespace
{
// Dynamic property names under which the cancel mark and the tab index are stored on the controls
// themselves.
const char *const kCancelProperty = "velmoraCancel";
const char *const kTabIndexProperty = "velmoraTabIndex";

bool usesSmallSystemFont(const QWidget *control)
{
    return TextCompare::equals(control->font().family(), u"SmallSystem");
}

void setSmallSystemSize(QWidget *control)
{
    QFont font = control->font();
    font.setPointSize(11);
    control->setFont(font);
}

bool isCaptionlessGroupBox(const QObject *object)
{
    const auto *box = qobject_cast<const QGroupBox *>(object);
    return box && box->title().isEmpty();
}

// Shifts the top and changes the height independently. Top 40 and height 20 with -2 and 3 give top
// 38 and height 23, so the bottom edge moves from 60 to 61.
void moveBy(QWidget *control, int dTop, int dHeight)
{
    const QRect g = control->geometry();
    control->setGeometry(g.left(), g.top() + dTop, g.width(), g.height() + dHeight);
}

bool hasButtonHint(const QWidget *window, Qt::WindowType hint)
{
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::CustomizeWindowHint))
        return flags.testFlag(hint);
    // Without customised hints a plain window gets both buttons, a dialog neither.
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window;
}

// Lists a container before its contents. It descends only into group boxes and bare QWidgets, so
// the inner parts of compound controls, such as the line edit of an editable combo box, are not
// adjusted separately. Child windows are skipped.
void collectControls(const QWidget *container, QList<QWidget *> &out)
{
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        out.append(w);
        const bool plainContainer = w->metaObject() == &QWidget::staticMetaObject;
        if (qobject_cast<QGroupBox *>(w) || plainContainer)
            collectControls(w, out);
    }
}
} // namespace

WindowMenuWindow::WindowMenuWindow(QWidget *parent, WindowFrame::Kind frame)
    : QMainWindow(parent), m_frame(frame), m_content(new QWidget(this))
{
    m_content->setObjectName(QStringLiteral("contentArea"));
    setCentralWidget(m_content);
    // WindowFrame::of reads this back, which keeps kinds that share one window type apart, such as
    // Floating and GlobalFloating.
    setProperty("velmoraFrame", int(frame));
    setProperty("velmoraClosed", false);
    switch (frame) {
    case WindowFrame::MovableModal:
    case WindowFrame::Modal:
        setWindowFlags(Qt::Dialog);
        setWindowModality(Qt::ApplicationModal);
        break;
    case WindowFrame::Floating:
    case WindowFrame::GlobalFloating:
        setWindowFlags(Qt::Tool);
        break;
    case WindowFrame::Sheet:
        setWindowFlags(Qt::Sheet);
        setWindowModality(Qt::WindowModal);
        break;
    case WindowFrame::Drawer:
        setWindowFlags(Qt::Drawer);
        break;
    case WindowFrame::Document:
        setWindowFlags(Qt::Window);
        break;
    }
    // Bound with this window as owner, so these handlers apply while it is the front window and no
    // control in the focus chain has answered first.
    MenuDispatcher::bind(this, QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
    MenuDispatcher::bind(this, QStringLiteral("WindowZoom"), [this] { return _WindowZoom_Action(); });
    MenuDispatcher::bind(this, QStringLiteral("WindowNextWindow"), [this] { return _WindowNextWindow_Action(); });
    MenuDispatcher::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
}

WindowMenuWindow::~WindowMenuWindow() = default;

void WindowMenuWindow::SmoothResize(qint64, qint64, qint64) { }

void WindowMenuWindow::SmoothMovementTQM(qint64 top, qint64 left, qint64 width, qint64 height)
{
    // The requested values are carried in g and not read back between the steps, so a limit the
    // window applies in one step does not alter the next. Each step can cause its own move or
    // resize event.
    QRect g = geometry();
    g.moveTop(int(top));
    setGeometry(g);
    g.moveLeft(int(left));
    setGeometry(g);
    g.setWidth(int(width));
    setGeometry(g);
    g.setHeight(int(height));
    setGeometry(g);
}

void WindowMenuWindow::ProcessControl(QWidget *control)
{
    if (!control)
        return;
    auto *combo = qobject_cast<QComboBox *>(control);
    // Tested ahead of the plain combo box branch further down, which would match an editable one
    // as well.
    if (combo && combo->isEditable()) {
        moveBy(control, 1, 0);
    } else if (qobject_cast<QPushButton *>(control)) {
        // A button 20 high moves up by 2 and becomes 23 high; one exactly 17 high keeps its top
        // and becomes 20 high.
        const int dTop = control->height() != 17 ? -2 : 0;
        moveBy(control, dTop, 3);
    } else if (qobject_cast<QLineEdit *>(control) || qobject_cast<QTextEdit *>(control) ||
        qobject_cast<QPlainTextEdit *>(control)) {
        // Both branches lead towards the same height: 19 grows to 20 in place, while 22 shrinks to
        // 20 and moves down by 1.
        if (control->height() == 19)
            moveBy(control, 0, 1);
        else
            moveBy(control, 1, -2);
    } else if (combo) {
        if (usesSmallSystemFont(control)) {
            moveBy(control, -2, 0);
            setSmallSystemSize(control);
        } else {
            moveBy(control, -1, 0);
        }
    } else if (isCaptionlessGroupBox(control)) {
        moveBy(control, -7, 3);
    } else if (qobject_cast<QLabel *>(control)) {
        if (usesSmallSystemFont(control))
            setSmallSystemSize(control);
    }
    // Added to the control's own shift. The box itself moved up by 7, so a label inside it ends 2
    // higher on screen than before.
    if (isCaptionlessGroupBox(control->parent()))
        moveBy(control, 5, 0);
}

void WindowMenuWindow::setCancelButton(QPushButton *button, bool cancel)
{
    button->setProperty(kCancelProperty, cancel);
}

bool WindowMenuWindow::isCancelButton(const QPushButton *button)
{
    return button->property(kCancelProperty).toBool();
}

void WindowMenuWindow::setTabIndex(QWidget *control, int index)
{
    control->setProperty(kTabIndexProperty, index);
}

// 0 is a valid index, so a control without one answers -1.
int WindowMenuWindow::tabIndex(const QWidget *control)
{
    const QVariant v = control->property(kTabIndexProperty);
    return v.isValid() ? v.toInt() : -1;
}

QList<QWidget *> WindowMenuWindow::controls() const
{
    QList<QWidget *> all;
    collectControls(m_content, all);
    return all;
}

void WindowMenuWindow::openWindow()
{
    if (!m_opened)
        Event_Open();
}

void WindowMenuWindow::Event_Open()
{
    // Set before anything else, so a show triggered from within Open() does not run the opening a
    // second time.
    m_opened = true;
    if (!IgnoreFromWindowMenu && !WindowFrame::staysOutOfWindowMenu(m_frame))
        WindowMenuManager::Add(this);
    // Taken once, before Open(): controls that Open() creates get no adjustment from
    // ProcessControl.
    const QList<QWidget *> all = controls();
    for (QWidget *control : all)
        ProcessControl(control);
    orderOkAndCancel(all);
    Open();
    // The design is measured for other fonts; text must fit in these. Anchored
    // controls would be moved twice (by the fit and by the anchors when the
    // window grows): such a window fits its design before recording anchors.
    if (!m_content->findChild<AnchorLayout *>(QString(), Qt::FindDirectChildrenOnly))
        DesignFit::fitWindow(this, m_content);
}

// Walks the controls until one default and one cancel button are known, then decides once and
// stops. A button that is both default and cancel counts as OK.
void WindowMenuWindow::orderOkAndCancel(const QList<QWidget *> &all)
{
    for (QWidget *control : all) {
        auto *button = qobject_cast<QPushButton *>(control);
        if (!button)
            continue;
        if (button->isDefault())
            m_btnOK = button;
        else if (isCancelButton(button))
            m_btnCancel = button;
        if (!m_btnOK || !m_btnCancel)
            continue;
        QPushButton *ok = m_btnOK;
        QPushButton *cancel = m_btnCancel;
        // Swaps only buttons of equal width on the same row. With Cancel at x 200, OK at x 290 and
        // both 80 wide, 290 is below 200 + 80 + 30 = 310, so OK goes to 200 and Cancel to 290.
        if (ok->y() == cancel->y() && ok->x() < cancel->x() + cancel->width() + 30 && ok->width() == cancel->width()) {
            const int l1 = cancel->x();
            const int l2 = ok->x();
            // Cancel is parked above the visible area so that the two never overlap during the
            // exchange; its row is restored from OK.
            cancel->move(cancel->x(), -100);
            ok->move(l1, ok->y());
            cancel->move(l2, cancel->y());
            cancel->move(cancel->x(), ok->y());
            // A button without an index takes its position in the list. Cancel at 4 and OK at 5
            // then trade values, so the Tab key follows the new places.
            if (tabIndex(ok) < 0)
                setTabIndex(ok, int(all.indexOf(ok)));
            if (tabIndex(cancel) < 0)
                setTabIndex(cancel, int(all.indexOf(cancel)));
            const int okIndex = tabIndex(ok);
            setTabIndex(ok, tabIndex(cancel));
            setTabIndex(cancel, okIndex);
            applyTabOrder(all);
        }
        return;
    }
}

// Controls without an index are left out of the chain. Equal indexes keep their list order because
// the sort is stable, and Qt links the controls pair by pair.
void WindowMenuWindow::applyTabOrder(const QList<QWidget *> &all)
{
    QList<QWidget *> ordered;
    std::copy_if(all.cbegin(), all.cend(), std::back_inserter(ordered), [](QWidget *w) { return tabIndex(w) >= 0; });
    std::stable_sort(ordered.begin(), ordered.end(), [](QWidget *a, QWidget *b) { return tabIndex(a) < tabIndex(b); });
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered.at(i - 1), ordered.at(i));
}

void WindowMenuWindow::Event_EnableMenuItems()
{
    if (MenuItem *item = MenuDispatcher::findItem(QStringLiteral("WindowMinimize")))
        item->setEnabled(hasButtonHint(this, Qt::WindowMinimizeButtonHint));
    if (MenuItem *item = MenuDispatcher::findItem(QStringLiteral("WindowZoom")))
        item->setEnabled(hasButtonHint(this, Qt::WindowMaximizeButtonHint));
    // Comes last, so the window's own rules can overrule the two button checks above.
    EnableMenuItems();
}

bool WindowMenuWindow::_WindowMinimize_Action()
{
    WindowMenuManager::Minimize(this);
    return true;
}

bool WindowMenuWindow::_WindowZoom_Action()
{
    WindowMenuManager::Zoom(this);
    return true;
}

bool WindowMenuWindow::_WindowNextWindow_Action()
{
    WindowMenuManager::NextWindow();
    return true;
}

void WindowMenuWindow::Open() { }

void WindowMenuWindow::EnableMenuItems() { }

void WindowMenuWindow::showEvent(QShowEvent *event)
{
    // Cleared on every show, so a window that was closed and is shown again counts as open.
    setProperty("velmoraClosed", false);
    openWindow();
    QMainWindow::showEvent(event);
}

void WindowMenuWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Set only once the close was accepted. A refused close or a mere hide() leaves the window
    // open in the eyes of isClosed.
    if (event->isAccepted())
        setProperty("velmoraClosed", true);
}

void WindowMenuWindow::keyPressEvent(QKeyEvent *event)
{
    // The Enter key of the number pad carries the keypad modifier, so that one is let through as
    // well.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    QPushButton *target = nullptr;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        target = m_btnOK;
    else if (plain && event->key() == Qt::Key_Escape)
        target = m_btnCancel;
    // A hidden or disabled button does not swallow the key; the base class then handles it.
    if (target && target->isVisible() && target->isEnabled()) {
        target->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void WindowMenuWindow::showModal()
{
    // A modality already chosen, such as a sheet's window modality, is kept.
    if (!isModal())
        setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    // The window may already be closed again while it is being shown. Its hide event has then
    // passed, and a loop started now would not get that quit.
    if (isVisible())
        loop.exec();
    m_modalLoop = nullptr;
}

void WindowMenuWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // Minimising can deliver a hide event too, and it must not end the modal run.
    if (m_modalLoop && !isMinimized())
        m_modalLoop->quit();
}
