/*
 * Exercises the application's smaller services: the sites folder, opening web addresses and the
 * manual, icons, the open dialog, dark mode, file types and context menus. The fixture's hooks
 * record each question, message, dialog and launch, so the tests read those lists and no real
 * browser or dialog is used. Environment variables steer where the program looks for its documents
 * and resources. Icon and palette belong to the whole QApplication, so the tests that change them
 * put the saved ones back.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPalette>

#include "AppFixture.h"
#include "app/App.h"
#include "app/FileTypes.h"
#include "app/GlobalMethods.h"
#include "app/Startup.h"
#include "app/files.h"
#include "platform/gui/MenuItem.h"
#include "ui/main/WNDMain.h"

namespace
{
using Services = AppFixture;

QString sitesFolder(const TestSupport::PrivateHome &home)
{
    return home.documents() + u"/Velmora Maps"_qs;
}
} // namespace

TEST_F(Services, TheSitesFolderIsFoundOrMadeAndMustBeAFolder)
{
    App app;
    EXPECT_TRUE(app.CreateSitesDirectory());
    EXPECT_EQ(app.SIteFolder, sitesFolder(home));
    EXPECT_TRUE(QFileInfo(sitesFolder(home)).isDir());
    EXPECT_TRUE(app.CreateSitesDirectory()) << "an existing folder";
    EXPECT_TRUE(messages.isEmpty());

    QDir(sitesFolder(home)).removeRecursively();
    // An empty plain file now takes the folder's name, so the path exists but cannot hold sites.
    QFile plain(sitesFolder(home));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A fresh App has no folder remembered, which lets the test see that a failure leaves the
    // field empty.
    App other;
    EXPECT_FALSE(other.CreateSitesDirectory()) << "a plain file of that name holds no sites";
    EXPECT_TRUE(other.SIteFolder.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(u"Unable to create a Sitemap Folder\n\n"_qs));

    // A first start: no Documents folder yet. It is made, and nothing is said.
    messages.clear();
    // Neither this folder nor the sites folder in it exists, so both levels have to be made. The
    // same App that failed above must now succeed.
    const QString documents = home.root() + u"/no such folder"_qs;
    qputenv("VELMORA_DOCUMENTS_DIR", QFile::encodeName(documents));
    EXPECT_TRUE(other.CreateSitesDirectory());
    EXPECT_EQ(other.SIteFolder, documents + u"/Velmora Maps"_qs);
    EXPECT_TRUE(QFileInfo(other.SIteFolder).isDir());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(Services, ShowInWebAsksFirstAndOpensOnlyWebAddresses)
{
    App app;
    // An empty message puts the address itself in the question. Otherwise the first ^0 is replaced
    // by the address and a second one stays as it is. The question shows the address as it was
    // given, while the browser gets it encoded: a blank becomes %20 and "|" becomes %7C. Other
    // schemes than http and https are refused without a question.
    const struct {
        const char *url;
        const char *message;
        bool answer;
        const char *question; // empty: not asked
        const char *opens; // empty: nothing opened
    } cases[] = {
        {"https://example.com/", "", true,
            "Would you like to open this address in your web browser?\n\nhttps://example.com/", "https://example.com/"},
        {"http://example.com/a", "Open ^0 and ^0?", false,
            "Would you like to open this address in your web browser?\n\nOpen http://example.com/a and ^0?", ""},
        {"http://example.com/b", "No placeholder here", true,
            "Would you like to open this address in your web browser?\n\nNo placeholder here", "http://example.com/b"},
        // Crawled addresses with blanks and "|" are encoded, not refused.
        {"http://example.com/a page|2.html", "", true,
            "Would you like to open this address in your web browser?\n\nhttp://example.com/a page|2.html",
            "http://example.com/a%20page%7C2.html"},
        {"javascript:alert(1)", "", true, "", ""},
        {"file:///etc/passwd", "", true, "", ""},
        {"ftp://example.com/", "", true, "", ""},
        {"mailto:someone@example.com", "", true, "", ""},
    };
    for (const auto &c : cases) {
        questions.clear();
        opened.clear();
        messages.clear();
        answerYes = c.answer;
        app.ShowInWeb(QString::fromUtf8(c.url), QString::fromUtf8(c.message));
        // value(0) gives an empty string when nothing was asked, which matches the empty question
        // of the refused addresses.
        EXPECT_EQ(questions.value(0), QString::fromUtf8(c.question)) << c.url;
        const QString opens = QString::fromUtf8(c.opens);
        EXPECT_EQ(opened.join(u'|').toUtf8(), opens.toUtf8()) << c.url;
        // A refused address is never silent.
        if (questions.isEmpty()) {
            EXPECT_TRUE(messages.value(0).contains(QString::fromUtf8(c.url))) << c.url;
        }
    }
}

TEST_F(Services, HelpOpensTheManualOrNamesTheProgramWhenItIsMissing)
{
    App app;
    // The private home has no resources folder, so the manual cannot be found from here.
    qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(home.root()));
    app.OpenHelp();
    EXPECT_TRUE(launched.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(messages.at(0).startsWith(u"The Manual Could Not Be Found\n\n"_qs));
    EXPECT_TRUE(messages.at(0).contains(program)) << messages.at(0).toStdString();

    // The program looks for its resources folder beside the executable, so the variable gets the
    // parent of that folder.
    qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
    app.OpenHelp();
    ASSERT_EQ(launched.size(), 1);
    EXPECT_TRUE(launched.at(0).endsWith(u"/Velmora Resources/Welcome to Velmora.pdf"_qs));
    QFile manual(launched.at(0));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    EXPECT_TRUE(manual.read(5) == "%PDF-") << "the guide is built into a PDF";
    // Still the one message from the failed attempt: a launch that works says nothing.
    EXPECT_EQ(messages.size(), 1);

    // No PDF viewer on this desktop: the user is told where the guide is.
    AppHooks::hooks().launchFile = [](const QString &) { return false; };
    app.OpenHelp();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(1).startsWith(u"No program could open the guide."_qs)) << messages.at(1).toStdString();
    // The replaced hook records nothing, so the first entry is still the path from the launch that
    // worked.
    EXPECT_TRUE(messages.at(1).contains(launched.at(0))) << messages.at(1).toStdString();
    qunsetenv("VELMORA_EXECUTABLE_DIR");
}

TEST_F(Services, EveryWindowGetsTheProgramsIcon)
{
    qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
    const QIcon saved = QApplication::windowIcon();
    Startup::SetApplicationIcon();
    // An icon made from a missing picture reports no sizes, so this shows that an image was really
    // loaded.
    EXPECT_FALSE(QApplication::windowIcon().availableSizes().isEmpty());
    QWidget window;
    // A window without an icon of its own falls back to the application's, and equal cache keys
    // mean that both share the same icon data.
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QApplication::setWindowIcon(saved);
    qunsetenv("VELMORA_EXECUTABLE_DIR");
}

TEST_F(Services, TheOpenDialogStartsInTheSitesFolderAndCancelOpensNothing)
{
    App app;
    app.OpenSiteMapFile();
    // The recorder joins prompt and folder with "|", so nothing after the bar means that no start
    // folder was given. The chosen file is left empty throughout, which stands for cancel.
    EXPECT_EQ(dialogs, QStringList({u"Select a sitemap project file|"_qs})) << "no sites folder: the default place";
    EXPECT_EQ(dialogFilters.value(0),
        QStringList({u"Velmora sites (*Profile)"_qs, u"URL lists and sitemaps (*.txt *.xml)"_qs, u"All files (*)"_qs}));
    app.OpenSiteMapFile(App::OpenKind::UrlList);
    // takeLast also removes the entry, so the dialog opened after the folder is made is found at
    // index 1.
    EXPECT_EQ(dialogs.takeLast(), u"Select a URL list or sitemap file|"_qs);
    EXPECT_EQ(dialogFilters.takeLast(), QStringList({u"URL lists and sitemaps (*.txt *.xml)"_qs, u"All files (*)"_qs}));
    QDir().mkpath(sitesFolder(home));
    app.OpenSiteMapFile();
    EXPECT_EQ(dialogs.value(1), u"Select a sitemap project file|"_qs + sitesFolder(home));
    EXPECT_EQ(WNDMain::existing(), nullptr) << "cancel raises no document event";
    EXPECT_TRUE(RecentItems::Items().isEmpty());
}

TEST_F(Services, TheDarkModeAnswerIsAskedOncePerRun)
{
    App app;
    const QPalette saved = QApplication::palette();
    // White behind black text stands for a light desktop; the palette further down swaps the two
    // colours.
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(light);
    EXPECT_FALSE(app.GetDarkModeStatus());
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    // The palette is dark by now, but this App keeps its first answer. Only a new App looks at the
    // palette again.
    EXPECT_FALSE(app.GetDarkModeStatus());
    App fresh;
    EXPECT_TRUE(fresh.GetDarkModeStatus());
    QApplication::setPalette(saved);
}

TEST_F(Services, FileTypesAndFixedAnswers)
{
    // Both sets are filled by their _Initialize calls, so these come before the types are read.
    FileTypes::_Initialize();
    files::_Initialize();
    EXPECT_EQ(files::All(), u"HTML;XML"_qs);
    EXPECT_EQ(FileTypes::Text().Extensions, u"txt"_qs);
    EXPECT_EQ(FileTypes::SitemapLinks().Name, u"Sitemap Links"_qs);
    EXPECT_EQ(files::XML().MacType, u"TEXT"_qs);
    App app;
    EXPECT_EQ(app.BuildDate(), QDateTime(QDate(2025, 5, 2), QTime(10, 50, 22)));
    EXPECT_TRUE(app.OKToDownloadUpdate(QString()));
    EXPECT_EQ(App::ApplicationIdentifier(), u"com.quenbysoft.velmorix"_qs);
}

TEST(ContextMenus, ItemsAndSeparatorsAreAppendedWithTheirSettings)
{
    QMenu menu;
    GlobalMethods::AppendTQM(&menu, u"Copy"_qs, 7, false, QIcon(), true, u"copy"_qs, true);
    GlobalMethods::AddSeparatorTQM(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    // The appended action has to be a MenuItem, as a plain QAction has no autoEnabled setting to
    // read back.
    auto *item = qobject_cast<MenuItem *>(menu.actions().at(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u"Copy"_qs);
    EXPECT_EQ(item->data().toInt(), 7);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(item->autoEnabled());
    EXPECT_TRUE(menu.actions().at(1)->isSeparator());
    // The separator is disabled as well, so it cannot be chosen like an item.
    EXPECT_FALSE(menu.actions().at(1)->isEnabled());
}
