/*
 * Feeds canned pages and real HTTPS replies to the update client and checks the result code, the
 * error text and the values it read. Probe records each Finished code. The first test hands pages
 * straight to the parser, the second checks calls that end before any network use, and the third
 * runs against a local server and has to wait for events. The UpdateServices settings are shared
 * state, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QPointer>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "UpdateTestServer.h"
#include "update/MacPADVersionCheckSocket.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
// The client with its results recorded.
class Probe final : public MacPADVersionCheckSocket
{
public:
    Probe()
    {
        // Sender and receiver are the same object, so an emission on its own thread runs the
        // lambda at once, and the code is in the list as soon as the emitting call returns.
        connect(this, &MacPADVersionCheckSocket::Finished, this, [this](qint64 code) { results.append(code); });
    }
    // Enters the client where a finished download would, so status and body can be chosen freely
    // without a server.
    void answer(qint64 status, const QByteArray &body) { onPageReceived(QString(), status, InternetHeaders(), body); }
    QList<qint64> results;
};

class FeedClient : public ::testing::Test
{
protected:
    // The services outlive a test; without the reset an extraCaFile set by one test would still
    // apply in the next.
    void TearDown() override { UpdateServices::reset(); }
};
} // namespace

TEST_F(FeedClient, ReadsTheKeysByTextSearch)
{
    // The rows pin down a text search, not an XML parse. 3.10 beats 3.9.9 because the parts
    // compare as numbers. Entities are decoded once, so &amp;lt; ends as &lt; and not as a bare
    // bracket. A page key without its own string takes the next string in the text, here the one
    // inside the download array. An array without its end gives no downloads, yet the version
    // still counts.
    const struct {
        const char *what;
        qint64 status;
        QByteArray body;
        // In these tables 0 means nothing newer, 1 a missing argument, 2 a socket error, 3 a
        // refused page, 4 a missing tag and 5 a newer version.
        qint64 code;
        const char *message;
        const char *version;
        const char *notes;
        const char *page;
        std::vector<const char *> downloads;
    } cases[] = {
        {"a newer version", 200,
            UpdateTestServer::feed(
                "3.10", {"https://a/x.zip", "https://a/x.deb", "https://a/y.DEB"}, "&lt;b&gt;Bold&lt;/b&gt; &amp;lt;"),
            5, "New version found", "3.10", "<b>Bold</b> &lt;", "https://example.com/velmora/",
            {"https://a/x.zip", "https://a/x.deb", "https://a/y.DEB"}},
        {"the same version", 500, UpdateTestServer::feed("3.9.9"), 0, "No new version", "3.9.9", "Fixes & more",
            "https://example.com/velmora/", {}},
        {"upper case keys and version", 200, "junk <?XML?><KEY>PRODUCTVERSION</KEY>\n  <STRING>4.0B1</STRING>", 5,
            "New version found", "4.0b1", "Release notes unavailable", "", {}},
        {"404 with a feed", 404, UpdateTestServer::feed("9.0"), 3, "404 error returned from server", "", "", "", {}},
        {"an HTML page", 200, "<html><body>productVersion</body></html>", 3, "File was not valid XML", "", "", "", {}},
        {"no version key", 200, "<?xml?><key>productName</key><string>V</string>", 4,
            "productVersion tag was not found", "", "", "", {}},
        {"no string after the key", 200, "<?xml?><key>productVersion</key><real>4</real>", 4,
            "string key after productVersion tag was not found", "", "", "", {}},
        {"no end of the string", 200, "<?xml?><key>productVersion</key><string>4.0", 4,
            "The closing tag for the version string was not found", "", "", "", {}},
        {"an empty version", 200, "<?xml?><key>productVersion</key><string></string>", 0, "No new version", "",
            "Release notes unavailable", "", {}},
        {"a blank before the version", 200, "<?xml?><key>productVersion</key><string> 3.9.10</string>", 0,
            "No new version", " 3.9.10", "Release notes unavailable", "", {}},
        {"a page key without its own string", 200,
            "<?xml?><key>productVersion</key><string>1.0</string><key>productPageURL</key>"
            "<key>productDownloadURL</key><array><string>https://d/v.deb</string></array>",
            0, "No new version", "1.0", "Release notes unavailable", "https://d/v.deb", {"https://d/v.deb"}},
        {"an array without its end", 200,
            "<?xml?><key>productVersion</key><string>1.0</string><key>productDownloadURL</key><array><string>x</"
            "string>",
            0, "No new version", "1.0", "Release notes unavailable", "", {}},
    };
    for (const auto &c : cases) {
        Probe probe;
        probe.CheckVersion(QStringLiteral("https://127.0.0.1:1/feed"), QStringLiteral("3.9.9"));
        // Drops the connection before any event is processed, so the real attempt on port 1 cannot
        // add a second result to the one from answer.
        probe.Disconnect();
        probe.answer(c.status, c.body);
        // The whole list is compared, so a repeated Finished fails as well as a wrong code.
        ASSERT_EQ(probe.results, QList<qint64>({c.code})) << c.what;
        EXPECT_EQ(probe.ErrorMessage(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(probe.NewVersion(), QString::fromUtf8(c.version)) << c.what;
        EXPECT_EQ(probe.ReleaseNotes(), QString::fromUtf8(c.notes)) << c.what;
        EXPECT_EQ(probe.ProductPageURL(), QString::fromUtf8(c.page)) << c.what;
        const qint64 count = qint64(c.downloads.size());
        EXPECT_EQ(probe.DownloadURLCount(), count) << c.what;
        for (qint64 i = 0; i < count; ++i)
            EXPECT_EQ(probe.DownloadURL(i), QString::fromUtf8(c.downloads.at(size_t(i)))) << c.what;
        // An index just outside either end must give an empty string; with no downloads these are
        // -1 and 0.
        EXPECT_EQ(probe.DownloadURL(-1), QString()) << c.what;
        EXPECT_EQ(probe.DownloadURL(count), QString()) << c.what;
    }
}

TEST_F(FeedClient, MissingArgumentsEndAtOnceWithoutARequest)
{
    UpdateTestServer server;
    ASSERT_EQ(server.start(), QString());
    // When both arguments are missing, the URL is the one reported. The last row names the
    // server's real port but with plain http, which is refused with code 2.
    const struct {
        QString feed;
        QString version;
        qint64 code;
        const char *message;
    } cases[] = {
        {QString(), QString(), 1, "URL was not given"},
        {server.server.url(QStringLiteral("/feed")), QString(), 1, "Current version was not given"},
        {QStringLiteral("http://127.0.0.1:%1/feed").arg(server.server.port()), QStringLiteral("3.9.9"), 2,
            "Socket error 107"},
    };
    for (const auto &c : cases) {
        Probe probe;
        probe.CheckVersion(c.feed, c.version);
        // No events are processed in between, so Finished must have been emitted before
        // CheckVersion returned.
        EXPECT_EQ(probe.results, QList<qint64>({c.code})) << c.message;
        EXPECT_EQ(probe.ErrorMessage(), QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(server.server.requests().isEmpty());
}

TEST_F(FeedClient, EveryCheckAgainstTheServerEnds)
{
    UpdateTestServer server;
    ASSERT_EQ(server.start(), QString());
    Reply stall;
    stall.stall = true;
    Reply dropped;
    dropped.closeOnly = true;
    server.server.route("/feed", Reply::text(UpdateTestServer::feed("4.0"), "application/xml"));
    server.server.route("/stall", stall);
    server.server.route("/dropped", dropped);
    // Were this body parsed, it would give code 3 for not being XML; the expected code 2 shows
    // that the transfer is ended first.
    server.server.route("/big", Reply::text(QByteArray(2 * 1024 * 1024, 'x'), "application/xml"));
    // The body is a valid newer feed, so the status alone can cause the failure. The same feed
    // with status 500 is still read and gives code 5.
    Reply missing = Reply::text(UpdateTestServer::feed("4.0"), "application/xml");
    missing.status = 404;
    server.server.route("/missing", missing);
    Reply failing = Reply::text(UpdateTestServer::feed("4.0"), "application/xml");
    failing.status = 500;
    server.server.route("/failing", failing);
    server.server.route("/page", Reply::text("<!DOCTYPE html><html><body>productVersion 9</body></html>"));
    // A privileged port: no test server takes it, so nothing listens there.
    constexpr quint16 closedPort = 1;
    const struct {
        const char *what;
        QString feed;
        bool trusted;
        qint64 code;
        const char *message;
    } cases[] = {
        {"a feed", server.server.url(QStringLiteral("/feed")), true, 5, "New version found"},
        {"404 with a feed", server.server.url(QStringLiteral("/missing")), true, 3, "404 error returned from server"},
        {"500 with a feed", server.server.url(QStringLiteral("/failing")), true, 5, "New version found"},
        {"an HTML page", server.server.url(QStringLiteral("/page")), true, 3, "File was not valid XML"},
        {"a stall", server.server.url(QStringLiteral("/stall")), true, 2, "Socket error 2"},
        {"a dropped connection", server.server.url(QStringLiteral("/dropped")), true, 2, "Socket error 102"},
        {"2 MiB", server.server.url(QStringLiteral("/big")), true, 2, "Socket error 3"},
        {"an untrusted certificate", server.server.url(QStringLiteral("/feed")), false, 2, "Socket error 101"},
        {"a closed port", QStringLiteral("https://127.0.0.1:%1/feed").arg(closedPort), true, 2, "Socket error 22"},
    };
    for (const auto &c : cases) {
        // Set before CheckVersion and for each row anew, since the feed row and the certificate
        // row use the same URL and differ only in this file.
        UpdateServices::services().extraCaFile = c.trusted ? server.certificates.caFile : QString();
        Probe probe;
        probe.CheckVersion(c.feed, QStringLiteral("3.9.9"));
        // The stalled reply never completes, so the client has to give up by itself within these
        // 20 seconds.
        ASSERT_TRUE(waitFor([&] { return !probe.results.isEmpty(); }, std::chrono::seconds(20))) << c.what;
        EXPECT_EQ(probe.results, QList<qint64>({c.code})) << c.what;
        EXPECT_EQ(probe.ErrorMessage(), QString::fromUtf8(c.message)) << c.what;
    }
}
