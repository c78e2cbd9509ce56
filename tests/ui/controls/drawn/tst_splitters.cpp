// The smart splitter with real controls, the plain drag bar and the debug
// overlay.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QListWidget>
#include <QPushButton>

#include "DrawnTestSupport.h"
#include "platform/gui/AnchorLayout.h"
#include "ui/controls/CanvasSmartSplitterDebugger.h"
#include "ui/controls/SmartSplitter.h"
#include "ui/controls/Splitter.h"

namespace
{
// Lets the tests read the attachment record.
class InspectedSplitter : public SmartSplitter
{
public:
    using SmartSplitter::atMinLimit;
    using SmartSplitter::attachedControl;
    using SmartSplitter::attachedControlBehind;
    using SmartSplitter::attachedControlShouldMove;
    using SmartSplitter::attachedControlShouldResize;
    using SmartSplitter::maxAttachedControl;
    using SmartSplitter::minAttachedControl;
    using SmartSplitter::SmartSplitter;
};

// Counts how often an outer bar asks it to place itself again.
class CountingSplitter : public SmartSplitter
{
public:
    using SmartSplitter::SmartSplitter;
    // Counts the call and then hands it to the base, so the nested bar still places itself as it
    // would outside a test.
    void behave() override
    {
        ++behaved;
        SmartSplitter::behave();
    }
    int behaved = 0;
};

// The bar stands between two lists with a gap of 4 on each side: left covers x 0 to 196, the bar
// 200 to 208, right 212 to 512. All three share y 100 to 300, and most numbers expected in the
// tests follow from these edges.
class SmartSplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message box is set on the class, not on one bar, and the lambda captures this
        // fixture. TearDown therefore puts an empty handler back, or the next warning would write
        // into a destroyed object.
        SmartSplitter::setMessageBox([this](const QString &text) { messages << text; });
        window.resize(800, 600);
        left = new QListWidget(&window);
        left->setGeometry(0, 100, 196, 200);
        bar = new InspectedSplitter(&window);
        bar->setGeometry(200, 100, 8, 200);
        right = new QListWidget(&window);
        right->setGeometry(212, 100, 300, 200);
        // Both lists are registered before a test opens the bar. The layout layer keeps its own
        // rectangle for them, which can differ from the one Qt reports, as the dragging test shows
        // with a negative width.
        AnchorLayout::registerControl(left);
        AnchorLayout::registerControl(right);
        QObject::connect(bar, &SmartSplitter::Moved, bar, [this](qint64 d) { moved << d; });
        QObject::connect(bar, &SmartSplitter::NearbyControlsAdded, bar, [this] { ++nearbyAdded; });
    }
    void TearDown() override { SmartSplitter::setMessageBox({}); }

    // One drag step that puts the bar at `target`.
    void dragTo(qint64 target) { bar->Event_MouseDrag(4 + target - bar->position(), 50); }

    // Parent of the two lists and the bar, so its destructor deletes them and the raw pointers
    // below need no delete.
    QWidget window;
    QListWidget *left = nullptr;
    InspectedSplitter *bar = nullptr;
    QListWidget *right = nullptr;
    QList<qint64> moved;
    int nearbyAdded = 0;
    QStringList messages;
};

TEST_F(SmartSplitterTest, OpeningAttachesTheNeighboursWithSuggestedRules)
{
    // No Open handler attaches anything here, so the bar looks for its neighbours itself and
    // reports that once through NearbyControlsAdded.
    bar->open();
    EXPECT_TRUE(bar->isVerticalBar());
    EXPECT_EQ(nearbyAdded, 1);
    ASSERT_EQ(bar->attachedControl.size(), 2);
    // Index 0 is the left list, which lies behind the bar: it keeps its place and changes its
    // width. Index 1 is the right list, which has to move along with the bar.
    EXPECT_TRUE(bar->attachedControlBehind.at(0));
    EXPECT_FALSE(bar->attachedControlShouldMove.at(0));
    EXPECT_TRUE(bar->attachedControlShouldResize.at(0));
    EXPECT_TRUE(bar->attachedControlShouldMove.at(1));
    // The lower limit is the left list's edge less the bar's own width, 0 - 8, and the upper one
    // is the right list's far edge, 212 + 300. At either end the bar has passed completely over
    // the list.
    EXPECT_EQ(bar->MinLimit, -8);
    EXPECT_EQ(bar->MaxLimit, 512);
    EXPECT_EQ(bar->MinLimitOffset, 86);
    EXPECT_EQ(bar->MaxLimitOffset, 86);
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
}

TEST_F(SmartSplitterTest, AnOpenHandlerThatAttachesTakesOverTheChoice)
{
    QObject::connect(bar, &SmartSplitter::Open, bar, [this] {
        // The handler runs before the limits are worked out, so they still hold the unset marker
        // here.
        EXPECT_EQ(bar->MinLimit, SmartSplitterMath::kUnsetLimit);
        bar->attach(right);
    });
    bar->open();
    EXPECT_EQ(nearbyAdded, 0);
    EXPECT_EQ(bar->attachedControl.size(), 1);
    // With only the right list attached nothing lies behind the bar, and the limit is 0 instead of
    // the -8 that the left list would give.
    EXPECT_EQ(bar->MinLimit, 0);
}

TEST_F(SmartSplitterTest, DraggingMovesTheControlsAndSnapsToTheEnd)
{
    bar->open();
    ASSERT_TRUE(bar->Event_MouseDown(4, 50));
    dragTo(50); // inside the offset: stops at -8 + 86
    // The bar went from 200 to 78, a shift of -122. The left list shrinks to 196 - 122 = 74; the
    // right one moves to 212 - 122 = 90 and widens to 422, so its far edge stays at 512.
    EXPECT_EQ(bar->x(), 78);
    EXPECT_EQ(left->width(), 74);
    EXPECT_EQ(right->geometry(), QRect(90, 100, 422, 200));
    EXPECT_EQ(moved, (QList<qint64> {-122}));

    // Half the offset is 43, which puts the turning point at -8 + 43 = 35. The target 50 lay above
    // it and was held at 78, while 20 lies below it and goes all the way to -8.
    dragTo(20); // below half the offset: snaps to the limit
    EXPECT_EQ(bar->x(), -8);
    EXPECT_TRUE(bar->atMinLimit);
    EXPECT_TRUE(left->isHidden());
    // Qt holds 0; the layer keeps the width the arithmetic wrote.
    EXPECT_EQ(left->width(), 0);
    // The step from 78 to -8 is -86, and 74 - 86 gives -12. A widget cannot have a negative width,
    // so this value survives only in the layer.
    EXPECT_EQ(AnchorLayout::windowRect(left).width, -12);

    dragTo(100);
    // The way back is 108, and -12 + 108 = 96. Starting from Qt's clamped 0 would give 108 and
    // leave the list 12 too wide, overlapping the bar.
    EXPECT_EQ(left->width(), 96);
    EXPECT_FALSE(left->isHidden());
    bar->Event_MouseUp(4, 50);
    // One report for each of the three drag steps; with live dragging the release adds none.
    EXPECT_EQ(moved.size(), 3);
}

TEST_F(SmartSplitterTest, WithoutLiveDragTheControlsFollowAtRelease)
{
    // With this set, the drag steps leave the lists alone and emit no Moved. The whole distance is
    // applied and reported once, at release.
    bar->DisableLiveDrag = true;
    bar->open();
    bar->Event_MouseDown(4, 50);
    dragTo(150);
    dragTo(120);
    EXPECT_EQ(left->width(), 196);
    EXPECT_TRUE(moved.isEmpty());
    bar->Event_MouseUp(4, 50);
    // The sum of both steps, from 200 by way of 150 to 120. The left list follows in one go, 196 -
    // 80 = 116.
    EXPECT_EQ(moved, (QList<qint64> {-80}));
    EXPECT_EQ(left->width(), 116);
    // A press and release without movement still reports 0.
    bar->Event_MouseDown(4, 50);
    bar->Event_MouseUp(4, 50);
    EXPECT_EQ(moved.last(), 0);
}

TEST_F(SmartSplitterTest, DetachingTheOutermostControlRenewsTheLimitSource)
{
    auto *outer = new QPushButton(&window);
    // The button starts at -20, further out than the left list's 0, so it becomes the source of
    // the lower limit. It also lies below the bar's span, which is why the test attaches it by
    // hand.
    outer->setGeometry(-20, 310, 50, 20);
    AnchorLayout::registerControl(outer);
    bar->open();
    bar->attach(outer);
    EXPECT_EQ(bar->minAttachedControl, outer);
    bar->unAttach(outer, true);
    // The record must fall back to the next outermost control still attached, and to null once
    // none is left on that side. A stale pointer here would keep a limit tied to a control the bar
    // no longer handles.
    EXPECT_EQ(bar->minAttachedControl, left);
    bar->unAttach(left, true);
    EXPECT_EQ(bar->minAttachedControl, nullptr);
    // A deleted control drops out without harm.
    delete right;
    right = nullptr;
    // The bar was not told about the deletion by the test, yet its record of the outermost control
    // is already null. The drag below then runs with no control attached on either side.
    EXPECT_EQ(bar->maxAttachedControl, nullptr);
    bar->Event_MouseDown(4, 50);
    dragTo(300);
    EXPECT_EQ(bar->x(), 300);
}

TEST_F(SmartSplitterTest, WarningsNameTheMisuse)
{
    bar->open();
    // Switched on after open(), so the four calls below account for the four messages, in the same
    // order.
    bar->showWarningsDialogs = true;
    bar->setObjectName(QStringLiteral("split"));
    left->setObjectName(QStringLiteral("sites"));
    bar->attach(left);
    // The integer 50 is refused because of its type. A proportion is a fraction such as the 0.5
    // used with the nested bars, and the integer 1 is the one whole number this test shows being
    // accepted.
    bar->setProportion(QVariant(50));
    bar->unAttach(nullptr, false);
    auto *stray = new QPushButton(&window);
    stray->setObjectName(QStringLiteral("stray"));
    bar->setAttachedControlShouldMove(stray, true);
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages.at(0),
        QStringLiteral(
            "The control 'sites' is already attached to smartSplitter 'split'.   This attach request will be "
            "ignored."));
    EXPECT_TRUE(messages.at(1).startsWith(QStringLiteral("The value type passed to the SmartSplitter 'split'")));
    EXPECT_TRUE(messages.at(2).contains(QStringLiteral("method 'unAttach' is NIL.")));
    EXPECT_TRUE(messages.at(3).contains(QStringLiteral("'setAttachedControlShouldMove' has not been attached.")));
    // Integer 1 passes and puts the bar at the max end.
    bar->setProportion(QVariant(1));
    EXPECT_EQ(bar->x(), 512);
    bar->unAttachAllControls();
    bar->setPosition(100);
    // With every control detached, setPosition() warns and leaves the bar where it was, at 512.
    EXPECT_EQ(bar->x(), 512);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("All controls should be attached BEFORE")));
}

TEST_F(SmartSplitterTest, ResetKeepsTheDistanceToALockedEdge)
{
    AnchorLayout::setLocks(bar, AnchorLayout::LockTop | AnchorLayout::LockRight);
    bar->open();
    bar->setPosition(150);
    window.resize(1000, 600);
    bar->resetPosition();
    // The reset starts from the place the bar had when it was opened, 200, not from the later 150.
    // The window grew by 200 and the right edge is locked, so the bar lands on 200 + 200 and again
    // has 592 free to its right.
    EXPECT_EQ(bar->x(), 400);
    AnchorLayout::setLocks(bar, AnchorLayout::LockTop);
    bar->resetPosition();
    // Without the right lock the growth of the window no longer counts, and the bar returns to its
    // opening place.
    EXPECT_EQ(bar->x(), 200);
}

TEST_F(SmartSplitterTest, NestedBarsOfTheSameOrientationPlaceThemselvesAfterADrag)
{
    auto *sameWay = new CountingSplitter(&window);
    sameWay->setGeometry(212, 100, 8, 200);
    auto *otherWay = new CountingSplitter(&window);
    otherWay->setGeometry(212, 150, 300, 8);
    // Makes room for the inner vertical bar: the list now starts at 212 + 8 = 220 and still ends
    // at 512.
    right->setGeometry(220, 100, 292, 200);
    sameWay->open();
    otherWay->open();
    QObject::connect(bar, &SmartSplitter::Open, bar, [this, sameWay, otherWay] {
        bar->attach(sameWay);
        bar->attach(otherWay);
    });
    bar->open();
    // Index 0 is the bar of the same orientation, which only moves. Index 1 lies across the
    // dragged bar and has to change its length instead.
    EXPECT_FALSE(bar->attachedControlShouldResize.at(0));
    EXPECT_TRUE(bar->attachedControlShouldResize.at(1));
    bar->Event_MouseDown(4, 50);
    dragTo(180);
    EXPECT_EQ(sameWay->behaved, 1);
    EXPECT_EQ(otherWay->behaved, 0);
    // The bar moved by -20, so the crossing bar grows from 300 to 320 to keep its far end in
    // place.
    EXPECT_EQ(otherWay->width(), 320);
    bar->setProportion(0.5); // proportional: nested bars are left alone
    EXPECT_EQ(sameWay->behaved, 1);
}

TEST_F(SmartSplitterTest, ClosingDetachesBeforeItTellsTheWindow)
{
    bar->open();
    // A list never has this size, so a 0 afterwards also proves that the Close handler ran.
    qsizetype attachedAtClose = -1;
    QObject::connect(
        bar, &SmartSplitter::Close, bar, [this, &attachedAtClose] { attachedAtClose = bar->attachedControl.size(); });
    bar->Event_Close();
    EXPECT_EQ(attachedAtClose, 0);
    EXPECT_EQ(bar->minAttachedControl, nullptr);
}

TEST_F(SmartSplitterTest, ConcealedBarIgnoresPresses)
{
    bar->open();
    bar->setConceal(true);
    int downs = 0;
    QObject::connect(bar, &SmartSplitter::MouseDown, bar, [&downs](qint64, qint64) { ++downs; });
    EXPECT_FALSE(bar->Event_MouseDown(4, 50));
    EXPECT_EQ(downs, 0);
    bar->Event_MouseEnter();
    // open() had set the split cursor. Entering a concealed bar must show the plain arrow, or the
    // pointer would promise a drag that the bar refuses.
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SmartSplitterTest, EmbeddedControlsOfAGroupBox)
{
    auto *box = new QGroupBox(&window);
    box->setGeometry(0, 320, 190, 100);
    AnchorLayout::registerControl(box);
    auto *reaching = new QListWidget(box);
    reaching->setGeometry(10, 10, 177, 50); // right edge at 187 in the window
    auto *inner = new QListWidget(box);
    inner->setGeometry(10, 60, 170, 30); // right edge at 180
    AnchorLayout::registerControl(reaching);
    AnchorLayout::registerControl(inner);
    QObject::connect(bar, &SmartSplitter::Open, bar, [this, box] { bar->attach(box); });
    bar->open();
    // Attaching the box brings in the two lists inside it, so one call makes three entries: the
    // box, then reaching, then inner.
    ASSERT_EQ(bar->attachedControl.size(), 3);
    EXPECT_TRUE(bar->attachedControlShouldResize.at(0));
    // This list ends at 187, 3 short of the box's edge at 190, and is stretched with the box. The
    // other one ends at 180, 10 short, and keeps its width.
    EXPECT_TRUE(bar->attachedControlShouldResize.at(1));
    EXPECT_FALSE(bar->attachedControlShouldResize.at(2));
    bar->unAttach(box, false);
    // Detaching the box takes its embedded controls out as well.
    EXPECT_TRUE(bar->attachedControl.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SmartSplitterTest, HorizontalBarDrawsThreeSmallBarsTwoX)
{
    QWidget host;
    host.resize(700, 600);
    // Declared after its parent, so it is destroyed first. In the other order the parent would try
    // to delete an object on the stack.
    SmartSplitter horizontal(&host);
    horizontal.setGeometry(0, 273, 654, 10);
    horizontal.open();
    EXPECT_FALSE(horizontal.isVerticalBar());
    EXPECT_EQ(horizontal.handleCount, 3);
    EXPECT_EQ(horizontal.cursor().shape(), Qt::SplitVCursor);
    const QImage image = DrawnTest::render(&horizontal, qApp->devicePixelRatio());
    const QColor grip(107, 107, 107); // grey 0.42 while opening
    // The three small bars are one pixel high with an empty row between them. They run from x 322
    // to 332, centred on 327, half of the width 654.
    for (int y : {3, 5, 7}) {
        EXPECT_EQ(DrawnTest::at(image, 322, y), grip) << y;
        EXPECT_EQ(DrawnTest::at(image, 332, y), grip) << y;
    }
    EXPECT_NE(DrawnTest::at(image, 327, 4), grip);
    EXPECT_NE(DrawnTest::at(image, 333, 5), grip);
}

// The three controls touch the bar without gaps: list ends at 202, where the bar begins, and panel
// starts at 207, where it ends. below begins at y 300, just under the bar, and so lies outside its
// span.
class PlainSplitter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 400);
        list = new QWidget(&window);
        list->setGeometry(0, 0, 202, 300);
        panel = new QWidget(&window);
        panel->setGeometry(207, 0, 500, 300);
        below = new QWidget(&window);
        below->setGeometry(0, 300, 202, 30);
        bar = new Splitter(&window);
        bar->setGeometry(202, 0, 5, 300);
        for (QWidget *w : {list, panel, below})
            AnchorLayout::registerControl(w);
        QObject::connect(bar, &Splitter::Split, bar, [this](qint64 d) { splits << d; });
    }

    QWidget window;
    QWidget *list = nullptr;
    QWidget *panel = nullptr;
    QWidget *below = nullptr;
    Splitter *bar = nullptr;
    QList<qint64> splits;
};

TEST_F(PlainSplitter, DragGrowsBeforeShrinksAfterWithinLimits)
{
    bar->Minimum = 100;
    bar->Maximum = 400;
    // Being listed makes the bar resize this control although it lies outside the span; the next
    // test shows it staying put when it is not listed.
    bar->AddMovableItem.append(below);
    bar->open();
    bar->Event_MouseDown(2, 10);
    bar->Event_MouseDrag(32, 10);
    EXPECT_EQ(list->width(), 232);
    EXPECT_EQ(panel->geometry(), QRect(237, 0, 470, 300));
    EXPECT_EQ(below->width(), 232);
    EXPECT_EQ(bar->x(), 232);
    bar->Event_MouseDrag(2 + 500, 10); // held at 800 - 400 - 5
    EXPECT_EQ(bar->x(), 395);
    // Drag coordinates are relative to the bar, pressed at 2. From 395 this asks for -505 and is
    // held at Minimum.
    bar->Event_MouseDrag(2 - 900, 10);
    EXPECT_EQ(bar->x(), 100);
    bar->Event_MouseDrag(2, 10);
    // The reported values are the distances really moved, after the limits: 395 - 232 = 163 and
    // 100 - 395 = -295. A step without movement still reports 0.
    EXPECT_EQ(splits, (QList<qint64> {30, 163, -295, 0}));
}

TEST_F(PlainSplitter, AvoidedAndOutOfSpanControlsStay)
{
    // The panel is put in both lists on purpose: being avoided wins over being added.
    bar->AvoidControls.append(panel);
    bar->AddMovableItem.append(panel);
    bar->open();
    bar->Event_MouseDown(2, 10);
    bar->Event_MouseDrag(12, 10);
    EXPECT_EQ(panel->geometry(), QRect(207, 0, 500, 300));
    EXPECT_EQ(below->width(), 202); // outside the span and not listed
    EXPECT_EQ(list->width(), 212);
    bar->AbsoluteVerticalSplit(150);
    EXPECT_EQ(bar->x(), 150);
    EXPECT_EQ(list->width(), 150);
    // Still the one report from the drag. Placing the bar by code moves the list but emits no
    // Split.
    EXPECT_EQ(splits.size(), 1);
}

TEST_F(PlainSplitter, TransparentBarShrinksToALine)
{
    bar->DrawTransparent = true;
    int customPaints = 0;
    QObject::connect(bar, &Splitter::CustomPaint, bar, [&customPaints](QPainter *) { ++customPaints; });
    bar->open();
    // The bar of width 5 is reduced to one pixel in its middle, 202 + 2.
    EXPECT_EQ(bar->geometry(), QRect(204, 0, 1, 300));
    DrawnTest::render(bar);
    EXPECT_EQ(customPaints, 1);
}

TEST_F(PlainSplitter, ShadedBarWithEdgeLines)
{
    Splitter horizontal(&window);
    horizontal.setGeometry(0, 340, 300, 8);
    horizontal.open();
    const QImage image = DrawnTest::render(&horizontal);
    EXPECT_EQ(DrawnTest::at(image, 10, 0), QColor(165, 165, 165));
    EXPECT_EQ(DrawnTest::at(image, 10, 7), QColor(165, 165, 165));
    // Between the two edge lines the shading runs from lighter at the top to darker at the bottom.
    EXPECT_GT(DrawnTest::at(image, 10, 1).lightness(), DrawnTest::at(image, 10, 6).lightness());
}

TEST(DebugOverlay, MarksTheSplitterAndItsControls)
{
    QStringList messages;
    SmartSplitter::setMessageBox([&messages](const QString &text) { messages << text; });
    QWidget window;
    window.resize(400, 300);
    auto *left = new QListWidget(&window);
    left->setGeometry(0, 0, 96, 300);
    AnchorLayout::registerControl(left);
    SmartSplitter bar(&window);
    bar.setGeometry(100, 0, 8, 300);
    bar.setObjectName(QStringLiteral("split"));
    bar.open();
    // No overlay exists in the window yet, so the request ends in a message. The same call after
    // the overlay is opened adds none.
    bar.setDebug(true);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0),
        QStringLiteral("SmartSplitter 'split' needs a CanvasSmartSplitterDebugger to be present in the window for "
                       "debug mode to work."));

    CanvasSmartSplitterDebugger overlay(&window);
    overlay.open();
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 400, 300));
    bar.setDebug(true);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(overlay.debug);
    ASSERT_FALSE(overlay.p.isNull());
    bar.Event_MouseDown(4, 10);
    bar.Event_MouseDrag(4 + 20, 10);
    // The splitter's frame in green, the moved list in red.
    EXPECT_EQ(overlay.p.pixelColor(120, 200), QColor(0, 150, 0));
    // The drag of 20 widens the list from 96 to 116, and the right line of its frame is drawn at
    // that x. The splitter's own frame starts at 120.
    EXPECT_EQ(overlay.p.pixelColor(116, 200), QColor(200, 0, 0));
    EXPECT_TRUE(overlay.drawnBox().contains(QPoint(60, 200)));
    bar.setDebug(false);
    EXPECT_FALSE(overlay.debug);
    // The overlay keeps covering the window.
    window.show();
    // Qt holds back the resize event of a hidden widget until it is shown, so the window is made
    // visible before its size changes.
    window.resize(500, 350);
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 500, 350));
    // The handler refers to a local list, so it has to be removed before the test returns.
    SmartSplitter::setMessageBox({});
}
} // namespace
