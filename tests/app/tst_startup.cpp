/*
 * Runs the start-up sequence inside the test process and checks what it leaves behind: the main
 * window, the menu bar, the recent sites and the settings. A test either calls Startup::Run for
 * the whole sequence or builds an App and calls Event_Open for that step alone. Replaced functions
 * in AppHooks::hooks() and the fixture's lists, such as messages, dialogs and questions, show what
 * the program tried to do. Preferences are shared static state, so tests that prepare them save
 * first and then call ResetForTesting, which makes start-up read the file. Menu commands are sent
 * through MenuDispatcher by item name.
 */
#include <QApplication>
#include <QAbstractButton>
#include <QFile>
#include <QMenuBar>
#include <QSet>
#include <QRegularExpression>
#include <QLineEdit>
#include <QLabel>
#include <QTest>

#include "AppFixture.h"
#include "app/AboutWindow.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/RecentItem.h"
#include "app/RecentItems.h"
#include "core/Preferences.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/gui/MenuItem.h"
#include "publish/ui/WNDVerificationFileName.h"
#include "ui/dialogs/WNDPreferences.h"
#include "ui/main/WNDMain.h"
#include "ui/controls/bevelButtonReplacement.h"
#include "ui/controls/TabData.h"
#include "ui/controls/Tabs.h"
#include "ui/main/TBMain.h"
#include "ui/main/cWebSiteList.h"

namespace
{
// Takes the direct children only, in menu order, so comparing the result with a list checks the
// order as well as the presence of the items. Items of submenus need a call of their own.
QStringList names(const MenuItem *menu)
{
    QStringList result;
    for (const MenuItem *item : menu->children())
        result << item->name();
    return result;
}

// Leaves an empty file at path and cuts an existing one to nothing. A failed assertion here
// returns from this helper only; the calling test carries on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

using StartUp = AppFixture;
} // namespace

TEST_F(StartUp, RunsInItsFixedOrderAndOpensTheMainWindowWithTheLoadedSettings)
{
    // The saved size may lie below the window's minimum, so the check further down takes the
    // larger value in each direction. With a minimum width of 700, for example, the saved 640 has
    // to give 700.
    Preferences::SetIntegerValue(QStringLiteral("Main_Width"), 640);
    Preferences::SetIntegerValue(QStringLiteral("Main_Height"), 480);
    Preferences::Save();
    // Forgets the values in memory. Without this the window could get its size from them even if
    // start-up never loaded the file.
    Preferences::ResetForTesting();

    ASSERT_TRUE(Startup::Run({}));
    // The whole list is compared, so a step that is missing, added or moved fails the test.
    EXPECT_EQ(Startup::steps(),
        QStringList({u"_EarlyStartup"_qs, u"_InitFileTypes"_qs, u"_NewAppInstance"_qs,
            u"_ApplicationAddMenuHandlers"_qs, u"App.Event_Open"_qs, u"_LateStartup"_qs, u"_MakeDefaultView"_qs}));
    WNDMain *main = WNDMain::existing();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    // Smaller than the window can be: it opens at its least size, not its designed one.
    EXPECT_EQ(main->size(), QSize(std::max(640, main->minimumWidth()), std::max(480, main->minimumHeight())))
        << "the main window opened after the settings were loaded";
    EXPECT_EQ(App::instance()->ShortVersion, QStringLiteral("3.9.9"));

    MenuBar1 *bar = MenuBar1::instance();
    EXPECT_EQ(bar, MenuBar1::instance());
    EXPECT_EQ(MenuDispatcher::menuBar(), bar);
    QList<QAction *> shown = main->menuBar()->actions();
    QList<QAction *> menus;
    // Placeholders are children of the bar too, but the window does not show them, so they are
    // left out before the two lists are compared.
    for (MenuItem *menu : bar->children()) {
        if (!menu->isPlaceholder())
            menus << menu;
    }
    EXPECT_EQ(menus.size(), 5) << "File, Edit, Results, Window, Help; the untitled menu is not shown";
    // Both lists hold pointers, so this passes only if the window shows the very same action
    // objects in the same order. Copies with equal texts would fail.
    EXPECT_EQ(shown, menus) << "the main window shows the application's own bar";
    for (const QAction *menu : shown)
        EXPECT_TRUE(menu->text().contains(u'&')) << "a mnemonic for " << menu->text().toStdString();
}

TEST_F(StartUp, TheMenuBarHoldsItsMenusAndFixedItemsInOrder)
{
    ASSERT_TRUE(Startup::Run({}));
    MenuBar1 *bar = MenuBar1::instance();
    EXPECT_EQ(names(bar),
        QStringList({u"FileMenu"_qs, u"EditMenu"_qs, u"ResultsMenu"_qs, u"WindowMenu"_qs, u"HelpMenu"_qs,
            u"UntitledMenu9"_qs}));
    EXPECT_EQ(bar->child(u"UntitledMenu9"_qs)->count(), 0);
    // Only the first six entries are fixed by this check; whatever follows them in the Window menu
    // is left open.
    EXPECT_EQ(names(bar->child(u"WindowMenu"_qs)).mid(0, 6),
        QStringList({u"WindowMinimize"_qs, u"WindowZoom"_qs, u"UntitledMenu1"_qs, u"WindowGatherWindows"_qs,
            u"WindowBringAllToFront"_qs, u"UntitledMenu0"_qs}));
    // FileOpenRecent lies inside another menu, so it is looked up with findItem from the bar,
    // while the top-level menus are taken with child.
    EXPECT_EQ(names(bar->findItem(u"FileOpenRecent"_qs)),
        QStringList({u"UntitledMenu7"_qs, u"OpenRecentClearMenu"_qs, u"UntitledMenu18"_qs}));
    EXPECT_TRUE(bar->child(u"ResultsMenu"_qs)->children().constLast()->isSeparator());
    EXPECT_EQ(bar->findItem(u"FileOpenURLList"_qs)->shortcut(), QKeySequence(u"Ctrl+Shift+O"_qs));

    // Every name is a unique key.
    QStringList all;
    // The lambda calls itself for each submenu, which is why it is held in a named std::function
    // and captured by reference.
    std::function<void(const MenuItem *)> collect = [&](const MenuItem *menu) {
        for (const MenuItem *item : menu->children()) {
            // Names are compared in lower case, so two items that differ only in case, such as
            // FileOpen and Fileopen, count as a clash.
            all << item->name().toLower();
            collect(item);
        }
    };
    collect(bar);
    // The count has to be taken first, because removeDuplicates shortens the list in place.
    const qsizetype count = all.size();
    all.removeDuplicates();
    EXPECT_EQ(all.size(), count);
}

TEST_F(StartUp, TheRefreshFollowsTheItemsOwnRules)
{
    ASSERT_TRUE(Startup::Run({}));
    // The front window is set before the pass because the states checked below are those that hold
    // with the main window in front. The override makes this independent of which window the
    // platform has activated.
    MenuDispatcher::setFrontWindowOverride(WNDMain::existing());
    MenuDispatcher::enablePass();
    MenuBar1 *bar = MenuBar1::instance();
    EXPECT_FALSE(bar->findItem(u"EditShowCharacterPallete"_qs)->isVisible());
    EXPECT_FALSE(bar->findItem(u"OpenRecentClearMenu"_qs)->isEnabled()) << "no recent sites yet";
    // The submenu stays enabled although its clear command is disabled, so an empty list of recent
    // sites does not lock the submenu itself.
    EXPECT_TRUE(bar->findItem(u"FileOpenRecent"_qs)->isEnabled());
    EXPECT_FALSE(bar->findItem(u"EditRedo"_qs)->isEnabled());
    EXPECT_FALSE(bar->findItem(u"FindFind"_qs)->isEnabled());
    EXPECT_FALSE(bar->findItem(u"ResultsGenerateSitemap"_qs)->isEnabled()) << "no Edit Pages panel";
    EXPECT_TRUE(bar->findItem(u"FilePublishVerificationFile"_qs)->isEnabled());
    EXPECT_TRUE(bar->findItem(u"WindowMinimize"_qs)->isEnabled());
}

TEST_F(StartUp, ApplicationCommandsReachTheirHandlersByName)
{
    ASSERT_TRUE(Startup::Run({}));
    WNDMain *main = WNDMain::existing();
    MenuDispatcher::setFrontWindowOverride(main);
    int preferences = 0;
    int download = 0;
    // Counters stand in for the two windows, so the test can tell that each command reached its
    // handler exactly once.
    AppHooks::hooks().showPreferences = [&] { ++preferences; };
    AppHooks::hooks().showDownloadSitemap = [&] { ++download; };

    EXPECT_TRUE(MenuDispatcher::invoke(u"FileOpen"_qs)) << "bound as \"Fileopen\"";
    EXPECT_TRUE(MenuDispatcher::invoke(u"FileOpenURLList"_qs));
    // The size is asserted first because the two at() calls below need both entries to exist.
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_TRUE(dialogs.at(0).startsWith(u"Select a sitemap project file|"_qs));
    EXPECT_TRUE(dialogs.at(1).startsWith(u"Select a URL list or sitemap file|"_qs)) << "each says what it opens";

    MenuDispatcher::invoke(u"EditPreferences"_qs);
    MenuDispatcher::invoke(u"FileDownloadRemoteSitemapFile"_qs);
    EXPECT_EQ(preferences, 1);
    EXPECT_EQ(download, 1);

    // The new row is measured against the count before the command, so the test does not depend on
    // how many rows start-up creates. Row 0 is the header, and the new site goes into row 1.
    const int rows = main->siteRowCount();
    MenuDispatcher::invoke(u"FileNew"_qs);
    EXPECT_EQ(main->siteRowCount(), rows + 1);
    EXPECT_EQ(main->LSTWebSites()->Cell(1, 0), u"http://"_qs) << "directly below the header";

    // Makes the fixture answer No. Both help commands must still ask, which gives two questions,
    // but neither may open an address.
    answerYes = false;
    MenuDispatcher::invoke(u"HelpKnowledgebase"_qs);
    MenuDispatcher::invoke(u"HelpOnline"_qs);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(opened.isEmpty()) << "No opens nothing";

    MenuDispatcher::invoke(u"AppleAbout"_qs);
    ASSERT_NE(AboutWindow::existing(), nullptr);
    EXPECT_TRUE(AboutWindow::existing()->isVisible());
    EXPECT_TRUE(App::instance()->_WindowGatherWindows_Action());
}

// Commands whose windows are not part of this version say so in a box,
// from the menu and from the shortcut alike.
TEST_F(StartUp, CommandsWhoseWindowsAreNotThereSaySo)
{
    ASSERT_TRUE(Startup::Run({}));
    WNDMain *main = WNDMain::existing();
    MenuDispatcher::setFrontWindowOverride(main);
    const struct {
        const char *item;
        const char *says;
    } cases[] = {
        {"HelpCheckForUpdate", "Checking for updates is not part of this version"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // Emptied for each case, so that the count of one below belongs to this command alone.
        messages.clear();
        MenuDispatcher::invoke(QString::fromUtf8(c.item));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QString::fromUtf8(c.says))) << messages.first().toStdString();
    }
    // The verification-file window is there: the menu item opens it, once.
    messages.clear();
    MenuDispatcher::invoke(u"FilePublishVerificationFile"_qs);
    // A QPointer turns null when its window is destroyed. If the second command replaced the
    // window instead of reusing it, the comparison below would fail.
    QPointer<WNDVerificationFileName> verification = WNDVerificationFileName::existing();
    ASSERT_TRUE(verification);
    EXPECT_TRUE(verification->isVisible());
    MenuDispatcher::invoke(u"FilePublishVerificationFile"_qs);
    EXPECT_EQ(WNDVerificationFileName::existing(), verification.data());
    EXPECT_TRUE(messages.isEmpty());
    verification->close();
    // The settings window is there: Edit > Preferences and its shortcut open it.
    main->activateWindow();
    // The shortcut only works in the active window, and activation may arrive later through the
    // event loop, so the key press has to wait for it.
    ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == main; }));
    QTest::keyClick(main, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty());
    QPointer<WNDPreferences> preferences = WNDPreferences::existing();
    ASSERT_TRUE(preferences);
    EXPECT_TRUE(preferences->isVisible());
    MenuDispatcher::invoke(u"EditPreferences"_qs);
    EXPECT_EQ(WNDPreferences::existing(), preferences.data());
    preferences->close();
}

// The same command depends on the front window: with the main window in front invoke returns false
// and nothing closes, while the About window is closed and destroyed.
TEST_F(StartUp, FileCloseClosesTheAboutWindowButNotTheMainWindow)
{
    ASSERT_TRUE(Startup::Run({}));
    WNDMain *main = WNDMain::existing();
    MenuDispatcher::setFrontWindowOverride(main);
    EXPECT_FALSE(MenuDispatcher::invoke(u"FileClose"_qs));
    EXPECT_TRUE(main->isVisible());

    AboutWindow *about = AboutWindow::instance();
    about->Show(false);
    MenuDispatcher::setFrontWindowOverride(about);
    MenuDispatcher::invoke(u"FileClose"_qs);
    // A deletion asked for with deleteLater waits for the event loop, which this test does not
    // run. Sending the pending delete events here lets the check below see the window gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AboutWindow::existing(), nullptr);
    EXPECT_TRUE(main->isVisible());
}

// The website list and Open Recent are on disk as soon as they change, so a
// crash (no quit, nothing saved at the end) loses neither.
TEST_F(StartUp, TheWebsiteListAndOpenRecentAreWrittenWhenTheyChange)
{
    // Reads the file afresh on each call, so the checks see what is on disk and not what is in
    // memory. A file that can't be opened gives an empty array, which makes the contains checks
    // fail.
    const auto onDisk = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString site = makeSite(home.root(), u"example"_qs, u"http://example.com/"_qs);
    ASSERT_TRUE(Startup::Run({}));
    WNDMain *main = WNDMain::existing();
    App::instance()->OpenDocument(site);
    EXPECT_TRUE(onDisk(Preferences::GetPreferencesFile()).contains("http://example.com/"));
    EXPECT_EQ(RecentItems::decode(onDisk(RecentItems::FilePath())).files, QStringList({site}));

    main->AddnewWebsite(QString());
    QLineEdit *field = main->LSTWebSites()->ActiveCell();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, u"typed.example/"_qs);
    QTest::keyClick(field, Qt::Key_Return);
    // The address is polled for because it may appear only after events have been handled. The
    // disk is checked after it, once the edit is known to be complete.
    ASSERT_TRUE(TestSupport::waitFor([&] { return main->txtURLToCheck()->text() == u"http://typed.example/"_qs; }));
    EXPECT_TRUE(onDisk(Preferences::GetPreferencesFile()).contains("http://typed.example/"));

    MenuDispatcher::invoke(u"OpenRecentClearMenu"_qs);
    EXPECT_TRUE(RecentItems::decode(onDisk(RecentItems::FilePath())).files.isEmpty());
}

TEST_F(StartUp, DocumentsGoToTheMainWindowAndTheRecentSites)
{
    const QString site = makeSite(home.root(), u"example"_qs, u"http://example.com/"_qs);
    ASSERT_TRUE(Startup::Run({site}));
    WNDMain *main = WNDMain::existing();
    const int rows = main->siteRowCount();
    ASSERT_EQ(main->GetFolderitem(1), site) << "a file no row holds is opened with a new row";
    EXPECT_EQ(RecentItems::Files(), QStringList({site}));

    // Moves the selection away from the site first. Otherwise row 1 might still be selected from
    // start-up, and the check below would prove nothing.
    main->selectSiteRow(0);
    App::instance()->OpenDocument(site);
    EXPECT_EQ(main->siteRowCount(), rows) << "a file a row holds selects that row";
    EXPECT_EQ(main->LSTWebSites()->ListIndex(), 1);
    // Opening the same file twice keeps a single entry in the recent sites.
    EXPECT_EQ(RecentItems::Files(), QStringList({site}));
}

TEST_F(StartUp, AFailingStepAddsItsNumberToTheTraceAndSkipsTheRest)
{
    // Asks for the list before the file is written, so it starts out empty in memory. The entry
    // written next can show up in it only if a later step loads the file, which is how the end of
    // the test tells whether step 19 ran.
    RecentItems::Items();
    QFile recent(RecentItems::FilePath());
    ASSERT_TRUE(recent.open(QIODevice::WriteOnly));
    recent.write(RecentItems::encode({u"/sites/a Profile"_qs}));
    recent.close();
    AppHooks::hooks().loadHttpSettings = [] { throw IOException(u"no settings"_qs, 5); };
    // Event_Open is called directly so that the exception reaches the test after the event has
    // added its own lines to the trace.
    App app;
    try {
        app.Event_Open();
        FAIL() << "the exception leaves the event";
    } catch (const IOException &e) {
        // The failing hook belongs to step 18, so the trace has to end with that number. endsWith
        // leaves open what earlier frames put before it.
        EXPECT_TRUE(RuntimeExceptionPlus::stackTrace(e).endsWith(u"\r\nApp.Open\nLine: 18\n"_qs))
            << RuntimeExceptionPlus::stackTrace(e).toStdString();
    }
    EXPECT_TRUE(RecentItems::Items().isEmpty()) << "step 19 did not run";
}

TEST_F(StartUp, AnUnreadableSettingsFileDoesNotStopStartUp)
{
    Preferences::Save();
    const QString settings = Preferences::GetPreferencesFile();
    Preferences::ResetForTesting();
    {
        // The text stops inside a key element, so it can't be parsed as complete XML. The inner
        // block closes the file, which puts the text on disk before start-up reads it.
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<TransportableItem><dictionary><item><key>cut");
    }
    QFile recent(RecentItems::FilePath());
    ASSERT_TRUE(recent.open(QIODevice::WriteOnly));
    recent.write(RecentItems::encode({u"/sites/a Profile"_qs}));
    recent.close();

    // Empties the log so that the entry looked for at the end comes from this run.
    RuntimeExceptionPlus::ClearDebugLog();
    ASSERT_TRUE(Startup::Run({}));
    // The recent sites and the site folder are set in the course of start-up, so finding both
    // shows that the failed load was reported and the work then went on.
    EXPECT_EQ(RecentItems::Files(), QStringList({u"/sites/a Profile"_qs}));
    EXPECT_FALSE(App::instance()->SIteFolder.isEmpty());
    // A plain sentence for the user; the parser's detail goes to the debug log.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(u"Your settings could not be read\n\nThe settings file \""_qs + settings))
        << messages.at(0).toStdString();
    EXPECT_TRUE(messages.at(0).endsWith(u"goes on with its default settings."_qs)) << messages.at(0).toStdString();
    EXPECT_FALSE(messages.at(0).contains(u"(")) << messages.at(0).toStdString();
    EXPECT_TRUE(RuntimeExceptionPlus::GetDebugLog().contains(u"Preferences.Load: "_qs + settings + u": "_qs));
}

TEST_F(StartUp, TheUpdateCheckRunsWhenDueAndWanted)
{
    // The clock is fixed so that the limit can be tested to the second. Six days are 6 * 86400 =
    // 518400 seconds: a last check at 9481600 is not yet due, one at 9481599 is. Being constexpr,
    // the value can be read by the lambda below without a capture.
    constexpr double now = 10'000'000;
    const struct {
        const char *what;
        bool settingsFile;
        double lastCheck;
        bool checkVersion;
        bool expected;
    } cases[] = {
        {"first start", false, 0, true, false},
        {"never checked", true, 0, true, true},
        {"exactly six days ago", true, now - 518400, true, false},
        {"a second more", true, now - 518401, true, true},
        {"switched off", true, 0, false, false},
    };
    for (const auto &c : cases) {
        // Both the values in memory and the file are removed, so no case inherits settings from
        // the one before. The first case then writes nothing, which is what makes it a first
        // start.
        Preferences::ResetForTesting();
        QFile::remove(Preferences::GetPreferencesFile());
        if (c.settingsFile) {
            Preferences::SetDoubleValue(u"Last_Update_Check"_qs, c.lastCheck);
            Preferences::SetBooleanValue(u"Check_Version"_qs, c.checkVersion);
            Preferences::Save();
            Preferences::ResetForTesting();
        }
        QStringList checks;
        AppHooks::hooks().now = [] { return now; };
        AppHooks::hooks().startUpdateCheck = [&](const QString &feed, const QString &version) {
            checks << feed << version;
        };
        App app;
        // Set by hand because only Event_Open runs here. The check has to receive this version
        // unchanged as its second argument.
        app.ShortVersion = u"3.9.9"_qs;
        app.Event_Open();
        EXPECT_EQ(!checks.isEmpty(), c.expected) << c.what;
        if (!checks.isEmpty()) {
            EXPECT_TRUE(checks.at(0).startsWith(u"https://"_qs) && checks.at(0).endsWith(u"/pads/velmixPAD.plist"_qs));
            EXPECT_EQ(checks.at(1), u"3.9.9"_qs);
        }
    }
}

TEST_F(StartUp, TheBackgroundSignInNeedsAnAddressAndAStoredPassword)
{
    // The cases follow the order of the conditions. Without AutoLogin or without an address the
    // keychain is not asked at all; with both it is asked, and an empty password then stops the
    // sign-in.
    const struct {
        bool autoLogin;
        const char *email;
        const char *password;
        bool asked;
        bool signedIn;
    } cases[] = {
        {false, "me@example.com", "secret", false, false},
        {true, "", "secret", false, false},
        {true, "me@example.com", "", true, false},
        {true, "me@example.com", "secret", true, true},
    };
    for (const auto &c : cases) {
        Preferences::ResetForTesting();
        // Each case writes both values, so overwriting the file is enough and it need not be
        // removed between cases.
        Preferences::SetBooleanValue(u"AutoLogin"_qs, c.autoLogin);
        Preferences::SetStringValue(u"Email_Account"_qs, QString::fromUtf8(c.email));
        Preferences::Save();
        Preferences::ResetForTesting();
        QString service;
        QStringList asked;
        QStringList signedIn;
        // The hooks are set again in each round because they capture variables that live for one
        // round only.
        AppHooks::Hooks &h = AppHooks::hooks();
        h.setKeychainServiceName = [&](const QString &name) { service = name; };
        h.getKeychainPassword = [&](const QString &account) {
            asked << account;
            return QString::fromUtf8(c.password);
        };
        h.signIn = [&](const QString &email, const QString &password) { signedIn << email << password; };
        App app;
        app.Event_Open();
        // The service name is set in every case, even when no sign-in is wanted.
        EXPECT_EQ(service, u"Velmora"_qs);
        EXPECT_EQ(!asked.isEmpty(), c.asked) << c.email;
        EXPECT_EQ(!signedIn.isEmpty(), c.signedIn) << c.email;
        if (c.signedIn) {
            EXPECT_EQ(signedIn, QStringList({u"me@example.com"_qs, u"secret"_qs}));
        }
    }
}

TEST_F(StartUp, AFileThatCannotBeOpenedGetsAMessageNoRowAndLeavesOpenRecent)
{
    ASSERT_TRUE(Startup::Run({}));
    WNDMain *main = WNDMain::existing();
    const QString folder = home.root() + u"/a folder"_qs;
    QDir().mkpath(folder);
    const QString junk = home.root() + u"/notes.odt"_qs;
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 not a site");
    }
    const QString gone = home.root() + u"/gone Profile"_qs;
    // The file has to exist while it is opened, or it would not get into the recent sites. It is
    // removed afterwards to leave an entry that leads nowhere.
    touch(gone);
    App::instance()->OpenDocument(gone);
    ASSERT_EQ(RecentItems::Files(), QStringList({gone}));
    QFile::remove(gone);
    // Counted after that first opening, so that the failing cases are measured against the rows
    // already there.
    const int rows = main->siteRowCount();

    // Each message has to name the full path and give its own reason. The removed file comes last,
    // so the recent sites are empty only once its case has run.
    const struct {
        QString file;
        const char *why;
    } cases[] = {
        {home.root() + u"/missing Profile"_qs, "It does not exist."},
        {folder, "It is a folder"},
        {junk, "neither a Velmora site nor a sitemap"},
        {gone, "It has been removed from Open Recent."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        messages.clear();
        if (c.file == gone) {
            // Chosen from Open Recent, as a user would.
            ASSERT_EQ(RecentItems::Items().size(), 1);
            RecentItems::Items().first()->action();
        } else {
            App::instance()->OpenDocument(c.file);
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.at(0).contains(c.file)) << messages.at(0).toStdString();
        EXPECT_TRUE(messages.at(0).contains(QString::fromUtf8(c.why))) << messages.at(0).toStdString();
        EXPECT_EQ(main->siteRowCount(), rows);
        EXPECT_FALSE(RecentItems::Files().contains(c.file));
    }
    EXPECT_TRUE(RecentItems::Files().isEmpty());

    // A site file and an imported sitemap are named in full, but for the import's extension.
    // A site file's row shows its address; an imported sitemap makes a profile of its own.
    const QString site = makeSite(home.root(), u"example.com"_qs, u"http://example.com/"_qs);
    const QString sitemap = home.root() + u"/shop.example.com.xml"_qs;
    {
        // The inner block closes the file, so the sitemap is complete on disk before it is opened.
        QFile file(sitemap);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                   "<url><loc>http://shop.example.com/</loc></url></urlset>\n");
    }
    messages.clear();
    // Each opened file goes into row 1 and pushes the others down, so the sitemap, opened second,
    // ends above the site. The recent sites have the same order, newest first.
    App::instance()->OpenDocument(site);
    App::instance()->OpenDocument(sitemap);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(main->siteRowCount(), rows + 2);
    EXPECT_EQ(main->LSTWebSites()->Cell(1, 0), u"http://shop.example.com/"_qs);
    EXPECT_EQ(main->LSTWebSites()->Cell(2, 0), u"http://example.com/"_qs);
    EXPECT_EQ(RecentItems::Files(), QStringList({sitemap, site}));
}

// The help guide names only what the program has: every control and menu
// command it names in bold is there, by that name.
TEST_F(StartUp, TheGuideNamesWhatTheProgramHas)
{
    ASSERT_TRUE(Startup::Run({}));
    WNDMain *main = WNDMain::existing();
    // Collects every name the guide may use. The search for buttons also goes through nested
    // widgets, so a control need not be visible at the moment to count.
    QSet<QString> names = {u"+"_qs, u"-"_qs}; // the picture buttons under the lists
    for (const QAbstractButton *button : main->findChildren<QAbstractButton *>())
        names << button->text();
    for (const bevelButtonReplacement *bevel : main->findChildren<bevelButtonReplacement *>())
        names << bevel->Caption();
    for (const QAction *item : main->TBMain1()->actions())
        names << item->text();
    for (int tab = 0; tab < main->TabBar()->TabCount(); ++tab)
        names << main->TabBar()->GetTab(tab)->Label();
    names << u"Velmora Maps"_qs;
    // Menu paths, as "File > New Sitemap".
    std::function<void(const MenuItem *, const QString &)> walk = [&](const MenuItem *item, const QString &path) {
        for (const MenuItem *child : item->children()) {
            QString text = child->text();
            text.remove(u'&');
            const QString here = path.isEmpty() ? text : path + u" > " + text;
            names << here;
            walk(child, here);
        }
    };
    walk(MenuBar1::instance(), QString());

    QFile guide(QStringLiteral(VELMORA_GUIDE));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    // Turns line breaks and runs of blanks into single spaces, so a bold name that is wrapped over
    // two lines in the guide still matches.
    const QString text = QString::fromUtf8(guide.readAll()).simplified();
    const QRegularExpression bold(u"\\*\\*([^*]+)\\*\\*"_qs);
    int named = 0;
    for (auto it = bold.globalMatch(text); it.hasNext(); ++named) {
        const QString name = it.next().captured(1);
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    }
    // A guide without bold text would pass the loop without a single check, so at least 21 names
    // have to be found.
    EXPECT_GT(named, 20);
}
