// The workflow tab bar and its tab records.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "DarkPalette.h"
#include "DrawnTestSupport.h"
#include "platform/RuntimeException.h"
#include "ui/controls/DrawnAppearance.h"
#include "ui/controls/Tabs.h"

namespace
{
using DrawnTest::solid;

// One clearly different colour per tab state, so a single pixel tells which picture was drawn.
const QColor kOn(200, 40, 40);
const QColor kDefault(40, 200, 40);
const QColor kOnOver(40, 40, 200);
const QColor kOver(200, 200, 40);
const QColor kBack(90, 90, 90);

// The bar is 400 wide with tabs of 100, so up to four fit. Every signal is recorded in a list that
// the tests compare or clear between steps.
class TabBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 100);
        bar = new Tabs(&window);
        bar->setGeometry(0, 0, 400, 22);
        bar->TabWidth = 100;
        connect();
    }

    void connect()
    {
        QObject::connect(bar, &Tabs::TabAction, bar, [this](TabData *tab) {
            actions.append(tab);
            // The index is taken while the signal runs, because the bar may still change its tabs
            // afterwards. The removal test depends on this difference.
            indexInHandler.append(bar->GetTabIndex(tab));
        });
        QObject::connect(bar, &Tabs::TabCreated, bar, [this](TabData *tab) { created.append(tab); });
    }

    void makePictures()
    {
        const QColor colours[] = {kOn, kDefault, kOver, kOnOver};
        // All three pieces of a kind share one colour, so it does not matter which part of the tab
        // a test samples.
        for (int kind = 0; kind < 4; ++kind)
            bar->MakeTabPictures(
                kind, solid(2, 22, colours[kind]), solid(1, 22, colours[kind]), solid(2, 22, colours[kind]));
    }

    void append(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto tab = std::make_shared<TabData>(QStringLiteral("Tab %1").arg(i));
            tabs.append(tab);
            bar->AppendTab(tab);
        }
        // Drops what the appending itself recorded, so a test counts only what it causes
        // afterwards.
        actions.clear();
        indexInHandler.clear();
        created.clear();
    }

    QWidget window;
    Tabs *bar = nullptr;
    // Holds a share in each tab, so tabs removed from the bar stay alive and can still be
    // compared. The order is that of appending and does not follow later removals.
    QList<std::shared_ptr<TabData>> tabs;
    QList<TabData *> actions;
    QList<qint64> indexInHandler;
    QList<TabData *> created;
};

TEST_F(TabBar, AppendingSelectsOnlyTheFirstTabAndPlacesEachSlot)
{
    // A null tab is ignored: the count stays 0 and no TabCreated is emitted for it.
    bar->AppendTab(nullptr);
    EXPECT_EQ(bar->TabCount(), 0);
    for (int i = 0; i < 3; ++i)
        bar->AppendTab(std::make_shared<TabData>(QStringLiteral("T")));
    EXPECT_EQ(created.size(), 3);
    // The first tab becomes active on its own, but that does not count as a TabAction.
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_EQ(bar->ActiveTabIndex(), 0);
    EXPECT_FALSE(bar->GetTab(1)->Selected);
    EXPECT_EQ(bar->GetTab(2)->TabIndex, 2);
    EXPECT_EQ(bar->GetTab(2)->left, 200);
    EXPECT_EQ(bar->GetTab(2)->Height, 22);
    // The place for the next tab, 3 * 100.
    EXPECT_EQ(bar->LastLeft, 300);
    EXPECT_EQ(bar->LastAddedTab, bar->GetTab(2));
}

// One row of the removal table. The indices refer to the order before the removal, which the
// fixture's own list preserves.
struct RemoveCase {
    const char *name;
    int tabCount;
    int selected;
    int removed;
    int activeOriginal; // the active tab by its place before the removal, -1 for none
    int actionCount;
};

TEST_F(TabBar, RemovingReselectsByPosition)
{
    const RemoveCase cases[] = {
        {"selected middle tab gives way to the next", 4, 1, 1, 2, 1},
        {"selected last tab gives way to the one before", 4, 3, 3, 2, 1},
        {"the only tab leaves nothing selected", 1, 0, 0, -1, 0},
        {"an unselected tab changes no selection", 4, 0, 2, 0, 0},
    };
    for (const RemoveCase &c : cases) {
        // Each case starts on an empty bar, and both lists of tabs are emptied together so that
        // their indices agree again.
        bar->RemoveAllTabs();
        tabs.clear();
        append(c.tabCount);
        bar->SelectTab(c.selected, true);
        // Selecting the starting tab may report an action of its own, which must not be added to
        // those of the removal.
        actions.clear();
        indexInHandler.clear();
        bar->RemoveTab(c.removed);
        EXPECT_EQ(bar->TabCount(), c.tabCount - 1) << c.name;
        EXPECT_EQ(bar->ActiveTab(), c.activeOriginal < 0 ? nullptr : tabs.at(c.activeOriginal)) << c.name;
        EXPECT_EQ(actions.size(), c.actionCount) << c.name;
        for (qint64 i = 0; i < bar->TabCount(); ++i) {
            // The tabs behind the gap must close up: with tab 1 of 4 removed, the old tab 2
            // becomes index 1 with its left edge at 100.
            EXPECT_EQ(bar->GetTab(i)->TabIndex, i) << c.name;
            EXPECT_EQ(bar->GetTab(i)->left, i * 100) << c.name;
        }
        EXPECT_EQ(bar->LastLeft, (c.tabCount - 1) * 100) << c.name;
    }
}

TEST_F(TabBar, ReselectionInsideRemoveStillCountsTheRemovedTab)
{
    append(4);
    bar->SelectTab(1, true);
    indexInHandler.clear();
    bar->RemoveTab(1);
    // The handler runs while the removed tab is still listed.
    ASSERT_EQ(indexInHandler.size(), 1);
    // The tab that takes over still has its old index 2 inside the handler. It drops to 1 only
    // after the removed tab has left the list, so a handler must not store this index for later
    // use.
    EXPECT_EQ(indexInHandler.at(0), 2);
    EXPECT_EQ(bar->GetTabIndex(tabs.at(2).get()), 1);
}

TEST_F(TabBar, LookupsThatFindNothing)
{
    append(2);
    const TabData stranger;
    EXPECT_EQ(bar->GetTabIndex(&stranger), -1);
    // With two tabs, index 2 is the first one past the end. Reading it throws, while selecting by
    // the same index below does nothing.
    EXPECT_THROW(bar->GetTab(2), OutOfBoundsException);
    // A null tab is treated as a programming error and throws, unlike an index out of range.
    EXPECT_THROW(bar->SelectTab(nullptr, true, true), NilObjectException);
    bar->SelectTab(-1, true);
    bar->SelectTab(2, true);
    bar->RemoveTab(&stranger);
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_EQ(bar->TabCount(), 2);
}

TEST_F(TabBar, PressesSelectEnabledTabsOnly)
{
    append(3);
    // This tab is already the active one; pressing it reports the action all the same.
    EXPECT_TRUE(bar->Event_MouseDown(50, 10, false));
    EXPECT_EQ(actions.size(), 1); // the selected tab again
    EXPECT_TRUE(bar->Event_MouseDown(150, 10, false));
    EXPECT_EQ(bar->ActiveTabIndex(), 1);
    bar->Enabled(2, false);
    // x 250 falls on tab 2, in its slot from 200 to 300. Disabled, it refuses the press and leaves
    // the selection alone.
    EXPECT_FALSE(bar->Event_MouseDown(250, 10, false));
    EXPECT_EQ(bar->ActiveTabIndex(), 1);
    // Code may still select a disabled tab.
    bar->SelectTab(2, true);
    EXPECT_EQ(bar->ActiveTabIndex(), 2);
    actions.clear();
    // The bar takes both presses, but its outermost column and row belong to no tab. Otherwise
    // they would select tab 0 and report it.
    EXPECT_TRUE(bar->Event_MouseDown(0, 10, false));
    EXPECT_TRUE(bar->Event_MouseDown(50, 0, false));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(TabBar, HoverFollowsEnabledTabsOnly)
{
    append(3);
    int overEvents = 0;
    QObject::connect(bar, &Tabs::MouseOverTab, bar, [&overEvents](TabData *, qint64, qint64) { ++overEvents; });
    bar->Enabled(2, false);
    bar->Event_MouseMove(50, 10);
    bar->Event_MouseMove(60, 10);
    // Each move over a tab is reported, not just the first one on entering it.
    EXPECT_EQ(overEvents, 2);
    bar->Event_MouseMove(150, 10);
    EXPECT_FALSE(tabs.at(0)->Rollover);
    EXPECT_TRUE(tabs.at(1)->Rollover);
    bar->Event_MouseMove(250, 10); // disabled: the hovered tab stays
    EXPECT_TRUE(tabs.at(1)->Rollover);
    // The move over the disabled tab adds no event, so the count is two for tab 0 and one for tab
    // 1.
    EXPECT_EQ(overEvents, 3);
    bar->Event_MouseExit();
    EXPECT_FALSE(tabs.at(1)->Rollover);
    // Leaving the bar clears the hover mark but keeps the record of the last tab.
    EXPECT_EQ(bar->LastMouseOverTab, tabs.at(1));
}

TEST_F(TabBar, OverflowMenuListsHiddenTabs)
{
    bar->resize(470, 22); // view 450
    append(7);
    QStringList texts;
    QList<qint64> tags;
    // Stands in for showing the menu: the bar hands over the filled menu and treats the returned
    // action as the user's choice, so no popup blocks the test.
    bar->setMenuRunner([&](QMenu &menu) -> QAction * {
        for (QAction *item : menu.actions()) {
            texts << item->text();
            tags << item->data().toLongLong();
        }
        return menu.actions().at(1);
    });
    // x 420 lies in the slot of tab 4, from 400 to 500. The view ends at 450 and cuts that tab
    // off, so it cannot be hit and appears in the menu instead.
    EXPECT_EQ(bar->IsOverTab(420), nullptr);
    EXPECT_TRUE(bar->Event_MouseDown(460, 10, false));
    EXPECT_TRUE(bar->MenuButtonSelected);
    EXPECT_EQ(texts, (QStringList {QStringLiteral("Tab 4"), QStringLiteral("Tab 5"), QStringLiteral("Tab 6")}));
    // The tags count within the menu, starting at 0. The chosen second entry has tag 1 and leads
    // to tab 4 + 1 = 5.
    EXPECT_EQ(tags, (QList<qint64> {0, 1, 2}));
    EXPECT_EQ(bar->ActiveTabIndex(), 5);
    EXPECT_EQ(actions.size(), 1);
    bar->Event_MouseUp(460, 10);
    // The button stays pressed after the menu has closed, until the mouse is released.
    EXPECT_FALSE(bar->MenuButtonSelected);
}

TEST_F(TabBar, ContextMenuGuardsTheFirstTabAndClosesOthers)
{
    append(4);
    QList<bool> enabled;
    // Returning null means that nothing was chosen, so this press only reads which entries are
    // enabled.
    bar->setMenuRunner([&enabled](QMenu &menu) -> QAction * {
        enabled.clear();
        for (QAction *item : menu.actions())
            enabled << item->isEnabled();
        return nullptr;
    });
    bar->Event_MouseDown(50, 10, true);
    EXPECT_EQ(enabled, (QList<bool> {true, false, false, true}));
    tabs.at(2)->AddCustomPicture(solid(12, 12, Qt::red));
    // The third entry closes all tabs but the clicked one, here tab 2 at x 250.
    bar->setMenuRunner([](QMenu &menu) { return menu.actions().at(2); });
    bar->Event_MouseDown(250, 10, true);
    ASSERT_EQ(bar->TabCount(), 1);
    EXPECT_EQ(bar->GetTab(0), tabs.at(2));
    EXPECT_EQ(tabs.at(2)->TabIndex, 0);
    EXPECT_TRUE(tabs.at(2)->Selected);
    EXPECT_TRUE(tabs.at(2)->CustomPictures.isEmpty());
    // The fixture's lists were empty after append(), so closing the others announces a tab as
    // created once more. A handler of TabCreated has to cope with that.
    EXPECT_EQ(created.size(), 1);
    EXPECT_EQ(actions.size(), 1);

    bool shown = false;
    bar->HideCMM = true;
    bar->setMenuRunner([&shown](QMenu &) -> QAction * {
        shown = true;
        return nullptr;
    });
    bar->Event_MouseDown(50, 10, true);
    EXPECT_FALSE(shown);
}

TEST_F(TabBar, PictureButtonsInsideATab)
{
    append(2);
    // The last argument is the picture's data. It turns the picture into a button, while the one
    // on the second tab has none and acts as part of its tab.
    tabs.at(0)->AddCustomPicture(
        solid(12, 12, Qt::red), solid(12, 12, Qt::green), solid(12, 12, Qt::blue), QStringLiteral("close"));
    tabs.at(1)->AddCustomPicture(solid(12, 12, Qt::red));
    QList<qint64> pictureActions;
    QObject::connect(bar, &Tabs::PictureAction, bar,
        [&pictureActions](qint64 tabIndex, TabPicture *) { pictureActions << tabIndex; });
    bar->open();
    bar->Event_MouseDown(10, 10, false);
    // The press only records which picture is held, with -1 for none. The action follows at the
    // release.
    EXPECT_EQ(bar->MouseOnPicture, 0);
    bar->Event_MouseUp(10, 10);
    EXPECT_EQ(pictureActions, (QList<qint64> {0}));
    EXPECT_EQ(bar->MouseOnPicture, -1);
    // A release outside the button ends the hold without an action.
    bar->Event_MouseDown(10, 10, false);
    // x 17 is off the picture that was pressed at 10. The hold is dropped without a report, as the
    // count below shows.
    bar->Event_MouseUp(17, 10);
    EXPECT_EQ(pictureActions.size(), 1);
    EXPECT_EQ(bar->TabHolder, nullptr);
    // A picture without data selects its tab instead.
    bar->Event_MouseDown(110, 10, false);
    // x 110 is 10 into the second tab, the same spot as on the first, but here the press reaches
    // the tab.
    EXPECT_EQ(bar->ActiveTabIndex(), 1);
}

TEST_F(TabBar, FixedModeOverflowDrawsTwoTabsFillerAndArrowTwoX)
{
    // Must exist before the bar is made, since the bar's arrow picture comes from the resources;
    // the check on ArrowPic below stops the test if it is missing.
    DrawnTest::BuiltResources resources;
    Tabs withArrow(&window);
    withArrow.setGeometry(0, 30, 400, 22);
    withArrow.TabWidth = 150;
    withArrow.TabBack = solid(1, 22, kBack);
    const QColor colours[] = {kOn, kDefault, kOver, kOnOver};
    for (int kind = 0; kind < 4; ++kind)
        withArrow.MakeTabPictures(
            kind, solid(1, 22, colours[kind]), solid(1, 22, colours[kind]), solid(1, 22, colours[kind]));
    for (int i = 0; i < 3; ++i)
        withArrow.AppendTab(std::make_shared<TabData>());
    ASSERT_FALSE(withArrow.ArrowPic.isNull());
    const QImage image = DrawnTest::render(&withArrow, qApp->devicePixelRatio());
    // Fixed mode keeps 20 of the 400 for the arrow. Three tabs of 150 do not fit in 380, so two
    // are drawn up to x 300 and the background fills the rest. The samples are the middles of both
    // tabs and a point in the filler.
    EXPECT_EQ(DrawnTest::at(image, 75, 11), kOn);
    EXPECT_EQ(DrawnTest::at(image, 225, 11), kDefault);
    EXPECT_EQ(DrawnTest::at(image, 320, 11), kBack);
    EXPECT_EQ(DrawnTest::at(image, 399, 11), QColor(0xA1, 0xA1, 0xA1));
    EXPECT_EQ(DrawnTest::at(image, 200, 0), QColor(0xCA, 0xCA, 0xCA));
    bool arrowDrawn = false;
    // Looks for any pixel that differs from the background, so the test does not depend on the
    // arrow's exact shape.
    for (int x = 383; x < 383 + withArrow.ArrowPic.width(); ++x) {
        for (int y = 2; y < 20; ++y)
            arrowDrawn = arrowDrawn || DrawnTest::at(image, x, y) != kBack;
    }
    EXPECT_TRUE(arrowDrawn);

    // The bar's rules on a dark desktop: seen, without glaring.
    DarkPalette::Scoped darkPalette;
    DrawnAppearance::setDarkModeQuery([] { return true; });
    const QImage dark = DrawnTest::render(&withArrow, qApp->devicePixelRatio());
    const QColor background = QGuiApplication::palette().color(QPalette::Window);
    for (const QPoint rule : {QPoint(399, 11), QPoint(200, 0)}) {
        // The rules are checked by contrast instead of fixed colours, because the dark palette
        // decides the background.
        const double c = DarkPalette::contrast(DrawnTest::at(dark, rule.x(), rule.y()), background);
        EXPECT_GT(c, 1.3) << rule.x() << "," << rule.y();
        EXPECT_LT(c, 3.0) << rule.x() << "," << rule.y();
    }
    DrawnAppearance::setDarkModeQuery({});
}

TEST_F(TabBar, FlexibleModeSharesTheWidthAndAsksForPicturesPerWidth)
{
    bar->setFlexTabs(true);
    bar->TabWidth = 0;
    // Flexible tabs shrink to fit and need no arrow, so the view takes the whole width.
    EXPECT_EQ(bar->ViewWidth(), 400);
    int recreated = 0;
    QObject::connect(bar, &Tabs::RecreateTabPictures, bar, [this, &recreated] {
        ++recreated;
        makePictures();
    });
    bar->open();
    EXPECT_EQ(recreated, 1);
    bar->resize(656, 22);
    append(4);
    DrawnTest::render(bar);
    // The width per tab is now 656 / 4 = 164, and pictures made for another width no longer fit,
    // so the bar asks again. The second render finds the width unchanged and does not ask.
    EXPECT_EQ(recreated, 2);
    EXPECT_EQ(bar->TabWidth, 164);
    EXPECT_EQ(tabs.at(3)->left, 492);
    const QImage image = DrawnTest::render(bar);
    EXPECT_EQ(recreated, 2);
    EXPECT_EQ(DrawnTest::at(image, 82, 11), kOn);
    EXPECT_EQ(DrawnTest::at(image, 600, 11), kDefault);
    bar->setFlexTabs(false);
    // Back in fixed mode the 20 for the arrow are taken off again, 656 - 20.
    EXPECT_EQ(bar->ViewWidth(), 636);
}

TEST_F(TabBar, RedrawRequestsRespectNoUpdateAndTheVisibleArea)
{
    append(1);
    TabData tab;
    tab.left = 250;
    bar->TabWidth = 150;
    bar->RedrawTab(&tab);
    // The tab would end at 250 + 150 = 400, exactly the bar's width, and that already counts as
    // outside. One pixel further left it is accepted.
    EXPECT_FALSE(tab.NeedsUpdate);
    tab.left = 249;
    // The tab is now inside the area, so only this flag can hold back the request.
    bar->NoUpdate = true;
    bar->RedrawTab(&tab);
    EXPECT_FALSE(tab.NeedsUpdate);
    bar->NoUpdate = false;
    bar->RedrawTab(&tab);
    EXPECT_TRUE(tab.NeedsUpdate);
    bar->SetTop(5);
    EXPECT_EQ(bar->y(), 5);
    // SetTop() moves the bar and also writes the new top into its tabs.
    EXPECT_EQ(tabs.at(0)->Top, 5);
}

// The darkest pixel of a picture: the caption's colour where a stroke covers a whole pixel.
QColor darkest(const QImage &image)
{
    // Starts at white, the lightest colour, so a picture without anything darker gives white.
    QColor best(255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < best.lightness())
                best = c;
        }
    }
    return best;
}

TEST(TabRecord, ComposesItsStatePictureAtTwiceItsSize)
{
    const QColor a(250, 0, 0), b(0, 250, 0), c(0, 0, 250), d(250, 250, 0);
    TabData tab;
    tab.TabWidth = 40;
    tab.Height = 11;
    tab.SetPictures(solid(40, 11, a), solid(40, 11, b), solid(40, 11, c), solid(40, 11, d));
    struct Case {
        bool selected;
        bool over;
        QColor expected;
    };
    // The expected colours follow the argument order of SetPictures: selected, plain, selected
    // under the mouse, plain under the mouse.
    const Case cases[] = {{true, false, a}, {false, false, b}, {true, true, c}, {false, true, d}};
    for (const Case &k : cases) {
        tab.Selected = k.selected;
        tab.Rollover = k.over;
        // The state fields are written directly, so the tab has to be told to compose its picture
        // again.
        tab.NeedsUpdate = true;
        const QImage image = tab.Image().toImage();
        ASSERT_EQ(image.size(), QSize(80, 22));
        // The last pixel is checked, which shows that the picture fills the doubled size up to its
        // corner.
        EXPECT_EQ(image.pixelColor(79, 21), k.expected);
    }
}

TEST(TabRecord, KeepsItsPictureUntilChanged)
{
    TabData plain;
    plain.TabWidth = 20;
    plain.Height = 10;
    const qint64 first = plain.Image().cacheKey();
    const qint64 second = plain.Image().cacheKey();
    // A null pixmap has the key 0, so this shows that a picture is made even without a label or
    // state pictures. The reuse is then checked between later calls.
    EXPECT_NE(first, 0);
    EXPECT_EQ(plain.Image().cacheKey(), second);
    TabData labelled(QStringLiteral("Pages"));
    labelled.TabWidth = 20;
    labelled.Height = 10;
    // A tab with a caption composes a new picture on each call, so two calls give different keys.
    EXPECT_NE(labelled.Image().cacheKey(), labelled.Image().cacheKey());
}

TEST(TabRecord, CaptionColourFollowsEnabled)
{
    TabData tab(QStringLiteral("Web Site"));
    tab.TabWidth = 150;
    tab.Height = 22;
    // All four states get a white face, so anything darker in the picture can only be the caption.
    const QPixmap white = solid(150, 22, Qt::white);
    tab.SetPictures(white, white, white, white);
    EXPECT_EQ(darkest(tab.Image().toImage()), QColor(0, 0, 0));
    tab.setEnabled(false);
    EXPECT_EQ(darkest(tab.Image().toImage()), QColor(0xA0, 0xA0, 0xA0));

    // On a dark desktop the caption takes the palette's text colour.
    DarkPalette::Scoped darkPalette;
    DrawnAppearance::setDarkModeQuery([] { return true; });
    const QColor face(85, 85, 85);
    const QPixmap grey = solid(150, 22, face);
    tab.SetPictures(grey, grey, grey, grey);
    tab.setEnabled(true);
    const QImage image = tab.Image().toImage();
    // 1 is the contrast of a colour with itself. Stroke edges blend into the face, so the best
    // pixel of the picture is taken as the caption's true colour.
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, DarkPalette::contrast(image.pixelColor(x, y), face));
    }
    EXPECT_GE(best, 4.5);
    DrawnAppearance::setDarkModeQuery({});
}

TEST(TabRecord, OptionsFilesAndPictures)
{
    TabData tab;
    // An option that was never set reads as -1, and setting the same name again replaces the
    // value.
    EXPECT_EQ(tab.GetTabOption(QStringLiteral("x")).toLongLong(), -1);
    tab.AddTabOption(QStringLiteral("x"), 1);
    tab.AddTabOption(QStringLiteral("x"), 2);
    EXPECT_EQ(tab.GetTabOption(QStringLiteral("x")).toInt(), 2);
    tab.SetFile(QStringLiteral("/tmp/site/sitemap.xml"));
    EXPECT_EQ(tab.Label(), QStringLiteral("sitemap.xml"));
    EXPECT_THROW(tab.SetFile(QString()), NilObjectException);
    // The rejected empty path leaves the earlier file name in place as the label.
    EXPECT_EQ(tab.Label(), QStringLiteral("sitemap.xml"));
    const QPixmap red = solid(4, 4, Qt::red);
    tab.AddCustomPicture(red);
    TabPicture &picture = *tab.CustomPictures.at(0);
    picture.PictureIndex = 3;
    // Only one picture was given, and it serves for the other states too. Equal cache keys mean
    // that the same pixmap data is shared.
    EXPECT_EQ(picture.GetImageToDraw().cacheKey(), red.cacheKey());
    EXPECT_EQ(picture.ImageDown.cacheKey(), red.cacheKey());
}
} // namespace
