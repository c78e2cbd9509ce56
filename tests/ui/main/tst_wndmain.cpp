/*
 * Drives the application's main window through toolbar clicks, typed addresses, opened files and
 * direct calls, then checks the website list, the four step pages, the stored preferences and the
 * messages shown. The tests share a fixture whose message list also records yes/no questions, so a
 * count of one message proves that a refusal was reported once. The window comes from
 * WNDMain::instance(), which hands out the same object until it is deleted; tests about stored
 * state therefore close it, delete it and ask again. Website rows are counted with the header as
 * row 0, and new sites enter at row 1. Editors and layouts finish their work from the event loop,
 * so events have to be processed before results are read.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QFileInfo>
#include <QScrollBar>
#include <QStackedWidget>

#include "FitCheck.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "core/Preferences.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/main/TBMain.h"
#include "crawl/SiteURLS.h"
#include "ui/main/WNDMain.h"
#include "ui/main/logic/SiteProfile.h"
#include "ui/main/cWebSiteList.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ActionButton.h"
#include "ui/controls/EnhancedComboBox.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/ShadowCanvas.h"
#include "ui/controls/Splitter.h"
#include "ui/controls/Tabs.h"

namespace
{
class MainWindow : public MainWindowFixture
{
protected:
    // The base setup runs first, so the question hook assigned here is the one in force during the
    // test. The hook appends the question to messages and then, through the comma operator,
    // returns answerYes. Because it captures this, it reads answerYes at the moment of the
    // question, and a test can change the answer between two calls.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Questions count among the messages here.
        WNDMain::hooks().askYesNo = [this](const QString &text) { return messages << text, answerYes; };
    }
};

// Keeps the order of the toolbar's items, so comparing the result checks their sequence as well as
// their presence.
QStringList itemNames(const TBMain &bar)
{
    QStringList names;
    for (const QAction *item : bar.items())
        names << item->objectName();
    return names;
}
} // namespace

TEST_F(MainWindow, TheToolbarIsBuiltWithFourItemsAndTheWindowDropsTheSearchItem)
{
    // A toolbar built on its own still has the search item. The window's own toolbar is compared
    // further down and has three items, so it is the window that leaves TBSearch out.
    TBMain bar;
    EXPECT_EQ(itemNames(bar), QStringList({u"ToolItem1"_qs, u"ToolItem2"_qs, u"ToolItem3"_qs, u"TBSearch"_qs}));
    EXPECT_FALSE(bar.ToolItem1()->icon().isNull());
    EXPECT_FALSE(bar.ToolItem2()->icon().isNull());
    EXPECT_TRUE(bar.ToolItem3()->icon().isNull());
    EXPECT_TRUE(bar.TBSearch()->icon().isNull());
    EXPECT_EQ(bar.ToolItem2()->text(), u"Open Sitemap"_qs);

    WNDMain *main = WNDMain::instance();
    EXPECT_EQ(WNDMain::instance(), main);
    EXPECT_EQ(itemNames(*main->TBMain1()), QStringList({u"ToolItem1"_qs, u"ToolItem2"_qs, u"ToolItem3"_qs}));
    // No context menu whose one unlabeled item would hide the toolbar.
    EXPECT_EQ(static_cast<QMainWindow *>(main)->createPopupMenu(), nullptr);
}

TEST_F(MainWindow, EveryTextFitsAtTheUsualAndALargerFont)
{
    // The window is passed as a factory, so the check can ask for it again at each scale.
    // Comparing with an empty list instead of testing a count lets a failure report carry the
    // problems found.
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDMain::instance(); }), QStringList());
}

TEST_F(MainWindow, ToolbarButtonsAddASiteOrAskForAFile)
{
    int opens = 0;
    // The handler counts its calls through the captured reference and returns false. It makes a
    // call visible, so the zero expected at the end shows that the toolbar button did not reach
    // it.
    MenuDispatcher::bindApplication(u"FileOpen"_qs, [&] { return ++opens, false; });
    WNDMain *main = WNDMain::instance();
    // The count includes the header row, so the test compares against this starting value instead
    // of assuming a number of sites.
    const int rows = main->siteRowCount();
    main->TBMain1()->ToolItem1()->trigger();
    EXPECT_EQ(main->siteRowCount(), rows + 1);
    // The new row goes directly below the header, open for typing.
    EXPECT_EQ(main->LSTWebSites()->Cell(1, 0), u"http://"_qs);
    EXPECT_NE(main->LSTWebSites()->ActiveCell(), nullptr);
    // Without a menu bar the command cannot be found by name.
    main->TBMain1()->ToolItem2()->trigger();
    EXPECT_EQ(opens, 0);
}

TEST_F(MainWindow, ANewSiteRowLeftEmptyGoesAway)
{
    WNDMain *main = WNDMain::instance();
    const int rows = main->siteRowCount();
    // The starting row count is taken once, before the loop, so the case that keeps its row has to
    // stay last. The first two cases must return to that count; the third ends one above it, and
    // the checks after the loop look at the row it left.
    const struct {
        const char *name;
        Qt::Key key;
        const char *typed;
        bool stays;
    } cases[] = {
        {"Esc", Qt::Key_Escape, "", false},
        {"Enter without an address", Qt::Key_Return, "", false},
        {"Enter with an address", Qt::Key_Return, "example.com", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        main->AddnewWebsite(QString());
        QLineEdit *field = main->LSTWebSites()->ActiveCell();
        ASSERT_NE(field, nullptr);
        QApplication::setActiveWindow(main);
        field->setFocus();
        field->end(false);
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        QTest::keyClick(field, c.key);
        // The delegate closes the editor from the event loop, and the row is looked at after that.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        // Processing events here does not deliver pending deleteLater() requests. Sending them
        // explicitly removes a closed editor, so the next round cannot pick up the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->siteRowCount(), rows + (c.stays ? 1 : 0));
    }
    EXPECT_EQ(main->LSTWebSites()->Cell(1, 0), u"http://example.com"_qs);
    EXPECT_EQ(main->LSTWebSites()->ListIndex(), 1) << "finishing the edit picks the new site";
    EXPECT_EQ(main->txtURLToCheck()->text(), u"http://example.com"_qs);
}

TEST_F(MainWindow, OpensWhereItWasAndRemembersItsPlaceWhenClosed)
{
    FitCheck::ScopedFont font(7);
    // Narrower than the window allows: raised to its minimum width.
    Preferences::SetIntegerValue(u"Main_Left"_qs, 0);
    Preferences::SetIntegerValue(u"Main_Top"_qs, 20);
    Preferences::SetIntegerValue(u"Main_Width"_qs, 300);
    Preferences::SetIntegerValue(u"Main_Height"_qs, 500);
    // The stored place is read when the window is created, so the preferences have to be written
    // before this first call.
    WNDMain *main = WNDMain::instance();
    EXPECT_EQ(main->width(), main->minimumWidth());
    // The minimum height depends on the font, so the stored 500 is expected only where the minimum
    // allows it.
    EXPECT_EQ(main->height(), std::max(500, main->minimumHeight()));
    // Changes the size so that it differs from what was stored at the start. Otherwise the values
    // read after closing could simply be the old ones.
    main->resize(main->width() + 20, main->height() + 10);
    const QRect left = main->geometry();
    main->close();
    // The fallback values, -1 for a position and 0 for a size, differ from what the window has
    // here, so a key that was never written fails the comparison instead of passing by chance.
    EXPECT_EQ(Preferences::IntegerValue(u"Main_Left"_qs, -1), left.left());
    EXPECT_EQ(Preferences::IntegerValue(u"Main_Top"_qs, -1), left.top());
    EXPECT_EQ(Preferences::IntegerValue(u"Main_Width"_qs, 0), left.width());
    EXPECT_EQ(Preferences::IntegerValue(u"Main_Height"_qs, 0), left.height());
    // Without the delete, the next instance() call would return this same window and the new
    // stored place would not be read.
    delete main;
    // Stored places off every screen come back onto one.
    Preferences::SetIntegerValue(u"Main_Left"_qs, 90000);
    Preferences::SetIntegerValue(u"Main_Top"_qs, -90000);
    main = WNDMain::instance();
    // Only an overlap with the available area is required, since the test is about the window
    // being reachable, not about its exact place.
    const QRect screen = main->screen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(main->geometry())) << main->geometry().x() << "," << main->geometry().y();
}

TEST_F(MainWindow, OpeningASiteFileAddsItsRowOrSaysWhyNot)
{
    WNDMain *main = WNDMain::instance();
    EXPECT_TRUE(main->GetFolderitem(0).isEmpty()) << "the header row holds no site";
    // A file that holds no site address gives no row.
    main->OpenFIle(home.root() + u"/missing Profile"_qs, true);
    // One row is the header alone, so nothing was added.
    EXPECT_EQ(main->siteRowCount(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(u"Unable to Find A Url"_qs));

    QDir(home.root()).mkpath(u"example.com"_qs);
    // Builds a real site database on disk. The CurrentURL option is the address that later appears
    // in the row, and the folder is created beforehand because the database is placed inside it.
    SiteURLS db;
    db.NewDB(u"example.com"_qs, home.root() + u"/example.com"_qs);
    db.AddOption(u"CurrentURL"_qs, u"http://example.com/"_qs);
    const QString file = db.DataBaseFile;
    db.SaveDB();
    main->OpenFIle(file, true);
    EXPECT_EQ(main->siteRowCount(), 2);
    EXPECT_EQ(main->LSTWebSites()->Cell(1, 0), u"http://example.com/"_qs);
    // The row remembers which file it came from, next to the address it shows.
    EXPECT_EQ(main->GetFolderitem(1), file);
    EXPECT_EQ(main->LSTWebSites()->ListIndex(), 1);
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 2) << "an opened profile shows Edit Pages";
    // With one site the last row is 1, so 5 lies past the end. The lookup answers with an empty
    // string there, as it does for the header.
    EXPECT_TRUE(main->GetFolderitem(5).isEmpty());
}

TEST_F(MainWindow, ASitemapFileThatCannotBeImportedSaysWhy)
{
    WNDMain *main = WNDMain::instance();
    // Builds nested XML entities: e0 is ten letters and each later one repeats its predecessor ten
    // times. e1 stands for 100 letters, e2 for 1,000 and e9 for 10,000,000,000, although the file
    // itself stays tiny. The import has to turn it down with a message instead of expanding it.
    QByteArray entities = "<!ENTITY e0 \"aaaaaaaaaa\">";
    for (int i = 1; i <= 9; ++i)
        entities += "<!ENTITY e" + QByteArray::number(i) + " \"" +
            QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    // The second case gives its length of 8 explicitly because the content contains zero bytes;
    // without the length, QByteArray would stop at the first of them. The last field is only a
    // fragment of the expected message, so the rest of the wording may change.
    const struct {
        const char *name;
        QByteArray content;
        const char *says;
    } cases[] = {
        {"bomb.xml",
            "<?xml version=\"1.0\"?><!DOCTYPE urlset [" + entities +
                "]><urlset><url><loc>http://example.com/&e9;</loc></url></urlset>",
            "does not appear to be in the correct format"},
        {"sitemap.xml.txt", QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8), "compressed"},
    };
    for (const auto &c : cases) {
        // Emptied in each round so that exactly one message can be demanded for each file.
        messages.clear();
        const QString file = home.root() + u'/' + QString::fromUtf8(c.name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        // Closing flushes the written bytes to disk before the window opens the same file by name.
        out.close();
        main->OpenFIle(file, true);
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8(c.says))) << qPrintable(messages.first());
        EXPECT_EQ(main->siteRowCount(), 1) << c.name;
    }
}

TEST_F(MainWindow, TheWebsiteListComesBackInTheOrderItWasLeft)
{
    QDir(home.root()).mkpath(u"a.example"_qs);
    SiteURLS db;
    db.NewDB(u"a.example"_qs, home.root() + u"/a.example"_qs);
    db.AddOption(u"CurrentURL"_qs, u"http://a.example/"_qs);
    const QString file = db.DataBaseFile;
    db.SaveDB();
    {
        WNDMain *main = WNDMain::instance();
        // New rows go in at the top, so adding c, then b, then opening a gives the order a, b, c.
        // That is also the order expected after the restart, which would come out reversed if the
        // stored list were replayed through plain insertion from its first entry.
        main->AddnewWebsite(u"c.example"_qs);
        main->AddnewWebsite(u"b.example"_qs);
        main->OpenFIle(file, true);
        // Closing comes before deleting because the window stores its state when it closes. The
        // delete then makes the next instance() call build a new window from what was stored.
        main->close();
        delete main;
    }
    WNDMain *main = WNDMain::instance();
    ASSERT_EQ(main->siteRowCount(), 4);
    EXPECT_EQ(main->LSTWebSites()->Cell(1, 0), u"http://a.example/"_qs);
    EXPECT_EQ(main->LSTWebSites()->Cell(2, 0), u"http://b.example"_qs);
    EXPECT_EQ(main->LSTWebSites()->Cell(3, 0), u"http://c.example"_qs);
    // The site opened from a file is linked to that file again, while the sites that were only
    // typed come back with an address and no file.
    EXPECT_EQ(main->GetFolderitem(1), file);
    EXPECT_TRUE(main->GetFolderitem(2).isEmpty());
}

TEST_F(MainWindow, OpensOnTheFirstStepWithOnlyItsTabEnabled)
{
    WNDMain *main = WNDMain::instance();
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 0);
    Tabs *tabs = main->TabBar();
    ASSERT_EQ(tabs->TabCount(), 4);
    // The tabs show progress and are not free navigation: only the tab of the current step can be
    // used, whichever step that is.
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(tabs->GetTab(tab)->Enabled(), tab == 0) << tab;
    EXPECT_EQ(tabs->ActiveTabIndex(), 0);
    EXPECT_EQ(main->txtURLToCheck()->text(), u"Select a website from the left hand list"_qs);
    // Setting the page directly moves the tab selection too.
    main->GoToPanel(2);
    EXPECT_EQ(tabs->ActiveTabIndex(), 2);
    EXPECT_FALSE(tabs->GetTab(0)->Enabled());
    main->GoToPreviousPanel();
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 1);
    EXPECT_EQ(tabs->ActiveTabIndex(), 1);
    main->GoToPanel(0);
    // Going back from page 0 has to stay at 0 and not pass -1 on to the page stack.
    main->GoToPreviousPanel();
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 0) << "no step before the first";
}

// The page list's columns fill its width exactly, also once enough rows for a
// scroll bar arrive and after the window grows: no horizontal scrolling, and
// the Priority column keeps what the others leave.
TEST_F(MainWindow, PageListColumnsFillTheVisibleWidth)
{
    WNDMain *main = WNDMain::instance();
    main->GoToPanel(2);
    MegaListbox *list = main->LBData();
    // Waits for the layout to settle and then checks it. The wait's own result is ignored on
    // purpose: if it times out, the comparison below still runs and reports the actual widths. One
    // pixel of difference is allowed. The separate check of column 4 is needed because the sum
    // could be right even with the Priority column squeezed to almost nothing.
    const auto expectFilled = [list](const char *when) {
        const auto sum = [list] {
            int widths = 0;
            for (int column = 0; column < list->ColumnCount(); ++column)
                widths += list->WidthActual(column);
            return widths;
        };
        // The columns are laid out again from the event loop after a resize.
        TestSupport::waitFor([&] { return std::abs(sum() - list->viewport()->width()) <= 1; });
        EXPECT_NEAR(sum(), list->viewport()->width(), 1) << when;
        EXPECT_GE(list->WidthActual(4), 30) << when;
    };
    expectFilled("empty");
    for (int row = 0; row < 200; ++row)
        list->AddRow(QString::number(row), QStringLiteral("http://example.com/%1").arg(row),
            {QStringLiteral("2026-01-01"), QStringLiteral("weekly"), QStringLiteral("0.5")});
    // The scroll bar narrows the viewport, so the second measurement means something only once the
    // bar is visible.
    ASSERT_TRUE(TestSupport::waitFor([list] { return list->verticalScrollBar()->isVisible(); }));
    expectFilled("with a vertical scroll bar");
    main->resize(main->width() + 120, main->height());
    expectFilled("after the window grew");
}

TEST_F(MainWindow, DeletingASiteAsksFirstAndLeavesTheFilesAlone)
{
    WNDMain *main = WNDMain::instance();
    main->AddnewWebsite(u"keep.example"_qs);
    main->AddnewWebsite(u"gone.example"_qs);
    // The site added last is on top, so row 1 is gone.example and row 2 is keep.example.
    main->selectSiteRow(1);
    EXPECT_EQ(main->txtURLToCheck()->text(), u"http://gone.example"_qs);
    answerYes = false;
    main->ActionBar1_ButtonAction(u"Delete Web Site"_qs);
    // After a "no" the count is still three: the header and both sites. Only the same command
    // answered with "yes" brings it down to two.
    EXPECT_EQ(main->siteRowCount(), 3);
    answerYes = true;
    main->ActionBar1_ButtonAction(u"Delete Web Site"_qs);
    EXPECT_EQ(main->siteRowCount(), 2);
    EXPECT_EQ(main->LSTWebSites()->Cell(1, 0), u"http://keep.example"_qs);
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 0);
    // The deleted site was the selected one, so its address must not stay behind in the profile,
    // where later commands would use it.
    EXPECT_TRUE(main->profile().CurrentURL().isEmpty());
}

TEST_F(MainWindow, TheScanRefusesAddressesItCannotUse)
{
    WNDMain *main = WNDMain::instance();
    // The three cases are the hint shown while no site is picked, an address with "://" in it more
    // than once, and a host name containing a space.
    const struct {
        QString address;
        const char *message;
    } cases[] = {
        {u"Select a website from the left hand list"_qs, "Unable To Create A New Sitemap"},
        {u"http://a.example/x://y://"_qs, "The URL entered is not valid."},
        {u"http://bad host.example/"_qs, "Unable To Create A New Sitemap"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        messages.clear();
        main->txtURLToCheck()->setText(c.address);
        main->btnScanWebSite_Action();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QString::fromUtf8(c.message))) << messages.first().toStdString();
        // An empty folder shows that the refusal came before the profile was given a place to
        // store a sitemap, and the window also stays on its first page.
        EXPECT_TRUE(main->profile().SiteMapFolder().isEmpty());
        EXPECT_EQ(main->TabPanel1()->currentIndex(), 0);
    }
}

// MobileMe is retired: a member address is taken as typed, with nothing looked up.
TEST_F(MainWindow, AMobileMeAddressIsTakenAsTyped)
{
    WNDMain *main = WNDMain::instance();
    for (const char *typed : {"http://web.me.com/member", "http://web.mac.com/member/Site/"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        main->txtURLToCheck()->setText(QString::fromUtf8(typed));
        EXPECT_TRUE(main->CreateNewSiteMap());
        EXPECT_EQ(main->profile().CurrentURL(), QString::fromUtf8(typed));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
}

// The hidden URL box: Return or Enter starts the scan as the button does;
// other keys are the box's own; a click gives it the focus.
TEST_F(MainWindow, TheHiddenURLBoxStartsTheScanOnReturn)
{
    WNDMain *main = WNDMain::instance();
    // With an address the scan refuses, a started scan ends at once with one message. The message
    // count therefore tells whether a key started the scan, without any network access.
    main->txtURLToCheck()->setText(u"http://bad host.example/"_qs);
    EnhancedComboBox *box = main->txtURLToCheck1();
    const struct {
        Qt::Key key;
        bool starts;
    } keys[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_X, false}, {Qt::Key_Space, false}};
    for (const auto &k : keys) {
        SCOPED_TRACE(int(k.key));
        messages.clear();
        QTest::keyClick(box, k.key);
        EXPECT_EQ(messages.size(), k.starts ? 1 : 0);
        if (k.starts && !messages.isEmpty()) {
            EXPECT_TRUE(messages.first().startsWith(u"Unable To Create A New Sitemap"_qs));
        }
    }
    // This is the combined result of all four keys: X and Space typed their characters, while
    // Return and Enter added nothing to the text.
    EXPECT_EQ(box->currentText(), u"x "_qs) << "other keys reach the box";

    main->activateWindow();
    // Widgets receive keyboard focus only in the active window, so the test waits for activation
    // before it looks at focus.
    ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == main; }));
    box->show();
    // Puts the focus on another widget first, so that the click alone can explain why the box has
    // it afterwards. The click lands on the inner line edit, but an editable combo box acts as the
    // focus proxy of its line edit, so the box itself is asked.
    main->LSTWebSites()->setFocus();
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(box->hasFocus());
}

namespace
{
// Clicks the action bar's button as a user does.
void clickActionButton(WNDMain *main, const QString &identifier)
{
    const auto button = main->ActionBar1()->GetButtonByIdentifier(identifier);
    ASSERT_TRUE(button);
    // The button is found by position because it is addressed through the bar and not as a widget.
    // A button at 30 with a width of 20 is clicked at x = 40, halfway down the bar.
    const QPoint at(int(button->Left() + button->GetWidth() / 2), main->ActionBar1()->height() / 2);
    QTest::mouseClick(main->ActionBar1(), Qt::LeftButton, {}, at);
}

// A site database for `url` in the sites folder.
QString siteFile(const QString &host, const QString &url)
{
    const QString folder = QDir(SiteProfile::sitesFolder()).filePath(host);
    QDir().mkpath(folder);
    SiteURLS db;
    db.NewDB(host, folder);
    db.SQLExecute(u"INSERT INTO linksinfo (link, checked, resultcode, typeid, modified, frequency, priority) "
                  "VALUES (?, 2, 200, 1, '2020-01-01', 'daily', '0.5')"_qs,
        {url});
    db.AddOption(u"CurrentURL"_qs, url);
    const QString file = db.DataBaseFile;
    db.SaveDB();
    return file;
}

// Types into the new row's editor and ends it with `key`, as a user does.
void typeSiteRow(WNDMain *main, const QString &typed, Qt::Key key)
{
    QLineEdit *field = main->LSTWebSites()->ActiveCell();
    ASSERT_NE(field, nullptr);
    QApplication::setActiveWindow(main);
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, key);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}
} // namespace

// A new site row ("+", the toolbar's New Sitemap) leaves the open site
// whole: its pages go with it, and dropping the new row opens it again, so
// page commands and Generate keep working.
TEST_F(MainWindow, ANewSiteRowLeavesTheOpenSiteAndDroppingItReturns)
{
    const struct {
        const char *name;
        std::function<void(WNDMain *)> add;
    } cases[] = {
        {"the + button", [](WNDMain *main) { clickActionButton(main, u"Add Web Site"_qs); }},
        {"New Sitemap on the toolbar", [](WNDMain *main) { main->TBMain1()->ToolItem1()->trigger(); }},
    };
    const QString file = siteFile(u"open.example"_qs, u"http://open.example/"_qs);
    WNDMain *main = WNDMain::instance();
    main->OpenFIle(file, true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for the second round: the first one ends on page 3, after Generate.
        main->GoToPanel(2);
        ASSERT_EQ(main->LBData()->ListCount(), 1);
        // While the new row is being typed, the open site is put away: first page, empty page
        // list, Edit Pages tab disabled and no selection. The checks after Escape then expect each
        // of these to be undone.
        c.add(main);
        EXPECT_EQ(main->TabPanel1()->currentIndex(), 0);
        EXPECT_EQ(main->LBData()->ListCount(), 0) << "no pages of a closed site";
        EXPECT_FALSE(main->TabBar()->GetTab(2)->Enabled());
        EXPECT_EQ(main->LSTWebSites()->ListIndex(), -1) << "no row looks chosen while the address is typed";
        typeSiteRow(main, QString(), Qt::Key_Escape);
        EXPECT_EQ(main->siteRowCount(), 2);
        EXPECT_EQ(main->LSTWebSites()->ListIndex(), 1);
        EXPECT_EQ(main->TabPanel1()->currentIndex(), 2) << "the site shown before is open again";
        EXPECT_EQ(main->LBData()->ListCount(), 1);
        // Generate works on the profile's database, so the connection is checked first. The move
        // to page 3 then shows that the reopened site is usable and not merely displayed.
        ASSERT_TRUE(main->profile().isConnected());
        messages.clear();
        main->btnGenerateSitemap()->click();
        EXPECT_EQ(main->TabPanel1()->currentIndex(), 3) << messages.join(u'|').toStdString();
    }
}

// Typed addresses: a site is picked when its address is typed; what cannot
// be scanned is refused with the reason and can be typed again; a site
// already in the list is picked instead of a second row.
TEST_F(MainWindow, TypedSiteAddressesAreCheckedBeforeTheyBecomeRows)
{
    WNDMain *main = WNDMain::instance();
    main->AddnewWebsite(u"first.example/"_qs);
    ASSERT_EQ(main->siteRowCount(), 2);

    main->AddnewWebsite(QString());
    QLineEdit *field = main->LSTWebSites()->ActiveCell();
    ASSERT_NE(field, nullptr);
    field->clear();
    typeSiteRow(main, u"htp://bad.example/"_qs, Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(u"http:// or https://"_qs)) << messages.first().toStdString();
    ASSERT_NE(main->LSTWebSites()->ActiveCell(), nullptr) << "typed again";
    // The refused text is kept in the reopened editor, so the user can correct it. The test clears
    // it before typing the next address, which would otherwise be appended.
    EXPECT_EQ(main->LSTWebSites()->ActiveCell()->text(), u"htp://bad.example/"_qs);
    main->LSTWebSites()->ActiveCell()->clear();
    typeSiteRow(main, u"http://second.example/"_qs, Qt::Key_Return);
    EXPECT_EQ(main->siteRowCount(), 3);
    EXPECT_EQ(main->LSTWebSites()->ListIndex(), 1);
    EXPECT_EQ(main->txtURLToCheck()->text(), u"http://second.example/"_qs);

    messages.clear();
    main->AddnewWebsite(QString());
    typeSiteRow(main, u"FIRST.example"_qs, Qt::Key_Return);
    EXPECT_EQ(main->siteRowCount(), 3) << "no second row for the same site";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(u"already in the website list"_qs));
    // Asks for the selected row instead of naming a number, because second.example was inserted
    // above and moved this site from row 1 to row 2.
    EXPECT_EQ(main->LSTWebSites()->Cell(main->LSTWebSites()->ListIndex(), 0), u"http://first.example/"_qs);
    EXPECT_EQ(main->txtURLToCheck()->text(), u"http://first.example/"_qs);

    // Dropped: the site picked before is picked again, and Create Sitemap starts from its address.
    main->AddnewWebsite(QString());
    typeSiteRow(main, QString(), Qt::Key_Return);
    EXPECT_EQ(main->siteRowCount(), 3);
    EXPECT_EQ(main->txtURLToCheck()->text(), u"http://first.example/"_qs);
}

// A click on the empty part of the website list keeps the site open.
TEST_F(MainWindow, AClickBelowTheRowsKeepsTheSiteOpen)
{
    const QString file = siteFile(u"open.example"_qs, u"http://open.example/"_qs);
    WNDMain *main = WNDMain::instance();
    main->OpenFIle(file, true);
    ASSERT_EQ(main->TabPanel1()->currentIndex(), 2);
    QWidget *viewport = main->LSTWebSites()->viewport();
    // Five pixels above the bottom edge lies below the single site row, so the click hits no item.
    // The selection and the open database must both survive it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->LSTWebSites()->ListIndex(), 1);
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 2);
    EXPECT_TRUE(main->profile().isConnected());
}

// A host in another script gets its folder under the ASCII form of its name;
// the window keeps the form the user typed.
TEST_F(MainWindow, AHostInAnotherScriptGetsAnAsciiFolder)
{
    WNDMain *main = WNDMain::instance();
    main->AddnewWebsite(QString());
    QLineEdit *field = main->LSTWebSites()->ActiveCell();
    ASSERT_NE(field, nullptr);
    // Typed through the input method: key events carry no such letters.
    field->end(false);
    // Inserted straight into the field behind the prefilled scheme. The helper below is then
    // called with empty text, only to press Return and let the row be accepted.
    field->insert(u"b\u00FCcher.example/"_qs);
    typeSiteRow(main, QString(), Qt::Key_Return);
    ASSERT_EQ(main->txtURLToCheck()->text(), u"http://b\u00FCcher.example/"_qs) << messages.join(u'|').toStdString();
    messages.clear();
    ASSERT_TRUE(main->CreateNewSiteMap()) << messages.join(u'|').toStdString();
    // The folder carries the Punycode form of the host, while the address in the profile and in
    // the list keeps the typed letters. Comparing only one of the two would miss a conversion that
    // leaks into the other.
    EXPECT_EQ(QFileInfo(main->profile().SiteMapFolder()).fileName(), u"xn--bcher-kva.example"_qs);
    EXPECT_EQ(main->profile().CurrentURL(), u"http://b\u00FCcher.example/"_qs);
    EXPECT_EQ(main->LSTWebSites()->Cell(1, 0), u"http://b\u00FCcher.example/"_qs);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// What a first run meets: the scan lists have their headings, an imported
// page without a priority shows none (not "-1"), and the search engines'
// answer about one site is gone when another is chosen.
TEST_F(MainWindow, ListsAndLinesShowOnlyWhatBelongsToTheSite)
{
    WNDMain *main = WNDMain::instance();
    EXPECT_TRUE(main->LBUrlsFound()->HasHeader());
    EXPECT_EQ(main->LBUrlsFound()->HeaderAt(0), u"Web Pages Found"_qs);
    EXPECT_TRUE(main->LSTErrorUrls()->HasHeader());
    EXPECT_EQ(main->LSTErrorUrls()->HeaderAt(2), u"Reason"_qs);

    QFile sitemap(home.root() + u"/sitemap.xml"_qs);
    ASSERT_TRUE(sitemap.open(QIODevice::WriteOnly));
    // The first page has no priority element and the second has 0.7, so one import covers both the
    // blank cell and the filled one in column 4.
    sitemap.write("<?xml version=\"1.0\"?><urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                  "<url><loc>http://imported.example/</loc></url>"
                  "<url><loc>http://imported.example/a.html</loc><priority>0.7</priority></url></urlset>");
    sitemap.close();
    main->OpenFIle(sitemap.fileName(), true);
    ASSERT_EQ(main->LBData()->ListCount(), 2) << messages.join(u'|').toStdString();
    EXPECT_EQ(main->LBData()->Cell(0, 4), QString());
    EXPECT_EQ(main->LBData()->Cell(1, 4), u"0.7"_qs);

    // The status line is filled directly, so no search engine has to be contacted. Choosing
    // another site below must empty it.
    main->txtSubmitStatus()->setText(u"No search engine accepted the sitemap"_qs);
    main->AddnewWebsite(u"other.example/"_qs);
    main->selectSiteRow(1);
    EXPECT_EQ(main->txtURLToCheck()->text(), u"http://other.example/"_qs);
    EXPECT_TRUE(main->txtSubmitStatus()->text().isEmpty());
}

// The scan and page lists alternate the designed row colours.
TEST_F(MainWindow, ListRowsAlternateTheDesignedColours)
{
    WNDMain *main = WNDMain::instance();
    main->GoToPanel(2);
    for (MegaListbox *list : {main->LBUrlsFound(), main->LSTErrorUrls(), main->LBData()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // The two rows are added with empty text, so the pixels read below show the row background
        // and not a letter.
        list->AddRow(QString());
        list->AddRow(QString());
        list->show();
        const QImage picture = list->viewport()->grab().toImage();
        const int x = 4;
        // Samples the middle of the first row, and one row height further down the middle of the
        // second. With a row height of 20 these are y = 10 and y = 30, well away from the row
        // borders.
        const int first = list->RowHeight() / 2;
        EXPECT_EQ(QColor(picture.pixel(x, first)), QColor(0xED, 0xF3, 0xFE));
        EXPECT_EQ(QColor(picture.pixel(x, first + list->RowHeight())), QColor(0xFF, 0xFF, 0xFF));
    }
}

// A first start: no stored place. The window stands on the screen's
// available area, centred, and its minimum fits that area.
TEST_F(MainWindow, AFirstStartOpensCentredOnTheScreen)
{
    WNDMain *main = WNDMain::instance();
    const QRect available = main->screen()->availableGeometry();
    const QRect placed = main->geometry();
    EXPECT_TRUE(available.contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    // geometry() leaves out the window frame, so a window placed at the very top of the available
    // area would have its title bar cut off.
    EXPECT_GT(placed.top(), available.top()) << "room for the title bar";
    // Two pixels of tolerance absorb the rounding when odd and even widths are halved.
    EXPECT_LE(std::abs(placed.center().x() - available.center().x()), 2);
    EXPECT_LE(main->minimumWidth(), available.width());
    EXPECT_LE(main->minimumHeight(), available.height());
}

// The pane splitter at the window's minimum width: the pages keep their
// room, so the bar stays and the window does not grow; the list's shadow
// stays on the list's edge, also when the window is resized.
TEST_F(MainWindow, ThePaneSplitterKeepsThePagesAndTheShadowOnTheList)
{
    WNDMain *main = WNDMain::instance();
    main->resize(main->minimumSize());
    QCoreApplication::processEvents();
    const QSize before = main->size();
    const QSize minimum = main->minimumSize();
    const int listWidth = main->LSTWebSites()->width();
    // QRect::right() is the last pixel inside the rectangle, so the shadow overlaps the list by
    // one column: a list at x = 10 with a width of 200 ends at 209, and the shadow starts at 209.
    // It also has to lie entirely within the content area, or part of it would be cut off.
    const auto shadowOnTheList = [main] {
        const QRect list = main->LSTWebSites()->geometry();
        const QRect shadow = main->CVWebsiteListShadow()->geometry();
        return shadow.left() == list.right() && shadow.top() == list.top() &&
            main->contentArea()->rect().contains(shadow);
    };
    EXPECT_TRUE(shadowOnTheList());
    Splitter *bar = main->Splitter1();
    // Mouse positions are relative to the bar, so a drag starts at its centre and ends 60 pixels
    // to the right of that.
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(60, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(60, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->size(), before) << "the window does not grow";
    EXPECT_EQ(main->minimumSize(), minimum);
    EXPECT_EQ(main->LSTWebSites()->width(), listWidth) << "no room for a wider list";
    EXPECT_TRUE(shadowOnTheList());

    // Wider: the bar moves, the shadow with it, and after a resize too.
    main->resize(main->contentArea()->minimumWidth() + 200, before.height());
    QCoreApplication::processEvents();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(60, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(60, 0));
    QCoreApplication::processEvents();
    EXPECT_GT(main->LSTWebSites()->width(), listWidth);
    EXPECT_TRUE(shadowOnTheList());
    main->resize(main->width() + 50, main->height() + 30);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shadowOnTheList());
}
