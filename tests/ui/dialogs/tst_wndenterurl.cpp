/*
 * Drives the address window against a local HTTP server and checks which file it hands to its
 * callback. A test sets up routes, calls open() to create the window with a callback that records
 * the file and the window's state, and then download() to type an address and wait for an outcome.
 * The window goes away soon after a hand-over, so the checks work on the recorded members, and
 * handed files are read with the real SitemapParser. Where a test opens the window repeatedly,
 * deleted() has to report true first, so that the next round starts with no window left.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "HttpFixture.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "crawl/SitemapParser.h"
#include "ui/dialogs/WNDEnterUrl.h"

using HttpFixture::Reply;

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

const QByteArray kSitemap = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                            "<url><loc>http://example.com/a</loc><priority>0.8</priority></url>"
                            "<url><loc>http://example.com/b</loc></url></urlset>\n";

// Entities that double ten times over: a reader that expands them stalls.
QByteArray entityBomb()
{
    // e0 is ten characters long and each later entity names the one before it ten times, so e1
    // stands for 100 characters and e9 for 10,000,000,000, while the file itself stays under a
    // kilobyte.
    QByteArray dtd = "<!ENTITY e0 \"aaaaaaaaaa\">\n";
    for (int i = 1; i <= 9; ++i) {
        QByteArray value;
        for (int k = 0; k < 10; ++k)
            value += "&e" + QByteArray::number(i - 1) + ';';
        dtd += "<!ENTITY e" + QByteArray::number(i) + " \"" + value + "\">\n";
    }
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [\n" + dtd +
        "]>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
        "<url><loc>http://example.com/&e9;</loc></url></urlset>\n";
}

bool deleted(const QPointer<WNDEnterUrl> &window)
{
    // A window that deletes itself later does so through a posted DeferredDelete event, which
    // ordinary event processing may leave pending, so each poll sends it by hand. A pointer that
    // is already null passes at once.
    return TestSupport::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    });
}

class WNDEnterUrlTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listenPlain()); }
    void TearDown() override
    {
        // The window may be gone by now; the deletion check then passes on the null pointer.
        if (window)
            window->close();
        EXPECT_TRUE(deleted(window));
    }

    void open()
    {
        handed.clear();
        // This runs while the window is still there but about to go, so status, visibility and bar
        // are copied here. The lambda holds this, so the window must not outlive the fixture;
        // TearDown checks that.
        window = WNDEnterUrl::instance([this](const QString &file) {
            handed.append(file);
            statusAtHandOver = window ? window->txtStatus()->text() : QString();
            visibleAtHandOver = window && window->isVisible();
            if (window)
                barAtHandOver = {window->PBStatus()->value(), window->PBStatus()->maximum()};
        });
        SitemapDownload::Options options;
        options.stallSeconds = 2;
        window->setDownloadOptions(options);
    }

    // Types the address and presses Return, then waits for a hand-over or a
    // failure in the status line.
    void download(const QString &address)
    {
        window->txtPath()->setText(address);
        QTest::keyClick(window->txtPath(), Qt::Key_Return);
        // The outcome of the wait is not returned, so callers check handed or the status line. A
        // failure text left from an earlier try would end the wait at once, so a second press has
        // to replace that text while Return is being handled.
        TestSupport::waitFor([&] {
            return !handed.isEmpty() || !window || window->txtStatus()->text().startsWith(s("Unable")) ||
                window->txtStatus()->text().startsWith(s("Connection"));
        });
    }

    HttpFixture::Server server;
    QPointer<WNDEnterUrl> window;
    QStringList handed;
    QString statusAtHandOver;
    // Starts as true, so that a callback that has not run cannot pass for a hidden window.
    bool visibleAtHandOver = true;
    QPair<int, int> barAtHandOver;
};

TEST_F(WNDEnterUrlTest, HandsTheDownloadToTheImport)
{
    Reply sitemap = Reply::text(kSitemap, "application/xml");
    server.route("/sitemap.xml", sitemap);
    // Mixed line ends and an empty last line: two addresses must come out, and no empty one.
    server.route("/list", Reply::text("http://example.com/one\r\nhttp://example.com/two\n\n", "text/plain"));
    // Two redirects in a row. The handed file must still end in "xml", though the address typed
    // has no suffix.
    server.route("/moved", Reply::redirect(301, "/moved-again"));
    server.route("/moved-again", Reply::redirect(301, "/sitemap.xml"));
    server.route("/bomb.xml", Reply::text(entityBomb(), "application/xml"));
    // A compressed sitemap is handed over as it came; the import says what it is.
    server.route(
        "/sitemap.xml.gz", Reply::text(QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10), "application/gzip"));
    struct Case {
        const char *path;
        const char *extension;
        QStringList urls; // what the import reads from the handed file
        // 0 when the import can read the file, otherwise the parser's error code.
        qint64 error;
    } cases[] = {
        {"/sitemap.xml", "xml", {s("http://example.com/a"), s("http://example.com/b")}, 0},
        {"/list", "txt", {s("http://example.com/one"), s("http://example.com/two")}, 0},
        {"/moved", "xml", {s("http://example.com/a"), s("http://example.com/b")}, 0},
        {"/bomb.xml", "xml", {}, SitemapParser::kMalformedXml},
        {"/sitemap.xml.gz", "txt", {}, SitemapParser::kCompressed},
    };
    for (const Case &c : cases) {
        open();
        download(server.url(s(c.path)));
        // Fatal, because the lines below take handed.first(), which needs an entry.
        ASSERT_EQ(handed.size(), 1) << c.path << ": " << qPrintable(window ? window->txtStatus()->text() : QString());
        EXPECT_EQ(statusAtHandOver, s("Done")) << c.path;
        EXPECT_FALSE(visibleAtHandOver) << c.path << ": the window hides before the hand-over";
        EXPECT_TRUE(deleted(window)) << c.path << ": the window closes after the hand-over";
        const QFileInfo file(handed.first());
        EXPECT_EQ(file.suffix(), s(c.extension)) << c.path;
        EXPECT_TRUE(file.fileName().startsWith(u'0')) << qPrintable(file.fileName());

        // The parser has to turn the entity file down as malformed instead of expanding it, and a
        // refused file must leave no addresses behind.
        SitemapParser import;
        import.LoadFile(handed.first());
        QStringList urls;
        for (const SitemapURLItem &item : import.URLS)
            urls.append(item.URL);
        EXPECT_EQ(urls, c.urls) << c.path;
        EXPECT_EQ(import.LastError, c.error) << c.path;
        EXPECT_EQ(import.LastErrorMessage.isEmpty(), c.error == 0) << "a file that is not read says why";
    }
}

TEST_F(WNDEnterUrlTest, AFailureStaysOpenForAnotherTry)
{
    server.route("/sitemap.xml", Reply::text(kSitemap, "application/xml"));
    open();
    download(server.url(s("/missing.xml")));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->txtStatus()->text(), s("Unable To Locate Sitemap File"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->txtPath()->text(), server.url(s("/missing.xml")));
    // Kept now, because the next press in the same window moves on to another file.
    const QString firstFile = window->mfile();

    download(server.url(s("/sitemap.xml")));
    ASSERT_EQ(handed.size(), 1);
    EXPECT_NE(handed.first(), firstFile) << "each press downloads into a new file";
}

TEST_F(WNDEnterUrlTest, TheBarCountsTheBytes)
{
    Reply big = Reply::text(QByteArray(1600000, 'a'), "text/plain");
    // In pieces of 12,345 bytes the body makes 129 full ones and a last one of 7,495, so the bar
    // reaches 1,600,000 only when the short rest is counted too.
    big.chunkSize = 12345;
    server.route("/big.txt", big);
    open();
    download(server.url(s("/big.txt")));
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(barAtHandOver, qMakePair(1600000, 1600000));
}

TEST_F(WNDEnterUrlTest, EscapeAbandonsARunningDownload)
{
    Reply stall;
    stall.stall = true;
    server.route("/slow.xml", stall);
    open();
    window->txtPath()->setText(server.url(s("/slow.xml")));
    QTest::mouseClick(window->btnGo(), Qt::LeftButton);
    // Escape has to hit a download that is under way, so wait until the server has seen the
    // request.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !server.requests().isEmpty(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(deleted(window));
    // The download's connection is closed: nothing can arrive to hand over.
    const int connection = server.requests().first().connection;
    EXPECT_TRUE(TestSupport::waitFor([&] { return !server.isOpen(connection); }));
    // Gives a hand-over that is already queued the chance to run before the check that none came.
    QCoreApplication::processEvents();
    EXPECT_TRUE(handed.isEmpty());
}

TEST(WNDEnterUrlLayout, TextFits)
{
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDEnterUrl::instance({}); }), QStringList());
}
} // namespace
