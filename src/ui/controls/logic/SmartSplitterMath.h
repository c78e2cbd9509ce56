#pragma once

// The arithmetic of the smart splitter bar, apart from its widget: the range
// between the two limits with the offsets near both ends and their snapping,
// the proportion, the limits taken from the outermost attached controls and
// the window, the layout engine that moves, resizes, centres, hides and shows
// each attached control, the test for controls that touch the bar, and the
// rules suggested per control kind.
//
// Positions and sizes are window pixels. A proportion over a range whose
// limits are equal is 0 (there is no place between them to stand at).

#include <optional>

#include "platform/ControlGeometry.h"

namespace SmartSplitterMath
{
// A MinLimit of this value marks a limit not set yet.
constexpr qint64 kUnsetLimit = 9999;

struct Range {
    qint64 minLimit = 0;
    qint64 maxLimit = 0;
    qint64 minLimitOffset = 0;
    qint64 maxLimitOffset = 0;
    bool atMinLimit = false;
    bool atMaxLimit = false;
    bool stopAtMinOffset = false;
    bool stopAtMaxOffset = false;
    bool stayProportional = false;
    double proportionValue = 0.0;
};

// (position - min) / (max - min); 0 when min equals max.
double proportionOf(qint64 position, qint64 minLimit, qint64 maxLimit);

struct Move {
    qint64 distance = 0; // how far the bar moves
    bool proceed = false; // false: nothing moves and nothing is raised
};
// Works out how far the bar at `position` moves when asked to move by
// `distance` (proportional: place by the proportion, keep a snapped end),
// updating the snap flags and the proportion.
Move moveDistance(Range &range, qint64 position, qint64 distance, bool proportional);

struct LimitSources {
    std::optional<WindowRect> minControl; // outermost min-side control
    std::optional<WindowRect> maxControl; // outermost max-side control
    bool minLimitGiven = false;
    bool maxLimitGiven = false;
    WindowRect bar;
    bool vertical = false;
    qint64 windowSize = 0; // width for a vertical bar, height for a horizontal one
};
// Recomputes the limits from the attached controls and the window.
void assignLimits(Range &range, qint64 &windowSizeLast, const LimitSources &sources);

// What the layout engine needs of an attached control.
class LayoutTarget
{
public:
    virtual ~LayoutTarget() = default;
    virtual WindowRect rect() const = 0;
    virtual void setStart(bool alongX, qint64 value) = 0;
    virtual void setSize(bool alongX, qint64 value) = 0;
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isSmartSplitter() const = 0;
    // The container holding the control, when it sits in one.
    virtual std::optional<WindowRect> containerRect() const = 0;
};

struct Rules {
    bool behind = false; // min side
    bool shouldMove = false;
    bool shouldResize = false;
    bool shouldCenter = false;
    bool normallyVisible = true;
    qint64 minSizeVisible = 0;
};

struct Bar {
    bool vertical = false;
    WindowRect rect; // already at its new place
    qint64 minLimit = 0;
    qint64 maxLimit = 0;
};
// Lays one attached control out after the bar moved by d.
void layoutControl(LayoutTarget &control, const Rules &rules, const Bar &bar, qint64 d);

// Whether a control lies within the bar's span (widened by 5 at both ends)
// and has an edge within 5 pixels of the bar's.
bool isNearby(const WindowRect &bar, bool vertical, const WindowRect &control);

// What the suggestions look at.
struct ControlTraits {
    ControlKind kind = ControlKind::Other;
    qint64 width = 0;
    qint64 height = 0;
    bool lockLeft = false;
    bool lockTop = false;
    bool lockRight = false;
    bool lockBottom = false;
    bool horizontalScrollbar = false;
};
bool commonlyHasEmbeddedControls(const ControlTraits &control);
qint64 suggestMinSizeVisible(const ControlTraits &control, bool vertical);
qint64 suggestOffsetSize(const ControlTraits &control, bool vertical);
bool suggestResize(const ControlTraits &control, bool vertical);
} // namespace SmartSplitterMath
