/*
 * Builds real Qt widgets, lets the window code work on them and compares the outcome with exact
 * geometry, flags or bytes. The dialog tests hand controls straight to ProcessControl, or open a
 * window and read what opening changed. The menu tests share a fixture that installs a menu bar in
 * MenuDispatcher and takes it out again after each test; they change the windows and read the menu
 * entries, with an enablePass in between where marks or enabled states are checked. The remaining
 * tests check calculations: window placement, packed rectangles and metrics, text growth and link
 * contrast.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "TestSupport.h"
#include "platform/gui/BorderWindow.h"
#include "platform/gui/DesignFit.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/SmoothWindow.h"
#include "platform/gui/WindowMenuItem.h"
#include "platform/gui/WindowMenuManager.h"
#include "platform/gui/WindowMenuWindow.h"

namespace
{
// Hands the same widget back, so a table row can create, place and pass on a control in one
// expression.
QWidget *place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(left, top, width, height);
    return w;
}

// Changes only the family and keeps the point size the widget had, so the 11 points expected for
// small controls must come from ProcessControl.
QWidget *smallSystem(QWidget *w)
{
    QFont font = w->font();
    font.setFamily(QStringLiteral("SmallSystem"));
    w->setFont(font);
    return w;
}
} // namespace

// Each row gives a starting place and the geometry ProcessControl must leave. A 20 high button
// grows to 23 and its top goes from 10 to 8, whereas a 17 high one keeps its top and becomes 20.
// Text fields end up 20 high: one of 22 moves down 1, half of the 2 it loses, and one of 19 keeps
// its top.
TEST(ProcessControl, EvensOutEachKindOfControl)
{
    QWidget parent;
    auto *editable = new QComboBox(&parent);
    // An editable combo box moves down 1 and a plain popup moves up 1, so the flag has to be set
    // before ProcessControl sees the control.
    editable->setEditable(true);
    const struct {
        const char *what;
        QWidget *control;
        QRect after;
        int pointSize; // -1: unchanged
    } cases[] = {
        {"combo box", place(editable, 10, 10, 100, 22), {10, 11, 100, 22}, -1},
        {"button 17 high", place(new QPushButton(&parent), 10, 10, 80, 17), {10, 10, 80, 20}, -1},
        {"button 20 high", place(new QPushButton(&parent), 10, 10, 80, 20), {10, 8, 80, 23}, -1},
        {"text field 19 high", place(new QLineEdit(&parent), 10, 10, 80, 19), {10, 10, 80, 20}, -1},
        {"text field 22 high", place(new QLineEdit(&parent), 10, 10, 80, 22), {10, 11, 80, 20}, -1},
        {"text area", place(new QTextEdit(&parent), 10, 10, 80, 60), {10, 11, 80, 58}, -1},
        {"popup", place(new QComboBox(&parent), 10, 10, 80, 20), {10, 9, 80, 20}, -1},
        {"small popup", smallSystem(place(new QComboBox(&parent), 10, 10, 80, 20)), {10, 8, 80, 20}, 11},
        {"small label", smallSystem(place(new QLabel(&parent), 10, 10, 80, 20)), {10, 10, 80, 20}, 11},
        {"plain label", place(new QLabel(&parent), 10, 10, 80, 20), {10, 10, 80, 20}, -1},
        {"group box without caption", place(new QGroupBox(&parent), 10, 20, 200, 100), {10, 13, 200, 103}, -1},
        {"group box with caption", place(new QGroupBox(QStringLiteral("Box"), &parent), 10, 20, 200, 100),
            {10, 20, 200, 100}, -1},
    };
    for (const auto &c : cases) {
        // Read before the call, because a row with -1 is compared with the control's own earlier
        // size; the default font size depends on the platform.
        const int sizeBefore = c.control->font().pointSize();
        WindowMenuWindow::ProcessControl(c.control);
        EXPECT_EQ(c.control->geometry(), c.after) << c.what;
        EXPECT_EQ(c.control->font().pointSize(), c.pointSize < 0 ? sizeBefore : c.pointSize) << c.what;
    }
}

// The button rule gives y 28 and height 23 from y 30 and height 20. In the box without a caption 5
// more are added, 28 + 5 = 33, while the titled box leaves it at 28. The shift belongs to the
// child's own call: the boxes themselves are not passed to ProcessControl here.
TEST(ProcessControl, ControlsInACaptionlessGroupBoxMoveDownAfterTheirOwnChange)
{
    QGroupBox bare;
    QGroupBox titled(QStringLiteral("Title"));
    auto *inBare = place(new QPushButton(&bare), 10, 30, 80, 20);
    auto *inTitled = place(new QPushButton(&titled), 10, 30, 80, 20);
    WindowMenuWindow::ProcessControl(inBare);
    WindowMenuWindow::ProcessControl(inTitled);
    EXPECT_EQ(inBare->geometry(), QRect(10, 33, 80, 23));
    EXPECT_EQ(inTitled->geometry(), QRect(10, 28, 80, 23));
}

namespace
{
// A modal window with an OK and a Cancel button that is opened as soon as it is built, so a test
// reads the state after opening. The buttons are children of the content area and go with the
// window; the two pointers are valid only while the Dialog lives.
struct Dialog {
    WindowMenuWindow window {nullptr, WindowFrame::MovableModal};
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;

    Dialog(QRect okAt, QRect cancelAt, bool okIsCancelToo = false)
    {
        cancel = new QPushButton(QStringLiteral("Cancel"), window.contentArea());
        cancel->setGeometry(cancelAt);
        WindowMenuWindow::setCancelButton(cancel);
        // The indexes differ, 3 for Cancel and 2 for OK, so that an exchange of the two can be
        // seen.
        WindowMenuWindow::setTabIndex(cancel, 3);
        ok = new QPushButton(QStringLiteral("OK"), window.contentArea());
        ok->setGeometry(okAt);
        ok->setDefault(true);
        WindowMenuWindow::setTabIndex(ok, 2);
        if (okIsCancelToo)
            WindowMenuWindow::setCancelButton(ok);
        // Comes last, because opening is what rearranges the buttons: places, roles and tab
        // indexes must be set by then.
        window.openWindow();
    }
};
} // namespace

// OK starts at 259 and Cancel at 167. Both are 80 wide at the same top, and Cancel ends at 167 +
// 80 = 247, 12 before OK, so they change places and tab indexes. The roles stay with their
// buttons. The y of 97 and the height of 23 come from the ordinary button rule applied to y 99 and
// height 20.
TEST(WindowMenuWindow, PutsOkWhereCancelWasWhenTheyStandSideBySide)
{
    Dialog d({259, 99, 80, 20}, {167, 99, 80, 20});
    EXPECT_EQ(d.ok->geometry(), QRect(167, 97, 80, 23));
    EXPECT_EQ(d.cancel->geometry(), QRect(259, 97, 80, 23));
    EXPECT_EQ(WindowMenuWindow::tabIndex(d.ok), 3);
    EXPECT_EQ(WindowMenuWindow::tabIndex(d.cancel), 2);
    EXPECT_EQ(d.window.btnOK(), d.ok);
    EXPECT_EQ(d.window.btnCancel(), d.cancel);
}

// Each row breaks one condition for the exchange. In the third, Cancel ends at 167 + 80 = 247 and
// OK starts 30 further, at 277, which is already too far. Only x is compared, since the button
// rule may change y and height.
TEST(WindowMenuWindow, LeavesButtonsThatDoNotPairUpWhereTheyAre)
{
    const struct {
        const char *what;
        QRect ok;
        QRect cancel;
    } cases[] = {
        {"different widths", {259, 99, 90, 20}, {167, 99, 80, 20}},
        {"different tops", {259, 99, 80, 20}, {167, 120, 80, 20}},
        {"OK beyond Cancel's right edge + 30", {277, 99, 80, 20}, {167, 99, 80, 20}},
    };
    for (const auto &c : cases) {
        Dialog d(c.ok, c.cancel);
        EXPECT_EQ(d.ok->x(), c.ok.x()) << c.what;
        EXPECT_EQ(d.cancel->x(), c.cancel.x()) << c.what;
        EXPECT_EQ(WindowMenuWindow::tabIndex(d.ok), 2) << c.what;
    }
    // Both buttons carry the cancel mark here, and OK is the default as well, which decides its
    // role.
    Dialog both({259, 99, 80, 20}, {167, 99, 80, 20}, true);
    EXPECT_EQ(both.window.btnOK(), both.ok) << "a button that is default and cancel counts as OK";
}

namespace
{
// A bar with the Window menu's fixed items, installed for the test.
class WindowMenu : public ::testing::Test
{
protected:
    // The names matter, because findItem and invoke look items up by them. The bar is installed
    // once it is complete.
    void SetUp() override
    {
        menu = new MenuItem;
        menu->setName(QStringLiteral("WindowMenu"));
        bar.append(menu);
        for (const char *name :
            {"WindowMinimize", "WindowZoom", "Sep1", "WindowGatherWindows", "WindowBringAllToFront", "Sep2"}) {
            auto *item = new MenuItem;
            item->setName(QString::fromLatin1(name));
            menu->append(item);
        }
        MenuDispatcher::setMenuBar(&bar);
    }
    // The dispatcher's settings outlast a test, so both pointers are cleared here while bar, a
    // member of the fixture, still exists.
    void TearDown() override
    {
        MenuDispatcher::setFrontWindowOverride(nullptr);
        MenuDispatcher::setMenuBar(nullptr);
    }
    // Picks the window entries out of the menu, in menu order: qobject_cast gives null for plain
    // items such as the six fixed ones. The list is built afresh on each call, since entries come
    // and go with their windows.
    QList<WindowMenuItem *> entries() const
    {
        QList<WindowMenuItem *> result;
        for (MenuItem *item : menu->children()) {
            if (auto *entry = qobject_cast<WindowMenuItem *>(item))
                result.append(entry);
        }
        return result;
    }
    MenuBar bar;
    MenuItem *menu = nullptr;
};
} // namespace

// Five windows are opened and two get an entry, in the order of opening: the one with the default
// frame and the MovableModal one. The entries start at index 6 because the fixed items take 0 to
// 5.
TEST_F(WindowMenu, DocumentWindowsAndDialogsEnterFloatingAndSheetWindowsDoNot)
{
    WindowMenuWindow document;
    document.setWindowTitle(QStringLiteral("Main"));
    WindowMenuWindow dialog(nullptr, WindowFrame::MovableModal);
    WindowMenuWindow floating(nullptr, WindowFrame::Floating);
    WindowMenuWindow sheet(&document, WindowFrame::Sheet);
    WindowMenuWindow optedOut;
    // Set before openWindow, so the flag is already there when the window would enter the menu.
    optedOut.IgnoreFromWindowMenu = true;
    for (WindowMenuWindow *w : {&document, &dialog, &floating, &sheet, &optedOut})
        w->openWindow();
    ASSERT_EQ(entries().size(), 2);
    EXPECT_EQ(entries().at(0)->GetWindow(), &document);
    EXPECT_EQ(entries().at(0)->text(), QStringLiteral("Main"));
    EXPECT_EQ(entries().at(1)->GetWindow(), &dialog);
    EXPECT_EQ(menu->children().indexOf(entries().at(0)), 6) << "entries follow the six fixed items";
}

// The check mark belongs to the frontmost window that has an entry. second is activated just
// before floating, so it lies directly behind it and its entry, index 1, gets the mark.
TEST_F(WindowMenu, TheFrontWindowIsCheckedAndAClosedWindowsEntryLeaves)
{
    WindowMenuWindow first;
    WindowMenuWindow second;
    WindowMenuWindow floating(nullptr, WindowFrame::Floating);
    first.show();
    second.show();
    QApplication::setActiveWindow(&floating);
    QApplication::setActiveWindow(&second);
    floating.show();
    QApplication::setActiveWindow(&floating);
    // Activation arrives through events, so the new order is awaited. On an empty list value(0)
    // gives a null pointer, where at(0) would assert.
    ASSERT_TRUE(TestSupport::waitFor([&] { return WindowMenuManager::windowsFrontToBack().value(0) == &floating; }));
    MenuDispatcher::enablePass();
    ASSERT_EQ(entries().size(), 2);
    EXPECT_FALSE(entries().at(0)->isChecked());
    EXPECT_TRUE(entries().at(1)->isChecked()) << "the floating window in front does not count";

    second.close();
    MenuDispatcher::enablePass();
    // deleteLater only posts an event, and no event loop runs between here and the count.
    // Delivering these events by hand lets an entry that leaves that way be gone in time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(entries().at(0)->GetWindow(), &first);
}

// The mark is on the last entry, index 1 of 2, so the next window is the one at index 0. The marks
// are set by hand and no enable pass runs, which shows that NextWindow goes by the marks and not
// by the active window.
TEST_F(WindowMenu, NextWindowWrapsFromTheLastEntryToTheFirst)
{
    WindowMenuWindow first;
    WindowMenuWindow second;
    first.show();
    second.show();
    ASSERT_EQ(entries().size(), 2);
    entries().at(1)->setChecked(true);
    WindowMenuManager::NextWindow();
    ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == &first; }));

    entries().at(1)->setChecked(false);
    entries().at(0)->setChecked(false);
    // The first half left the other window active. Starting from second makes a wrong step
    // visible.
    QApplication::setActiveWindow(&second);
    WindowMenuManager::NextWindow();
    // Gives an unwanted activation the chance to arrive before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &second) << "with no entry checked nothing happens";
}

TEST_F(WindowMenu, WindowsAreFoundByTitleWithoutRegardToCase)
{
    WindowMenuWindow publishing;
    publishing.setWindowTitle(QStringLiteral("Publishing"));
    publishing.show();
    EXPECT_TRUE(WindowMenuManager::IsWindowOpenedByTitle(QStringLiteral("publishing")));
    EXPECT_FALSE(WindowMenuManager::IsWindowOpenedByTitle(QStringLiteral("Settings")));
}

// The default frame allows both commands and MovableModal neither. The override names the front
// window, so the test does not depend on the window system activating windows that are not even
// shown. Each change of front window needs a new enablePass before the items are read.
TEST_F(WindowMenu, MinimizeAndZoomFollowTheTitleBarButtons)
{
    WindowMenuWindow document;
    WindowMenuWindow dialog(nullptr, WindowFrame::MovableModal);
    MenuItem *minimize = bar.findItem(QStringLiteral("WindowMinimize"));
    MenuItem *zoom = bar.findItem(QStringLiteral("WindowZoom"));
    minimize->setAutoEnabled(false);
    zoom->setAutoEnabled(false);
    MenuDispatcher::setFrontWindowOverride(&document);
    MenuDispatcher::enablePass();
    EXPECT_TRUE(minimize->isEnabled());
    EXPECT_TRUE(zoom->isEnabled());
    MenuDispatcher::setFrontWindowOverride(&dialog);
    MenuDispatcher::enablePass();
    EXPECT_FALSE(minimize->isEnabled());
    EXPECT_FALSE(zoom->isEnabled());
}

// One item works both ways: the first call maximises and the second restores the 300 by 200 size.
// The window system may apply the state late, so the maximised state is awaited before the second
// call, which would otherwise start from the old state.
TEST_F(WindowMenu, ZoomMaximisesAndZoomAgainPutsTheWindowBack)
{
    WindowMenuWindow document;
    document.setGeometry(100, 100, 300, 200);
    document.show();
    MenuDispatcher::setFrontWindowOverride(&document);
    ASSERT_TRUE(MenuDispatcher::invoke(QStringLiteral("WindowZoom")));
    EXPECT_TRUE(TestSupport::waitFor([&] { return document.isMaximized(); }));
    ASSERT_TRUE(MenuDispatcher::invoke(QStringLiteral("WindowZoom")));
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document.isMaximized(); }));
    EXPECT_EQ(document.size(), QSize(300, 200));
    // document is destroyed when this function ends, which is before TearDown, so the pointer to
    // it is withdrawn here.
    MenuDispatcher::setFrontWindowOverride(nullptr);
}

// A window that fits is centred and halves are dropped: (1920 - 401) / 2 = 759. A toolbar takes
// 122 off the top: (1040 - 122 - 300) / 2 + 122 = 431 instead of 370. A window that is too tall is
// pinned to the top, at 0 or at 122 with a toolbar, and one that is too wide to the left edge. The
// two directions are decided separately.
TEST(GatherWindows, CentresWindowsThatFitAndPinsThoseThatDoNot)
{
    const QRect area(0, 0, 1920, 1040);
    const struct {
        QSize window;
        bool toolbar;
        QPoint expected;
    } cases[] = {
        {{400, 300}, false, {760, 370}},
        {{400, 300}, true, {760, 431}},
        {{401, 301}, false, {759, 369}},
        {{400, 1100}, false, {760, 0}},
        {{400, 1100}, true, {760, 122}},
        {{2000, 300}, false, {0, 370}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowMenuManager::gatherPosition(area, c.window, c.toolbar), c.expected) << c.window.width();
    // An area that does not start at 0 tells the two rules apart. The pinned window gets the
    // area's left edge, 50, while the centred one gets (1000 - 400) / 2 = 300 and (700 - 300) / 2
    // = 200 without the 50 and 30.
    EXPECT_EQ(WindowMenuManager::gatherPosition(QRect(50, 30, 1000, 700), {1200, 300}, false).x(), 50)
        << "too wide: the available area's left edge";
    EXPECT_EQ(WindowMenuManager::gatherPosition(QRect(50, 30, 1000, 700), {400, 300}, false), QPoint(300, 200))
        << "centred positions are measured from 0";
}

// The arguments are left, top, width and height; the result holds four 16-bit numbers, low byte
// first. For 10, 20, 300, 200 the bottom is 20 + 200 = 220 (dc 00) and the right is 10 + 300 = 310
// (36 01). A left of -1 is stored as ff ff.
TEST(SmoothWindow, MakeRectPacksTopLeftBottomRight)
{
    EXPECT_EQ(SmoothWindow::MakeRect(10, 20, 300, 200).toHex(' '), QByteArray("14 00 0a 00 dc 00 36 01"));
    EXPECT_EQ(SmoothWindow::MakeRect(-1, 0, 0, 0).toHex(' '), QByteArray("00 00 ff ff 00 00 ff ff"));
}

// Deactivate and Restore change the state back without sending either of the two signals, so two
// events remain from four calls. SetBorder refuses and leaves both borders at 0, and the metrics
// are 16 zero bytes in both byte orders.
TEST(BorderWindow, TracksFrontAndMinimisedStateAndHasNoContentBorders)
{
    BorderWindow window;
    QStringList events;
    // Asks the window for its state during the signal and notes a question mark if the state has
    // not changed yet.
    QObject::connect(&window, &BorderWindow::Activate, [&] { events << (window.Active() ? u"on"_qs : u"?"_qs); });
    QObject::connect(&window, &BorderWindow::Minimize, [&] { events << (window.Minimized() ? u"min"_qs : u"?"_qs); });
    window.Event_Activate();
    window.Event_Deactivate();
    window.Event_Minimize();
    window.Event_Restore();
    EXPECT_FALSE(window.Active());
    EXPECT_FALSE(window.Minimized());
    EXPECT_EQ(events, QStringList({u"on"_qs, u"min"_qs})) << "the state changes before the event";
    EXPECT_FALSE(window.SetBorder(22, 30));
    EXPECT_EQ(window.iTopBorder, 0);
    EXPECT_EQ(window.iBottomBorder, 0);
    EXPECT_EQ(window.GetWindowBorder().StringValue(true), QByteArray(16, '\0'));
    EXPECT_EQ(window.GetWindowBorder().StringValue(false), QByteArray(16, '\0'));
}

// 1.0f is 3f800000 in IEEE 754. Passing false gives the high byte first and true the low byte
// first, with top at the start of the bytes. Reading either form leaves top at 1, and two calls of
// EndianSwap cancel out.
TEST(BorderWindowSupport, StringValueGivesEitherByteOrderWithoutChangingTheStructure)
{
    BorderWindowSupport::HIContentBorderMetrics metrics;
    metrics.top = 1.0f;
    EXPECT_TRUE(metrics.StringValue(false).startsWith(QByteArray::fromHex("3f800000")));
    EXPECT_TRUE(metrics.StringValue(true).startsWith(QByteArray::fromHex("0000803f")));
    EXPECT_EQ(metrics.top, 1.0f);
    metrics.EndianSwap();
    metrics.EndianSwap();
    EXPECT_EQ(metrics.top, 1.0f);
}

// The label is given 14 pixels for text that needs several lines. Its extra height pushes down
// what starts below it, but not beside, which shares its row. The buttons are too narrow for their
// texts and have to widen within the same right edge.
TEST(DesignFit, RowsGrowToTheirTextAndWhatIsBelowMovesDown)
{
    QWidget area;
    area.resize(300, 120);
    auto *label =
        new QLabel(QStringLiteral("A note long enough to need three or four lines in a narrow column"), &area);
    label->setWordWrap(true);
    label->setGeometry(10, 10, 120, 14);
    auto *beside = new QLabel(QStringLiteral("x"), &area);
    beside->setGeometry(150, 10, 40, 20);
    auto *field = new QLineEdit(&area);
    field->setGeometry(10, 30, 120, 20);
    auto *keep = new QPushButton(QStringLiteral("Keep the program open"), &area);
    keep->setGeometry(130, 90, 70, 20);
    auto *quit = new QPushButton(QStringLiteral("Force the program to quit"), &area);
    quit->setGeometry(210, 90, 80, 20);

    // Measured on the label itself, since fonts differ between machines. The assertion below makes
    // sure there is something to grow; without it the later checks could pass with nothing moved.
    const int labelNeeds = label->heightForWidth(120);
    ASSERT_GT(labelNeeds, 14);
    const int growth = DesignFit::growToText(&area);

    EXPECT_EQ(label->geometry(), QRect(10, 10, 120, labelNeeds));
    EXPECT_EQ(beside->pos(), QPoint(150, 10)) << "beside the label, not below it";
    EXPECT_EQ(field->y(), 30 + labelNeeds - 14);
    EXPECT_GE(field->height(), field->minimumSizeHint().height());
    // The right-aligned row keeps its right edge and its order.
    EXPECT_EQ(quit->geometry().right(), 289);
    // When quit widens to the left, keep has to give way, so the two must not overlap.
    EXPECT_LT(keep->geometry().right(), quit->x());
    for (QPushButton *button : {keep, quit})
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
    // The buttons' bottom was 90 + 20 - 1 = 109, as QRect::bottom() is the last row inside. The
    // return value is therefore how far the lowest row moved down.
    EXPECT_EQ(growth, quit->geometry().bottom() - 109);
    // Once fitted, nothing grows again.
    EXPECT_EQ(DesignFit::growToText(&area), 0);
}

// Some link colours already read well, such as blue on white with a contrast of about 8.6. Others
// need changing: blue on the first dark grey reaches only about 1.6, and the pale blue on light
// grey about 1.5.
TEST(DesignFit, TheLinkColourReadsOnLightAndDarkBackgrounds)
{
    // Relative luminance as WCAG defines it: each channel is made linear first, then weighted,
    // green the most and blue the least.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const struct {
        QColor window;
        QColor link;
    } cases[] = {
        {Qt::white, Qt::blue},
        {QColor(45, 45, 48), Qt::blue},
        {QColor(30, 30, 30), QColor(0, 0, 139)},
        {QColor(240, 240, 240), QColor(180, 200, 255)},
    };
    for (const auto &c : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, c.window);
        palette.setColor(QPalette::Link, c.link);
        const QColor shown = DesignFit::readableLinkColour(palette);
        const qreal a = luminance(shown);
        const qreal b = luminance(c.window);
        // 4.5 is the WCAG AA contrast for normal text. qMax and qMin put the lighter colour on
        // top, so one formula serves light and dark backgrounds.
        EXPECT_GE((qMax(a, b) + 0.05) / (qMin(a, b) + 0.05), 4.5) << c.window.name().toStdString();
        // Rules out reaching the contrast by turning the link black, white or grey.
        EXPECT_GT(shown.blueF(), shown.redF()) << "still a link blue: " << shown.name().toStdString();
    }
}
