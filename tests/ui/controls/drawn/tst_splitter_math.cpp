// The smart splitter's range, layout engine, nearby test and suggestions, and
// the plain drag bar's arithmetic.

#include <gtest/gtest.h>

#include "ui/controls/logic/SmartSplitterMath.h"
#include "ui/controls/logic/SplitterMath.h"

namespace
{
using SmartSplitterMath::Range;

struct MoveCase {
    const char *name;
    Range range;
    qint64 position;
    qint64 distance;
    bool proportional;
    qint64 expectedPosition;
    bool atMin;
    bool atMax;
};

Range range(qint64 minL, qint64 maxL, qint64 minOff, qint64 maxOff)
{
    Range r;
    r.minLimit = minL;
    r.maxLimit = maxL;
    r.minLimitOffset = minOff;
    r.maxLimitOffset = maxOff;
    return r;
}

// The change is a plain function pointer, so just lambdas that capture nothing fit. r is a copy,
// which leaves the range passed in alone.
Range with(Range r, void (*change)(Range &))
{
    change(r);
    return r;
}

TEST(SmartSplitterMath, MoveDistanceSnapsStopsAndClamps)
{
    // The offset makes a zone next to the limit, and its middle decides. With limit 0 and offset
    // 100, 200 - 151 = 49 is past the middle at 50 and snaps to 0, while exactly 50 goes back to
    // 100. At the far end, limit 500 and offset 60 put the zone's start at 440 and its middle at
    // 470, so 471 snaps to 500 and 470 returns to 440. With stopAtMinOffset even 1 ends at 100.
    const MoveCase cases[] = {
        {"below half the offset snaps to the end", range(0, 500, 100, 0), 200, -151, false, 0, true, false},
        {"half the offset stops at the offset", range(0, 500, 100, 0), 200, -150, false, 100, false, false},
        {"inside the offset stops at it", range(0, 500, 100, 0), 200, -120, false, 100, false, false},
        {"stop at offset never snaps", with(range(0, 500, 100, 0), [](Range &r) { r.stopAtMinOffset = true; }), 200,
            -199, false, 100, false, false},
        {"max end snaps", range(0, 500, 0, 60), 300, 171, false, 500, false, true},
        {"max end stops", range(0, 500, 0, 60), 300, 170, false, 440, false, false},
        {"hard clamp at the min", range(0, 500, 0, 0), 100, -300, false, 0, true, false},
        {"hard clamp at the max", range(10, 500, 0, 0), 100, 900, false, 500, false, true},
        {"unset min limit reads as 0", range(SmartSplitterMath::kUnsetLimit, 500, 0, 0), 100, -300, false, 0, true,
            false},
        {"snapped bar stays through proportional moves",
            with(range(0, 500, 100, 0),
                [](Range &r) {
                    // Half of 500 would put the bar at 250, but atMinLimit takes precedence and
                    // holds it at 0.
                    r.atMinLimit = true;
                    r.stayProportional = true;
                    r.proportionValue = 0.5;
                }),
            0, 0, true, 0, true, false},
        {"proportional places by the proportion",
            with(range(0, 500, 0, 0),
                [](Range &r) {
                    r.stayProportional = true;
                    r.proportionValue = 0.25;
                }),
            300, 0, true, 125, false, false},
        {"a bar inside an offset zone is pushed out by a zero step", range(0, 500, 100, 0), 80, 0, false, 100, false,
            false},
    };
    for (const MoveCase &c : cases) {
        // moveDistance writes the end flags and the proportion back into the range, so each row
        // works on its own copy.
        Range r = c.range;
        const SmartSplitterMath::Move move = SmartSplitterMath::moveDistance(r, c.position, c.distance, c.proportional);
        EXPECT_EQ(c.position + move.distance, c.expectedPosition) << c.name;
        EXPECT_EQ(r.atMinLimit, c.atMin) << c.name;
        EXPECT_EQ(r.atMaxLimit, c.atMax) << c.name;
        EXPECT_GE(r.proportionValue, 0.0) << c.name;
        EXPECT_LE(r.proportionValue, 1.0) << c.name;
    }
}

TEST(SmartSplitterMath, ZeroStepRaisesNothingUnlessProportional)
{
    Range r = range(0, 500, 0, 0);
    // A zero step normally reports that there is nothing to carry out, but a proportional move
    // goes ahead all the same. The proportion is then 200 / 500 = 0.4.
    EXPECT_FALSE(SmartSplitterMath::moveDistance(r, 200, 0, false).proceed);
    EXPECT_TRUE(SmartSplitterMath::moveDistance(r, 200, 0, true).proceed);
    EXPECT_DOUBLE_EQ(r.proportionValue, 0.4);
}

TEST(SmartSplitterMath, EqualLimitsDoNotDivideByZero)
{
    Range r = range(300, 300, 0, 0);
    // With no room between the limits the step of 20 is cut to 0, and the proportion, which would
    // divide by 300 - 300, is taken as 0.
    const SmartSplitterMath::Move move = SmartSplitterMath::moveDistance(r, 300, 20, false);
    EXPECT_EQ(move.distance, 0);
    EXPECT_DOUBLE_EQ(r.proportionValue, 0.0);
    EXPECT_DOUBLE_EQ(SmartSplitterMath::proportionOf(300, 300, 300), 0.0);
}

TEST(SmartSplitterMath, LimitsFollowAttachedControlsAndWindow)
{
    SmartSplitterMath::LimitSources sources;
    sources.vertical = true;
    sources.bar = {100, 0, 8, 300};
    sources.minControl = WindowRect {10, 0, 50, 300};
    sources.maxControl = WindowRect {300, 0, 200, 300};
    sources.windowSize = 800;
    Range r = range(SmartSplitterMath::kUnsetLimit, 0, 0, 0);
    // last holds the window size of the previous call and is updated by assignLimits. Growth from
    // 800 to 920 moves the limit by 120, from 500 to 620; without the update the next call would
    // add the same growth again.
    qint64 last = 800;
    SmartSplitterMath::assignLimits(r, last, sources);
    // At a limit the attached control has no room left. The minimum is the near control's start
    // less the bar's width, 10 - 8 = 2, and the maximum is the far control's end, 300 + 200 = 500.
    EXPECT_EQ(r.minLimit, 2);
    EXPECT_EQ(r.maxLimit, 500);

    // Without a max control the limit keeps its distance to the window edge.
    sources.maxControl.reset();
    sources.windowSize = 920;
    SmartSplitterMath::assignLimits(r, last, sources);
    EXPECT_EQ(r.maxLimit, 620);
    EXPECT_EQ(last, 920);

    // Limits the window gave are kept.
    sources.minLimitGiven = true;
    sources.maxLimitGiven = true;
    sources.windowSize = 1000;
    r.minLimit = 40;
    SmartSplitterMath::assignLimits(r, last, sources);
    EXPECT_EQ(r.minLimit, 40);
    EXPECT_EQ(r.maxLimit, 620);
}

// A control as the layout engine sees it, counting what it writes.
class FakeControl final : public SmartSplitterMath::LayoutTarget
{
public:
    explicit FakeControl(WindowRect r, bool visible = true) : m_rect(r), m_visible(visible) { }
    WindowRect rect() const override { return m_rect; }
    void setStart(bool alongX, qint64 value) override
    {
        ++writes;
        (alongX ? m_rect.left : m_rect.top) = value;
    }
    void setSize(bool alongX, qint64 value) override
    {
        ++writes;
        // A size written while the control is visible clears the flag, so hiddenFirst stays true
        // just if hiding came before the resize.
        if (m_visible)
            hiddenFirst = false;
        (alongX ? m_rect.width : m_rect.height) = value;
    }
    bool visible() const override { return m_visible; }
    void setVisible(bool visible) override
    {
        ++visibilityChanges;
        m_visible = visible;
    }
    bool isSmartSplitter() const override { return false; }
    std::optional<WindowRect> containerRect() const override { return container; }

    WindowRect m_rect;
    bool m_visible;
    std::optional<WindowRect> container;
    int writes = 0;
    int visibilityChanges = 0;
    bool hiddenFirst = true;
};

SmartSplitterMath::Bar verticalBar(qint64 left, qint64 minL = 0, qint64 maxL = 600)
{
    return {true, {left, 0, 8, 300}, minL, maxL};
}

// behind marks a control on the min side, before the bar; false puts it on the max side.
SmartSplitterMath::Rules rules(bool behind, bool move, bool resize, bool center = false, qint64 minSize = 0)
{
    SmartSplitterMath::Rules r;
    r.behind = behind;
    r.shouldMove = move;
    r.shouldResize = resize;
    r.shouldCenter = center;
    r.minSizeVisible = minSize;
    return r;
}

TEST(SmartSplitterLayout, RuleSetsMoveAndResize)
{
    struct Case {
        const char *name;
        WindowRect control;
        SmartSplitterMath::Rules rules;
        // barLeft is where the bar stands after the step, and d is the step that brought it there.
        qint64 barLeft;
        qint64 d;
        WindowRect expected;
    };
    // Resizing on the min side adds the step, 200 - 50 = 150. On the max side the start moves by
    // 40 and the size shrinks by 40, so the far edge stays at 508. Centring there uses the room
    // from the bar's end to the limit, (308 + 600 - 100) / 2 = 404. The min side's 104 fits room
    // from 8 to 300, as a minimum limit lies one bar width before the control's start.
    const Case cases[] = {
        {"min side resize narrows", {0, 0, 200, 300}, rules(true, false, true), 150, -50, {0, 0, 150, 300}},
        {"min side resize widens", {0, 0, 200, 300}, rules(true, false, true), 230, 30, {0, 0, 230, 300}},
        {"max side move and resize keeps the far edge", {208, 0, 300, 300}, rules(false, true, true), 248, 40,
            {248, 0, 260, 300}},
        {"max side move only", {208, 0, 300, 300}, rules(false, true, false), 248, 40, {248, 0, 300, 300}},
        {"max side centred", {0, 0, 100, 300}, rules(false, false, false, true), 300, 0, {404, 0, 100, 300}},
        {"min side centred", {0, 0, 100, 300}, rules(true, false, false, true), 300, 0, {104, 0, 100, 300}},
    };
    for (const Case &c : cases) {
        FakeControl control(c.control);
        SmartSplitterMath::layoutControl(control, c.rules, verticalBar(c.barLeft), c.d);
        EXPECT_EQ(control.rect(), c.expected) << c.name;
    }
}

TEST(SmartSplitterLayout, NegativeSizesHideFirstAndContinue)
{
    FakeControl list({0, 0, 20, 300});
    const SmartSplitterMath::Rules r = rules(true, false, true);
    SmartSplitterMath::layoutControl(list, r, verticalBar(-10), -30);
    EXPECT_FALSE(list.visible());
    EXPECT_TRUE(list.hiddenFirst);
    // The negative width is kept because it records how far the bar went past the control: -10 +
    // 10 = 0, then 0 + 5 = 5. Cut to 0, it would come back as 10 while the bar stands at 0.
    EXPECT_EQ(list.rect().width, -10);
    // The next move continues from the negative size it wrote.
    SmartSplitterMath::layoutControl(list, r, verticalBar(0), 10);
    EXPECT_EQ(list.rect().width, 0);
    EXPECT_FALSE(list.visible());
    SmartSplitterMath::layoutControl(list, r, verticalBar(5), 5);
    EXPECT_EQ(list.rect().width, 5);
    EXPECT_TRUE(list.visible());
}

TEST(SmartSplitterLayout, MinSizeVisibleAndNormallyVisible)
{
    FakeControl control({0, 0, 100, 300});
    SmartSplitterMath::Rules r = rules(true, false, true, false, 60);
    // 100 - 41 = 59 is one short of the 60 needed to show, and one more pixel brings the control
    // back.
    SmartSplitterMath::layoutControl(control, r, verticalBar(59), -41);
    EXPECT_FALSE(control.visible());
    SmartSplitterMath::layoutControl(control, r, verticalBar(60), 1);
    EXPECT_TRUE(control.visible());

    FakeControl hiddenAtAttach({0, 0, 100, 300}, false);
    // Room alone does not show a control that was hidden when attached: 120 is well above the 60
    // needed, yet it stays hidden.
    r.normallyVisible = false;
    SmartSplitterMath::layoutControl(hiddenAtAttach, r, verticalBar(120), 20);
    EXPECT_FALSE(hiddenAtAttach.visible());
}

TEST(SmartSplitterLayout, StaticControlsHideUnderTheBar)
{
    struct Case {
        const char *name;
        bool vertical;
        qint64 overlap;
        bool visible;
    };
    // These rules neither move nor resize, so the button stays put and its overlap alone decides.
    // A vertical bar tolerates 1 pixel and a horizontal one 2.
    const Case cases[] = {
        {"vertical 1 pixel", true, 1, true},
        {"vertical 2 pixels", true, 2, false},
        {"horizontal 2 pixels", false, 2, true},
        {"horizontal 3 pixels", false, 3, false},
    };
    for (const Case &c : cases) {
        // A min-side button whose far edge lies `overlap` pixels under the bar.
        const WindowRect button =
            c.vertical ? WindowRect {0, 0, 100 + c.overlap, 20} : WindowRect {0, 0, 20, 100 + c.overlap};
        FakeControl control(button);
        const SmartSplitterMath::Bar bar {
            c.vertical, c.vertical ? WindowRect {100, 0, 8, 300} : WindowRect {0, 100, 300, 8}, 0, 600};
        SmartSplitterMath::layoutControl(control, rules(true, false, false), bar, 0);
        EXPECT_EQ(control.visible(), c.visible) << c.name;
    }
}

TEST(SmartSplitterLayout, ControlsStickingOutOfTheirContainerHide)
{
    FakeControl inBox({10, 10, 100, 50});
    inBox.container = WindowRect {0, 0, 150, 100};
    const SmartSplitterMath::Rules r = rules(true, false, true);
    // The width becomes 100 + 60 = 160, which from 10 reaches 170 and passes the container's edge
    // at 150. Going back by 60 ends at 110, inside again.
    SmartSplitterMath::layoutControl(inBox, r, verticalBar(200), 60);
    EXPECT_FALSE(inBox.visible());
    SmartSplitterMath::layoutControl(inBox, r, verticalBar(140), -60);
    EXPECT_TRUE(inBox.visible());
}

TEST(SmartSplitterLayout, UnchangedControlsAreNotWritten)
{
    FakeControl control({0, 0, 100, 300});
    // A zero step yields the size and visibility the control already has, and the layout has to
    // notice that before calling either setter.
    SmartSplitterMath::layoutControl(control, rules(true, false, true), verticalBar(100), 0);
    EXPECT_EQ(control.writes, 0);
    EXPECT_EQ(control.visibilityChanges, 0);
}

struct NearbyCase {
    const char *name;
    WindowRect control;
    bool nearby;
};

TEST(SmartSplitterMath, NearbyControlsTouchWithinFivePixels)
{
    // A distance below 5 counts and exactly 5 does not. The bar covers 200 to 208 across and 100
    // to 300 down, so a control ending at 196 or starting at 212 is 4 away. The same slack applies
    // along the bar: a top edge at 304 or a bottom edge at 96 is still near, 305 is not.
    const WindowRect bar {200, 100, 8, 200};
    const NearbyCase cases[] = {
        {"4 pixels left", {0, 100, 196, 50}, true},
        {"5 pixels left", {0, 100, 195, 50}, false},
        {"right of the bar", {212, 100, 50, 50}, true},
        {"top edge inside the span", {212, 304, 50, 50}, true},
        {"top edge past the span", {212, 305, 50, 50}, false},
        {"covering the span", {212, 20, 50, 400}, true},
        {"bottom edge inside", {212, 0, 50, 96}, true},
    };
    for (const NearbyCase &c : cases)
        EXPECT_EQ(SmartSplitterMath::isNearby(bar, true, c.control), c.nearby) << c.name;
    // A horizontal bar swaps the axes.
    EXPECT_TRUE(SmartSplitterMath::isNearby({100, 200, 200, 8}, false, {100, 0, 50, 196}));
    EXPECT_FALSE(SmartSplitterMath::isNearby({100, 200, 200, 8}, false, {100, 0, 50, 195}));
}

struct SuggestionCase {
    const char *name;
    SmartSplitterMath::ControlTraits control;
    bool vertical;
    qint64 minSize;
    qint64 offset;
    bool resize;
    bool embeds;
};

SmartSplitterMath::ControlTraits traits(ControlKind kind)
{
    SmartSplitterMath::ControlTraits t;
    t.kind = kind;
    t.width = 100;
    t.height = 20;
    return t;
}

TEST(SmartSplitterMath, SuggestionsPerKind)
{
    auto lockedLR = traits(ControlKind::PushButton);
    // Locked on both sides, the button's width follows its surroundings, so resizing is suggested
    // for a vertical bar, which changes widths, and not for a horizontal one.
    lockedLR.lockLeft = lockedLR.lockRight = true;
    auto scrolled = traits(ControlKind::Listbox);
    scrolled.horizontalScrollbar = true;
    // Being taller than wide makes this splitter vertical. Beside a vertical bar it runs parallel
    // and is not resized; against a horizontal bar it crosses and is.
    auto tallSplitter = traits(ControlKind::SmartSplitter);
    tallSplitter.width = 8;
    tallSplitter.height = 300;
    const SuggestionCase cases[] = {
        {"check box vertical", traits(ControlKind::CheckBox), true, 18, 60, false, false},
        {"check box horizontal", traits(ControlKind::CheckBox), false, 2, 30, false, false},
        {"list vertical", traits(ControlKind::Listbox), true, 20, 86, true, true},
        {"list horizontal with scroll bar", scrolled, false, 20, 66, true, true},
        {"list horizontal without", traits(ControlKind::Listbox), false, 20, 30, true, true},
        {"tab panel", traits(ControlKind::TabPanel), true, 28, 140, true, true},
        {"page panel", traits(ControlKind::PagePanel), false, 28, 100, true, true},
        {"group box", traits(ControlKind::GroupBox), true, 28, 100, true, true},
        {"text field", traits(ControlKind::TextField), true, 2, 30, false, false},
        {"popup vertical", traits(ControlKind::PopupMenu), true, 18, 40, true, false},
        {"same-orientation splitter", tallSplitter, true, 2, 30, false, true},
        {"other-orientation splitter", tallSplitter, false, 2, 30, true, true},
        {"push button locked left and right", lockedLR, true, 2, 30, true, false},
        {"same button under a horizontal bar", lockedLR, false, 2, 30, false, false},
        {"drawn button is a canvas", traits(ControlKind::Canvas), false, 2, 30, true, true},
    };
    for (const SuggestionCase &c : cases) {
        EXPECT_EQ(SmartSplitterMath::suggestMinSizeVisible(c.control, c.vertical), c.minSize) << c.name;
        EXPECT_EQ(SmartSplitterMath::suggestOffsetSize(c.control, c.vertical), c.offset) << c.name;
        EXPECT_EQ(SmartSplitterMath::suggestResize(c.control, c.vertical), c.resize) << c.name;
        EXPECT_EQ(SmartSplitterMath::commonlyHasEmbeddedControls(c.control), c.embeds) << c.name;
    }
}

TEST(SplitterMath, DistanceHeldBetweenMinimumAndMaximum)
{
    // Bar at 200, 5 wide, window 800, minimum 100, maximum 400.
    EXPECT_EQ(SplitterMath::clampDistance(-150, 200, 5, 800, 100, 400), -100);
    // The maximum is room kept on the far side, not a position: 800 - 5 - 400 leaves 395 as the
    // furthest start, so the step is 195. In the narrow window below, the same sum gives 300 - 5 -
    // 100 = 195, which overrules the minimum of 250.
    EXPECT_EQ(SplitterMath::clampDistance(300, 200, 5, 800, 100, 400), 195);
    EXPECT_EQ(SplitterMath::clampDistance(20, 200, 5, 800, 100, 400), 20);
    // Zero limits: the bar stops at 0 and at the window's far edge.
    EXPECT_EQ(SplitterMath::clampDistance(-500, 200, 5, 800, 0, 0), -200);
    EXPECT_EQ(SplitterMath::clampDistance(900, 200, 5, 800, 0, 0), 595);
    // A window too narrow for both: the maximum wins.
    EXPECT_EQ(SplitterMath::clampDistance(0, 200, 5, 300, 250, 100), -5);
}

TEST(SplitterMath, NeighboursGrowBeforeAndShrinkAfter)
{
    using S = SplitterMath::Span;
    EXPECT_EQ(SplitterMath::split({0, 200}, 200, 30, false), (S {0, 230}));
    EXPECT_EQ(SplitterMath::split({200, 100}, 200, 30, false), (S {200, 130})); // level with the bar grows
    // Starting past the bar, this neighbour moves by 30 and loses 30, so its end stays at 505.
    EXPECT_EQ(SplitterMath::split({205, 300}, 200, 30, false), (S {235, 270}));
    EXPECT_EQ(SplitterMath::split({205, 30}, 200, 30, true), (S {235, 30})); // a progress wheel below only moves
    // Half the thickness of 5, cut to 2, is added to the start: 202 + 2 = 204.
    EXPECT_EQ(SplitterMath::transparentStart(202, 5), 204);
}
} // namespace
