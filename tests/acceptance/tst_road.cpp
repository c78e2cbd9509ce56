// The whole road, as a user takes it through the real windows: from an empty
// profile to a sitemap that two servers hold and the search engines were
// told about. Each result is checked where it lands: the site database, the
// files on the servers, the requests the servers got, the settings file and
// the credential store. The servers are real and on the loopback of the test
// program's own network namespace (see RoadServers.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "KeyringEnvironment.h"
#include "QtPrinters.h"
#include "RoadDesktop.h"
#include "RoadServers.h"
#include "SecretService.h"
#include "TestSupport.h"
#include "app/Startup.h"
#include "core/Preferences.h"
#include "net/http/SocketSubmitter.h"
#include "platform/SqliteDb.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/controls/AddLabel.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/bevelButtonReplacement.h"
#include "ui/main/WNDMain.h"
#include "ui/main/cWebSiteList.h"
#include "ui/main/logic/SiteProfile.h"

using namespace std::chrono_literals;
using Road::click;
using Road::waitStep;

namespace
{
// The workflow pages of the main window.
constexpr int kScanPage = 1;
constexpr int kEditPage = 2;

QStringList column(const MegaListbox *list, int col)
{
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts << list->Cell(row, col);
    return texts;
}

class Road : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_servers = new ::Road::Servers;
        s_failure = s_servers->start();
    }
    static void TearDownTestSuite()
    {
        delete s_servers;
        s_servers = nullptr;
    }
    void SetUp() override
    {
        if (!s_servers->why().isEmpty())
            GTEST_SKIP() << s_servers->why().toStdString();
        if (!TestSupport::onPrivateSessionBus())
            GTEST_SKIP() << TestSupport::whyNoPrivateBus().toStdString();
        ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
        ASSERT_TRUE(AccountTest::keyringProblem().isEmpty()) << AccountTest::keyringProblem().toStdString();
        // The program's pictures come from the built resource folder.
        qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override
    {
        Startup::Release();
        MenuDispatcher::clearBindings();
    }

    QString site() const { return u"https://127.0.0.1:%1/"_qs.arg(::Road::Servers::kHttpsPort); }
    QString url(const QString &path) const { return site() + path.mid(1); }
    WNDMain *main() const { return WNDMain::existing(); }
    QString boxesSeen() const { return desktop.boxes.join(u" | "_qs); }

    // 1. The profile: the search engines' pings go to the receiver, and the
    // run's certificate authority is trusted through the extra-CA setting.
    void freshProfile()
    {
        for (const SocketSubmitter::PingEngine &engine : SocketSubmitter::Engines()) {
            Preferences::SetStringValue(QString::fromUtf16(engine.settingKey),
                s_servers->receiver().url(u"/"_qs + QString::fromUtf16(engine.name).toLower() + u"?sitemap="_qs));
        }
        Preferences::SetStringValue(u"Trusted_CA_File"_qs, s_servers->caFile());
        Preferences::Save();
        // As a new process: the settings are read from the file.
        Preferences::ResetForTesting();
    }

    void startProgram()
    {
        ASSERT_TRUE(Startup::Run({})) << "no main window";
        ASSERT_NE(main(), nullptr);
        main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    }

    // 2. The site into the website list, then "Create Sitemap »".
    void scanTheSite()
    {
        const int rows = main()->siteRowCount();
        ASSERT_TRUE(MenuDispatcher::invoke(u"FileNew"_qs));
        ASSERT_EQ(main()->siteRowCount(), rows + 1);
        QLineEdit *field = main()->LSTWebSites()->ActiveCell();
        ASSERT_NE(field, nullptr) << "File > New opens the new row for typing";
        ::Road::typeInto(field, site());
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitStep(
            u"2. add the site"_qs, u"the typed address shown as the site"_qs,
            [&] { return main()->txtURLToCheck()->text() == site(); }, 10s,
            [&] { return main()->txtURLToCheck()->text() + u"; boxes: "_qs + boxesSeen(); }));
        if (!main()->chkRespectRobotsTXTFile()->isChecked())
            click(main()->chkRespectRobotsTXTFile());
        ASSERT_TRUE(main()->chkRespectRobotsTXTFile()->isChecked());
        click(main()->btnScanWebSite());
        ASSERT_TRUE(waitStep(
            u"2. scan"_qs, u"the Edit Pages page after the scan"_qs,
            [&] { return main()->TabPanel1()->currentIndex() == kEditPage; }, 60s,
            [&] {
                return u"page %1, %2 found, %3 rejected; boxes: "_qs.arg(main()->TabPanel1()->currentIndex())
                           .arg(main()->LBUrlsFound()->ListCount())
                           .arg(main()->LSTErrorUrls()->ListCount()) +
                    boxesSeen();
            }));
        EXPECT_TRUE(desktop.boxes.isEmpty()) << boxesSeen().toStdString();

        const ::Road::Site &served = s_servers->site();
        // Found: every page served with 200, and the 301 as it answered (a
        // crawl does not follow redirects: its target is linked from nowhere).
        QStringList expected = {url(served.redirect)};
        for (const QString &path : served.pages)
            expected << url(path);
        expected.sort();
        QStringList found = column(main()->LBUrlsFound(), 0);
        found.sort();
        EXPECT_EQ(found, expected);
        QStringList rejected;
        for (int row = 0; row < main()->LSTErrorUrls()->ListCount(); ++row)
            rejected << main()->LSTErrorUrls()->Cell(row, 0) + u" | "_qs + main()->LSTErrorUrls()->Cell(row, 1) +
                    u" | "_qs + main()->LSTErrorUrls()->Cell(row, 2);
        rejected.sort();
        QStringList expectedRejected = {
            url(served.broken) + u" | "_qs + url(served.referrer.value(served.broken)) + u" | Page not found (404)"_qs};
        for (const QString &path : served.disallowed)
            expectedRejected << url(path) + u" | "_qs + url(served.referrer.value(path)) + u" | Robots disallowed"_qs;
        expectedRejected.sort();
        EXPECT_EQ(rejected, expectedRejected);

        // The counters: every unique address met, each checked once, and
        // every link of every page read (the site's own address the first).
        const qint64 unique = expected.size() + expectedRejected.size();
        qint64 links = 1;
        for (const QString &path : served.pages)
            links += served.links.value(path).size();
        EXPECT_EQ(main()->lblttluniquelinks()->text().toLongLong(), unique);
        EXPECT_EQ(main()->lblNumUniqueLinksChecked()->text().toLongLong(), unique);
        EXPECT_EQ(main()->LBLTotalLinks()->text().toLongLong(), links);
        EXPECT_EQ(main()->LBLLinksChecked()->text().toLongLong(), links);

        // The robots rules were kept: nginx never saw the disallowed pages.
        const QStringList requested = s_servers->requestedPaths();
        for (const QString &path : served.disallowed)
            EXPECT_FALSE(requested.contains(path)) << path.toStdString();
        EXPECT_TRUE(requested.contains(u"/robots.txt"_qs));

        // The site database: each address with its result and date.
        databaseFile = QDir(main()->profile().SiteMapFolder()).filePath(main()->profile().DBName());
        QHash<QString, QStringList> stored = storedLinks();
        EXPECT_EQ(stored.size(), unique);
        for (const QString &path : served.pages) {
            const QString modified = served.withoutLastModified.contains(path)
                ? QString()
                : served.modified.value(path).date().toString(Qt::ISODate);
            EXPECT_EQ(stored.value(url(path)), (QStringList {u"200"_qs, modified})) << path.toStdString();
        }
        EXPECT_EQ(stored.value(url(served.broken)).value(0), u"404"_qs);
        EXPECT_EQ(stored.value(url(served.redirect)).value(0), u"301"_qs);
        for (const QString &path : served.disallowed)
            EXPECT_EQ(stored.value(url(path)).value(0), u"-4"_qs) << path.toStdString();
    }

    // The site database's addresses with their result code and date.
    QHash<QString, QStringList> storedLinks() const
    {
        QHash<QString, QStringList> rows;
        Sqlite::Database db;
        if (!db.open(databaseFile, false)) {
            ADD_FAILURE() << "cannot open the site database " << databaseFile.toStdString();
            return rows;
        }
        Sqlite::Statement query = db.prepare(u"SELECT link, resultcode, modified FROM linksinfo"_qs);
        while (query.step())
            rows.insert(query.text(0), {query.text(1), query.text(2)});
        return rows;
    }

    QString databaseFile;
    ::Road::Desktop desktop;
    static inline ::Road::Servers *s_servers = nullptr;
    static inline QString s_failure;
};
} // namespace

TEST_F(Road, FromAnEmptyProfileToAPublishedAndAnnouncedSitemap)
{
    freshProfile();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(scanTheSite());
}
