// The window-coordinate layer of AnchorLayout that the drawn controls use.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>

#include "platform/gui/AnchorLayout.h"

namespace
{
// Window coordinates add up the offsets of all parents: 50 + 10 and 60 + 20 give (60, 80). Setting
// goes the other way, so window position (100, 100) becomes (50, 40) inside the box.
TEST(WindowGeometry, RectanglesAreInWindowCoordinatesThroughContainers)
{
    QWidget window;
    window.resize(500, 400);
    QGroupBox box(&window);
    box.setGeometry(50, 60, 200, 200);
    QWidget inner(&box);
    inner.setGeometry(10, 20, 30, 40);
    EXPECT_EQ(AnchorLayout::windowRect(&inner), (WindowRect {60, 80, 30, 40}));
    AnchorLayout::setWindowRect(&inner, {100, 100, 50, 10});
    EXPECT_EQ(inner.geometry(), QRect(50, 40, 50, 10));
    AnchorLayout::setWindowLeft(&inner, 55);
    EXPECT_EQ(inner.x(), 5);
}

// A widget cannot be narrower than 0, so AnchorLayout remembers the negative width that was asked
// for. Without it, shrinking and growing again would not end at the right size.
TEST(WindowGeometry, ShadowSizeKeepsNegativeSizesUntilSomeoneElseResizes)
{
    QWidget window;
    QWidget control(&window);
    control.setGeometry(0, 0, 30, 20);
    AnchorLayout::setWindowWidth(&control, -15);
    EXPECT_EQ(control.width(), 0);
    EXPECT_EQ(AnchorLayout::windowRect(&control).width, -15);
    // Moving the control leaves the remembered width alone.
    AnchorLayout::setWindowStart(&control, true, 7);
    EXPECT_EQ(AnchorLayout::windowRect(&control).width, -15);
    // -15 + 20 gives 5. Starting from the widget's real width of 0 it would be 20.
    AnchorLayout::setWindowSize(&control, true, AnchorLayout::windowRect(&control).width + 20);
    EXPECT_EQ(control.width(), 5);
    // A resize from elsewhere wins over the shadow.
    AnchorLayout::setWindowWidth(&control, -3);
    control.resize(40, 20);
    EXPECT_EQ(AnchorLayout::windowRect(&control).width, 40);
}

// Registering without a kind derives it from the widget's class, and controls() lists the entries
// in the order they were first made.
TEST(WindowGeometry, RegistryKeepsOrderKindsContainersAndPages)
{
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    auto *list = new QListWidget(&window);
    auto *check = new QCheckBox(&window);
    auto *stack = new QStackedWidget(&window);
    auto *combo = new QComboBox(&window);
    auto *line = new QFrame(&window);
    // The shape is set before registering, so that the frame can be recognised as a line.
    line->setFrameShape(QFrame::HLine);
    auto *page = new QWidget(tabs);
    auto *onPage = new QListWidget(page);
    for (QWidget *w : {static_cast<QWidget *>(tabs), static_cast<QWidget *>(list), static_cast<QWidget *>(check),
             static_cast<QWidget *>(stack), static_cast<QWidget *>(combo), static_cast<QWidget *>(line)})
        AnchorLayout::registerControl(w);
    // Kind and page number are given by hand here; the container is still found from the parents.
    AnchorLayout::registerControl(onPage, ControlKind::Other, 2);
    auto *canvas = new QWidget(&window);
    AnchorLayout::registerControl(canvas, ControlKind::Canvas);
    AnchorLayout::registerControl(list); // a second entry only updates

    const QList<QWidget *> controls = AnchorLayout::controls(&window);
    // Six from the loop, onPage and canvas; entering the list twice adds nothing.
    ASSERT_EQ(controls.size(), 8);
    EXPECT_EQ(controls.at(0), tabs);
    EXPECT_EQ(controls.at(6), onPage);
    EXPECT_EQ(AnchorLayout::kind(tabs), ControlKind::TabPanel);
    // A tab panel also counts as a page panel, although kind() names the narrower one.
    EXPECT_TRUE(AnchorLayout::isKind(tabs, ControlKind::PagePanel));
    EXPECT_EQ(AnchorLayout::kind(list), ControlKind::Listbox);
    EXPECT_EQ(AnchorLayout::kind(check), ControlKind::CheckBox);
    EXPECT_EQ(AnchorLayout::kind(stack), ControlKind::PagePanel);
    EXPECT_EQ(AnchorLayout::kind(combo), ControlKind::PopupMenu);
    EXPECT_EQ(AnchorLayout::kind(line), ControlKind::Line);
    EXPECT_FALSE(AnchorLayout::isKind(canvas, ControlKind::PagePanel));
    // tabs is the grandparent of onPage, so the search goes up past the plain page widget.
    EXPECT_EQ(AnchorLayout::container(onPage), tabs);
    EXPECT_EQ(AnchorLayout::container(list), nullptr);
    EXPECT_EQ(AnchorLayout::page(onPage), 2);
    // Deleting a widget takes it out of the registry, so no dangling pointer stays behind.
    delete list;
    EXPECT_EQ(AnchorLayout::controls(&window).size(), 7);
}

// Setting a parent later does not move an entry to the new window. Only registering the control
// again does, so code that creates controls early must repeat the call.
TEST(WindowGeometry, ControlsMadeBeforeTheirWindowJoinItWhenEnteredAgain)
{
    QWidget window;
    auto *loose = new QWidget;
    AnchorLayout::registerControl(loose, ControlKind::Canvas);
    loose->setParent(&window);
    EXPECT_TRUE(AnchorLayout::controls(&window).isEmpty());
    AnchorLayout::registerControl(loose, ControlKind::Canvas);
    EXPECT_EQ(AnchorLayout::controls(&window), QList<QWidget *> {loose});
}

// With both sides locked the margins stay and the width gives: 10 on the left and 190 on the right
// leave 200 of 400.
TEST(WindowGeometry, LocksAreRecordedByTheAnchorHelper)
{
    QWidget window;
    window.resize(300, 200);
    QWidget control(&window);
    control.setGeometry(10, 10, 100, 50);
    auto *anchors = new AnchorLayout(&window);
    // Must come while the window is still 300 wide, as the margins to keep are taken from that
    // size.
    anchors->add(&control, AnchorLayout::LockLeft | AnchorLayout::LockRight);
    EXPECT_EQ(AnchorLayout::locks(&control), AnchorLayout::LockLeft | AnchorLayout::LockRight);
    window.resize(400, 200);
    // The window is never shown, so Qt holds its resize event back and the layout is applied by
    // hand.
    anchors->apply();
    EXPECT_EQ(control.width(), 200);
}
} // namespace
