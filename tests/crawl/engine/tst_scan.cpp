#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "HttpFixture.h"
#include "RecordingReceiver.h"
#include "TestSupport.h"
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

    void startScan(const QString &robots = {})
    {
        m_engine = std::make_unique<ScanEngine>(m_settings);
        m_engine->setNotifier(&m_notifier);
        QObject::connect(m_engine.get(), &ScanEngine::GoToNextPanel, [this] { ++m_ended; });
        QObject::connect(m_engine.get(), &ScanEngine::listUpdate,
            [this](const QStringList &pages, const QList<cURLErrorData> &rejected) {
                m_found << pages;
                for (const auto &error : rejected)
                    m_rejected << QStringLiteral("%1 %2 %3").arg(error.Code).arg(error.URl, error.Message);
            });
        m_engine->CurrentURL = m_server.url();
        m_engine->SiteMapFolder = m_dir.filePath(QStringLiteral("site"));
        m_engine->StartCheck();
        m_engine->ReceiveMessage(QStringLiteral("GotRobots"), robots);
    }
    bool waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return TestSupport::waitFor([this] { return m_ended > 0; }, timeout);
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
    QStringList m_found;
    QStringList m_rejected;
};

TEST_F(ScanSite, CrawlsTheWholeSiteAndEndsExactlyOnce)
{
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
    EXPECT_TRUE((m_found + m_engine->URLsToAddToList).contains(QStringLiteral("%1/d.html").arg(root)));
    EXPECT_EQ(m_ended, 1);
    QTest::qWait(50);
}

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
    const qsizetype sent = m_server.requests().size();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_ended, 1);
    EXPECT_FALSE(m_engine->hasWorker());
    EXPECT_EQ(m_server.requests().size(), sent);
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
    const qsizetype sent = m_server.requests().size();
    QTest::qWait(200);
    EXPECT_EQ(m_server.requests().size(), sent);
    EXPECT_EQ(m_ended, 0);
    EXPECT_EQ(m_engine->btnPause_Action(), QStringLiteral("Pause"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(rows().size(), 14) << rows().join(QLatin1Char(',')).toStdString();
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
