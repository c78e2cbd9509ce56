/*
 * Works out how far a splitter bar may move and what each attached control does in response.
 * assignLimits refreshes the range, moveDistance turns a requested step into an allowed one and
 * keeps the snap flags and proportion in that same Range, and layoutControl applies a distance to
 * one control, given the bar's new rectangle. The remaining functions find controls that touch a
 * bar and suggest settings by control kind.
 */
#include "SmartSplitterMath.h"

#include <cmath>
#include <cstdlib>

namespace
{
using ControlKinds::isA;

// Controls that touch the bar lie within this many pixels of it.
constexpr qint64 kNearby = 5;
} // namespace

namespace SmartSplitterMath
{
double proportionOf(qint64 position, qint64 minLimit, qint64 maxLimit)
{
    if (maxLimit == minLimit)
        return 0.0;
    return double(position - minLimit) / double(maxLimit - minLimit);
}

Move moveDistance(Range &r, qint64 c, qint64 d, bool p)
{
    // The marker has to go before any arithmetic, or 9999 would count as a real position.
    if (r.minLimit == kUnsetLimit)
        r.minLimit = 0;
    // A proportional move replaces the distance passed in: limits 100 and 500 with proportion 0.25
    // aim at 200, so a bar at 180 moves by 20. Otherwise the proportion is taken from the
    // requested target, before the snapping below.
    if (p && r.stayProportional)
        d = qint64(std::trunc(double(r.minLimit) + double(r.maxLimit - r.minLimit) * r.proportionValue - double(c)));
    else
        r.proportionValue = proportionOf(c + d, r.minLimit, r.maxLimit);
    r.proportionValue = qBound(0.0, r.proportionValue, 1.0);

    // Snapping begins below half the offset. With limit 0 and offset 40, a target of 19 snaps to
    // 0, while 20 is pushed out to 40. In a proportional move, the flag left by the previous call
    // keeps the bar at its end.
    const bool snapMin = double(c + d) < double(r.minLimit) + double(r.minLimitOffset) / 2.0 || (p && r.atMinLimit);
    if (snapMin && !r.stopAtMinOffset) {
        r.atMinLimit = true;
        d = r.minLimit - c;
    } else {
        r.atMinLimit = false;
        if (c + d < r.minLimit + r.minLimitOffset)
            d = r.minLimit + r.minLimitOffset - c;
    }

    // Tests the distance as the minimum side left it, so the maximum side decides where the zones
    // overlap. In a range of 0 to 50 with both offsets 40, a target of 20 becomes 40 and then
    // snaps to 50.
    const bool snapMax = double(c + d) > double(r.maxLimit) - double(r.maxLimitOffset) / 2.0 || (p && r.atMaxLimit);
    if (snapMax && !r.stopAtMaxOffset) {
        r.atMaxLimit = true;
        d = r.maxLimit - c;
    } else {
        r.atMaxLimit = false;
        if (c + d > r.maxLimit - r.maxLimitOffset)
            d = r.maxLimit - r.maxLimitOffset - c;
    }

    // An offset larger than the range can push the target past the opposite limit, which these
    // clamps correct. The maximum comes last and wins if the limits cross.
    if (c + d < r.minLimit)
        d = r.minLimit - c;
    if (c + d > r.maxLimit)
        d = r.maxLimit - c;
    // A plain step of 0 ends here, but a proportional move proceeds even when the distance is 0.
    if (d == 0 && !p)
        return {0, false};
    return {d, true};
}

void assignLimits(Range &range, qint64 &windowSizeLast, const LimitSources &s)
{
    if (range.minLimit == kUnsetLimit)
        range.minLimit = 0;
    // At this limit the bar's far edge meets the control's start: a control at 100 and a bar 8
    // thick give 92.
    if (s.minControl && !s.minLimitGiven)
        range.minLimit = s.minControl->start(s.vertical) - s.bar.size(s.vertical);
    if (s.maxControl && !s.maxLimitGiven)
        range.maxLimit = s.maxControl->farEdge(s.vertical);
    // A limit that follows the window keeps its distance from the edge.
    if (!s.maxControl && !s.maxLimitGiven)
        range.maxLimit += s.windowSize - windowSizeLast;
    // Stored on every call, so the next one adds only the change since: a window growing from 800
    // to 850 raises a following limit by 50.
    windowSizeLast = s.windowSize;
}

void layoutControl(LayoutTarget &control, const Rules &rules, const Bar &bar, qint64 d)
{
    const bool v = bar.vertical;
    const WindowRect before = control.rect();
    qint64 s = before.start(v);
    qint64 z = before.size(v);
    const qint64 t = bar.rect.size(v);
    const qint64 barStart = bar.rect.start(v);

    if (rules.behind) {
        if (rules.shouldCenter) {
            // The free space starts one bar thickness after minLimit, hence the added half of t.
            // With minLimit 0, t 8, the bar at 200 and a size of 40, the start is 84, centred
            // between 8 and 200.
            s = qint64(
                std::trunc(double(bar.minLimit) + double(t) / 2 + double(barStart - bar.minLimit) / 2 - double(z) / 2));
        } else {
            if (rules.shouldMove)
                s += d;
            if (rules.shouldResize)
                z += d;
        }
    } else {
        if (rules.shouldCenter) {
            s = qint64(std::trunc(double(barStart + t) + double(bar.maxLimit - barStart - t) / 2 - double(z) / 2));
        } else {
            if (rules.shouldMove)
                s += d;
            // Together with shouldMove this keeps the control's far edge in place.
            if (rules.shouldResize)
                z -= d;
        }
    }

    // Hiding comes before resizing, so a visible control is not given a size below 1.
    if (z < 1 && control.visible())
        control.setVisible(false);
    if (z != before.size(v))
        control.setSize(v, z);
    if (s != before.start(v))
        control.setStart(v, s);

    bool mayShow = z >= 1 && z >= rules.minSizeVisible;
    // Read back after the setters, so the tests below use the geometry the control really has.
    const WindowRect now = control.rect();
    if (!rules.shouldMove && !rules.shouldResize) {
        // A control that stays put may be covered by the bar by 1 pixel
        // (vertical bar) or 2 (horizontal bar) before it goes.
        const WindowRect &b = bar.rect;
        if (v && rules.behind && b.left + 1 < now.right())
            mayShow = false;
        if (v && !rules.behind && now.left < b.right() - 1)
            mayShow = false;
        if (!v && rules.behind && b.top + 2 < now.bottom())
            mayShow = false;
        if (!v && !rules.behind && now.top < b.bottom() - 2)
            mayShow = false;
    }
    // Crossing any edge of its container hides a control; other splitter bars are exempt.
    if (!control.isSmartSplitter()) {
        if (const std::optional<WindowRect> box = control.containerRect()) {
            if (now.left < box->left || box->right() < now.right() || now.top < box->top ||
                box->bottom() < now.bottom())
                mayShow = false;
        }
    }
    if (mayShow) {
        // normallyVisible restrains only showing; hiding happens regardless of it.
        if (!control.visible() && rules.normallyVisible)
            control.setVisible(true);
    } else if (control.visible()) {
        control.setVisible(false);
    }
}

bool isNearby(const WindowRect &bar, bool vertical, const WindowRect &c)
{
    // Span along the bar's length, touching across it.
    const qint64 spanStart = vertical ? bar.top : bar.left;
    const qint64 spanEnd = vertical ? bar.bottom() : bar.right();
    const qint64 cStart = vertical ? c.top : c.left;
    const qint64 cEnd = vertical ? c.bottom() : c.right();
    // The first two tests find an end of the control inside the widened span; the third catches a
    // control that extends over the whole bar.
    const bool overlaps = (spanStart - kNearby < cStart && cStart < spanEnd + kNearby) ||
        (spanStart - kNearby < cEnd && cEnd < spanEnd + kNearby) ||
        (cStart - kNearby < spanStart && spanEnd < cEnd + kNearby);
    const qint64 barNear = bar.start(vertical);
    const qint64 barFar = bar.farEdge(vertical);
    // The comparison is strict: a gap of 4 pixels touches, one of 5 does not.
    const bool touches =
        std::llabs(barNear - c.farEdge(vertical)) < kNearby || std::llabs(barFar - c.start(vertical)) < kNearby;
    return overlaps && touches;
}

bool commonlyHasEmbeddedControls(const ControlTraits &c)
{
    return isA(c.kind, ControlKind::PagePanel) || c.kind == ControlKind::GroupBox || isA(c.kind, ControlKind::Canvas) ||
        c.kind == ControlKind::Rectangle || c.kind == ControlKind::Listbox;
}

qint64 suggestMinSizeVisible(const ControlTraits &c, bool vertical)
{
    if (c.kind == ControlKind::Listbox)
        return 20;
    if (vertical && (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton))
        return 18;
    if (vertical && c.kind == ControlKind::PopupMenu)
        return 18;
    if (c.kind == ControlKind::GroupBox || isA(c.kind, ControlKind::PagePanel))
        return 28;
    return 2;
}

qint64 suggestOffsetSize(const ControlTraits &c, bool vertical)
{
    // Tested ahead of the PagePanel family, so 140 holds even if isA counts a TabPanel among them.
    if (c.kind == ControlKind::TabPanel)
        return 140;
    if (c.kind == ControlKind::GroupBox || isA(c.kind, ControlKind::PagePanel))
        return 100;
    if (c.kind == ControlKind::Listbox && vertical)
        return 86;
    if (c.kind == ControlKind::Listbox && !vertical && c.horizontalScrollbar)
        return 66;
    if (vertical && (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton))
        return 60;
    if (vertical && c.kind == ControlKind::PopupMenu)
        return 40;
    return 30;
}

bool suggestResize(const ControlTraits &c, bool vertical)
{
    // A splitter running the same way as the bar is not resized, whatever its locks; one running
    // across goes on to the rules below.
    if (c.kind == ControlKind::SmartSplitter && (c.width < c.height) == vertical)
        return false;
    if (vertical ? (c.lockLeft && c.lockRight) : (c.lockTop && c.lockBottom))
        return true;
    if (c.kind == ControlKind::Separator || c.kind == ControlKind::Rectangle)
        return true;
    if (isA(c.kind, ControlKind::Canvas) || c.kind == ControlKind::Listbox)
        return true;
    if (vertical && c.kind == ControlKind::PopupMenu)
        return true;
    if (c.kind == ControlKind::GroupBox || isA(c.kind, ControlKind::PagePanel))
        return true;
    return false;
}
} // namespace SmartSplitterMath
