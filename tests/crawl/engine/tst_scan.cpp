#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "HttpFixture.h"
#include "RecordingReceiver.h"
#include "TestSupport.h"
#include "crawl/CollectURLs.h"
#include "crawl/CollectURLsSocket.h"
#include "crawl/ScanEngine.h"
#include "platform/SqliteDb.h"

namespace
{
using HttpFixture::Reply;

// A small site on the loopback fixture: pages that link to each other, an
// image, a missing page, a redirect, a meta refresh, a disallowed folder, a
// page name with a blank and one page that never answers.
class ScanSite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("site")));
        ASSERT_TRUE(m_server.listenPlain());
        m_server.setHandler([this](const HttpFixture::Received &request) { return reply(request.target); });
        m_settings = CrawlSettings::defaults();
        m_settings.delayMs = 0;
        m_settings.stallSeconds = 1;
    }

    Reply reply(const QByteArray &target)
    {
        Reply answer = page(target);
        if (m_slowPages && target != "/")
            answer.delayMs = 5000;
        return answer;
    }

    Reply page(const QByteArray &target)
    {
        const QByteArray page = "<html><body>";
        if (target == "/")
            return Reply::text(page +
                "<a href=\"a.html\">a</a> <a href='b.html'>b</a> <a href=\"missing.html\">m</a>"
                " <a href=\"img/logo.png\">i</a> <a href=\"moved.html\">r</a> <a href=\"private/x.html\">p</a>"
                " <a href=\"my page.html\">s</a> <a href=\"http://elsewhere.example/\">e</a>"
                " <a href=\"blob.html\">b</a>");
        if (target == "/a.html")
            return Reply::text(page + "<a href=\"/\">home</a> <a href=\"b.html\">b</a> <a href=\"c.html\">c</a>");
        if (target == "/b.html")
            return Reply::text(page + "<a href=\"a.html#top\">a</a> <a href=\"slow.html\">slow</a>");
        if (target == "/c.html")
            return Reply::text("<meta http-equiv=\"refresh\" content=\"0;url=d.html\">");
        if (target == "/d.html" || target == "/my%20page.html")
            return Reply::text(page + "end");
        if (target == "/blob.html")
            return Reply::text("<a href=\"hidden.html\">never followed</a>", "application/octet-stream");
        if (target == "/img/logo.png")
            return Reply::text("PNG", "image/png");
        if (target == "/moved.html")
            return Reply::redirect(302, "/d.html");
        if (target == "/slow.html") {
            Reply stalled;
            stalled.stall = true;
            return stalled;
        }
        Reply missing = Reply::text("<a href=\"never.html\">x</a>");
        missing.status = 404;
        return missing;
    }

    void startScan(const QString &robots = {}, const QString &startURL = {})
    {
        m_engine = std::make_unique<ScanEngine>(m_settings);
        m_engine->setNotifier(&m_notifier);
        m_engine->MaxQueuedUnits = m_maxQueuedUnits;
        QObject::connect(m_engine.get(), &ScanEngine::GoToNextPanel, [this] { ++m_ended; });
        QObject::connect(m_engine.get(), &ScanEngine::listUpdate,
            [this](const QStringList &pages, const QList<cURLErrorData> &rejected) {
                m_found << pages;
                for (const auto &error : rejected)
                    m_rejected << QStringLiteral("%1 %2 %3").arg(error.Code).arg(error.URl, error.Message);
            });
        m_engine->CurrentURL = startURL.isEmpty() ? m_server.url() : startURL;
        m_engine->SiteMapFolder = m_dir.filePath(QStringLiteral("site"));
        m_engine->StartCheck();
        m_engine->ReceiveMessage(QStringLiteral("GotRobots"), robots);
    }
    bool waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return TestSupport::waitFor([this] { return m_ended > 0; }, timeout);
    }
    // Once the scan has ended and its worker is released, every message the
    // worker posted is delivered here: after this, a second end or another
    // request would already have shown.
    void deliverWhatIsQueued()
    {
        ASSERT_FALSE(m_engine->hasWorker());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QString file() const { return m_dir.filePath(QStringLiteral("site/site Profile")); }
    // "link checked resultcode" of every row, in link order.
    QStringList rows() const
    {
        Sqlite::Database db;
        db.open(file(), false);
        Sqlite::Statement query =
            db.prepare(QStringLiteral("SELECT link, checked, resultcode FROM linksinfo ORDER BY link"));
        QStringList result;
        const QString root = m_server.url(QString());
        while (query.step())
            result << QString(query.text(0)).remove(root) + QLatin1Char(' ') + query.text(1) + QLatin1Char(' ') +
                    query.text(2);
        return result;
    }
    QStringList requested() const
    {
        QStringList result;
        for (const auto &request : m_server.requests())
            result << QString::fromLatin1(request.method + ' ' + request.target);
        result.sort();
        return result;
    }

    QTemporaryDir m_dir;
    HttpFixture::Server m_server;
    CrawlSettings m_settings;
    RecordingNotifier m_notifier;
    std::unique_ptr<ScanEngine> m_engine;
    int m_ended = 0;
    bool m_slowPages = false;
    qint64 m_maxQueuedUnits = CollectURLs::kMaxQueuedUnits;
    QStringList m_found;
    QStringList m_rejected;
};

// With a queue too small for any link but the start URL every new link waits
// in the site database: the scan fetches the same pages, each once.
class ScanWholeSite : public ScanSite, public ::testing::WithParamInterface<qint64>
{
};

TEST_P(ScanWholeSite, CrawlsTheWholeSiteAndEndsExactlyOnce)
{
    m_maxQueuedUnits = GetParam();
    startScan(QStringLiteral("User-agent: *\nDisallow: /private/\n"));
    // A second start while the first scan's worker is held starts nothing.
    m_engine->ReceiveMessage(QStringLiteral("gotrobots"), QString());
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(m_engine->hasWorker());
    EXPECT_EQ(rows(),
        (QStringList {QStringLiteral("/ 2 200"), QStringLiteral("/a.html 2 200"), QStringLiteral("/b.html 2 200"),
            QStringLiteral("/blob.html 2 200"), QStringLiteral("/c.html 2 303"), QStringLiteral("/d.html 2 200"),
            QStringLiteral("/img/logo.png 2 200"), QStringLiteral("/missing.html 2 404"),
            QStringLiteral("/moved.html 2 302"), QStringLiteral("/my page.html 2 200"),
            QStringLiteral("/never.html 2 404"), QStringLiteral("/private/x.html 2 -4"),
            QStringLiteral("/slow.html 2 -2")}));
    // Links of an error page are followed too; a body of a refused content
    // type is not read. Every page once, images by HEAD, nothing disallowed, no other host.
    EXPECT_EQ(requested(),
        (QStringList {QStringLiteral("GET /"), QStringLiteral("GET /a.html"), QStringLiteral("GET /b.html"),
            QStringLiteral("GET /blob.html"), QStringLiteral("GET /c.html"), QStringLiteral("GET /d.html"),
            QStringLiteral("GET /missing.html"), QStringLiteral("GET /moved.html"),
            QStringLiteral("GET /my%20page.html"), QStringLiteral("GET /never.html"), QStringLiteral("GET /slow.html"),
            QStringLiteral("HEAD /img/logo.png")}));
    for (const auto &request : m_server.requests())
        EXPECT_EQ(request.header("User-Agent"), CollectURLsSocket::kUserAgent);
    const QString root = m_server.url(QString());
    for (const auto &error : std::as_const(m_engine->mErroredURLS))
        m_rejected << QStringLiteral("%1 %2 %3").arg(error.Code).arg(error.URl, error.Message);
    EXPECT_TRUE(m_rejected.contains(QStringLiteral("404 %1/missing.html Page not found (404)").arg(root)));
    EXPECT_TRUE(m_rejected.contains(QStringLiteral("-4 %1/private/x.html Robots disallowed").arg(root)));
    EXPECT_TRUE(m_rejected.contains(QStringLiteral("-2 %1/slow.html Timed out").arg(root)));
    // Pages still waiting for the list when the scan ended are not shown.
    EXPECT_TRUE((m_found + m_engine->URLsToAddToList.takeAll()).contains(QStringLiteral("%1/d.html").arg(root)));
    deliverWhatIsQueued();
    EXPECT_FALSE(m_engine->isFetching());
    EXPECT_EQ(m_ended, 1);
}

INSTANTIATE_TEST_SUITE_P(QueueInMemoryOrHeld, ScanWholeSite, ::testing::Values(CollectURLs::kMaxQueuedUnits, 1));

TEST_F(ScanSite, StopEndsTheScanWithTheResultsSoFar)
{
    // Every page but the start page answers late, so requests are in flight
    // when Stop comes.
    m_slowPages = true;
    startScan();
    ASSERT_TRUE(TestSupport::waitFor([this] { return m_server.requests().size() >= 3; }));
    m_engine->btnStop_Action();
    EXPECT_FALSE(m_engine->isFetching());
    EXPECT_TRUE(m_engine->linkTimer().AllSocketsDone());
    const qint64 sent = m_engine->totals().requests;
    ASSERT_TRUE(waitForEnd());
    deliverWhatIsQueued();
    EXPECT_EQ(m_ended, 1);
    // Requests already on their way may still reach the server; none starts after Stop.
    EXPECT_EQ(m_engine->totals().requests, sent);
    EXPECT_LE(m_server.requests().size(), sent);
    // The start page keeps its result; the pages in flight keep none.
    const QStringList stored = rows();
    EXPECT_TRUE(stored.contains(QStringLiteral("/ 2 200")));
    EXPECT_TRUE(stored.contains(QStringLiteral("/a.html 0 ")));
    EXPECT_EQ(stored.filter(QStringLiteral(" 2 ")).size(), 1) << stored.join(QLatin1Char(',')).toStdString();
}

TEST_F(ScanSite, PauseHoldsNewRequestsUntilContinue)
{
    // Fewer than one connection counts as one.
    m_settings.maxConnections = 0;
    startScan();
    ASSERT_TRUE(TestSupport::waitFor([this] { return m_engine->isFetching(); }));
    EXPECT_EQ(m_engine->AmountRequests, 1);
    EXPECT_EQ(m_engine->btnPause_Action(), QStringLiteral("Continue"));
    ASSERT_TRUE(TestSupport::waitFor([this] { return m_engine->linkTimer().AllSocketsDone(); }));
    // A URL the worker finds while paused would go out at once without the
    // pause (Delay 0): it waits.
    const qint64 sent = m_engine->totals().requests;
    m_engine->ReceiveMessage(QStringLiteral("UniqueURLAdded"), m_server.url(QStringLiteral("/a.html")));
    Q_EMIT m_engine->worker()->progressed();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_engine->isFetching());
    EXPECT_EQ(m_engine->totals().requests, sent);
    EXPECT_EQ(m_ended, 0);
    EXPECT_EQ(m_engine->btnPause_Action(), QStringLiteral("Pause"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(rows().size(), 14) << rows().join(QLatin1Char(',')).toStdString();
}

TEST_F(ScanSite, WhenTheWorkerEndsNothingMoreIsFetchedAndTheScanEndsOnce)
{
    // The worker's "KillThread" (after an exception or a failed commit) comes
    // while URLs wait and requests are in flight.
    m_slowPages = true;
    startScan();
    ASSERT_TRUE(TestSupport::waitFor([this] { return m_server.requests().size() >= 3; }));
    m_engine->ReceiveMessage(QStringLiteral("KillThread"), QVariant());
    EXPECT_FALSE(m_engine->isFetching());
    EXPECT_TRUE(m_engine->linkTimer().AllSocketsDone());
    const qint64 sent = m_engine->totals().requests;
    ASSERT_TRUE(waitForEnd());
    // The worker went on: what it found after "KillThread" starts no fetch.
    deliverWhatIsQueued();
    EXPECT_FALSE(m_engine->isFetching());
    EXPECT_EQ(m_ended, 1);
    EXPECT_EQ(m_engine->totals().requests, sent);
}

TEST_F(ScanSite, AStartURLWithAPasswordIsRefused)
{
    const QString start = QStringLiteral("http://user:s3cret@127.0.0.1:%1/").arg(m_server.port());
    startScan({}, start);
    ASSERT_EQ(m_notifier.messages.size(), 1);
    EXPECT_TRUE(m_notifier.messages[0].contains(QStringLiteral("user name or password")));
    EXPECT_FALSE(m_notifier.messages[0].contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(m_engine->hasWorker());
    EXPECT_FALSE(m_engine->isFetching());
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(m_engine->totals().requests, 0);
    EXPECT_TRUE(ScanEngine::refusedStartURL(QStringLiteral("https://user@example.com/")).size() > 0);
    EXPECT_TRUE(ScanEngine::refusedStartURL(QStringLiteral("https://example.com/?mail=a@b.org")).isEmpty());
}

TEST_F(ScanSite, TheBacklogForTheWorkerIsBoundedInBytes)
{
    // One page links to more 1 MiB pages than the byte bound holds; the
    // worker stops scanning once they are being fetched.
    const qint64 pageBytes = 1 << 20;
    const int pages = int(ScanEngine::kMaxBacklogBytes / pageBytes) + 40;
    const QByteArray big = QByteArray(pageBytes - 10, 'x');
    QByteArray start = "<html>";
    for (int i = 0; i < pages; ++i)
        start += "<a href=\"p" + QByteArray::number(i) + ".html\">p</a>";
    bool suspended = false;
    m_server.setHandler([&](const HttpFixture::Received &request) {
        if (request.target == "/")
            return Reply::text(start);
        if (!suspended && m_engine->worker()) {
            m_engine->worker()->Suspend();
            suspended = true;
        }
        return Reply::text(big);
    });
    startScan();
    ASSERT_TRUE(TestSupport::waitFor(
        [&] {
            return m_engine->worker()->pendingBytes() >= ScanEngine::kMaxBacklogBytes &&
                m_engine->linkTimer().AllSocketsDone();
        },
        std::chrono::seconds(30)));
    // Once the waiting bodies reach the bound, a tick of the link timer hands
    // out nothing more.
    const qint64 settled = m_engine->totals().requests;
    m_engine->TMR_Action();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_engine->totals().requests, settled);
    const qint64 pending = m_engine->worker()->pendingBytes();
    EXPECT_GE(pending, ScanEngine::kMaxBacklogBytes);
    EXPECT_LT(pending, ScanEngine::kMaxBacklogBytes + (m_settings.maxConnections + 1) * pageBytes);
    EXPECT_LT(settled, pages);
    m_engine->worker()->Resume();
    ASSERT_TRUE(waitForEnd(std::chrono::seconds(30)));
    EXPECT_EQ(rows().filter(QStringLiteral(" 2 200")).size(), pages + 1);
}

TEST_F(ScanSite, LargeBodiesInFlightAreBoundedWhateverTheConnections)
{
    struct Case {
        const char *name;
        int smallPages;
    };
    const int bigPages = ScanEngine::kMaxLargeFetches * 3;
    const QByteArray big(ScanEngine::kLargeBodyBytes * 2, 'x');
    for (const Case &c : {Case {"large pages only", 0}, Case {"small pages first, then large", 12}}) {
        m_server.clearRequests();
        m_ended = 0;
        QDir(m_dir.filePath(QStringLiteral("site"))).removeRecursively();
        QDir(m_dir.path()).mkdir(QStringLiteral("site"));
        m_settings.maxConnections = CrawlSettings::kMaxConnections;
        // Taken newest first: the small pages, linked last, are fetched first.
        QByteArray start = "<html>";
        for (int i = 0; i < bigPages; ++i)
            start += "<a href=\"big" + QByteArray::number(i) + ".html\">b</a>";
        for (int i = 0; i < c.smallPages; ++i)
            start += "<a href=\"small" + QByteArray::number(i) + ".html\">s</a>";
        m_server.setHandler([&](const HttpFixture::Received &request) {
            if (request.target == "/")
                return Reply::text(start);
            if (!request.target.startsWith("/big"))
                return Reply::text("<p>small</p>");
            // A large page that stays in flight: its length, a little of
            // its body, then silence until the stall limit ends it.
            Reply slow = Reply::text(big);
            slow.stallAfter = 64 * 1024;
            return slow;
        });
        startScan();
        int mostLarge = 0;
        ASSERT_TRUE(TestSupport::waitFor(
            [&] {
                mostLarge = std::max(mostLarge, m_engine->largeFetches());
                return m_ended > 0;
            },
            std::chrono::seconds(30)))
            << c.name;
        EXPECT_LE(mostLarge, ScanEngine::kMaxLargeFetches) << c.name;
        EXPECT_GE(mostLarge, ScanEngine::kMaxLargeFetches - 1) << c.name;
        EXPECT_EQ(rows().filter(QStringLiteral(" 2 200")).size(), 1 + c.smallPages) << c.name;
        EXPECT_EQ(rows().filter(QRegularExpression(QStringLiteral("^/big.* 2 -2$"))).size(), bigPages) << c.name;
        if (c.smallPages == 0) {
            // Nothing fetched twice when the scan never widened.
            EXPECT_EQ(m_server.requests().size(), 1 + bigPages) << c.name;
        }
        m_engine.reset();
    }
}

TEST_F(ScanSite, TheDefaultDelayPacesHandOutsNewestFirstAndEndsOnce)
{
    m_settings = CrawlSettings::defaults();
    ASSERT_EQ(m_settings.delayMs, 125);
    m_settings.maxConnections = 3;
    m_server.setHandler([](const HttpFixture::Received &request) {
        if (request.target == "/")
            return Reply::text("<a href=\"a.html\">a</a><a href=\"b.html\">b</a><a href=\"c.html\">c</a>"
                               "<a href=\"d.html\">d</a>");
        return Reply::text("<p>leaf</p>");
    });
    startScan();
    ASSERT_TRUE(TestSupport::waitFor([this] { return m_engine->isFetching(); }));
    // With a delay, URLs go out only on the link timer's ticks, one a tick:
    // the tick comes every Delay, and the requests sent by one tick and the
    // time before it grow by at most one.
    EXPECT_EQ(m_engine->linkTimer().interval(), 125);
    QList<qint64> afterTick {m_engine->totals().requests};
    QObject::connect(&m_engine->linkTimer(), &QTimer::timeout, [&] { afterTick << m_engine->totals().requests; });
    ASSERT_TRUE(waitForEnd());
    deliverWhatIsQueued();
    EXPECT_EQ(m_ended, 1);
    QStringList order;
    for (const auto &request : m_server.requests())
        order << QString::fromLatin1(request.target);
    EXPECT_EQ(order,
        (QStringList {QStringLiteral("/"), QStringLiteral("/d.html"), QStringLiteral("/c.html"),
            QStringLiteral("/b.html"), QStringLiteral("/a.html")}));
    for (qsizetype i = 1; i < afterTick.size(); ++i)
        EXPECT_LE(afterTick[i] - afterTick[i - 1], 1) << i;
    EXPECT_EQ(m_engine->totals().requests, 5);
    EXPECT_EQ(rows().filter(QStringLiteral(" 2 200")).size(), 5);
}

TEST(ScanSettings, EachSettingIsHeldToItsRange)
{
    struct Case {
        qint64 connections, delay, timeout;
        qint64 wantConnections, wantDelay, wantTimeout;
    };
    using S = CrawlSettings;
    const Case cases[] = {
        {S::kMinConnections, S::kMinDelayMs, S::kMinTimeoutSeconds, 1, 0, 1},
        {S::kMaxConnections, S::kMaxDelayMs, S::kMaxTimeoutSeconds, 64, 60'000, 600},
        {S::kMinConnections - 1, S::kMinDelayMs - 1, S::kMinTimeoutSeconds - 1, 1, 0, 1},
        {S::kMaxConnections + 1, S::kMaxDelayMs + 1, S::kMaxTimeoutSeconds + 1, 64, 60'000, 600},
        {100'000'000, (qint64(1) << 31) + 5, 100'000'000, 64, 60'000, 600},
        {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min(), 1,
            0, 1},
    };
    for (const Case &c : cases) {
        CrawlSettings settings = CrawlSettings::defaults();
        settings.maxConnections = c.connections;
        settings.delayMs = c.delay;
        settings.timeoutSeconds = c.timeout;
        const ScanEngine engine(settings);
        EXPECT_EQ(engine.settings().maxConnections, c.wantConnections) << c.connections;
        EXPECT_EQ(engine.settings().delayMs, c.wantDelay) << c.delay;
        EXPECT_EQ(engine.settings().timeoutSeconds, c.wantTimeout) << c.timeout;
        EXPECT_EQ(engine.settings().fetchLimits().connectTimeoutMs, int(c.wantTimeout * 1000));
    }
}

TEST(ScanListUpdate, EachTickShowsAtMostFifteenPagesAndTenRejectionsAndSumsTheCounters)
{
    struct Case {
        int pages, rejected, added, checked;
        // Per tick: pages shown, rejections shown.
        QList<std::pair<int, int>> ticks;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {{0, 0}}},
        {15, 10, 3, 4, {{15, 10}, {0, 0}}},
        {16, 11, 0, 0, {{15, 10}, {1, 1}, {0, 0}}},
        {40, 2, 7, 0, {{15, 2}, {15, 0}, {10, 0}, {0, 0}}},
    };
    for (const Case &c : cases) {
        ScanEngine engine(CrawlSettings::defaults());
        QList<std::pair<int, int>> ticks;
        qint64 scanned = 0, links = 0, total = 0, unique = 0;
        QObject::connect(&engine, &ScanEngine::listUpdate,
            [&](const QStringList &pages, const QList<cURLErrorData> &rejected, qint64 s1, qint64 s2, qint64 s3,
                qint64 s4) {
                ticks.append({int(pages.size()), int(rejected.size())});
                scanned += s1;
                links += s2;
                total += s3;
                unique += s4;
            });
        for (int i = 0; i < c.pages; ++i)
            engine.ReceiveMessage(QStringLiteral("UniqueURLChecked"), QStringLiteral("http://e.com/%1").arg(i));
        for (int i = 0; i < c.rejected; ++i)
            engine.SendErrorURL(QStringLiteral("http://e.com/r%1").arg(i), QString(), 404, QString());
        engine.ReceiveCount(QStringLiteral("URLAdded"), c.added);
        engine.ReceiveCount(QStringLiteral("URLChecked"), c.checked);
        for (qsizetype i = 0; i < c.ticks.size(); ++i)
            engine.TMRUpdateList_Action();
        EXPECT_EQ(ticks, c.ticks) << c.pages << "/" << c.rejected;
        EXPECT_EQ(scanned, c.pages + c.rejected);
        EXPECT_EQ(links, c.pages + c.rejected + c.checked);
        EXPECT_EQ(total, c.added);
        EXPECT_EQ(unique, 0);
        EXPECT_EQ(engine.totals().uniqueScanned, scanned);
        EXPECT_EQ(engine.totals().linksScanned, links);
        EXPECT_EQ(engine.totals().rejected, c.rejected);
    }
}
} // namespace

TEST(ScanEngineReasons, EachRejectedURLGetsTheReasonForItsCode)
{
    const struct {
        qint64 code;
        const char *reason;
    } cases[] = {
        {301, "Too many redirects (301)"},
        {302, "Too many redirects (302)"},
        {303, "HTTP Response: 303"},
        {404, "Page not found (404)"},
        {500, "HTTP Response: 500"},
        {10002, "Excluded by filter"},
        {10004, "URL too long"},
        {-1, "HTTP Response: -1"},
        {-2, "Timed out"},
        {-3, "Protocol error"},
        {-4, "Robots disallowed"},
        {-5, "Invalid URL Format"},
    };
    ScanEngine engine(CrawlSettings::defaults());
    for (const auto &c : cases)
        engine.SendErrorURL(QStringLiteral("http://a.example/x"), QStringLiteral("http://a.example/"), c.code,
            QStringLiteral("Page not found (404)"));
    ASSERT_EQ(engine.mErroredURLS.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].code);
        EXPECT_EQ(engine.mErroredURLS.at(qsizetype(i)).Message, QString::fromUtf8(cases[i].reason));
        EXPECT_EQ(engine.mErroredURLS.at(qsizetype(i)).Code, cases[i].code);
    }
}
