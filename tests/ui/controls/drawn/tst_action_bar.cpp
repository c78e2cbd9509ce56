// The action bar under the website list and its picture buttons.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "DarkPalette.h"
#include "DrawnTestSupport.h"
#include "platform/RuntimeException.h"
#include "platform/gui/AnchorLayout.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/DrawnAppearance.h"
#include "ui/controls/DrawnControlPictures.h"

namespace
{
using DrawnTest::solid;

// The pressed picture is a darker shade of the same colour, so one pixel tells which picture was
// painted. An align of 0 places the button from the left, 1 from the right.
std::shared_ptr<ActionButton> button(int width, const QColor &colour, const QString &identifier, qint64 align = 0)
{
    auto b = std::make_shared<ActionButton>();
    b->SetPicture(solid(width, 16, colour), solid(width, 16, colour.darker()), QPixmap());
    b->Identifier = identifier;
    b->Align = align;
    return b;
}

// Gives each test a bar 200 wide and 22 high at the left of a window, and records what its two
// signals report. The tests call the mouse handlers directly with positions inside the bar.
class ActionBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(600, 400);
        bar = new ActionBar(&window);
        bar->setGeometry(0, 300, 200, 22);
        bar->DrawStyle = 1;
        // With 16-point buttons these two values give lefts of 15, 35 and 55: the step is the
        // width less one shared column plus the buffer, 16 - 1 + 5 = 20.
        bar->ButtonStartLeft = 15;
        bar->ButtonBuffer = 5;
        // VALUE is copied while the signal runs, because a plain button is back to false by the
        // time Event_MouseUp returns.
        QObject::connect(bar, &ActionBar::ButtonAction, bar, [this](ActionButton *b) {
            clicked << b->Identifier;
            valueInHandler << b->VALUE();
        });
        QObject::connect(bar, &ActionBar::ControlsResized, bar, [this](qint64 delta) { resized << delta; });
    }
    // The query does not belong to the bar and would carry over into later tests, so it is cleared
    // here, which also happens after a failed ASSERT.
    void TearDown() override { DrawnAppearance::setDarkModeQuery({}); }

    // Leaves the red button at 15 and the blue one at 35. Tests that press at x 20 depend on the
    // paint at the end: a button still at 0 answers only up to 16.
    void addButtons()
    {
        add = button(16, Qt::red, QStringLiteral("Add Web Site"));
        remove = button(16, Qt::blue, QStringLiteral("Delete Web Site"));
        bar->AddButton(add);
        bar->AddButton(remove);
        bar->open();
        DrawnTest::render(bar); // lays the buttons out
    }

    QWidget window;
    // A child of window, which deletes it.
    ActionBar *bar = nullptr;
    std::shared_ptr<ActionButton> add;
    std::shared_ptr<ActionButton> remove;
    QStringList clicked;
    QList<bool> valueInHandler;
    QList<qint64> resized;
};

// Positions are assigned by painting and not by AddButton, so hit tests give useful answers only
// after a render.
TEST_F(ActionBarTest, PaintLaysButtonsOutAndPressesHitThem)
{
    auto before = button(16, Qt::red, QStringLiteral("a"));
    bar->AddButton(before);
    // Before the first paint every button sits at 0.
    EXPECT_EQ(bar->InTab(0), before);
    auto third = button(16, Qt::green, QStringLiteral("c"));
    bar->AddButton(button(16, Qt::blue, QStringLiteral("b")));
    bar->AddButton(third);
    DrawnTest::render(bar);
    // Two steps of 20 from the start at 15.
    EXPECT_EQ(third->Left(), 55);
    // A button answers over its width plus one point, here from 55 to 71.
    EXPECT_EQ(bar->InTab(71), third);
    EXPECT_EQ(bar->InTab(72), nullptr);
}

// One press at (20, 10) and a release moved by releaseDx and releaseDy. The last two fields are
// the expected outcome: whether ButtonAction fires, and the VALUE left afterwards.
struct ClickCase {
    const char *name;
    bool toggle;
    int releaseDx;
    int releaseDy;
    bool action;
    bool valueAfter;
};

// A press sets VALUE and ButtonPressed at once; the release decides. Moved by less than 6 on both
// axes it is a click, which fires the action and leaves a toggle button on. Otherwise the button
// returns to its old value without an action. ButtonPressed is cleared either way.
TEST_F(ActionBarTest, ClickStateMachine)
{
    addButtons();
    const ClickCase cases[] = {
        {"plain click", false, 5, 5, true, false},
        {"plain slipped", false, 6, 0, false, false},
        {"toggle click", true, 0, -5, true, true},
        {"toggle slipped", true, 0, 6, false, false},
    };
    for (const ClickCase &c : cases) {
        clicked.clear();
        valueInHandler.clear();
        add->Toggle = c.toggle;
        // The toggle click row ends with VALUE true, so each row has to start from false again.
        add->setVALUE(false);
        ASSERT_TRUE(bar->Event_MouseDown(20, 10)) << c.name;
        EXPECT_TRUE(add->VALUE()) << c.name;
        EXPECT_EQ(bar->ButtonPressed, add) << c.name;
        bar->Event_MouseUp(20 + c.releaseDx, 10 + c.releaseDy);
        EXPECT_EQ(clicked.size(), c.action ? 1 : 0) << c.name;
        if (c.action) {
            // Even a plain button is still on inside the handler; it drops to false only after the
            // signal.
            EXPECT_TRUE(valueInHandler.at(0)) << c.name;
        }
        EXPECT_EQ(add->VALUE(), c.valueAfter) << c.name;
        EXPECT_EQ(bar->ButtonPressed, nullptr) << c.name;
    }
    // A second click turns a toggle button off again.
    add->Toggle = true;
    // Starting from on, the press and release at the same point must end with the button off.
    add->setVALUE(true);
    bar->Event_MouseDown(20, 10);
    bar->Event_MouseUp(20, 10);
    EXPECT_FALSE(add->VALUE());
    // A press away from buttons and grip is refused.
    EXPECT_FALSE(bar->Event_MouseDown(150, 10));
}

// One drag past the maximum shows how the clamped step, not the pointer's movement, is passed on
// to the bar, the signal and the registered controls.
TEST_F(ActionBarTest, GripDragResizesBarAndRegisteredControls)
{
    addButtons();
    // A range has to be set before dragging: with both limits at 0 a step would clamp the bar to
    // no width at all.
    bar->Minimum = 150;
    bar->Maximum = 300;
    bar->resize(290, 22);
    QWidget above(&window);
    above.setGeometry(0, 0, 290, 300);
    QWidget beside(&window);
    beside.setGeometry(290, 0, 300, 400);
    QWidget centred(&window);
    centred.setGeometry(400, 300, 100, 22);
    // The first flag makes a control right of the bar give up the width the bar gains, the second
    // moves it by half the step. A control above the bar grows with it whatever the flags.
    bar->AddControl(&above, false, false);
    bar->AddControl(&beside, true, false);
    bar->AddControl(&centred, false, true);
    // The grip is the last 16 points, here from 274 on. The drag works although no grip picture
    // was set.
    ASSERT_TRUE(bar->Event_MouseDown(285, 10));
    // The pointer moves 30, but the width of 290 may grow only to 300, so the step is 10.
    bar->Event_MouseDrag(315, 10);
    EXPECT_EQ(bar->width(), 300);
    EXPECT_EQ(resized, (QList<qint64> {10}));
    EXPECT_EQ(above.width(), 300);
    // It moves right by 10 and loses 10 in width, so its right edge stays at 590.
    EXPECT_EQ(beside.geometry(), QRect(300, 0, 290, 400));
    // Half of the step of 10 is added to 400.
    EXPECT_EQ(centred.x(), 405);
    // A step the clamp reduces to nothing changes nothing.
    bar->Event_MouseDrag(330, 10);
    EXPECT_EQ(resized.size(), 1);
    // The release does nothing; the next press away from the grip ends the drag.
    bar->Event_MouseUp(330, 10);
    EXPECT_FALSE(bar->Event_MouseDown(150, 10));
    bar->Event_MouseDrag(100, 10);
    EXPECT_EQ(bar->width(), 300);
}

// The unnamed button has an empty identifier, yet looking for an empty string finds nothing
// instead of returning it.
TEST_F(ActionBarTest, ButtonsByIdentifierIgnoreCase)
{
    addButtons();
    auto unnamed = std::make_shared<ActionButton>();
    bar->AddButton(unnamed);
    EXPECT_EQ(bar->GetButtonByIdentifier(QStringLiteral("delete web site")), remove);
    EXPECT_EQ(bar->GetButtonByIdentifier(QString()), nullptr);
    EXPECT_EQ(bar->GetButtonByIdentifier(QStringLiteral("Publish")), nullptr);
}

// The list above the bar and a control close to its right edge are collected, in the order in
// which they were registered.
TEST_F(ActionBarTest, CollectsControlsInTheBandBesideIt)
{
    QWidget list(&window);
    list.setGeometry(0, 100, 200, 200);
    QWidget besideBar(&window);
    // The bar ends at 200. A gap of 4 points still counts as beside it, while the gap of 6 below
    // does not.
    besideBar.setGeometry(204, 290, 20, 30);
    QWidget farRight(&window);
    farRight.setGeometry(206, 290, 20, 30);
    for (QWidget *w : {&list, &besideBar, &farRight})
        AnchorLayout::registerControl(w);
    // 322 is the bottom edge of the bar, 300 + 22.
    bar->CollectNearbyControls(0, 322);
    ASSERT_EQ(bar->registeredControls().size(), 2);
    EXPECT_EQ(bar->registeredControls().at(0), &list);
    EXPECT_EQ(bar->registeredControls().at(1), &besideBar);
}

TEST_F(ActionBarTest, GripCursorOnlyWithTheGrip)
{
    bar->IncludeResizer = true;
    // The picture must be set before open(), which otherwise switches IncludeResizer off.
    bar->SetResizerPic(solid(16, 22, Qt::darkGray));
    bar->open();
    EXPECT_TRUE(bar->IncludeResizer);
    // The grip covers 184 to 200, so 190 is on it and 100 is not.
    bar->Event_MouseMove(190, 10);
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
    bar->Event_MouseMove(100, 10);
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
    // Goes back onto the grip first, so that the exit has a split cursor to reset.
    bar->Event_MouseMove(190, 10);
    bar->Event_MouseExit();
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
    // The grip keeps its 16 points free of right-aligned buttons.
    auto rightButton = button(20, Qt::red, QStringLiteral("r"), 1);
    bar->AddButton(rightButton);
    const QImage image = DrawnTest::render(bar);
    // The grip leaves 184 points; less the width of 20 that is 164, and the buffer of 5 brings the
    // left to 169.
    EXPECT_EQ(rightButton->Left(), 184 - 20 + 5);
    EXPECT_EQ(DrawnTest::at(image, 190, 10), QColor(Qt::darkGray));
}

// open() clears IncludeResizer when there is no picture to draw for the grip.
TEST_F(ActionBarTest, AGripWithoutPictureIsDropped)
{
    bar->IncludeResizer = true;
    bar->open();
    EXPECT_FALSE(bar->IncludeResizer);
}

TEST_F(ActionBarTest, FlatStyleFollowsTheAppearance)
{
    addButtons();
    QImage image = DrawnTest::render(bar);
    // x 100 is clear of both buttons, which end before 52, so these reads see the bar alone: its
    // fill, the top line, the lighter row below it and the right border.
    EXPECT_EQ(DrawnTest::at(image, 100, 10), QColor(210, 216, 223));
    EXPECT_EQ(DrawnTest::at(image, 100, 0), QColor(178, 184, 190));
    EXPECT_EQ(DrawnTest::at(image, 100, 1), QColor(224, 229, 234));
    EXPECT_EQ(DrawnTest::at(image, 199, 10), QColor(202, 202, 202));
    EXPECT_EQ(DrawnTest::at(image, 20, 10), QColor(Qt::red));
    bar->Event_MouseDown(20, 10);
    image = DrawnTest::render(bar);
    // Compared through rgb(), since darker() can yield 16-bit components that the image has
    // rounded to 8 bits.
    EXPECT_EQ(DrawnTest::at(image, 20, 10).rgb(), QColor(Qt::red).darker().rgb());

    // On a dark desktop the bar is a grey near the window's own, not the
    // selection colour, and its top line and right border still show.
    DarkPalette::Scoped darkPalette;
    // The button is still pressed from above, which does not matter here: the reads below stay
    // away from it.
    DrawnAppearance::setDarkModeQuery([] { return true; });
    image = DrawnTest::render(bar);
    // Read while the dark palette is in force, so the fill is measured against the dark window
    // colour.
    const QColor background = QGuiApplication::palette().color(QPalette::Window);
    const QColor fill = DrawnTest::at(image, 100, 10);
    EXPECT_LT(DarkPalette::contrast(fill, background), 1.3) << qPrintable(fill.name());
    // Saturation runs from 0 to 255; a value below 30 is close to grey, where a selection colour
    // would be well above.
    EXPECT_LT(fill.hsvSaturation(), 30) << qPrintable(fill.name());
    for (const QPoint line : {QPoint(100, 0), QPoint(199, 10)}) {
        const double c = DarkPalette::contrast(DrawnTest::at(image, line.x(), line.y()), fill);
        // The lower bound keeps the line visible against the fill, the upper one keeps it from
        // glaring.
        EXPECT_GT(c, 1.3) << line.x() << "," << line.y();
        EXPECT_LT(c, 3.0) << line.x() << "," << line.y();
    }
}

TEST_F(ActionBarTest, BackgroundStripAtTwoX)
{
    // Has to exist before the strip is fetched below, because it sets the folder the pictures come
    // from.
    DrawnTest::BuiltResources resources;
    bar->DrawStyle = 0;
    bar->open();
    bar->isRetina = true;
    bar->ActionBarBackground = DrawnControlPictures::ActionBarPic2x();
    auto wide = std::make_shared<ActionButton>();
    // 32 by 44 pixels at two pixels per point.
    wide->SetPicture(solid(32, 44, Qt::red), solid(32, 44, Qt::blue), QPixmap());
    bar->AddButton(wide);
    const QImage image = DrawnTest::render(bar, 2);
    // With isRetina set, the 32 pixels count as 16 points, so the button spans 15 to 31: 16 is
    // inside and 32 outside.
    EXPECT_EQ(wide->GetWidth(), 16);
    // The button covers 16 by 22 points from ButtonStartLeft.
    EXPECT_EQ(DrawnTest::at(image, 16, 20), QColor(Qt::red));
    EXPECT_NE(DrawnTest::at(image, 32, 20), QColor(Qt::red));
    // The strip's top row is its lightest.
    EXPECT_GT(DrawnTest::at(image, 100, 0).lightness(), DrawnTest::at(image, 100, 21).lightness());
}

// Builds the normal and pressed pictures from one icon and leaves the over picture alone.
TEST(ActionButtonTest, StandardPicturesFromOneIcon)
{
    DrawnTest::BuiltResources resources;
    struct Case {
        int iconSide;
        qint64 width;
        int pictureWidth;
        int lift;
    };
    // A width of 0 means the icon's side plus 10, so 16 gives 26; any other width is taken as it
    // is. Up to a side of 20 the icon stays in place when pressed, from 21 on it sits 2 pixels
    // lower.
    const Case cases[] = {{16, 0, 26, 0}, {20, 0, 30, 0}, {21, 0, 31, 2}, {32, 0, 42, 2}, {16, 60, 60, 0}};
    for (const Case &c : cases) {
        ActionButton b;
        const QPixmap over = solid(5, 5, Qt::green);
        b.SetPicture(solid(8, 8, Qt::white), QPixmap(), over);
        b.CreateStandardButtonWithImage(solid(c.iconSide, c.iconSide, Qt::red), c.width);
        const QImage normal = b.GetPictureNormal().toImage();
        const QImage down = b.GetPictureDown().toImage();
        ASSERT_EQ(normal.width(), c.pictureWidth) << c.iconSide;
        EXPECT_EQ(down.size(), normal.size()) << c.iconSide;
        // Equal cache keys mean the very same pixmap, not just one that looks alike.
        EXPECT_EQ(b.GetPictureOver().cacheKey(), over.cacheKey());
        // The icon's top row in each picture.
        auto topOfIcon = [](const QImage &image) {
            for (int y = 0; y < image.height(); ++y) {
                // The middle column is sure to cross the icon, which is centred, so the first red
                // row is its top.
                if (image.pixelColor(image.width() / 2, y) == QColor(Qt::red))
                    return y;
            }
            return -1;
        };
        EXPECT_EQ(topOfIcon(down) - topOfIcon(normal), c.lift) << c.iconSide;
        EXPECT_EQ(normal.pixelColor(0, 5), QColor(0xCA, 0xCA, 0xCA));
    }
}

// A null normal picture or icon throws NilObjectException, and the failed SetPicture leaves the
// width at 0.
TEST(ActionButtonTest, PicturesAndWidth)
{
    ActionButton b;
    EXPECT_THROW(b.SetPicture(QPixmap(), QPixmap(), QPixmap()), NilObjectException);
    EXPECT_EQ(b.pWidth, 0);
    EXPECT_THROW(b.CreateStandardButtonWithImage(QPixmap(), 0), NilObjectException);
    b.pWidth = 45;
    // 45 / 2 is cut to 22. A scale of 0 cannot be divided by and leaves the width unchanged.
    for (const auto &[scale, width] : {std::pair {2.0, 22}, {1.0, 45}, {0.0, 45}}) {
        b.scaleFactor = scale;
        EXPECT_EQ(b.GetWidth(), width) << scale;
    }
}
} // namespace
