/*
 * Checks how menu commands find their handlers, how items are enabled, and how controls with
 * locked edges follow a resized window. The fixture builds a small menu, attaches it to a real
 * window with a focused text field and makes that window the front one; tests then bind handlers,
 * dispatch a command, run an enable pass or press a shortcut, and compare what ran and in which
 * order. MenuDispatcher is used through static calls, so its state outlives a test and is reset
 * before and after. The AnchorLayout tests need none of this and compare rectangles.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include "TestSupport.h"
#include "platform/gui/AnchorLayout.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"

namespace
{
// An item that counts its own events and answers as told.
class CountingItem final : public MenuItem
{
public:
    int enables = 0;
    int actions = 0;
    // What action() returns: true ends the dispatch at the item, false lets the command go on to
    // the bound handlers.
    bool answer = false;
    void enableMenu() override { ++enables; }
    bool action() override
    {
        ++actions;
        return answer;
    }
};

// The name doubles as the visible text, since an item without text is not shown. An empty shortcut
// means none.
MenuItem *addItem(MenuItem *parent, MenuItem *item, const QString &name, const QString &shortcut, bool autoEnabled)
{
    item->setName(name);
    item->setAutoEnabled(autoEnabled);
    item->setItemText(name);
    item->setShortcutText(shortcut);
    parent->append(item);
    return item;
}

// A bar with one menu and a window in front with a focused text field.
class Dispatcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Bindings are shared by the whole process, so leftovers would take part in the next
        // dispatch.
        MenuDispatcher::clearBindings();
        menu = addItem(&bar, new MenuItem, QStringLiteral("FileMenu"), {}, true);
        open = addItem(menu, new MenuItem, QStringLiteral("FileOpen"), QStringLiteral("Ctrl+O"), true);
        close = addItem(menu, new MenuItem, QStringLiteral("FileClose"), QStringLiteral("Ctrl+W"), true);
        // The one item with auto-enable off: a pass leaves it disabled unless a handler enables
        // it.
        manual = addItem(menu, new MenuItem, QStringLiteral("FilePrint"), QStringLiteral("Ctrl+P"), false);
        // Kept in a pointer of its own type, because addItem returns a plain MenuItem without the
        // counters.
        counting = new CountingItem;
        addItem(menu, counting, QStringLiteral("Counting"), {}, true);
        MenuDispatcher::setMenuBar(&bar);
        bar.attach(window.menuBar());
        field = new QLineEdit(&window);
        window.setCentralWidget(field);
        window.show();
        window.activateWindow();
        field->setFocus();
        // The window system activates a window in its own time, and keyboard focus in the field
        // depends on it.
        ASSERT_TRUE(TestSupport::waitFor([this] { return QApplication::activeWindow() == &window; }));
        // Pins the front window, so the tests do not depend on which window the desktop puts in
        // front later.
        MenuDispatcher::setFrontWindowOverride(&window);
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the dispatcher lets go of
        // window and bar while both still exist.
        MenuDispatcher::setFrontWindowOverride(nullptr);
        MenuDispatcher::setMenuBar(nullptr);
        MenuDispatcher::clearBindings();
    }

    MenuBar bar;
    MenuItem *menu = nullptr;
    MenuItem *open = nullptr;
    MenuItem *close = nullptr;
    MenuItem *manual = nullptr;
    CountingItem *counting = nullptr;
    QMainWindow window;
    QLineEdit *field = nullptr;
};
} // namespace

TEST_F(Dispatcher, FindsItemsByNameWithoutRegardToCase)
{
    EXPECT_EQ(MenuDispatcher::findItem(QStringLiteral("fileopen")), open);
    EXPECT_EQ(MenuDispatcher::findItem(QStringLiteral("FILECLOSE")), close);
    EXPECT_EQ(MenuDispatcher::findItem(QStringLiteral("FileNothing")), nullptr);
    EXPECT_EQ(bar.child(QStringLiteral("filemenu")), menu);
}

TEST_F(Dispatcher, TheControlComesBeforeTheWindowAndTheWindowBeforeTheApplication)
{
    QStringList calls;
    // The three bindings spell the name differently in upper and lower case and still have to
    // answer the same command.
    MenuDispatcher::bindApplication(QStringLiteral("Fileopen"), [&] {
        calls << QStringLiteral("app");
        return false;
    });
    MenuDispatcher::bind(&window, QStringLiteral("FILEOPEN"), [&] {
        calls << QStringLiteral("window");
        return false;
    });
    MenuDispatcher::bind(field, QStringLiteral("fileOpen"), [&] {
        calls << QStringLiteral("control");
        return false;
    });
    // True although all three handlers answered false: the result tells that handlers ran, not
    // that one of them ended the chain.
    EXPECT_TRUE(MenuDispatcher::dispatch(open));
    EXPECT_EQ(calls, QStringList({QStringLiteral("control"), QStringLiteral("window"), QStringLiteral("app")}));

    calls.clear();
    // Binding the same name to the same owner again replaces the old handler. If both were kept,
    // the old one would answer false first and "window" would be logged twice.
    MenuDispatcher::bind(&window, QStringLiteral("FileOpen"), [&] {
        calls << QStringLiteral("window");
        return true;
    });
    EXPECT_TRUE(MenuDispatcher::dispatch(open));
    EXPECT_EQ(calls, QStringList({QStringLiteral("control"), QStringLiteral("window")}));
}

TEST_F(Dispatcher, AnItemThatServesItselfStopsTheChainWhenItAnswersTrue)
{
    int app = 0;
    // The comma expression counts the call and then answers true.
    MenuDispatcher::bindApplication(QStringLiteral("Counting"), [&] { return ++app, true; });
    counting->answer = false;
    // The item answers false, so the application handler runs and app becomes 1. The second
    // dispatch stops at the item: actions reaches 2, app stays at 1.
    MenuDispatcher::dispatch(counting);
    counting->answer = true;
    MenuDispatcher::dispatch(counting);
    EXPECT_EQ(counting->actions, 2);
    EXPECT_EQ(app, 1);
}

TEST_F(Dispatcher, BindingsGoWithTheirOwner)
{
    int calls = 0;
    auto *other = new QLineEdit;
    MenuDispatcher::bind(other, QStringLiteral("FileClose"), [&] { return ++calls, true; });
    // The binding has to go with the widget, or its handler would stay behind for an owner that no
    // longer exists.
    delete other;
    EXPECT_FALSE(MenuDispatcher::dispatch(close));
    EXPECT_EQ(calls, 0);
}

TEST_F(Dispatcher, TheEnablePassFollowsTheFlagsThenTheItemThenWindowThenControl)
{
    // Both items start in the opposite state from what their flags call for, so the pass has to
    // change them: open goes on, manual goes off until the window's handler turns it on again.
    open->setEnabled(false);
    manual->setEnabled(true);
    QStringList order;
    MenuDispatcher::setEnableMenuItems(&window, [&] {
        order << QStringLiteral("window");
        manual->setEnabled(true);
    });
    MenuDispatcher::setEnableMenuItems(field, [&] {
        order << QStringLiteral("control");
        EXPECT_TRUE(manual->isEnabled()) << "the window's handler runs before the control's";
    });
    MenuDispatcher::enablePass();
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(manual->isEnabled());
    // One pass asks an item once.
    EXPECT_EQ(counting->enables, 1);
    EXPECT_EQ(order, QStringList({QStringLiteral("window"), QStringLiteral("control")}));

    // Empty handlers take the place of the earlier ones, so nobody enables manual in the second
    // pass.
    MenuDispatcher::setEnableMenuItems(&window, [] {});
    MenuDispatcher::setEnableMenuItems(field, [] {});
    MenuDispatcher::enablePass();
    EXPECT_FALSE(manual->isEnabled()) << "an item without auto-enable is off unless a handler enables it";
}

TEST_F(Dispatcher, AShortcutActsOnTheStateOfThatMoment)
{
    int prints = 0;
    MenuDispatcher::bind(&window, QStringLiteral("FilePrint"), [&] { return ++prints, true; });
    bool allow = false;
    // The handler reads allow anew in each pass, so the test can change the outcome without
    // binding again.
    MenuDispatcher::setEnableMenuItems(&window, [&] { manual->setEnabled(allow); });
    // Set against what the handler will decide. The shortcut would print if it went by this old
    // state instead of running a pass first.
    manual->setEnabled(true);
    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(prints, 0) << "the pass before the shortcut disabled the item";
    allow = true;
    manual->setEnabled(false);
    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(prints, 1) << "the pass before the shortcut enabled the item";
}

TEST_F(Dispatcher, TextFieldsWithoutHandlersGetTheStandardEditCommands)
{
    // Nothing is bound to this name, so the dispatcher has to fall back on the text field's own
    // command.
    auto *selectAll = addItem(menu, new MenuItem, QStringLiteral("EditSelectAll"), {}, true);
    field->setText(QStringLiteral("velmora"));
    // Starts without a selection, so the selected text below can come only from the command.
    field->deselect();
    EXPECT_TRUE(MenuDispatcher::dispatch(selectAll));
    EXPECT_EQ(field->selectedText(), QStringLiteral("velmora"));
}

TEST_F(Dispatcher, SubmenusKeepTheirChildrenInOrderAndItemsCanLeave)
{
    auto *sub = addItem(menu, new MenuItem, QStringLiteral("FileOpenRecent"), {}, true);
    auto *a = addItem(sub, new MenuItem, QStringLiteral("A"), {}, true);
    auto *b = addItem(sub, new MenuItem, QStringLiteral("B"), {}, true);
    auto *top = new MenuItem;
    top->setName(QStringLiteral("Top"));
    top->setItemText(QStringLiteral("Top"));
    // Inserted at index 0 after A and B were appended, so it must come first in the item's own
    // list and in the Qt menu.
    sub->insert(0, top);
    EXPECT_EQ(sub->children(), QList<MenuItem *>({top, a, b}));
    ASSERT_NE(sub->submenu(), nullptr);
    // MenuItem is itself a QAction, so the two lists can be compared entry by entry.
    EXPECT_EQ(sub->submenu()->actions(), QList<QAction *>({top, a, b}));
    // close takes the item out of its parent, its menu and the name lookup but does not delete it,
    // which is why the test does so below.
    a->close();
    EXPECT_EQ(sub->children(), QList<MenuItem *>({top, b}));
    EXPECT_EQ(sub->submenu()->actions(), QList<QAction *>({top, b}));
    EXPECT_EQ(MenuDispatcher::findItem(QStringLiteral("A")), nullptr);
    delete a;

    // An item without text or children is kept by name but never shown: no
    // empty row at the end of a menu, no submenu arrow on a plain item.
    auto *blank = new MenuItem;
    blank->setName(QStringLiteral("UntitledMenu18"));
    sub->append(blank);
    auto *plain = addItem(menu, new MenuItem, QStringLiteral("FilePageSetup"), {}, true);
    auto *inner = new MenuItem;
    inner->setName(QStringLiteral("UntitledMenu17"));
    plain->append(inner);
    EXPECT_EQ(MenuDispatcher::findItem(QStringLiteral("UntitledMenu18")), blank);
    EXPECT_EQ(sub->submenu()->actions(), QList<QAction *>({top, b}));
    // Its single child has no text, so the item stays a plain command without a submenu.
    EXPECT_EQ(plain->menu(), nullptr);
}

TEST(AnchorLayout, LockedEdgesFollowTheWindow)
{
    using L = AnchorLayout;
    // The window grows by 100 across and 60 down. A lock on the right alone moves x from 10 to
    // 110; left and right together stretch the width from 100 to 200. Bottom alone moves y from 20
    // to 80, top and bottom stretch the height from 50 to 110. Without locks the control keeps its
    // place, as with left and top.
    const QRect designed(10, 20, 100, 50);
    const QSize from(400, 300);
    const QSize to(500, 360);
    const struct {
        AnchorLayout::Locks locks;
        QRect expected;
    } cases[] = {
        {L::LockLeft | L::LockTop, QRect(10, 20, 100, 50)},
        {{}, QRect(10, 20, 100, 50)},
        {L::LockRight, QRect(110, 20, 100, 50)},
        {L::LockLeft | L::LockRight, QRect(10, 20, 200, 50)},
        {L::LockBottom, QRect(10, 80, 100, 50)},
        {L::LockTop | L::LockBottom, QRect(10, 20, 100, 110)},
        {L::LockAll, QRect(10, 20, 200, 110)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnchorLayout::place(designed, from, to, c.locks), c.expected) << int(c.locks);
    // The window is 200 narrower than designed, so the width would be 100 - 200 = -100 and is held
    // at 0.
    EXPECT_EQ(AnchorLayout::place(designed, from, QSize(200, 300), L::LockLeft | L::LockRight).width(), 0)
        << "a window smaller than designed never gives a negative width";
}

TEST(AnchorLayout, ResizingTheContainerMovesLockedControls)
{
    QWidget container;
    container.resize(400, 300);
    auto *grow = new QWidget(&container);
    grow->setGeometry(10, 10, 100, 100);
    auto *stick = new QWidget(&container);
    stick->setGeometry(300, 250, 80, 20);
    // The controls already have their geometry and the container its 400 by 300, which are the
    // designed sizes the later resize is measured against.
    AnchorLayout anchors(&container);
    anchors.add(grow, AnchorLayout::LockAll);
    anchors.add(stick, AnchorLayout::LockRight | AnchorLayout::LockBottom);
    // Qt holds back the resize event of a hidden widget until it is shown, so the container is
    // shown before it is resized.
    container.show();
    container.resize(450, 320);
    QCoreApplication::sendPostedEvents();
    // 50 wider and 20 taller: the first control stretches from 100 by 100 to 150 by 120, the
    // second keeps its size and moves from 300, 250 to 350, 270.
    EXPECT_EQ(grow->geometry(), QRect(10, 10, 150, 120));
    EXPECT_EQ(stick->geometry(), QRect(350, 270, 80, 20));
}

TEST_F(Dispatcher, RedoEnablesWhenTheFocusedFieldCanRedo)
{
    // Auto-enable is off and no handler is set, so the item can be enabled only by the dispatcher
    // looking at the focused field.
    auto *redo = addItem(menu, new MenuItem, QStringLiteral("EditRedo"), {}, false);
    MenuDispatcher::enablePass();
    EXPECT_FALSE(redo->isEnabled());
    // insert can be undone, which leaves a step to redo. setText would not do, as it clears the
    // undo history.
    field->insert(QStringLiteral("typed"));
    field->undo();
    MenuDispatcher::enablePass();
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_TRUE(MenuDispatcher::invoke(QStringLiteral("EditRedo")));
    EXPECT_EQ(field->text(), QStringLiteral("typed"));
    // The one redo step is used up, so the next pass has to switch the item off again.
    MenuDispatcher::enablePass();
    EXPECT_FALSE(redo->isEnabled());
}
