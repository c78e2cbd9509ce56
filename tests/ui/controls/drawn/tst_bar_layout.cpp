// The tab bar's and the action bar's arithmetic.

#include <gtest/gtest.h>

#include "ui/controls/logic/ActionBarLayout.h"
#include "ui/controls/logic/TabBarLayout.h"

namespace
{
// One pointer position and the bar it falls on; expected is the index of the tab, or -1 for none.
struct HitCase {
    const char *name;
    qint64 x;
    bool flex;
    qint64 viewWidth;
    qint64 tabCount;
    qint64 tabWidth;
    qint64 expected;
};

// The tab is x divided by the tab width. When fixed tabs overflow the view, only those that fit
// whole can answer: 450 / 100 gives 4, so x 420 finds none although a fifth tab begins at 400.
// Flexible tabs have no such limit.
TEST(TabBarLayout, HitTestingFollowsSlotsAndOverflow)
{
    const HitCase cases[] = {
        // Seven tabs of 100 in a view of 450: tabs 0 to 3 answer, 420 finds none.
        {"first slot", 0, false, 450, 7, 100, 0},
        {"slot edge belongs right", 100, false, 450, 7, 100, 1},
        {"last shown", 399, false, 450, 7, 100, 3},
        {"past the shown tabs", 420, false, 450, 7, 100, -1},
        {"flexible tests every tab", 650, true, 450, 7, 100, 6},
        {"fitting tabs past the edge answer", 250, false, 400, 3, 100, 2},
        {"zero width finds none", 0, false, 400, 3, 0, -1},
        {"no tabs", 10, false, 400, 0, 100, -1},
    };
    for (const HitCase &c : cases)
        EXPECT_EQ(TabBarLayout::hitTab(c.x, c.flex, c.viewWidth, c.tabCount, c.tabWidth), c.expected) << c.name;
}

TEST(TabBarLayout, OverflowShowsOnlyWholeSlots)
{
    // Width 400, fixed: view 380 < 450 with three tabs of 150, so two are shown.
    EXPECT_TRUE(TabBarLayout::overflows(false, 380, 3, 150));
    // 380 / 150 is cut to 2; the third tab would be only partly visible and is left out.
    EXPECT_EQ(TabBarLayout::shownTabs(false, 380, 3, 150), 2);
    // A tab wider than the view: none is drawn.
    EXPECT_EQ(TabBarLayout::shownTabs(false, 380, 1, 400), 0);
    // Flexible tabs do not count as overflowing even at 7 * 150 = 1050 points, so all seven are
    // shown.
    EXPECT_FALSE(TabBarLayout::overflows(true, 380, 7, 150));
    EXPECT_EQ(TabBarLayout::shownTabs(true, 380, 7, 150), 7);
}

// 657 / 4 is 164.25 and becomes 165, so the tabs leave no gap at the right. With no tabs the full
// width comes back instead of a division by zero.
TEST(TabBarLayout, FlexibleWidthRoundsUpAndSurvivesNoTabs)
{
    EXPECT_EQ(TabBarLayout::flexTabWidth(656, 4), 164);
    EXPECT_EQ(TabBarLayout::flexTabWidth(657, 4), 165);
    EXPECT_EQ(TabBarLayout::flexTabWidth(300, 0), 300);
}

// Both ends of a picture zone belong to it, while both ends of the arrow area do not.
TEST(TabBarLayout, PictureZonesAndArrowArea)
{
    // Picture 0 of a tab at 0 answers from 5 to 16 only; picture 1 16 further.
    for (qint64 x : {5, 16})
        EXPECT_TRUE(TabBarLayout::inPictureZone(x, 0, 0)) << x;
    for (qint64 x : {4, 17})
        EXPECT_FALSE(TabBarLayout::inPictureZone(x, 0, 0)) << x;
    // Picture 1 starts at 5 + 16 = 21.
    EXPECT_TRUE(TabBarLayout::inPictureZone(21, 0, 1));
    EXPECT_TRUE(TabBarLayout::inPictureZone(105, 100, 0));
    EXPECT_TRUE(TabBarLayout::inArrowArea(390, 380, 400));
    // The area lies strictly between the view's edge at 380 and the bar's at 400.
    EXPECT_FALSE(TabBarLayout::inArrowArea(380, 380, 400));
    // A view as wide as the bar leaves no room for arrows.
    EXPECT_FALSE(TabBarLayout::inArrowArea(400, 400, 400));
}

TEST(TabBarLayout, RedrawAndPictureComposition)
{
    // The limit is 400 - 150 = 250, which itself asks for no redraw. A true last argument asks for
    // one whatever the position.
    EXPECT_FALSE(TabBarLayout::redrawWanted(250, 400, 150, false));
    EXPECT_TRUE(TabBarLayout::redrawWanted(249, 400, 150, false));
    EXPECT_TRUE(TabBarLayout::redrawWanted(900, 400, 150, true));
    // A 1-point middle piece and a right end 2 wide put the end at 162 of 164.
    EXPECT_EQ(TabBarLayout::rightEndX(164, 3, 1, 2), 162);
    // A wider middle piece pushes the end past the edge.
    EXPECT_EQ(TabBarLayout::rightEndX(160, 3, 10, 2), 162);
    // Centred: (300 - 101.5) / 2 is 99.25, which ends as 99.
    EXPECT_EQ(TabBarLayout::captionX(0, 300, 101.5, 0), 99);
    EXPECT_EQ(TabBarLayout::captionX(1, 300, 50, 0), 4);
    EXPECT_EQ(TabBarLayout::captionX(2, 300, 50, 30), 0);
}

// Each slot is a width and an alignment, where 1 means from the right.
TEST(ActionBarLayout, ButtonsLayOutFromBothSides)
{
    using ActionBarLayout::ButtonSlot;
    // Each step is 16 - 1 + 5 = 20.
    EXPECT_EQ(
        ActionBarLayout::buttonLefts({{16, 0}, {16, 0}, {16, 0}}, 15, 5, 200, false), (QList<qint64> {15, 35, 55}));
    // Without a buffer left-aligned neighbours share a column.
    EXPECT_EQ(ActionBarLayout::buttonLefts({{20, 0}, {30, 0}}, 0, 0, 200, false), (QList<qint64> {0, 19}));
    // The first button added is the outermost: 200 - 20 is 180, then 180 - 30 is 150. Unlike on
    // the left, no column is shared.
    EXPECT_EQ(ActionBarLayout::buttonLefts({{20, 1}, {30, 1}}, 0, 0, 200, false), (QList<qint64> {180, 150}));
    // The grip keeps 16 points free on the right.
    EXPECT_EQ(ActionBarLayout::buttonLefts({{20, 1}}, 0, 0, 200, true), (QList<qint64> {164}));
}

// The ranges are 0 to 20 and 19 to 49, both ends included. They overlap at 19 and 20, where the
// earlier button answers, so the second can be hit only from 21 on.
TEST(ActionBarLayout, HitTestingCoversWidthPlusOneAndFirstWins)
{
    const QList<qint64> lefts {0, 19};
    const QList<qint64> widths {20, 30};
    EXPECT_EQ(ActionBarLayout::hitButton(0, lefts, widths), 0);
    EXPECT_EQ(ActionBarLayout::hitButton(20, lefts, widths), 0);
    EXPECT_EQ(ActionBarLayout::hitButton(21, lefts, widths), 1);
    EXPECT_EQ(ActionBarLayout::hitButton(49, lefts, widths), 1);
    EXPECT_EQ(ActionBarLayout::hitButton(50, lefts, widths), -1);
}

// Each axis is tested by itself and in both directions. A move of 5 on both is a click; 6 on
// either one is not.
TEST(ActionBarLayout, ClickSlopIsStrictlyBelowSix)
{
    EXPECT_TRUE(ActionBarLayout::isClick(10, 10, 15, 5));
    EXPECT_FALSE(ActionBarLayout::isClick(10, 10, 16, 10));
    EXPECT_FALSE(ActionBarLayout::isClick(10, 10, 10, 4));
}

// delta is the change of the bar's width expected when the pointer goes from lastX to x.
struct StepCase {
    const char *name;
    qint64 lastX;
    qint64 x;
    qint64 width;
    qint64 minimum;
    qint64 maximum;
    qint64 delta;
};

// The bar follows only while the pointer is on the matching side of the grip: right of it to
// widen, left of it to narrow. Otherwise a pointer coming back from beyond a limit would move the
// bar before reaching the grip. The result is then clamped: from 160, a move of -60 with a minimum
// of 150 gives -10.
TEST(ActionBarLayout, ResizeStepsKeepPointerSideAndClamp)
{
    const StepCase cases[] = {
        {"clamped at the maximum", 290, 320, 290, 150, 300, 10},
        {"reduced to nothing", 290, 320, 300, 150, 300, 0},
        {"left of the grip point does not widen", 190, 191, 200, 150, 300, 0},
        {"right of it widens", 191, 195, 200, 150, 300, 4},
        {"narrowing right of it is skipped", 195, 194, 200, 150, 300, 0},
        {"narrowing clamped at the minimum", 160, 100, 160, 150, 300, -10},
        {"default limits collapse the bar", 190, 195, 200, 0, 0, -200},
        {"vertical move", 190, 190, 200, 150, 300, 0},
    };
    for (const StepCase &c : cases) {
        // resizeStep writes to this argument, so it gets a copy of the constant row.
        qint64 lastX = c.lastX;
        EXPECT_EQ(ActionBarLayout::resizeStep(c.x, lastX, c.width, c.minimum, c.maximum), c.delta) << c.name;
        // The position is taken over even when the step is 0, so skipped movement is not made up
        // for later.
        EXPECT_EQ(lastX, c.x) << c.name;
    }
}

// A placement is a start and a size. One that starts left of the bar's right edge grows by the
// step and ignores both flags; one further right moves, by half if the first flag is set, or gives
// up width if the second is.
TEST(ActionBarLayout, RegisteredControlsFollowTheBar)
{
    using P = ActionBarLayout::Placement;
    // Above or below the bar: grows.
    EXPECT_EQ(ActionBarLayout::followBar({10, 100}, 0, 200, 7, true, true), (P {10, 107}));
    // Right of the bar.
    EXPECT_EQ(ActionBarLayout::followBar({210, 100}, 0, 200, 5, true, false), (P {212, 100}));
    // Halves are cut towards zero, so 5 moves the control by 2 and -5 by -2.
    EXPECT_EQ(ActionBarLayout::followBar({210, 100}, 0, 200, -5, true, false), (P {208, 100}));
    EXPECT_EQ(ActionBarLayout::followBar({210, 100}, 0, 200, 5, false, true), (P {215, 95}));
    // A start exactly at the bar's right edge already counts as right of it.
    EXPECT_EQ(ActionBarLayout::followBar({200, 100}, 0, 200, 5, false, false), (P {205, 100}));
}

// A standard button given no width takes the icon's 16 plus 10; a given width wins over the icon.
TEST(ActionBarLayout, ButtonWidths)
{
    EXPECT_EQ(ActionBarLayout::buttonWidth(45, 2), 22);
    EXPECT_EQ(ActionBarLayout::buttonWidth(45, 1), 45);
    EXPECT_EQ(ActionBarLayout::buttonWidth(45, 0), 45);
    EXPECT_EQ(ActionBarLayout::standardButtonWidth(0, 16), 26);
    EXPECT_EQ(ActionBarLayout::standardButtonWidth(60, 16), 60);
}
} // namespace
