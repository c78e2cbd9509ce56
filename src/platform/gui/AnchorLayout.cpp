/*
 * Keeps designed controls in place when their container is resized, and stores design facts about
 * controls on the widgets themselves. A resize reaches eventFilter, which calls apply, and that
 * sets each control to what place works out from its designed rectangle. The static functions need
 * no instance: they keep shadow size, locks, kind and page as dynamic properties, and each
 * window's control order in a hidden child object.
 */
#include "AnchorLayout.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace
{
const char *const kShadowProperty = "velmoraShadowSize";
const char *const kLocksProperty = "velmoraLocks";
const char *const kKindProperty = "velmoraKind";
const char *const kPageProperty = "velmoraPage";
const QString kRegistryName = QStringLiteral("velmoraControlRegistry");

// The ordered list of a window's designed controls, kept as a child of the
// window so that it goes with it.
class ControlRegistry final : public QObject
{
public:
    // The object name is how registryOf finds this child again.
    explicit ControlRegistry(QWidget *window) : QObject(window) { setObjectName(kRegistryName); }
    QList<QPointer<QWidget>> entries;
};

ControlRegistry *registryOf(const QWidget *window, bool create)
{
    if (!window)
        return nullptr;
    // Only direct children are searched, so the list of a dialog parented to this window is not
    // taken for the window's own.
    auto *registry = window->findChild<ControlRegistry *>(kRegistryName, Qt::FindDirectChildrenOnly);
    if (!registry && create)
        registry = new ControlRegistry(const_cast<QWidget *>(window));
    return registry;
}

ControlKind kindFromClass(const QWidget *control)
{
    // Item views, stacked widgets, text edits and labels all derive from QFrame, so the frame test
    // has to come last. It accepts only horizontal and vertical lines; other frames end up as
    // Other.
    if (qobject_cast<const QAbstractItemView *>(control))
        return ControlKind::Listbox;
    if (qobject_cast<const QCheckBox *>(control))
        return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton *>(control))
        return ControlKind::RadioButton;
    if (qobject_cast<const QComboBox *>(control))
        return ControlKind::PopupMenu;
    if (qobject_cast<const QGroupBox *>(control))
        return ControlKind::GroupBox;
    if (qobject_cast<const QTabWidget *>(control))
        return ControlKind::TabPanel;
    if (qobject_cast<const QStackedWidget *>(control))
        return ControlKind::PagePanel;
    if (qobject_cast<const QPushButton *>(control))
        return ControlKind::PushButton;
    if (qobject_cast<const QLineEdit *>(control))
        return ControlKind::TextField;
    if (qobject_cast<const QTextEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control))
        return ControlKind::TextArea;
    if (qobject_cast<const QProgressBar *>(control))
        return ControlKind::ProgressBar;
    if (qobject_cast<const QLabel *>(control))
        return ControlKind::Label;
    if (const auto *frame = qobject_cast<const QFrame *>(control)) {
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)
            return ControlKind::Line;
    }
    return ControlKind::Other;
}

QPoint windowOrigin(const QWidget *control)
{
    const QWidget *window = control->window();
    // A window's own position is relative to the screen, so in its own coordinates it starts at 0,
    // 0.
    return window == control ? QPoint(0, 0) : control->mapTo(window, QPoint(0, 0));
}
} // namespace

// The container is also the QObject parent, so this object is deleted with it and m_container does
// not dangle.
AnchorLayout::AnchorLayout(QWidget *container) : QObject(container), m_container(container)
{
    container->installEventFilter(this);
}

AnchorLayout::~AnchorLayout() = default;

void AnchorLayout::add(QWidget *control, Locks locks)
{
    setLocks(control, locks);
    // The geometry is read now, so the control must already stand at its designed place; otherwise
    // call capture() once it does.
    m_entries.append({control, locks, control->geometry(), m_container->size()});
}

void AnchorLayout::capture()
{
    for (Entry &entry : m_entries) {
        // The pointer turns null when the control is deleted elsewhere; its entry stays and is
        // skipped.
        if (!entry.control)
            continue;
        entry.designed = entry.control->geometry();
        entry.designedSize = m_container->size();
    }
}

void AnchorLayout::apply()
{
    for (const Entry &entry : std::as_const(m_entries)) {
        // Works from the designed rectangle, not the current one, so a width clamped to 0 in a
        // tiny window comes back when the window grows.
        if (entry.control)
            entry.control->setGeometry(place(entry.designed, entry.designedSize, m_container->size(), entry.locks));
    }
}

// Example: a control at x 10, 100 wide, designed in a container 300 wide that is now 340, so dx is
// 40. Locked left and right it becomes 140 wide; locked right only it moves to x 50; without a
// right lock it stays. At a container width of 180, dx is -120 and the stretched width stops at 0
// instead of -20.
QRect AnchorLayout::place(const QRect &designed, QSize designedSize, QSize size, Locks locks)
{
    const int dx = size.width() - designedSize.width();
    const int dy = size.height() - designedSize.height();
    QRect r = designed;
    if (locks.testFlag(LockRight)) {
        if (locks.testFlag(LockLeft))
            r.setWidth(qMax(0, designed.width() + dx));
        else
            r.moveLeft(designed.left() + dx);
    }
    if (locks.testFlag(LockBottom)) {
        if (locks.testFlag(LockTop))
            r.setHeight(qMax(0, designed.height() + dy));
        else
            r.moveTop(designed.top() + dy);
    }
    return r;
}

bool AnchorLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        apply();
    // The resize is only observed; returning false lets the container handle it as usual.
    return false;
}

WindowRect AnchorLayout::windowRect(const QWidget *control)
{
    const QPoint origin = windowOrigin(control);
    WindowRect r {origin.x(), origin.y(), control->width(), control->height()};
    const QVariant shadow = control->property(kShadowProperty);
    if (shadow.isValid()) {
        // The shadow holds only while Qt still shows the clamped form of it.
        const QSize s = shadow.toSize();
        // Example: a width set to -5 leaves the widget 0 wide, and since max(0, -5) is 0, -5 is
        // reported. If something else then makes it 30 wide, the shadow no longer fits and 30 is
        // reported. Width and height are judged separately.
        if (qMax(0, s.width()) == control->width())
            r.width = s.width();
        if (qMax(0, s.height()) == control->height())
            r.height = s.height();
    }
    return r;
}

void AnchorLayout::setWindowRect(QWidget *control, const WindowRect &rect)
{
    QPoint topLeft(int(rect.left), int(rect.top));
    const QWidget *window = control->window();
    if (QWidget *parent = control->parentWidget(); parent && window != control)
        topLeft = parent == window ? topLeft : parent->mapFrom(window, topLeft);
    // Stored before the geometry changes, because setGeometry can deliver a resize event at once
    // and a handler that calls windowRect() must find the new shadow.
    control->setProperty(kShadowProperty, QSize(int(rect.width), int(rect.height)));
    control->setGeometry(QRect(topLeft, QSize(int(qMax<qint64>(0, rect.width)), int(qMax<qint64>(0, rect.height)))));
}

void AnchorLayout::setWindowLeft(QWidget *control, qint64 left)
{
    // Going through windowRect() carries the other values along, shadow size included, so moving a
    // control with a height of -5 does not turn that into 0. The three setters below work the same
    // way.
    WindowRect r = windowRect(control);
    r.left = left;
    setWindowRect(control, r);
}

void AnchorLayout::setWindowTop(QWidget *control, qint64 top)
{
    WindowRect r = windowRect(control);
    r.top = top;
    setWindowRect(control, r);
}

void AnchorLayout::setWindowWidth(QWidget *control, qint64 width)
{
    WindowRect r = windowRect(control);
    r.width = width;
    setWindowRect(control, r);
}

void AnchorLayout::setWindowHeight(QWidget *control, qint64 height)
{
    WindowRect r = windowRect(control);
    r.height = height;
    setWindowRect(control, r);
}

void AnchorLayout::setWindowStart(QWidget *control, bool alongX, qint64 value)
{
    alongX ? setWindowLeft(control, value) : setWindowTop(control, value);
}

void AnchorLayout::setWindowSize(QWidget *control, bool alongX, qint64 value)
{
    alongX ? setWindowWidth(control, value) : setWindowHeight(control, value);
}

void AnchorLayout::setLocks(QWidget *control, Locks locks)
{
    // apply() uses the copy held in the layout's entry, so calling this after add() changes what
    // locks() reports but not how the control moves.
    control->setProperty(kLocksProperty, int(locks));
}

AnchorLayout::Locks AnchorLayout::locks(const QWidget *control)
{
    // A control that was never given locks has no such property, which reads as 0: no locks.
    return Locks(control->property(kLocksProperty).toInt());
}

void AnchorLayout::registerControl(QWidget *control, ControlKind kind, int page)
{
    control->setProperty(kKindProperty, int(kind == ControlKind::Other ? kindFromClass(control) : kind));
    control->setProperty(kPageProperty, page);
    // A control without a window yet joins a list when entered again later.
    if (control->window() == control)
        return;
    ControlRegistry *registry = registryOf(control->window(), true);
    // A control entered twice keeps its first place in the order.
    if (!registry->entries.contains(control))
        registry->entries.append(control);
}

QList<QWidget *> AnchorLayout::controls(const QWidget *window)
{
    QList<QWidget *> result;
    ControlRegistry *registry = registryOf(window, false);
    if (!registry)
        return result;
    // Entries of deleted controls have become null and must go before the loop calls window() on
    // them.
    registry->entries.removeAll(nullptr);
    for (const QPointer<QWidget> &entry : std::as_const(registry->entries)) {
        // A control later moved to another window is still in this list, so it is filtered out
        // here.
        if (entry->window() == window)
            result.append(entry);
    }
    return result;
}

ControlKind AnchorLayout::kind(const QWidget *control)
{
    const QVariant stored = control->property(kKindProperty);
    return stored.isValid() ? ControlKind(stored.toInt()) : kindFromClass(control);
}

bool AnchorLayout::isKind(const QWidget *control, ControlKind base)
{
    return ControlKinds::isA(kind(control), base);
}

QWidget *AnchorLayout::container(const QWidget *control)
{
    const QWidget *window = control->window();
    for (QWidget *parent = control->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        // The kind property marks a registered control. Plain helper widgets in between, such as
        // the inner stack of a tab widget, lack it and are passed over.
        if (parent->property(kKindProperty).isValid())
            return parent;
    }
    return nullptr;
}

int AnchorLayout::page(const QWidget *control)
{
    // A control that was never registered reads as page 0, the same as the default page.
    return control->property(kPageProperty).toInt();
}
