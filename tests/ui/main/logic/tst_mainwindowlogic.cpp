/*
 * Tests the main window's decisions apart from the window itself: which tabs and menu items are
 * enabled, how site folders are named, how the website list is stored and where a window is
 * placed. Most tests run a table of cases through one function, with SCOPED_TRACE naming the case
 * that failed. The folder and list tests work on real files in temporary directories, because
 * links and missing files change the result. The tab test differs in that its steps build on each
 * other.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include <QDomDocument>

#include "core/TransportManager.h"
#include "core/TransportableDictionary.h"
#include "core/TransportableString.h"
#include "ui/main/logic/ResultsMenu.h"
#include "ui/main/logic/SiteFolders.h"
#include "ui/main/logic/WebsiteListStore.h"
#include "ui/main/logic/WindowPlacement.h"
#include "ui/main/logic/WorkflowTabs.h"

namespace
{
// Gives the page and one digit per tab, so "2:0011" means that page 2 is shown and tabs 2 and 3
// can be clicked.
QString tabsText(const WorkflowTabs &tabs)
{
    QString text = QString::number(tabs.page()) + QLatin1Char(':');
    for (int tab = 0; tab < WorkflowTabs::kPages; ++tab)
        text += tabs.enabled(tab) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
} // namespace

TEST(WorkflowTabs, MovesThroughTheStepsAsTheWindowDoes)
{
    // Each step from the state the one before left; "page:enabled tabs".
    const struct {
        const char *step;
        std::function<void(WorkflowTabs &)> act;
        const char *expected;
    } steps[] = {
        {"the window opens", [](WorkflowTabs &t) { t.reset(); }, "0:1000"},
        {"a disabled tab is clicked", [](WorkflowTabs &t) { EXPECT_FALSE(t.clickTab(2)); }, "0:1000"},
        {"the scan's database exists", [](WorkflowTabs &t) { t.goToNextPanel(); }, "1:0100"},
        {"the scan ended", [](WorkflowTabs &t) { t.goToNextPanel(); }, "2:0010"},
        {"the sitemap was written", [](WorkflowTabs &t) { t.goToNextPanel(); }, "3:0011"},
        {"the last step goes nowhere", [](WorkflowTabs &t) { t.goToNextPanel(); }, "3:0011"},
        {"back to Edit Pages by its tab", [](WorkflowTabs &t) { EXPECT_TRUE(t.clickTab(2)); }, "2:0011"},
        {"and forward again", [](WorkflowTabs &t) { EXPECT_TRUE(t.clickTab(3)); }, "3:0011"},
        {"Rescan", [](WorkflowTabs &t) { t.goToPanel(0); }, "0:1010"},
        {"a profile opened after a reset", [](WorkflowTabs &t) { t.reset(), t.goToPanel(2); }, "2:0010"},
        {"a page outside the bar", [](WorkflowTabs &t) { t.goToPanel(7); }, "2:0010"},
    };
    // One object goes through all the steps, so their order matters. Rescan starts from 3:0011 and
    // should give 0:1010: tab 0 opens, tab 2 stays enabled and tab 3 is disabled.
    WorkflowTabs tabs;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.act(tabs);
        EXPECT_EQ(tabsText(tabs), QString::fromLatin1(s.expected));
    }
}

TEST(ResultsMenu, ItemsFollowThePageAndTheSelection)
{
    // Pages 0, 1 and 3 have three rows selected to show that the selection does not count there.
    // On page 2, edit and remove need a selection; the verification file is available on every
    // page.
    const struct {
        int page;
        int selected;
        QList<bool> expected; // add, edit, generate, remove, rescan, filters, verification file
    } cases[] = {
        {0, 3, {false, false, false, false, false, false, true}},
        {1, 3, {false, false, false, false, false, false, true}},
        {2, 0, {true, false, true, false, true, true, true}},
        {2, 2, {true, true, true, true, true, true, true}},
        {3, 3, {false, false, false, false, false, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        int asked = 0;
        // The comma expression counts the call and then returns the selection, so `asked` shows
        // how often the list was queried.
        const auto states = ResultsMenu::states(c.page, [&] { return ++asked, c.selected; });
        QList<bool> enabled;
        for (const auto &state : states)
            enabled << state.second;
        // Comparing whole lists also fixes the number of items and their order.
        EXPECT_EQ(enabled, c.expected);
        EXPECT_EQ(asked, c.page == 2 ? 1 : 0) << "the list is asked only on Edit Pages";
        EXPECT_EQ(states.first().first, u"ResultsAddNewLink"_qs);
        EXPECT_EQ(states.last().first, u"FilePublishVerificationFile"_qs);
    }
}

TEST(SiteFolders, NamesFromHostsAreCheckedBeforeTheyTouchTheDisk)
{
    // The limit lies between 100 and 101 characters. A port's colon is accepted; separators,
    // blanks, non-ASCII letters and the names "." and ".." are not.
    const struct {
        QString name;
        bool accepted;
    } cases[] = {
        {u"example.com"_qs, true},
        {u"127.0.0.1:8080"_qs, true},
        {u"my-site_2.example.org"_qs, true},
        {QString(100, u'a'), true},
        {QString(101, u'a'), false},
        {QString(), false},
        {u"."_qs, false},
        {u".."_qs, false},
        {u"../etc"_qs, false},
        {u"a/b"_qs, false},
        {u"a b"_qs, false},
        {u"b\u00FCcher.de"_qs, false},
        {u"a\\b"_qs, false},
    };
    QTemporaryDir sites;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // An empty reason means that the name is accepted. createSiteFolder must come to the same
        // verdict by itself, as a caller might skip the first check.
        EXPECT_EQ(SiteFolders::whyNotAName(c.name).isEmpty(), c.accepted);
        const SiteFolders::Made made = SiteFolders::createSiteFolder(sites.path(), c.name);
        EXPECT_EQ(!made.folder.isEmpty(), c.accepted) << made.error.toStdString();
        if (!c.accepted) {
            EXPECT_TRUE(made.refused);
        }
    }
}

TEST(SiteFolders, ATakenNameGetsTheFirstFreeNumberAndLinksAreNotFollowed)
{
    QTemporaryDir sites;
    QTemporaryDir elsewhere;
    const QDir dir(sites.path());
    ASSERT_TRUE(dir.mkdir(u"example.com"_qs));
    // A file and a link pointing out of the sites folder take names too.
    QFile file(dir.filePath(u"example.com 1"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The link is called "example.com 2" and points to the other directory. With the plain name, 1
    // and 2 all taken, 3 is the first free number.
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(u"example.com 2"_qs)));

    const SiteFolders::Made made = SiteFolders::createSiteFolder(sites.path(), u"example.com"_qs);
    EXPECT_EQ(made.folder, dir.filePath(u"example.com 3"_qs));
    // Still empty, so nothing was created through the link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_TRUE(SiteFolders::liesInside(made.folder, sites.path()));
    // The link's path starts with the sites folder, but its target lies elsewhere, and the target
    // decides.
    EXPECT_FALSE(SiteFolders::liesInside(dir.filePath(u"example.com 2"_qs), sites.path()));
}

TEST(WebsiteListStore, RowsComeBackInTheOrderTheyWereLeft)
{
    // This test reads the item straight back without going through text, so the paths need not
    // exist on the disk.
    const QList<WebsiteListStore::Row> rows = {
        {u"http://a.example"_qs, u"/sites/a/a Profile"_qs, true},
        {u"http://b.example"_qs, QString(), false},
        {u"http://c.example"_qs, u"/sites/c/c Profile"_qs, true},
    };
    const TransportableItemPtr stored = WebsiteListStore::write(rows);
    // Starts as true, so the check below fails unless read() clears it.
    bool wrongKind = true;
    EXPECT_EQ(WebsiteListStore::read(stored, &wrongKind), rows);
    EXPECT_FALSE(wrongKind);
    // A row without a file is stored as one blank.
    const auto dictionary = std::dynamic_pointer_cast<TransportableDictionary>(stored);
    ASSERT_TRUE(dictionary);
    // The dictionary's key is the row's text, which is why repeated texts need the separate test
    // below.
    const auto blank = std::dynamic_pointer_cast<TransportableString>(dictionary->Value(u"http://b.example"_qs));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->Value, u" "_qs);
}

// Through the settings file's text: every row comes back, also two with the
// same text or differing only in case, each with its own file.
TEST(WebsiteListStore, EveryRowSurvivesTheSettingsFile)
{
    using Rows = QList<WebsiteListStore::Row>;
    // Saves to text, parses it and decodes it again, so anything the written form cannot hold
    // shows up as a lost or changed row.
    const auto throughText = [](const TransportableItemPtr &stored) {
        QDomDocument document;
        EXPECT_TRUE(document.setContent(TransportManager::Save(stored)));
        return TransportManager::DecodeTransportableItem(document.documentElement());
    };
    QTemporaryDir sites;
    ASSERT_TRUE(sites.isValid());
    // A stored file reads back only while it exists.
    const auto file = [&sites](const char *name) {
        const QString path = sites.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    };
    // The files are created while this table is built, before the first read. Each row's flag is
    // true exactly when it has a file.
    const struct {
        const char *name;
        Rows rows;
    } cases[] = {
        {"distinct rows", {{u"http://a.example"_qs, file("a"), true}, {u"http://b.example"_qs, {}, false}}},
        {"the same text twice, files differ",
            {{u"http://a.example"_qs, file("a"), true}, {u"http://b.example"_qs, {}, false},
                {u"http://a.example"_qs, file("a 2"), true}}},
        {"the same text twice, one without a file",
            {{u"http://a.example"_qs, {}, false}, {u"http://a.example"_qs, file("a"), true}}},
        {"texts differing only in case",
            {{u"http://A.example"_qs, file("A"), true}, {u"http://a.example"_qs, file("a"), true}}},
        {"two new rows, both still empty", {{u"http://"_qs, {}, false}, {u"http://"_qs, {}, false}}},
        {"no rows", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool wrongKind = true;
        EXPECT_EQ(WebsiteListStore::read(throughText(WebsiteListStore::write(c.rows)), &wrongKind), c.rows);
        EXPECT_FALSE(wrongKind);
    }

    // A list stored before repeated texts were kept reads as it always did.
    QDomDocument earlier;
    // The text names b first, yet a is expected first: the order of the items in such a list is
    // not the order of the rows.
    ASSERT_TRUE(earlier.setContent(u"<dictionary><item><key>http://b.example</key><string> </string></item>"
                                   "<item><key>http://a.example</key><string> </string></item></dictionary>"_qs));
    const Rows rows = WebsiteListStore::read(TransportManager::DecodeTransportableItem(earlier.documentElement()));
    EXPECT_EQ(rows, (Rows {{u"http://a.example"_qs, {}, false}, {u"http://b.example"_qs, {}, false}}));
}

TEST(WebsiteListStore, AMissingOrWrongValueGivesNoRows)
{
    bool wrongKind = true;
    // Nothing stored is not an error, so the flag must be cleared here; a value of another type
    // below must set it again.
    EXPECT_TRUE(WebsiteListStore::read(nullptr, &wrongKind).isEmpty());
    EXPECT_FALSE(wrongKind);
    EXPECT_TRUE(WebsiteListStore::read(std::make_shared<TransportableString>(u"x"_qs), &wrongKind).isEmpty());
    EXPECT_TRUE(wrongKind);
    // A row whose file was gone stays a row.
    const auto rows = WebsiteListStore::read(WebsiteListStore::write({{u"http://gone.example"_qs, QString(), true}}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().text, u"http://gone.example"_qs);
}

TEST(WindowPlacement, ARestoredFrameLandsOnAScreen)
{
    // The second screen begins at x = 1920, where the first one ends. A frame off both is pulled
    // back to the first screen's right edge: 1920 - 900 = 1020. One at y = -400 moves down to 0
    // and keeps its x.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QSize minimum(815, 439);
    const struct {
        const char *name;
        QRect stored;
        QRect expected;
    } cases[] = {
        {"on the first screen", {100, 100, 900, 500}, {100, 100, 900, 500}},
        {"on the second screen", {2000, 50, 900, 500}, {2000, 50, 900, 500}},
        {"off every screen", {5000, 100, 900, 500}, {1020, 100, 900, 500}},
        {"above the top", {100, -400, 900, 500}, {100, 0, 900, 500}},
        {"larger than the screen", {0, 0, 4000, 3000}, {0, 0, 1920, 1080}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowPlacement::clampToScreens(c.stored, screens, minimum), c.expected);
    }
    // The minimum of 815 x 439 is wider than this 640 x 480 screen and still wins. Only the size
    // is compared, so the position is left open.
    EXPECT_EQ(WindowPlacement::clampToScreens(QRect(0, 0, 500, 300), {QRect(0, 0, 640, 480)}, minimum).size(), minimum)
        << "never below the minimum";
}

// A first start opens centred on the screen at the designed size when it
// fits, else as large as the screen takes; the minimum never exceeds it.
TEST(WindowPlacementTest, AFirstPlaceIsCentredAndFitsTheScreen)
{
    // The frame's total extra size: 1 pixel left, right and below, and 29 above for the title bar.
    // The adjustment below rebuilds the outer rectangle from these.
    const QSize frame(2, 30);
    const struct {
        const char *name;
        QRect available;
        QSize designed;
        QSize minimum;
    } cases[] = {
        {"a large screen", QRect(0, 0, 1920, 1050), QSize(1200, 700), QSize(1140, 650)},
        // 1600 x 1000 at 1.5: a 1066 x 666 area, less a panel.
        {"a small scaled screen", QRect(0, 24, 1066, 642), QSize(1204, 698), QSize(1141, 646)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = WindowPlacement::firstPlace(c.designed, c.available, frame);
        const QRect outer = placed.adjusted(
            -frame.width() / 2, -(frame.height() - frame.width() / 2), frame.width() / 2, frame.width() / 2);
        EXPECT_TRUE(c.available.contains(outer)) << "title bar and frame on the screen";
        // The large screen leaves 1918 x 1020, so 1200 x 700 stays as designed. The small one
        // leaves 1064 x 612, which cuts 1204 x 698 in both directions.
        EXPECT_EQ(placed.size(), c.designed.boundedTo(c.available.size() - frame));
        // Integer halves can put the two centres one pixel apart.
        EXPECT_LE(std::abs(outer.center().x() - c.available.center().x()), 1);
        // On the small screen the wanted minimum of 1141 x 646 would not fit; it has to shrink to
        // 1064 x 612 or less, or the window could not be made small enough for the screen.
        const QSize minimum = WindowPlacement::minimumOnScreen(c.minimum, c.available, frame);
        EXPECT_LE(minimum.width() + frame.width(), c.available.width());
        EXPECT_LE(minimum.height() + frame.height(), c.available.height());
    }
}
