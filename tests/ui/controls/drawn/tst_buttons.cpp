// The picture button and the bevel button.

#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QMenu>

#include "DarkPalette.h"
#include "DrawnTestSupport.h"
#include "core/ui/SemanticColors.h"
#include "platform/RuntimeException.h"
#include "ui/controls/AddRemoveExtension.h"
#include "ui/controls/DrawnAppearance.h"
#include "ui/controls/bevelButtonReplacement.h"

namespace
{
using DrawnTest::solid;

class PictureButton : public ::testing::Test
{
protected:
    // The state is read inside the Action handler because after a release it is back at 0 and
    // could no longer show what a handler sees.
    void SetUp() override
    {
        window.resize(200, 100);
        button = new AddRemoveExtension(&window);
        button->setGeometry(10, 10, 40, 30);
        QObject::connect(button, &AddRemoveExtension::Action, button, [this] {
            ++actions;
            stateInHandler = button->state();
        });
        // open() raises Open and this handler supplies the pictures at that moment, so a test that
        // wants other pictures must reconnect before calling open(). The button is 30 tall here
        // and takes the pictures' 24 once opened.
        QObject::connect(button, &AddRemoveExtension::Open, button, [this] {
            button->ImageEnabled = solid(40, 24, Qt::green);
            button->ImagePressed = solid(40, 24, Qt::red);
            button->ImageDisabled = solid(40, 24, Qt::gray);
        });
    }

    QWidget window;
    AddRemoveExtension *button = nullptr;
    int actions = 0;
    qint64 stateInHandler = -1;
};

struct PressCase {
    const char *name;
    QList<QPoint> path; // press, drags, release
    int actions;
};

TEST_F(PictureButton, ClickStateMachine)
{
    button->open();
    EXPECT_EQ(button->height(), 24);
    // Coordinate 0 counts as outside on both axes, so the two edge rows press and release on the
    // button's own first line without an Action.
    const PressCase cases[] = {
        {"click inside", {{5, 5}, {5, 5}}, 1},
        {"drag out and release outside", {{5, 5}, {50, 5}, {50, 5}}, 0},
        {"drag out and back in", {{5, 5}, {50, 5}, {6, 6}, {6, 6}}, 1},
        {"left edge line", {{0, 5}, {0, 5}}, 0},
        {"top edge line", {{5, 0}, {5, 0}}, 0},
    };
    for (const PressCase &c : cases) {
        actions = 0;
        button->Event_MouseDown(c.path.first().x(), c.path.first().y());
        for (qsizetype i = 1; i + 1 < c.path.size(); ++i) {
            button->Event_MouseDrag(c.path.at(i).x(), c.path.at(i).y());
            // The drags stay within the button's height, so x alone decides: 50 is past the width
            // of 40 and gives 0, and 6 gives 1 again while the press is still held.
            EXPECT_EQ(button->state(), c.path.at(i).x() < 40 ? 1 : 0) << c.name;
        }
        button->Event_MouseUp(c.path.last().x(), c.path.last().y());
        EXPECT_EQ(actions, c.actions) << c.name;
        EXPECT_EQ(button->state(), 0) << c.name;
        // Rows without an Action leave the state recorded by an earlier row, so it is compared
        // just where the handler ran.
        if (c.actions) {
            EXPECT_EQ(stateInHandler, 1) << c.name;
        }
    }
}

TEST_F(PictureButton, DisabledShowsItsPictureAndOnlyPushActs)
{
    button->open();
    button->setEnabled(false);
    button->Event_MouseDown(5, 5);
    EXPECT_EQ(button->state(), 0);
    button->Event_MouseUp(5, 5);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(DrawnTest::at(DrawnTest::render(button), 5, 5), QColor(Qt::gray));
    button->Push();
    EXPECT_EQ(actions, 1);
}

TEST_F(PictureButton, PressedPictureShowsWhileHeld)
{
    button->open();
    EXPECT_EQ(DrawnTest::at(DrawnTest::render(button), 5, 5), QColor(Qt::green));
    button->Event_MouseDown(5, 5);
    EXPECT_EQ(DrawnTest::at(DrawnTest::render(button), 5, 5), QColor(Qt::red));
}

TEST_F(PictureButton, DoubleDensitySetDrawsAtHalfTwoX)
{
    if (qApp->devicePixelRatio() < 2)
        GTEST_SKIP() << "needs a double-density screen";
    // SetUp's handler has to go first, or open() would run both and the 40 by 24 set would be
    // supplied as well.
    QObject::disconnect(button, &AddRemoveExtension::Open, nullptr, nullptr);
    QObject::connect(button, &AddRemoveExtension::Open, button, [this] {
        button->ImageEnabled = solid(80, 48, Qt::green);
        button->ImagePressed = solid(80, 48, Qt::red);
        button->ImageDisabled = solid(80, 48, Qt::gray);
    });
    button->open();
    EXPECT_EQ(button->height(), 24);
    const QImage image = DrawnTest::render(button, 2);
    EXPECT_EQ(DrawnTest::at(image, 39, 23), QColor(Qt::green));
}

TEST_F(PictureButton, WithoutPicturesStaysBlankButClicks)
{
    QObject::disconnect(button, &AddRemoveExtension::Open, nullptr, nullptr);
    button->open();
    EXPECT_EQ(button->height(), 30);
    button->Event_MouseDown(5, 5);
    button->Event_MouseUp(5, 5);
    EXPECT_EQ(actions, 1);
}

class BevelButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window position and the button's offset fix where menus open on the screen: the
        // button's corner lies at (110, 220), which the drop-down test counts from.
        window.move(100, 200);
        window.resize(300, 200);
        button = new bevelButtonReplacement(&window);
        button->setGeometry(10, 20, 80, 22);
        QObject::connect(button, &bevelButtonReplacement::Action, button, [this] {
            ++actions;
            valueInHandler = button->Value();
        });
        QObject::connect(
            button, &bevelButtonReplacement::MenuAction, button, [this](const QString &item) { menuItems << item; });
        QObject::connect(button, &bevelButtonReplacement::MouseUp, button, [this](qint64, qint64) { ++ups; });
    }
    // The query is not tied to one button. Left set, it would carry dark mode into later tests and
    // could call a lambda whose captured case no longer exists.
    void TearDown() override { DrawnAppearance::setDarkModeQuery({}); }

    QWidget window;
    bevelButtonReplacement *button = nullptr;
    int actions = 0;
    int ups = 0;
    bool valueInHandler = false;
    QStringList menuItems;
};

struct BevelClickCase {
    const char *name;
    qint64 type;
    bool veto;
    QPoint release;
    int actions;
    bool value;
};

TEST_F(BevelButton, ClickAndValueStateMachine)
{
    // A true result from MouseDown suppresses Action, yet the value still toggles and MouseUp
    // still comes. A release at (80, 22), the button's full size, is inside; on column 0 or row 0
    // it is outside and the value stays as it was.
    const BevelClickCase cases[] = {
        {"push inside", 0, false, {40, 10}, 1, false},
        {"toggle inside", 1, false, {40, 10}, 1, true},
        {"toggle vetoed still toggles", 1, true, {40, 10}, 0, true},
        {"sticky", 2, false, {80, 22}, 1, true},
        {"release on column 0", 1, false, {0, 10}, 0, false},
        {"release on row 0", 1, false, {10, 0}, 0, false},
        {"release outside", 1, false, {81, 10}, 0, false},
        {"unknown type pushes", 7, false, {40, 10}, 1, false},
    };
    for (const BevelClickCase &c : cases) {
        actions = 0;
        ups = 0;
        // Toggle and sticky rows leave the value true, so it is put back first. The counters are
        // zeroed before this, so the vetoed row also shows that setValue raises no Action.
        button->setValue(false);
        button->setButtonType(c.type);
        button->MouseDown = [&c](qint64, qint64) { return c.veto; };
        button->Event_MouseDown(40, 10);
        EXPECT_TRUE(button->mMouseIsDown) << c.name;
        button->Event_MouseUp(c.release.x(), c.release.y());
        EXPECT_EQ(actions, c.actions) << c.name;
        EXPECT_EQ(button->Value(), c.value) << c.name;
        // The handler already sees the new value, so the value has to change before Action is
        // raised.
        if (c.actions) {
            EXPECT_EQ(valueInHandler, c.value) << c.name;
        }
        EXPECT_EQ(ups, 1) << c.name;
        EXPECT_FALSE(button->mMouseIsDown) << c.name;
    }
}

TEST_F(BevelButton, KeysPushAndMenuRows)
{
    button->setButtonType(1);
    button->Event_KeyDown(QStringLiteral(" "));
    button->Event_KeyDown(QStringLiteral("\r"));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(button->Value());
    button->KeyDown = [](const QString &) { return true; };
    button->Event_KeyDown(QStringLiteral(" "));
    EXPECT_EQ(actions, 1);

    EXPECT_THROW(button->List(-1), OutOfBoundsException);
    EXPECT_THROW(button->RemoveRow(0), OutOfBoundsException);
    button->AddRow(QStringLiteral("A"));
    button->AddSeparator();
    button->AddRow(QStringLiteral("B"));
    // The separator counts as a row whose text is a single dash, so the valid rows are 0 to 2.
    EXPECT_THROW(button->List(3), OutOfBoundsException);
    EXPECT_EQ(button->List(1), QStringLiteral("-"));

    // A menu wanted without rows, or an unknown menu kind, raises Action.
    button->setHasMenu(3);
    button->Push();
    button->Event_KeyDown(QString());
    EXPECT_EQ(actions, 2);
}

TEST_F(BevelButton, DropDownMenuOpensBelowOrBeside)
{
    button->AddRow(QStringLiteral("A"));
    button->AddSeparator();
    button->AddRow(QStringLiteral("B"));
    QPoint openedAt;
    int separators = 0;
    // The runner stands in for showing the menu, which would wait until someone chose an item. It
    // notes the position and picks the last row, B. The separator count restarts so that repeated
    // openings don't add up.
    button->setMenuRunner([&](QMenu &menu, const QPoint &at) -> QAction * {
        openedAt = at;
        separators = 0;
        for (QAction *item : menu.actions())
            separators += item->isSeparator() ? 1 : 0;
        return menu.actions().last();
    });
    button->setHasMenu(1);
    button->setMenuValue(4);
    button->Event_MouseDown(10, 10);
    button->Event_MouseUp(10, 10);
    // The press opens the menu under the button's left edge, at 100 + 10 across and 200 + 20 + 22
    // = 242 down. The choice is reported by MenuAction alone, so neither Action nor the MenuValue
    // of 4 changes.
    EXPECT_EQ(openedAt, QPoint(110, 242));
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(menuItems, QStringList {QStringLiteral("B")});
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(button->MenuValue(), 4);
    button->setHasMenu(2);
    button->Push(); // Push never opens the menu
    EXPECT_EQ(actions, 1);
    button->Event_KeyDown(QStringLiteral(" "));
    // Kind 2 opens beside the button, at its right edge 100 + 10 + 80 = 190 and level with its
    // top.
    EXPECT_EQ(openedAt, QPoint(190, 220));
    // A null choice means the menu was closed without a pick: the two entries come from the
    // earlier openings, and no Action takes the place of a missing one.
    button->setMenuRunner([](QMenu &, const QPoint &) -> QAction * { return nullptr; });
    button->Event_KeyDown(QStringLiteral(" "));
    EXPECT_EQ(menuItems.size(), 2);
    EXPECT_EQ(actions, 1);
}

TEST_F(BevelButton, CaptionIsKeptWhateverIsDrawn)
{
    const QString caption = QStringLiteral("Open Sitemap Profile... and a good deal more text than fits");
    button->setCaption(caption);
    // Drawing must shorten a copy. Were the cut text written back, the second drawing would start
    // from it and widening the button could not bring the lost words back.
    DrawnTest::render(button);
    DrawnTest::render(button);
    EXPECT_EQ(button->Caption(), caption);
}

TEST_F(BevelButton, FaceColoursInLightAndDark)
{
    button->setCaption(QString());
    button->setBevel(4); // plain filled face, no gradient
    QImage image = DrawnTest::render(button);
    EXPECT_EQ(DrawnTest::at(image, 40, 11), QColor(235, 235, 235));
    button->setHasBackColor(true);
    button->setBackColor(QColor(10, 100, 200));
    button->setValue(true);
    image = DrawnTest::render(button);
    // A value that is on takes 10 off the channels of (10, 100, 200) in light and adds 30 in dark;
    // disabled then overrides the back colour with a fixed grey.
    EXPECT_EQ(DrawnTest::at(image, 40, 11), QColor(0, 90, 190));

    DrawnAppearance::setDarkModeQuery([] { return true; });
    image = DrawnTest::render(button);
    EXPECT_EQ(DrawnTest::at(image, 40, 11), QColor(40, 130, 230));
    button->setEnabled(false);
    image = DrawnTest::render(button);
    EXPECT_EQ(DrawnTest::at(image, 40, 11), QColor(59, 59, 59));
}

TEST_F(BevelButton, LightFaceBlendsDownwardAndFramesTwoX)
{
    button->setCaption(QString());
    const QImage image = DrawnTest::render(button, qApp->devicePixelRatio());
    EXPECT_EQ(DrawnTest::at(image, 40, 0), QColor(170, 170, 170));
    const QColor top = DrawnTest::at(image, 40, 2);
    const QColor bottom = DrawnTest::at(image, 40, 19);
    EXPECT_LT(top.lightness(), bottom.lightness());
    // The face starts at 235 and lightens towards white.
    EXPECT_GE(top.red(), 235);
}

TEST_F(BevelButton, MenuIndicatorUsesTheTextColour)
{
    button->setCaption(QString());
    button->setBevel(4);
    button->setHasMenu(1);
    button->setTextColor(QColor(200, 0, 0));
    const QImage image = DrawnTest::render(button);
    EXPECT_EQ(DrawnTest::at(image, 70, 15), QColor(200, 0, 0));
    button->setBevel(7);
    EXPECT_NE(DrawnTest::at(DrawnTest::render(button), 70, 15), QColor(200, 0, 0));
}

TEST_F(BevelButton, CaptionInTheTextColour)
{
    struct Case {
        const char *name;
        std::optional<QColor> textColour;
        bool dark;
    };
    const Case cases[] = {
        {"black set, light", QColor(0, 0, 0), false},
        {"none set, light", std::nullopt, false},
        {"none set, dark desktop", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The optional keeps the dark palette in place for the dark row alone and drops it at the
        // end of that pass. It is declared before the button, so the button is destroyed first.
        std::optional<DarkPalette::Scoped> darkPalette;
        if (c.dark)
            darkPalette.emplace();
        DrawnAppearance::setDarkModeQuery([&c] { return c.dark; });
        bevelButtonReplacement b(&window);
        b.setGeometry(10, 20, 80, 22);
        b.setBevel(4);
        b.setCaption(QStringLiteral("Stop"));
        b.setCaptionAlign(3);
        if (c.textColour)
            b.setTextColor(*c.textColour);
        const QImage image = DrawnTest::render(&b);
        const QColor face = DrawnTest::at(image, 4, 11);
        // 1 is the ratio of two equal colours. Smoothed letter edges blend into the face, so the
        // highest contrast found is the one that tells the letters' real colour.
        double best = 1;
        for (int x = 20; x < 60; ++x) {
            for (int y = 3; y < 19; ++y)
                best = std::max(best, DarkPalette::contrast(DrawnTest::at(image, x, y), face));
        }
        EXPECT_GE(best, 4.5) << "caption against face " << qPrintable(face.name());
        // The frame shows without glaring.
        const double frame = DarkPalette::contrast(DrawnTest::at(image, 40, 0), face);
        EXPECT_GT(frame, 1.3);
        EXPECT_LT(frame, 3.5);
    }
}
} // namespace
