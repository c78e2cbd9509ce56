// SmartSplitter: attaching controls, their rules, and laying them out.

#include <cstdlib>

#include <QAbstractScrollArea>

#include "platform/gui/AnchorLayout.h"
#include "ui/controls/CanvasSmartSplitterDebugger.h"
#include "ui/controls/SmartSplitter.h"

namespace
{
// attach uses these traits to choose the starting rules, and unAttach to decide whether embedded
// controls go too.
SmartSplitterMath::ControlTraits traitsOf(const QWidget *control)
{
    SmartSplitterMath::ControlTraits t;
    t.kind = AnchorLayout::kind(control);
    const WindowRect r = AnchorLayout::windowRect(control);
    t.width = r.width;
    t.height = r.height;
    const AnchorLayout::Locks locks = AnchorLayout::locks(control);
    t.lockLeft = locks.testFlag(AnchorLayout::LockLeft);
    t.lockTop = locks.testFlag(AnchorLayout::LockTop);
    t.lockRight = locks.testFlag(AnchorLayout::LockRight);
    t.lockBottom = locks.testFlag(AnchorLayout::LockBottom);
    // The policy decides, not whether a bar shows at this moment, so as-needed counts as having
    // one.
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(control))
        t.horizontalScrollbar = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return t;
}

// An attached widget as the layout engine sees it, in window coordinates.
class WidgetTarget final : public SmartSplitterMath::LayoutTarget
{
public:
    explicit WidgetTarget(QWidget *control) : m_control(control) { }
    WindowRect rect() const override { return AnchorLayout::windowRect(m_control); }
    void setStart(bool alongX, qint64 value) override { AnchorLayout::setWindowStart(m_control, alongX, value); }
    void setSize(bool alongX, qint64 value) override { AnchorLayout::setWindowSize(m_control, alongX, value); }
    // Asks for the control's own hidden flag: a child of a window not yet shown is not hidden,
    // though isVisible() would say false.
    bool visible() const override { return !m_control->isHidden(); }
    void setVisible(bool visible) override { m_control->setVisible(visible); }
    bool isSmartSplitter() const override { return qobject_cast<SmartSplitter *>(m_control) != nullptr; }
    std::optional<WindowRect> containerRect() const override
    {
        if (const QWidget *box = AnchorLayout::container(m_control))
            return AnchorLayout::windowRect(box);
        return std::nullopt;
    }

private:
    QWidget *m_control;
};
} // namespace

// Gives the index shared by the parallel attachedControl lists, or -1. A destroyed control leaves
// a null entry, so a null argument is refused here; otherwise it would match such an entry and a
// setter would change the rules of a dead slot.
qsizetype SmartSplitter::indexOf(const QWidget *control) const
{
    for (qsizetype i = 0; i < attachedControl.size(); ++i) {
        if (control && attachedControl.at(i) == control)
            return i;
    }
    return -1;
}

// Adds one slot to the end of each parallel list, with starting rules taken from the control's
// traits and its place relative to the bar. Null, the bar itself and Line controls are ignored
// without a message.
void SmartSplitter::attach(QWidget *control)
{
    if (!control || control == this || AnchorLayout::kind(control) == ControlKind::Line)
        return;
    const QWidget *parentControl = AnchorLayout::container(control);
    bool embedded = false;
    for (const QPointer<QWidget> &entry : std::as_const(attachedControl)) {
        // Both sides can be null, an entry whose control was destroyed and a container that does
        // not exist. Without the first test a control with no container could pass as embedded.
        if (entry && entry == parentControl)
            embedded = true;
        if (entry == control) {
            if (showWarningsDialogs)
                showMessage(QStringLiteral("The control '") + control->objectName() +
                    QStringLiteral("' is already attached to smartSplitter '") + objectName() +
                    QStringLiteral("'.   This attach request will be ignored."));
            return;
        }
    }
    const WindowRect r = AnchorLayout::windowRect(control);
    const WindowRect bar = AnchorLayout::windowRect(this);
    const SmartSplitterMath::ControlTraits traits = traitsOf(control);
    attachedControl.append(control);
    attachedControlNormallyVisible.append(!control->isHidden());
    attachedControlShouldCenter.append(false);
    attachedControlMinSizeVisible.append(SmartSplitterMath::suggestMinSizeVisible(traits, isVertical));
    attachedControlSize.append(r.size(isVertical));

    // A vertical bar travels along x, so isVertical picks left and width, otherwise top and
    // height. The side is decided once and stored: with the bar at 200, a control starting at 199
    // is behind and one starting at 200 is ahead.
    const bool behind = r.start(isVertical) < bar.start(isVertical);
    bool move = false;
    bool resize = false;
    if (behind) {
        // An embedded control may resize when its far edge lies less than 5 from its container's.
        // With the container's edge at 300, an edge at 296 qualifies and one at 295 does not.
        if (!embedded)
            resize = SmartSplitterMath::suggestResize(traits, isVertical);
        else if (std::llabs(AnchorLayout::windowRect(parentControl).farEdge(isVertical) - r.farEdge(isVertical)) < 5)
            resize = SmartSplitterMath::suggestResize(traits, isVertical);
        setMinAttachedControl(control, true);
    } else {
        move = !embedded;
        resize = !embedded && SmartSplitterMath::suggestResize(traits, isVertical);
        setMaxAttachedControl(control, true);
    }
    attachedControlBehind.append(behind);
    attachedControlShouldMove.append(move);
    attachedControlShouldResize.append(resize);

    // The largest suggestion on a side wins: 20 followed by 12 stays 20. Once the matching PropSet
    // flag is set, the offset is left alone.
    const qint64 offset = SmartSplitterMath::suggestOffsetSize(traits, isVertical);
    if (behind && !minLimitOffsetPropSet)
        MinLimitOffset = qMax(MinLimitOffset, offset);
    if (!behind && !maxLimitOffsetPropSet)
        MaxLimitOffset = qMax(MaxLimitOffset, offset);

    // Children must come after all the appends above. Attached earlier, their values would land
    // between the parent's and put the lists out of step.
    if (doNotAttachEmbeddedControls || !SmartSplitterMath::commonlyHasEmbeddedControls(traits))
        return;
    for (QWidget *child : AnchorLayout::controls(window())) {
        if (AnchorLayout::container(child) == control)
            attach(child);
    }
}

// The window's list may hold the bar itself, which attach ignores. The signal is sent even when
// nothing was attached.
void SmartSplitter::attachNearbyControls()
{
    const QWidget *box = AnchorLayout::container(this);
    const bool paged = box && AnchorLayout::isKind(box, ControlKind::PagePanel);
    const WindowRect bar = AnchorLayout::windowRect(this);
    for (QWidget *control : AnchorLayout::controls(window())) {
        if (AnchorLayout::container(control) != box)
            continue;
        // Pages of one panel share the same area, so position alone could pick a control from
        // another page.
        if (paged && AnchorLayout::page(control) != AnchorLayout::page(this))
            continue;
        if (SmartSplitterMath::isNearby(bar, isVertical, AnchorLayout::windowRect(control)))
            attach(control);
    }
    Q_EMIT NearbyControlsAdded();
}

// Changes the stored value without laying anything out; the next adjustAttachedControls call reads
// it.
void SmartSplitter::setAttachedControlMinSizeVisible(QWidget *control, qint64 size)
{
    const qsizetype i = indexOf(control);
    if (i < 0)
        return warningForControlNotAttached(control, QStringLiteral("setAttachedControlMinSizeVisible"));
    attachedControlMinSizeVisible[i] = size;
}

void SmartSplitter::setAttachedControlNormallyVisible(QWidget *control, bool value)
{
    const qsizetype i = indexOf(control);
    if (i < 0)
        return warningForControlNotAttached(control, QStringLiteral("setAttachedControlNormallyVisible"));
    attachedControlNormallyVisible[i] = value;
}

// Centering and resizing exclude each other, so switching one on clears the other, here and in
// setAttachedControlShouldResize. Switching centering off does not bring resizing back.
void SmartSplitter::setAttachedControlShouldCenter(QWidget *control, bool value)
{
    const qsizetype i = indexOf(control);
    if (i < 0)
        return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldCenter"));
    attachedControlShouldCenter[i] = value;
    if (value)
        attachedControlShouldResize[i] = false;
    // adjustAttachedControls reads MinLimit and MaxLimit, so assignLimits goes first. Distance 0
    // applies the rules with no bar travel.
    assignLimits();
    adjustAttachedControls(0, false);
}

void SmartSplitter::setAttachedControlShouldMove(QWidget *control, bool value)
{
    const qsizetype i = indexOf(control);
    if (i < 0)
        return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldMove"));
    attachedControlShouldMove[i] = value;
}

void SmartSplitter::setAttachedControlShouldResize(QWidget *control, bool value)
{
    const qsizetype i = indexOf(control);
    if (i < 0)
        return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldResize"));
    attachedControlShouldResize[i] = value;
    if (value)
        attachedControlShouldCenter[i] = false;
}

// With compare, the control takes over only if it starts before the present reference: 10 replaces
// 40, and a tie keeps the earlier one. Without compare it is stored unchecked.
void SmartSplitter::setMinAttachedControl(QWidget *control, bool compare)
{
    if (!compare) {
        minAttachedControl = control;
    } else {
        if (!minAttachedControl)
            minAttachedControl = control;
        if (AnchorLayout::windowRect(control).start(isVertical) <
            AnchorLayout::windowRect(minAttachedControl).start(isVertical))
            minAttachedControl = control;
    }
    refreshDebugCanvas();
}

// Measures the far edge, not the start: a control from 300 to 640 beats one from 400 to 500.
void SmartSplitter::setMaxAttachedControl(QWidget *control, bool compare)
{
    if (!compare) {
        maxAttachedControl = control;
    } else {
        if (!maxAttachedControl)
            maxAttachedControl = control;
        if (AnchorLayout::windowRect(maxAttachedControl).farEdge(isVertical) <
            AnchorLayout::windowRect(control).farEdge(isVertical))
            maxAttachedControl = control;
    }
    refreshDebugCanvas();
}

// Moves every later index down by one, so an index from indexOf must not be kept across this call.
// A new per-control list needs a line here, in attach and in unAttachAllControls.
void SmartSplitter::removeAt(qsizetype i)
{
    attachedControl.removeAt(i);
    attachedControlBehind.removeAt(i);
    attachedControlMinSizeVisible.removeAt(i);
    attachedControlNormallyVisible.removeAt(i);
    attachedControlShouldCenter.removeAt(i);
    attachedControlShouldMove.removeAt(i);
    attachedControlShouldResize.removeAt(i);
    attachedControlSize.removeAt(i);
}

void SmartSplitter::renewOutermost()
{
    // The outermost references may only name controls still attached.
    const bool minGone = minAttachedControl && indexOf(minAttachedControl) < 0;
    const bool maxGone = maxAttachedControl && indexOf(maxAttachedControl) < 0;
    if (!minGone && !maxGone)
        return;
    // Cleared before the search, because the comparing setters would otherwise measure against the
    // removed control, which may lie further out than those that remain. If none is left on that
    // side, the reference stays null.
    if (minGone)
        minAttachedControl = nullptr;
    if (maxGone)
        maxAttachedControl = nullptr;
    for (qsizetype i = 0; i < attachedControl.size(); ++i) {
        QWidget *control = attachedControl.at(i);
        if (!control)
            continue;
        if (minGone && attachedControlBehind.at(i))
            setMinAttachedControl(control, true);
        if (maxGone && !attachedControlBehind.at(i))
            setMaxAttachedControl(control, true);
    }
}

// The recursion for embedded controls is quiet because they need not have been attached, for
// example under doNotAttachEmbeddedControls.
void SmartSplitter::unAttach(QWidget *control, bool quiet)
{
    if (!control) {
        if (!quiet)
            warningForControlNotAttached(nullptr, QStringLiteral("unAttach"));
        return;
    }
    const qsizetype i = indexOf(control);
    if (i < 0) {
        if (!quiet)
            warningForControlNotAttached(control, QStringLiteral("unAttach"));
        return;
    }
    removeAt(i);
    if (SmartSplitterMath::commonlyHasEmbeddedControls(traitsOf(control))) {
        for (QWidget *child : AnchorLayout::controls(window())) {
            if (AnchorLayout::container(child) == control)
                unAttach(child, true);
        }
    }
    renewOutermost();
}

void SmartSplitter::unAttachAllControls()
{
    attachedControl.clear();
    attachedControlBehind.clear();
    attachedControlMinSizeVisible.clear();
    attachedControlNormallyVisible.clear();
    attachedControlShouldCenter.clear();
    attachedControlShouldMove.clear();
    attachedControlShouldResize.clear();
    attachedControlSize.clear();
    minAttachedControl = nullptr;
    maxAttachedControl = nullptr;
}

void SmartSplitter::warningForControlNotAttached(QWidget *control, const QString &method)
{
    if (!showWarningsDialogs)
        return;
    if (!control)
        showMessage(QStringLiteral("The control passed to the SmartSplitter '") + objectName() +
            QStringLiteral("' method '") + method + QStringLiteral("' is NIL.\n\n") +
            QStringLiteral("Don't go calling this method with nonexistent controls!"));
    else
        showMessage(QStringLiteral("The control '") + control->objectName() +
            QStringLiteral("' passed to the SmartSplitter '") + objectName() + QStringLiteral("' method '") + method +
            QStringLiteral("' has not been attached.\n\nControl must be attached BEFORE calling this method."));
}

// The answer depends on the list alone: true tells the caller to stop, even when
// showWarningsDialogs is off and nothing is shown.
bool SmartSplitter::warningIfNonAttached(const QString &method)
{
    if (!attachedControl.isEmpty())
        return false;
    if (showWarningsDialogs)
        showMessage(QStringLiteral("SmartSplitter '") + objectName() + QStringLiteral("' method '") + method +
            QStringLiteral("' WARNING:\n\nAll controls should be attached BEFORE calling this method.   Call will be "
                           "ignored."));
    return true;
}

// Lays out each live control by its stored rules, then lets nested bars follow unless the pass is
// proportional. The bar's rectangle and limits are read once, before any control changes. The bar
// itself is not moved here.
void SmartSplitter::adjustAttachedControls(qint64 distance, bool proportional)
{
    SmartSplitterMath::Bar bar;
    bar.vertical = isVertical;
    bar.rect = AnchorLayout::windowRect(this);
    bar.minLimit = MinLimit;
    bar.maxLimit = MaxLimit;
    for (qsizetype i = 0; i < attachedControl.size(); ++i) {
        QWidget *control = attachedControl.at(i);
        // Skipping a destroyed control, instead of dropping its slot, keeps the index in step with
        // the rule lists.
        if (!control)
            continue;
        SmartSplitterMath::Rules rules;
        rules.behind = attachedControlBehind.at(i);
        rules.shouldMove = attachedControlShouldMove.at(i);
        rules.shouldResize = attachedControlShouldResize.at(i);
        rules.shouldCenter = attachedControlShouldCenter.at(i);
        rules.normallyVisible = attachedControlNormallyVisible.at(i);
        rules.minSizeVisible = attachedControlMinSizeVisible.at(i);
        WidgetTarget target(control);
        SmartSplitterMath::layoutControl(target, rules, bar, distance);
        if (debugCanvas)
            debugCanvas->markControl(control);
    }
    if (!DisableLiveDrag)
        update();
    if (proportional)
        return;
    // Nested bars of this orientation place themselves again.
    const QList<QPointer<QWidget>> controls = attachedControl;
    // The loop walks a copy, so it holds even if attachedControl changes while behave() runs. A
    // control destroyed meanwhile reads as null and the cast skips it.
    for (const QPointer<QWidget> &control : controls) {
        auto *nested = qobject_cast<SmartSplitter *>(control.data());
        if (nested && nested->isVertical == isVertical)
            nested->behave();
    }
}
