// The main window driven as a user drives it, against a loopback site: add
// the site, Create Sitemap, watch the lists and counters, pause, stop, scan
// again. What the window shows is checked against the site database.

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "HttpFixture.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "core/Preferences.h"
#include "crawl/ScanEngine.h"
#include "crawl/SiteURLS.h"
#include "platform/SqliteDb.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/controls/AddLabel.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/bevelButtonReplacement.h"
#include "crawl/URLitem.h"
#include "ui/dialogs/WNDEditURL.h"
#include "ui/dialogs/WNDRejectedURLs.h"
#include "ui/main/PageEditing.h"
#include "ui/main/TBMain.h"
#include "ui/main/WNDMain.h"
#include "ui/main/logic/SiteProfile.h"
#include "ui/main/cWebSiteList.h"
#include "ui/main/logic/KeptPages.h"

namespace
{
using HttpFixture::Reply;

QByteArray page(const QList<QByteArray> &links)
{
    QByteArray body = "<html><body>";
    for (const QByteArray &link : links)
        body += "<a href=\"" + link + "\">" + link + "</a>\n";
    return body + "</body></html>";
}

qint64 value(const AddLabel *label)
{
    return label->text().toLongLong();
}

QStringList column(const MegaListbox *list, int col)
{
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts << list->Cell(row, col);
    return texts;
}

class MainWindowScan : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Preferences::SetIntegerValue(u"Delay"_qs, 5);
        Preferences::SetIntegerValue(u"Max_Connections"_qs, 4);
        ASSERT_TRUE(server.listenPlain());
    }

    // A small site: four pages, a picture, a missing page and a page that
    // robots.txt keeps out.
    void smallSite()
    {
        server.route("/", Reply::text(page({"a.html", "b.html", "missing.html", "private/secret.html", "img.jpg"})));
        server.route("/a.html", Reply::text(page({"b.html", "c.html"})));
        server.route("/b.html", Reply::text(page({"/"})));
        server.route("/c.html", Reply::text(page({})));
        server.route("/img.jpg", Reply::text("jpeg", "image/jpeg"));
        server.route("/private/secret.html", Reply::text(page({})));
        server.route("/robots.txt", Reply::text("User-agent: *\nDisallow: /private/\n", "text/plain"));
    }

    // A site of `count` pages in a chain, each answering after `delayMs`.
    void slowSite(int count, int delayMs)
    {
        for (int i = 0; i < count; ++i) {
            Reply reply = Reply::text(page({"p" + QByteArray::number(i + 1) + ".html"}));
            reply.delayMs = delayMs;
            server.route(i == 0 ? QByteArray("/") : "/p" + QByteArray::number(i) + ".html", reply);
        }
    }

    // A root page linking 300 pages, answered at once: far more pages than
    // the list shows while the scan runs, so most are still queued at its end.
    void widePages()
    {
        QList<QByteArray> links;
        for (int i = 0; i < 300; ++i)
            links << "p" + QByteArray::number(i) + ".html";
        server.route("/", Reply::text(page(links)));
        for (const QByteArray &link : links)
            server.route("/" + link, Reply::text(page({})));
        Preferences::SetIntegerValue(u"Delay"_qs, 0);
    }

    // The scan is over and the window has not moved on: the fill runs.
    static bool filling(WNDMain *main)
    {
        return main->TabPanel1()->currentIndex() == 1 && main->engine() && !main->engine()->isFetching();
    }

    // Types the site's address into a new row and selects it.
    WNDMain *addSite() { return addSite(server.url()); }
    // Types `address` into a new row; it is picked.
    WNDMain *addSite(const QString &address)
    {
        WNDMain *main = WNDMain::instance();
        QApplication::setActiveWindow(main);
        main->AddnewWebsite(QString());
        QLineEdit *field = main->LSTWebSites()->ActiveCell();
        EXPECT_NE(field, nullptr);
        if (!field)
            return main;
        field->setFocus();
        field->end(false);
        QTest::keyClicks(field, address.mid(int(qstrlen("http://"))));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(TestSupport::waitFor([&] { return !main->LSTWebSites()->ActiveCell(); }));
        // Finishing the edit picks the new row from a queued call.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(main->LSTWebSites()->ListIndex(), 1);
        EXPECT_EQ(main->txtURLToCheck()->text(), address);
        return main;
    }

    static bool landsOn(WNDMain *main, int pageIndex)
    {
        return TestSupport::waitFor(
            [&] { return main->TabPanel1()->currentIndex() == pageIndex; }, std::chrono::seconds(30));
    }

    // What the window shows against what the scan stored.
    void checkAgainstDatabase(WNDMain *main)
    {
        const QString file = QDir(main->profile().SiteMapFolder()).filePath(main->profile().DBName());
        ASSERT_TRUE(QFileInfo::exists(file));
        Sqlite::Database db;
        ASSERT_TRUE(db.open(file, false));
        QStringList kept;
        for (const QStringList &row : KeptPages::load(db))
            kept << row.at(1);
        EXPECT_EQ(column(main->LBData(), 1), kept);
        Sqlite::Statement checked = db.prepare(u"SELECT COUNT(*) FROM linksinfo WHERE checked = 2"_qs);
        ASSERT_TRUE(checked.step());
        const qint64 fetched = checked.integer(0);
        EXPECT_EQ(main->LBUrlsFound()->ListCount() + main->LSTErrorUrls()->ListCount(),
            value(main->lblNumUniqueLinksChecked()))
            << "every URL shown is counted once";
        EXPECT_LE(main->LBUrlsFound()->ListCount(), fetched);
        EXPECT_EQ(main->GetFolderitem(1), file) << "the row keeps its site database";
    }

    HttpFixture::Server server;
};
} // namespace

TEST_F(MainWindowScan, ACompleteScanShowsEveryPageAndRejectionAndLandsOnEditPages)
{
    smallSite();
    WNDMain *main = addSite();
    ASSERT_TRUE(main->chkRespectRobotsTXTFile()->isChecked());
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 2)) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    const QString root = server.url();
    QStringList found = column(main->LBUrlsFound(), 0);
    found.sort();
    EXPECT_EQ(found,
        QStringList({root, root + u"a.html"_qs, root + u"b.html"_qs, root + u"c.html"_qs, root + u"img.jpg"_qs}));
    QStringList rejected;
    for (int row = 0; row < main->LSTErrorUrls()->ListCount(); ++row)
        rejected << main->LSTErrorUrls()->Cell(row, 0) + u" | "_qs + main->LSTErrorUrls()->Cell(row, 1) + u" | "_qs +
                main->LSTErrorUrls()->Cell(row, 2);
    rejected.sort();
    EXPECT_EQ(rejected,
        QStringList({root + u"missing.html | "_qs + root + u" | Page not found (404)"_qs,
            root + u"private/secret.html | "_qs + root + u" | Robots disallowed"_qs}));
    EXPECT_EQ(value(main->lblttluniquelinks()), 7) << "every unique URL met";
    EXPECT_EQ(value(main->lblNumUniqueLinksChecked()), 7);
    // The bar counts pages done of pages known.
    EXPECT_EQ(main->PBCheckProgress()->maximum(), 7);
    EXPECT_EQ(main->PBCheckProgress()->value(), 7);
    checkAgainstDatabase(main);
    for (const auto &request : server.requests())
        EXPECT_NE(request.target, QByteArray("/private/secret.html"));
    EXPECT_TRUE(main->profile().SiteMapFolder().startsWith(home.documents()))
        << main->profile().SiteMapFolder().toStdString();

    // Rescan: the same folder, the same result.
    const QString folder = main->profile().SiteMapFolder();
    main->btnRescanWebSite_Action();
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 0);
    ASSERT_TRUE(landsOn(main, 2));
    EXPECT_EQ(main->profile().SiteMapFolder(), folder);
    EXPECT_EQ(main->LBUrlsFound()->ListCount(), 5);
    EXPECT_EQ(main->LSTErrorUrls()->ListCount(), 2);
    checkAgainstDatabase(main);

    // A second profile of the same site gets a folder of its own.
    main->GoToPanel(0);
    main->txtURLToCheck()->setText(root);
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 2));
    EXPECT_EQ(main->profile().SiteMapFolder(), folder + u" 1"_qs);
    checkAgainstDatabase(main);
}

TEST_F(MainWindowScan, WithoutRobotsTheRulesAreNotFetched)
{
    smallSite();
    WNDMain *main = addSite();
    main->chkRespectRobotsTXTFile()->setChecked(false);
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 2));
    for (const auto &request : server.requests())
        EXPECT_NE(request.target, QByteArray("/robots.txt"));
    EXPECT_EQ(main->LBUrlsFound()->ListCount(), 6) << "the private page is fetched too";
}

TEST_F(MainWindowScan, PauseHoldsTheRequestsAndContinueFinishesTheScan)
{
    slowSite(12, 60);
    WNDMain *main = addSite();
    main->chkRespectRobotsTXTFile()->setChecked(false);
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 1));
    ASSERT_TRUE(TestSupport::waitFor([&] { return server.requests().size() >= 3; }));
    main->btnPause()->Push();
    EXPECT_EQ(main->btnPause()->Caption(), u"Continue"_qs);
    EXPECT_TRUE(main->engine()->isPaused());
    // What was sent before the pause still arrives; nothing new is asked: with
    // a Delay, URLs go out only on the link timer's ticks, and it stands still.
    const qint64 asked = main->engine()->totals().requests;
    ASSERT_TRUE(TestSupport::waitFor([&] { return main->engine()->linkTimer().AllSocketsDone(); }));
    EXPECT_FALSE(main->engine()->isFetching());
    EXPECT_EQ(main->engine()->totals().requests, asked);
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 1);
    main->btnPause()->Push();
    EXPECT_EQ(main->btnPause()->Caption(), u"Pause"_qs);
    ASSERT_TRUE(landsOn(main, 2));
    EXPECT_EQ(main->LBUrlsFound()->ListCount(), 12);
    checkAgainstDatabase(main);
}

TEST_F(MainWindowScan, StopInTheMiddleListsWhatWasScanned)
{
    slowSite(40, 80);
    WNDMain *main = addSite();
    main->chkRespectRobotsTXTFile()->setChecked(false);
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 1));
    ASSERT_TRUE(TestSupport::waitFor([&] { return main->LBUrlsFound()->ListCount() >= 3; }));
    main->btnPause()->Push();
    ASSERT_EQ(main->btnPause()->Caption(), u"Continue"_qs);
    main->btnStop()->Push();
    ASSERT_TRUE(landsOn(main, 2));
    EXPECT_LT(main->LBUrlsFound()->ListCount(), 40);
    EXPECT_FALSE(main->engine()->hasWorker()) << "the worker is joined and released";
    checkAgainstDatabase(main);
    // A rescan after Pause and Stop runs unpaused.
    main->btnRescanWebSite()->Push();
    EXPECT_EQ(main->btnPause()->Caption(), u"Pause"_qs);
    ASSERT_TRUE(landsOn(main, 1));
    main->btnStop()->Push();
    ASSERT_TRUE(landsOn(main, 2));
    // The stopped site can be chosen and changed again.
    EXPECT_FALSE(main->CheckOpenSitemap());
}

TEST_F(MainWindowScan, StoppingAtTheRobotsStepStartsNoScan)
{
    smallSite();
    WNDMain *main = addSite();
    WNDMain::hooks().getRobots = [](const QString &, MessageReceiver *receiver) {
        receiver->ReceiveMessage(u"RobotsCancelled"_qs, QVariant());
    };
    main->btnScanWebSite()->Push();
    // The scan starts (or not) within the push; what it queued runs here.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 0);
    EXPECT_FALSE(main->engine()->hasWorker());
    EXPECT_FALSE(main->engine()->isFetching());
    EXPECT_EQ(main->engine()->totals().requests, 0);
}

TEST_F(MainWindowScan, DuringAScanTheProfileCannotChange)
{
    slowSite(20, 100);
    WNDMain *main = addSite();
    main->AddnewWebsite(u"other.example"_qs);
    main->selectSiteRow(2);
    EXPECT_EQ(main->txtURLToCheck()->text(), server.url());
    main->chkRespectRobotsTXTFile()->setChecked(false);
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 1));
    messages.clear();
    main->selectSiteRow(1);
    EXPECT_EQ(main->LSTWebSites()->ListIndex(), 2) << "the selection stays";
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(main->CheckOpenSitemap());
    main->btnStop()->Push();
    ASSERT_TRUE(landsOn(main, 2));
}

// A user who acts while the lists are being filled at the end of a scan
// finds them complete: the fill finishes first, the window lands on Edit
// Pages, and counters and lists match the site database.
TEST_F(MainWindowScan, ActingWhileTheListsFillFinishesTheFillFirst)
{
    struct Case {
        const char *name;
        std::function<void(WNDMain *)> act;
    };
    const QList<Case> cases = {
        {"a key in the found list", [](WNDMain *main) { QTest::keyClick(main->LBUrlsFound(), Qt::Key_End); }},
        // On the first page's address, away from the option popups.
        {"a click on the Edit Pages list",
            [](WNDMain *main) { QTest::mouseClick(main->LBData()->viewport(), Qt::LeftButton, {}, QPoint(20, 5)); }},
        {"closing the window", [](WNDMain *main) { main->close(); }},
    };
    widePages();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WNDMain *main = addSite();
        main->chkRespectRobotsTXTFile()->setChecked(false);
        bool acted = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (acted || !filling(main))
                return;
            acted = true;
            watch.stop();
            c.act(main);
            EXPECT_EQ(main->TabPanel1()->currentIndex(), 2) << "the fill ended before the action";
            EXPECT_EQ(main->LBUrlsFound()->ListCount(), 301);
            checkAgainstDatabase(main);
        });
        main->btnScanWebSite()->Push();
        ASSERT_TRUE(landsOn(main, 1));
        watch.start(0);
        ASSERT_TRUE(landsOn(main, 2));
        EXPECT_TRUE(acted);
        EXPECT_EQ(main->LBData()->ListCount(), 301);
        delete main;
        // The next window starts without the stored site.
        Preferences::SetObjectValue(u"Website_List"_qs, nullptr);
    }
}

// Leaving the site while its lists fill at the end of a scan (a new site
// row, from the program rather than a click) lets the fill go: the window is
// back on its first step with no pages of the old site, and the scan's
// pages are all there when the site is opened again.
TEST_F(MainWindowScan, LeavingTheSiteWhileTheListsFillKeepsTheScan)
{
    widePages();
    WNDMain *main = addSite();
    main->chkRespectRobotsTXTFile()->setChecked(false);
    bool left = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (left || !filling(main))
            return;
        left = true;
        watch.stop();
        main->TBMain1()->ToolItem1()->trigger();
        EXPECT_EQ(main->TabPanel1()->currentIndex(), 0);
        EXPECT_EQ(main->LBData()->ListCount(), 0);
        EXPECT_FALSE(main->profile().isConnected());
    });
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 1));
    watch.start(0);
    ASSERT_TRUE(TestSupport::waitFor([&] { return left; }, std::chrono::seconds(30)));
    // Leaving completed the fill at once; what it left queued runs here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 0) << "the abandoned fill does not move on";
    EXPECT_EQ(main->LBData()->ListCount(), 0);
    // The new row is dropped; the scanned site (now the second row) opens with every page.
    if (QLineEdit *field = main->LSTWebSites()->ActiveCell())
        QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::waitFor([&] { return main->siteRowCount() == 2; }));
    main->selectSiteRow(1);
    ASSERT_TRUE(landsOn(main, 2));
    EXPECT_EQ(main->LBData()->ListCount(), 301);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// "+", a new address typed, and Create Sitemap pressed without Return: the
// new site is scanned, never the one chosen before.
TEST_F(MainWindowScan, CreateSitemapWhileTypingScansTheTypedSite)
{
    HttpFixture::Server other;
    ASSERT_TRUE(other.listenPlain());
    other.route("/", Reply::text(page({"x.html"})));
    other.route("/x.html", Reply::text(page({})));
    smallSite();
    WNDMain *main = addSite();
    main->chkRespectRobotsTXTFile()->setChecked(false);
    ASSERT_EQ(main->txtURLToCheck()->text(), server.url());

    main->AddnewWebsite(QString());
    QLineEdit *field = main->LSTWebSites()->ActiveCell();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, other.url().mid(int(qstrlen("http://"))));
    QTest::mouseClick(main->btnScanWebSite(), Qt::LeftButton);
    ASSERT_TRUE(landsOn(main, 2)) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(server.requests().isEmpty()) << "the site chosen before got no request";
    EXPECT_FALSE(other.requests().isEmpty());
    EXPECT_EQ(main->profile().CurrentURL(), other.url());
    EXPECT_EQ(main->LSTWebSites()->ListIndex(), 1);
    EXPECT_EQ(main->LSTWebSites()->Cell(1, 0), other.url());
    EXPECT_EQ(main->GetFolderitem(1), main->profile().databaseFile());
    EXPECT_TRUE(main->GetFolderitem(2).isEmpty()) << "the site chosen before keeps no database";
    EXPECT_EQ(main->LBData()->ListCount(), 2);
}

// A site typed without its final "/" is the same site: its home page is one
// page, and robots.txt is still asked for and obeyed.
TEST_F(MainWindowScan, ABareHostIsTheSiteRoot)
{
    smallSite();
    QString bare = server.url();
    bare.chop(1);
    WNDMain *main = addSite(bare);
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 2)) << messages.join(u'\n').toStdString();
    QStringList found = column(main->LBUrlsFound(), 0);
    found.sort();
    const QString root = server.url();
    EXPECT_EQ(found,
        QStringList({root, root + u"a.html"_qs, root + u"b.html"_qs, root + u"c.html"_qs, root + u"img.jpg"_qs}));
    EXPECT_EQ(main->LBData()->ListCount(), 5);
    for (const auto &request : server.requests())
        EXPECT_NE(request.target, QByteArray("/private/secret.html"));
}

// A start page that cannot be had ends the scan with the start address among
// the rejected URLs, with its reason, and the user is told why nothing was
// found.
TEST_F(MainWindowScan, AStartPageThatFailsIsRejectedAndExplained)
{
    TestSupport::ClosedPort closed;
    Reply failing = Reply::text("down");
    failing.status = 500;
    const struct {
        const char *name;
        QString address;
        const char *reason;
    } cases[] = {
        {"refused", closed.url(), "refused"},
        {"500", server.url(u"/down/"_qs), "500"},
    };
    server.route("/down/", failing);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WNDMain *main = addSite(c.address);
        main->chkRespectRobotsTXTFile()->setChecked(false);
        messages.clear();
        main->btnScanWebSite()->Push();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(30)));
        EXPECT_TRUE(messages.last().contains(c.address)) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages.last().contains(QString::fromUtf8(c.reason), Qt::CaseInsensitive))
            << messages.join(u'|').toStdString();
        ASSERT_GE(main->LSTErrorUrls()->ListCount(), 1);
        EXPECT_EQ(main->LSTErrorUrls()->Cell(0, 0), c.address);
        EXPECT_FALSE(main->LSTErrorUrls()->Cell(0, 2).isEmpty());
        EXPECT_EQ(main->LBData()->ListCount(), 0);
        delete main;
        Preferences::SetObjectValue(u"Website_List"_qs, nullptr);
    }
}

// A page the user added is theirs: a rescan keeps it with its values, whether
// or not the page details of the found pages are remembered.
TEST_F(MainWindowScan, APageAddedByHandOutlivesARescan)
{
    smallSite();
    const QString extra = server.url(u"/extra.html"_qs);
    PageEditing::services().urlEditor = [&](QWidget *, const URLitem *, const WNDEditURL::AddressTaken &) {
        URLitem item;
        item.URL = extra;
        item.Frequency = u"weekly"_qs;
        item.Priority = u"0.9"_qs;
        return std::optional<URLitem>(item);
    };
    WNDMain *main = addSite();
    main->chkRespectRobotsTXTFile()->setChecked(false);
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 2));
    main->ARURL()->PushAdd();
    ASSERT_TRUE(column(main->LBData(), 1).contains(extra)) << messages.join(u'\n').toStdString();
    const int pages = main->LBData()->ListCount();
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "details remembered" : "details not remembered");
        WNDMain::hooks().askYesNo = [remember](const QString &) { return remember; };
        main->btnRescanWebSite()->Push();
        ASSERT_TRUE(landsOn(main, 2)) << messages.join(u'\n').toStdString();
        const int row = int(column(main->LBData(), 1).indexOf(extra));
        ASSERT_GE(row, 0) << "the page added by hand is still there";
        EXPECT_EQ(main->LBData()->Cell(row, 3), u"weekly"_qs);
        EXPECT_EQ(main->LBData()->Cell(row, 4), u"0.9"_qs);
        EXPECT_EQ(main->LBData()->ListCount(), pages);
    }
    PageEditing::services() = {};
}

// The Rejected URLs window shows the open site's rejected URLs: the new
// scan's after a rescan, and the stored ones when the site is opened again.
// It can be made larger, and its rows are as tall as its font.
TEST_F(MainWindowScan, TheRejectedURLsWindowFollowsTheSite)
{
    smallSite();
    WNDMain *main = addSite();
    main->btnScanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 2));
    main->btnShowRejectedURLs()->Push();
    WNDRejectedURLs *window = WNDRejectedURLs::current();
    ASSERT_NE(window, nullptr);
    const auto shown = [window] {
        QStringList rows = column(window->LSTErrors(), 0);
        rows.sort();
        return rows;
    };
    const QString root = server.url();
    EXPECT_EQ(shown(), QStringList({root + u"missing.html"_qs, root + u"private/secret.html"_qs}));

    // The site changes: a rescan finds another missing page.
    server.route("/", Reply::text(page({"a.html", "gone.html"})));
    main->btnRescanWebSite()->Push();
    ASSERT_TRUE(landsOn(main, 2));
    EXPECT_TRUE(TestSupport::waitFor([&] { return shown() == QStringList({root + u"gone.html"_qs}); }))
        << shown().join(u' ').toStdString();

    // Another site, then this one again: its stored rejected URLs come back.
    main->AddnewWebsite(u"other.example/"_qs);
    main->selectSiteRow(1);
    main->selectSiteRow(2);
    ASSERT_EQ(main->TabPanel1()->currentIndex(), 2);
    EXPECT_EQ(column(main->LSTErrorUrls(), 0), QStringList({root + u"gone.html"_qs}));
    EXPECT_EQ(main->LSTErrorUrls()->Cell(0, 2), u"Page not found (404)"_qs);
    EXPECT_TRUE(TestSupport::waitFor([&] { return shown() == QStringList({root + u"gone.html"_qs}); }));

    EXPECT_GE(window->LSTErrors()->RowHeight(), window->LSTErrors()->fontMetrics().height());
    const int width = window->LSTErrors()->width();
    window->resize(window->width() + 300, window->height() + 100);
    EXPECT_TRUE(TestSupport::waitFor([&] { return window->LSTErrors()->width() >= width + 300; }));
    window->close();
}
