/*
 * Runs BasicHTTP against a loopback server and checks both sides: the bytes the server received
 * and the signals the client raised. A test gives the server its routes, attaches an Events
 * recorder to a client, starts a request and waits until the recorder sees an ending. The recorder
 * has to be attached before the request starts, because some failures are raised inside the call
 * itself. Two further fixtures add to this: one makes certificates for TLS, and tests that change
 * global settings or robots rules put them back at the end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QTemporaryDir>

#include "HttpFixture.h"
#include "TestSupport.h"
#include "net/http/BasicHTTP.h"
#include "net/http/HTTPModule.h"
#include "net/http/HTTPSettings.h"
#include "core/Preferences.h"
#include "platform/http/HttpTransfer.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
// Every event of one client, in order, as short texts.
struct Events {
    QStringList log;
    QByteArray page;
    QString type;
    HTTPHeaders headers;
    // Stays at -1 when no GotHeaders signal came, which tells a refused status from an accepted
    // one.
    qint64 status = -1;

    // The connections capture this object's address. It must therefore not be copied or moved, and
    // must stay alive as long as the client can still raise signals.
    explicit Events(BasicHTTP &c)
    {
        QObject::connect(&c, &BasicHTTP::ProgressChange, [this](const QString &t) { log << u"progress:" + t; });
        QObject::connect(&c, &BasicHTTP::GotHeaders, [this](qint64 s, const HTTPHeaders &h, bool info, bool head) {
            // The text is the status followed by two flags as 0 or 1. "headers:200:0:1" is the
            // answer to a HEAD request, "headers:200:0:0" that to a GET whose body is still to
            // come.
            log << u"headers:%1:%2:%3"_qs.arg(s).arg(info).arg(head);
            headers = h;
            status = s;
        });
        QObject::connect(&c, &BasicHTTP::PageReceived, [this](const QString &t, const QByteArray &body, bool) {
            log << u"page"_qs;
            page = body;
            type = t;
        });
        QObject::connect(&c, &BasicHTTP::FileReceived, [this](const QString &t) {
            log << u"file"_qs;
            type = t;
        });
        QObject::connect(&c, &BasicHTTP::ProtocolError, [this](qint64 s) { log << u"protocol:%1"_qs.arg(s); });
        QObject::connect(&c, &BasicHTTP::TCPError, [this](qint64 code) { log << u"tcp:%1"_qs.arg(code); });
        QObject::connect(&c, &BasicHTTP::TimedOut, [this] { log << u"timedout"_qs; });
        QObject::connect(&c, &BasicHTTP::Cancelled, [this] { log << u"cancelled"_qs; });
        QObject::connect(&c, &BasicHTTP::OperationError, [this](const QString &m) { log << u"operror:" + m; });
        QObject::connect(&c, &BasicHTTP::BadRedirection, [this](const QString &l) { log << u"badredirect:" + l; });
    }

    // Tells whether the request is over. Headers ending in ":1" count because a HEAD has no body
    // to wait for. The protocol, tcp and operror texts do not count, since a closing "cancelled"
    // follows them.
    bool ended() const
    {
        for (const QString &e : log) {
            if (e == u"page" || e == u"file" || e == u"cancelled" || e == u"timedout" ||
                (e.startsWith(u"headers:") && e.endsWith(u":1")))
                return true;
        }
        return false;
    }
    bool waitEnd()
    {
        return waitFor([this] { return ended(); }, std::chrono::seconds(20));
    }
    bool has(const QString &e) const { return log.contains(e); }
};

class BasicHTTPTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listenPlain()); }
    // Built on demand because the port is known only once the server is listening.
    QByteArray hostField() const { return "127.0.0.1:" + QByteArray::number(server.port()); }
    HttpFixture::Server server;
};
} // namespace

TEST_F(BasicHTTPTest, GetWritesTheExactRequestAndReadsThePage)
{
    Reply reply = Reply::text("<p>hi</p>", "text/html; charset=utf-8");
    reply.headers.append({QByteArrayLiteral("Last-Modified"), QByteArrayLiteral("\"Tue, 01 Jan 2030 00:00:00 GMT\"")});
    // The route is the encoded form, while the client is given the URL with a plain blank. The
    // page is found only if the client encodes the path.
    server.route("/a%20b.html", reply);
    BasicHTTP client;
    Events events(client);
    client.Get(server.url(u"/a b.html"_qs), 5);
    ASSERT_TRUE(events.waitEnd());

    ASSERT_EQ(server.requests().size(), 1);
    // The whole request is compared as bytes, so a change in the order, spelling or number of the
    // header fields fails here.
    EXPECT_EQ(server.requests().first().raw,
        "GET /a%20b.html HTTP/1.1\r\nUser-Agent: Zuvozovezo/1.0\r\nHost: " + hostField() +
            "\r\nConnection: close\r\n\r\n");
    // The headers come between the progress texts: after the first data has arrived and before the
    // download is reported complete. The page itself is last.
    EXPECT_EQ(events.log,
        (QStringList {u"progress:Looking Up Host..."_qs, u"progress:Waiting For Reply..."_qs,
            u"progress:Receiving Data..."_qs, u"headers:200:0:0"_qs, u"progress:Download Complete!"_qs, u"page"_qs}));
    EXPECT_EQ(events.page, "<p>hi</p>");
    // The charset parameter is cut from the type, and the quotes around the Last-Modified value
    // are removed from the date.
    EXPECT_EQ(events.type, u"text/html");
    EXPECT_EQ(client.PageDate, u"Tue, 01 Jan 2030 00:00:00 GMT");
    EXPECT_EQ(client.httpStatus, 200);
}

TEST_F(BasicHTTPTest, HeadDoesNotCarryOverToTheNextGet)
{
    server.route("/s.xml", Reply::text("<urlset/>", "text/xml"));
    BasicHTTP client;
    Events head(client);
    client.GetHeaders(server.url(u"/s.xml"_qs), 2);
    ASSERT_TRUE(head.waitEnd());
    EXPECT_TRUE(head.has(u"headers:200:0:1"_qs));
    EXPECT_FALSE(head.has(u"page"_qs));
    EXPECT_TRUE(server.requests().at(0).raw.startsWith("HEAD /s.xml HTTP/1.1\r\n"));

    client.GetHeaders(server.url(u"/s.xml"_qs), 2);
    // Waits only until the server has the second HEAD, not for its end. The GET may therefore
    // start while that request is still open, and must replace it completely, method included.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 2; }));
    // A second recorder is needed because the first already holds an ending and would report the
    // GET as finished at once.
    Events get(client);
    client.Get(server.url(u"/s.xml"_qs), 2);
    ASSERT_TRUE(get.waitEnd());
    EXPECT_TRUE(server.requests().last().raw.startsWith("GET /s.xml HTTP/1.1\r\n"));
    EXPECT_EQ(get.page, "<urlset/>");
}

TEST_F(BasicHTTPTest, CredentialsFormsAndTheAuthorityOnlyAtSign)
{
    server.setHandler([](const HttpFixture::Received &) { return Reply::text("ok"); });
    const QString port = QString::number(server.port());

    BasicHTTP withUser;
    Events e1(withUser);
    // The part before the at sign is taken out of the URL: it goes into the Authorization field in
    // Base64, and Host holds only the address and port.
    withUser.Get(u"http://user:pw@127.0.0.1:"_qs + port + u"/p"_qs, 5);
    ASSERT_TRUE(e1.waitEnd());
    EXPECT_EQ(server.requests().last().header("Authorization"), "Basic " + QByteArray("user:pw").toBase64());
    EXPECT_EQ(server.requests().last().header("Host"), hostField());

    BasicHTTP atInQuery;
    Events e2(atInQuery);
    // An at sign after the path has begun is ordinary text, so "a:b@c" stays in the query and
    // gives no credentials. The fragment after # is kept back from the server.
    atInQuery.Get(u"http://127.0.0.1:"_qs + port + u"/p?x=a:b@c#frag"_qs, 5);
    ASSERT_TRUE(e2.waitEnd());
    EXPECT_EQ(server.requests().last().target, "/p?x=a:b@c");
    EXPECT_TRUE(server.requests().last().header("Authorization").isEmpty());

    BasicHTTP query;
    Events e3(query);
    // Names and values are paired by position, and the first entry of each list is a placeholder
    // that is not sent. Real fields begin at index 1.
    query.SetForm({QString(), u"q"_qs}, {QString(), u"a b"_qs}, false);
    query.Get(server.url(u"/s?x=1"_qs), 5);
    ASSERT_TRUE(e3.waitEnd());
    EXPECT_EQ(server.requests().last().target, "/s?x=1?q=a+b");

    BasicHTTP post;
    Events e4(post);
    // The same form as a request body: "q=a+b" has 5 characters, the separator 1 and "lang=en" 7,
    // which makes the Content-Length of 13.
    post.SetForm({QString(), u"q"_qs, u"lang"_qs}, {QString(), u"a b"_qs, u"en"_qs}, true);
    post.Get(server.url(u"/form"_qs), 5);
    ASSERT_TRUE(e4.waitEnd());
    EXPECT_EQ(server.requests().last().raw,
        "POST /form HTTP/1.1\r\nUser-Agent: Zuvozovezo/1.0\r\nHost: " + hostField() +
            "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            "13\r\n\r\nq=a+b&lang=en");
}

TEST_F(BasicHTTPTest, ADownloadReplacesTheFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"robots.txt"_qs);
    // The header promises 100 bytes, but the connection ends after the five of "short". The client
    // can tell this from a complete file only by the declared length.
    server.route("/cut",
        Reply::rawBytes("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 100\r\n\r\nshort"));
    server.route("/whole", Reply::text("new body", "application/zip"));
    const struct {
        const char *path;
        const char *event;
        QByteArray expected;
    } cases[] = {
        {"/cut", "tcp:102", "old body"},
        {"/whole", "file", "new body"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        {
            // The old content is written again for each row, so both start from the same file
            // whatever the row before did to it.
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("old body");
        }
        BasicHTTP client;
        Events events(client);
        client.Download(server.url(QString::fromLatin1(c.path)), target);
        ASSERT_TRUE(events.waitEnd());
        EXPECT_TRUE(events.has(QString::fromLatin1(c.event))) << events.log.join(u'|').toStdString();
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.expected);
        // Hidden files are listed too, so a temporary file with a leading dot would also be
        // noticed after either outcome.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"robots.txt"_qs});
    }
}

TEST_F(BasicHTTPTest, BadURLsStartNothing)
{
    // Three ways to be refused before any connection: a host name without a dot, port 0, and a
    // port that is not a number.
    for (const QString &url : {u"http://localhost/x"_qs, u"http://www.example.com:0/"_qs, u"http://a.b:x/"_qs}) {
        BasicHTTP client;
        Events events(client);
        client.Get(url, 5);
        // Compared without waiting, because both events are raised before Get returns.
        EXPECT_EQ(events.log, (QStringList {u"operror:Bad URL!"_qs, u"cancelled"_qs})) << url.toStdString();
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(BasicHTTPTest, ResponseBodiesInTheirFramings)
{
    // 14 characters repeated 400 times make 5600 bytes, or eight chunks of 700. The client's
    // buffer of 1000 does not line up with them, so chunk borders fall within a buffer and buffer
    // borders within a chunk.
    const QByteArray body = QByteArray("chunk of text ").repeated(400);
    QTemporaryDir dir;
    // The framing decides how the client finds the end of the body: by the last chunk, by the
    // close of the connection, or by the declared length. Memory and file are tested apart because
    // the body is delivered by different signals.
    const struct {
        const char *name;
        Reply::Framing framing;
        bool toFile;
    } cases[] = {
        {"chunked in memory", Reply::Framing::Chunked, false},
        {"chunked to file", Reply::Framing::Chunked, true},
        {"close-delimited in memory", Reply::Framing::Close, false},
        {"close-delimited to file", Reply::Framing::Close, true},
        {"length to file", Reply::Framing::Length, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = Reply::text(body, "application/octet-stream");
        reply.framing = c.framing;
        reply.chunkSize = 700;
        server.route("/body", reply);
        BasicHTTP client;
        client.BufferSize = 1000;
        Events events(client);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        if (c.toFile)
            client.Download(server.url(u"/body"_qs), file);
        else
            client.Get(server.url(u"/body"_qs), 5);
        ASSERT_TRUE(events.waitEnd());
        if (c.toFile) {
            EXPECT_TRUE(events.has(u"file"_qs));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), body);
        } else {
            EXPECT_EQ(events.page, body);
        }
    }
}

TEST_F(BasicHTTPTest, ChunkedDecodingOfExtensionsAndTrailers)
{
    // The extension after the semicolon is ignored when the size is read. "4" covers "Wiki"; "A"
    // is hexadecimal for 10 and covers "pedia in" with the CRLF after it, which is therefore
    // content. The chunk of size 0 ends the body, and the trailer is not part of it.
    server.route("/c",
        Reply::rawBytes("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                        "4;ext=1\r\nWiki\r\nA\r\npedia in\r\n\r\n0\r\nTrailer: x\r\n\r\n"));
    BasicHTTP client;
    Events events(client);
    client.Get(server.url(u"/c"_qs), 5);
    ASSERT_TRUE(events.waitEnd());
    EXPECT_EQ(events.page, "Wikipedia in\r\n");
    // The chunk claims 5 bytes and only 2 are there. The decoder returns those 2 and does not read
    // past the end of its input.
    EXPECT_EQ(client.ParseChunked("5\r\nab"), "ab");
    // An absurd size takes what is there, without overflow.
    EXPECT_EQ(client.ParseChunked("fffffffffffffffffff\r\nx\r\n"), "x\r\n");
}

TEST_F(BasicHTTPTest, StatusGateAndInterimAnswers)
{
    server.route("/missing", Reply::text("no", "text/plain"));
    Reply missing = Reply::text("no");
    missing.status = 404;
    server.route("/missing", missing);
    BasicHTTP client;
    Events events(client);
    client.Get(server.url(u"/missing"_qs), 5);
    ASSERT_TRUE(events.waitEnd());
    // A 404 is reported as a protocol error and then as cancelled. GotHeaders is not raised, so
    // the recorder's status keeps its initial -1, while the client itself still knows the 404.
    EXPECT_TRUE(events.has(u"protocol:404"_qs));
    EXPECT_EQ(events.log.last(), u"cancelled");
    EXPECT_EQ(events.status, -1);
    EXPECT_EQ(client.httpStatus, 404);

    server.route(
        "/interim", Reply::rawBytes("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    BasicHTTP second;
    Events interim(second);
    second.Get(server.url(u"/interim"_qs), 5);
    ASSERT_TRUE(interim.waitEnd());
    // The interim 100 is passed over without an event, and the header block after it is read as
    // the real answer. Exactly one headers text may appear.
    EXPECT_EQ(interim.log.filter(u"headers:"_qs), QStringList {u"headers:200:0:0"_qs});
    EXPECT_EQ(interim.page, "ok");

    // Header lines that end in a bare LF, and a blank line of the same kind, must be understood
    // like those with CRLF.
    server.route("/lf", Reply::rawBytes("HTTP/1.1 200 OK\nContent-Type: text/plain\nContent-Length: 3\n\nabc"));
    BasicHTTP third;
    Events lf(third);
    third.Get(server.url(u"/lf"_qs), 5);
    ASSERT_TRUE(lf.waitEnd());
    EXPECT_EQ(lf.page, "abc");
    EXPECT_EQ(lf.type, u"text/plain");
}

TEST_F(BasicHTTPTest, DroppedConnectionWithKnownLength)
{
    server.route("/short", Reply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"));
    BasicHTTP client;
    Events events(client);
    client.Get(server.url(u"/short"_qs), 5);
    ASSERT_TRUE(events.waitEnd());
    // A connection lost in the middle of a body and one refused from the start, tested below, are
    // told apart by the code in the tcp event. The three bytes received are not handed over as a
    // page.
    EXPECT_TRUE(events.has(u"tcp:102"_qs));
    EXPECT_EQ(events.log.last(), u"cancelled");
    EXPECT_FALSE(events.has(u"page"_qs));

    const TestSupport::ClosedPort closed;
    BasicHTTP refused;
    Events r(refused);
    refused.Get(closed.url(), 5);
    ASSERT_TRUE(r.waitEnd());
    EXPECT_TRUE(r.has(u"tcp:22"_qs));
}

TEST_F(BasicHTTPTest, RedirectsAreFollowedUpToTen)
{
    // Each target is relative, "r1" seen from /r0, so the client must resolve it against the
    // current URL. The route for /r10 is then replaced by a page, which ends the chain after ten
    // redirects.
    for (int i = 0; i < 12; ++i)
        server.route("/r" + QByteArray::number(i), Reply::redirect(302, "r" + QByteArray::number(i + 1)));
    server.route("/r10", Reply::text("arrived"));
    BasicHTTP client;
    Events events(client);
    client.Get(server.url(u"/r0"_qs), 5);
    ASSERT_TRUE(events.waitEnd());
    EXPECT_EQ(events.page, "arrived");
    EXPECT_EQ(server.requests().size(), 11);

    // Now the tenth redirect leads to another one. The client still makes 11 requests, the first
    // and ten followed redirects, and gives up at the eleventh without asking for /r11.
    server.route("/r10", Reply::redirect(301, "/r11"));
    server.clearRequests();
    BasicHTTP looping;
    Events loop(looping);
    looping.Get(server.url(u"/r0"_qs), 5);
    ASSERT_TRUE(loop.waitEnd());
    EXPECT_TRUE(loop.has(u"operror:Too many redirects!"_qs));
    EXPECT_EQ(server.requests().size(), 11);

    server.route("/after-post", Reply::redirect(303, "/r10-done"));
    server.route("/r10-done", Reply::text("done"));
    BasicHTTP post;
    Events p(post);
    // A 303 asks for the result to be fetched with GET, so the method changes and the form must
    // not be sent a second time.
    post.SetForm({QString(), u"a"_qs}, {QString(), u"1"_qs}, true);
    post.Get(server.url(u"/after-post"_qs), 5);
    ASSERT_TRUE(p.waitEnd());
    EXPECT_EQ(server.requests().last().method, "GET");
    EXPECT_TRUE(server.requests().last().body.isEmpty());

    server.route("/nowhere", Reply::redirect(302, "mailto:someone"));
    BasicHTTP bad;
    Events b(bad);
    bad.Get(server.url(u"/nowhere"_qs), 5);
    ASSERT_TRUE(b.waitEnd());
    // Only the Location is reported, since a mailto address is nothing an HTTP client can request.
    EXPECT_TRUE(b.has(u"badredirect:mailto:someone"_qs));
}

TEST_F(BasicHTTPTest, StalledServerTimesOutAndALateAnswerIsIgnored)
{
    // Two kinds of lateness against a time-out of 1 s: a server that never answers, and one that
    // answers after 2.5 s, when the client has already given up.
    Reply silent;
    silent.stall = true;
    server.route("/silent", silent);
    Reply late = Reply::text("late");
    late.delayMs = 2500;
    server.route("/late", late);
    for (const char *path : {"/silent", "/late"}) {
        SCOPED_TRACE(path);
        BasicHTTP client;
        Events events(client);
        client.Get(server.url(QString::fromLatin1(path)), 1);
        ASSERT_TRUE(events.waitEnd());
        EXPECT_EQ(events.log.last(), u"timedout");
        EXPECT_FALSE(client.Connected);
        // The server's answer after the time-out must not arrive as a page:
        // the client has closed the connection it would come on.
        ASSERT_FALSE(server.requests().isEmpty());
        const int connection = server.requests().last().connection;
        // The server's view is checked because the Connected flag shows only the client's own
        // state. Once the server sees the connection closed, events still waiting are processed,
        // and they must not add to the log.
        EXPECT_TRUE(waitFor([&] { return !server.isOpen(connection); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(events.log.last(), u"timedout");
        EXPECT_FALSE(events.has(u"page"_qs));
    }
}

TEST_F(BasicHTTPTest, SiteRobotsApplyOnlyWhenAsked)
{
    struct DisallowAll final : HTTPModule::RobotsRules {
        bool Disallow(const QString &) const override { return true; }
    };
    // The rules belong to the whole process and not to one client. They have to be removed at the
    // end of the test, or later tests would run under them.
    HTTPModule::SetSiteRobots(std::make_shared<DisallowAll>());
    server.route("/page", Reply::text("page"));
    BasicHTTP ping;
    Events e(ping);
    // This client leaves UseSiteRobots unset, so it fetches the page although the rules forbid
    // everything.
    ping.Get(server.url(u"/page"_qs), 5);
    ASSERT_TRUE(e.waitEnd());
    EXPECT_EQ(e.page, "page");

    BasicHTTP crawl;
    crawl.UseSiteRobots = true;
    QString refused;
    // Called with the URL that the rules forbid, before anything is sent. Returning false lets the
    // refusal stand: the server's request count stays at the one made by the first client.
    crawl.RobotsDisallow = [&](const QString &url) {
        refused = url;
        return false;
    };
    crawl.Get(server.url(u"/page"_qs), 5);
    EXPECT_EQ(refused, server.url(u"/page"_qs));
    HTTPModule::SetSiteRobots(nullptr);
    EXPECT_EQ(server.requests().size(), 1);
}

class BasicHTTPTlsTest : public ::testing::Test
{
protected:
    // Making certificates is slow compared with a request, so both sets are made once and shared.
    // The directory must live until the last test, since the servers and clients read the files
    // from it.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        trusted = HttpFixture::makeCertificates(dir->filePath(u"trusted"_qs));
        stranger = HttpFixture::makeCertificates(dir->filePath(u"stranger"_qs));
    }
    static void TearDownTestSuite() { delete dir; }
    static inline QTemporaryDir *dir = nullptr;
    // Two separate authorities: clients are told to trust the first, and the second has signed a
    // certificate that they must turn down.
    static inline HttpFixture::Certificates trusted, stranger;
};

TEST_F(BasicHTTPTlsTest, HttpsGoesOverVerifiedTls)
{
    ASSERT_TRUE(trusted.ok && stranger.ok) << trusted.error.toStdString();
    const struct {
        const char *name;
        const HttpFixture::Certificates *served;
        bool accepted;
    } cases[] = {
        {"certificate of the trusted CA", &trusted, true},
        {"certificate of an unknown CA", &stranger, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpFixture::Server server;
        ASSERT_TRUE(server.listenTls(c.served->certificateFile, c.served->keyFile));
        server.route("/secure", Reply::text("secret"));
        BasicHTTP client;
        // The accepted and the refused row trust the same CA. Only the certificate that the server
        // shows differs, so the outcome depends on verification alone.
        client.ExtraCaCertificates = QSslCertificate::fromPath(trusted.caFile);
        Events events(client);
        // The scheme in capitals still means TLS.
        client.Get(u"HTTPS://127.0.0.1:%1/secure"_qs.arg(server.port()), 5);
        ASSERT_TRUE(events.waitEnd());
        if (c.accepted) {
            EXPECT_EQ(events.page, "secret");
            ASSERT_EQ(server.requests().size(), 1);
            EXPECT_EQ(server.requests().first().header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
        } else {
            EXPECT_TRUE(events.has(u"tcp:101"_qs)) << events.log.join(u' ').toStdString();
            // Verification comes before the request is written, so the refused server learns
            // neither the path nor any header.
            EXPECT_TRUE(server.requests().isEmpty());
        }
    }
}

// The settings' extra CA file is trusted by every request that names no
// certificates of its own: the Qt socket here and libcurl's transfers alike.
TEST_F(BasicHTTPTlsTest, TheSettingsExtraCaIsTrustedByEveryRequest)
{
    ASSERT_TRUE(trusted.ok) << trusted.error.toStdString();
    HttpFixture::Server server;
    ASSERT_TRUE(server.listenTls(trusted.certificateFile, trusted.keyFile));
    server.route("/secure", Reply::text("secret"));
    // The second pass runs without the setting and must fail, which shows that the trust came from
    // the setting and that loading the settings again also takes it away.
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set);
        Preferences::ResetForTesting();
        if (set)
            Preferences::SetStringValue(u"Trusted_CA_File"_qs, trusted.caFile);
        // Storing the preference is not enough: the requests see it only after the settings have
        // been loaded again, so this call has to follow the change.
        HTTPSettings::LoadDefaultSettings();
        server.clearRequests();

        BasicHTTP client;
        Events events(client);
        client.Get(server.url(u"/secure"_qs), 5);
        ASSERT_TRUE(events.waitEnd());
        EXPECT_EQ(events.page, set ? QByteArray("secret") : QByteArray());

        Http::Request request;
        request.url = QUrl(server.url(u"/secure"_qs));
        Http::Transfer transfer(request);
        transfer.start();
        ASSERT_TRUE(waitFor([&] { return transfer.isFinished(); }, std::chrono::seconds(20)));
        EXPECT_EQ(transfer.result().ok(), set) << transfer.result().errorText.toStdString();
        // With the CA set, the socket client and the transfer each send one request, which makes
        // 2. Without it, both stop during the handshake.
        EXPECT_EQ(server.requests().size(), set ? 2 : 0) << "nothing is sent to an unverified server";
    }
    // The settings are loaded once more after the reset, so that later tests do not inherit the CA
    // file.
    Preferences::ResetForTesting();
    HTTPSettings::LoadDefaultSettings();
}

TEST_F(BasicHTTPTest, GrabResumeAndFileFailures)
{
    QTemporaryDir dir;
    server.route("/text", Reply::text("words", "text/plain"));
    server.route("/bin", Reply::text("BINARY", "application/zip"));
    // Grab is given a file name in both rows, but the content type decides: text comes back as a
    // page, the zip type is saved as a file.
    const struct {
        const char *path;
        bool asPage;
    } grabs[] = {{"/text", true}, {"/bin", false}};
    for (const auto &g : grabs) {
        SCOPED_TRACE(g.path);
        BasicHTTP client;
        Events events(client);
        bool viaGrab = false;
        // The recorder ignores the last argument of these signals, so it is caught here. It must
        // be true in both cases, to tell a Grab from a plain Get or Download.
        QObject::connect(
            &client, &BasicHTTP::PageReceived, [&](const QString &, const QByteArray &, bool v) { viaGrab = v; });
        QObject::connect(
            &client, &BasicHTTP::FileReceived, [&](const QString &, const QString &, bool v) { viaGrab = v; });
        const QString file = dir.filePath(u"grab"_qs);
        client.Grab(server.url(QString::fromLatin1(g.path)), file);
        ASSERT_TRUE(events.waitEnd());
        EXPECT_TRUE(viaGrab);
        EXPECT_EQ(events.has(u"page"_qs), g.asPage);
        EXPECT_EQ(events.has(u"file"_qs), !g.asPage);
    }

    // Resume appends what the server sends after the partial file's length.
    const QString partial = dir.filePath(u"partial.bin"_qs);
    {
        QFile f(partial);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, 'a'));
    }
    Reply rest = Reply::text(QByteArray(500, 'b'), "application/octet-stream");
    rest.status = 206;
    // The range begins at 1000, exactly where the partial file ends, so the 500 new bytes can be
    // appended. Size is taken from the total after the slash, 1500, and not from the length of
    // this answer.
    rest.headers.append({QByteArrayLiteral("Content-Range"), QByteArrayLiteral("bytes 1000-1499/1500")});
    server.route("/big.bin", rest);
    BasicHTTP resumer;
    Events r(resumer);
    resumer.Resume(server.url(u"/big.bin"_qs), partial);
    ASSERT_TRUE(r.waitEnd());
    EXPECT_TRUE(r.has(u"file"_qs));
    EXPECT_EQ(server.requests().last().header("Range"), "bytes=1000-");
    EXPECT_EQ(resumer.Size, 1500);
    QFile f(partial);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(1000, 'a') + QByteArray(500, 'b'));

    // The Range belongs to that request only.
    Events next(resumer);
    resumer.Get(server.url(u"/text"_qs), 5);
    ASSERT_TRUE(next.waitEnd());
    EXPECT_TRUE(server.requests().last().header("Range").isEmpty());

    // A server that ignores the Range.
    server.route("/norange.bin", Reply::text("whole", "application/octet-stream"));
    BasicHTTP refused;
    Events nr(refused);
    refused.Resume(server.url(u"/norange.bin"_qs), partial);
    ASSERT_TRUE(nr.waitEnd());
    EXPECT_TRUE(nr.has(u"operror:Server Doesn't Support Resuming"_qs));

    BasicHTTP unwritable;
    Events uw(unwritable);
    // None of the folders in this path exist, so the target cannot be created, and the client must
    // report this without ever raising FileReceived.
    unwritable.Download(server.url(u"/bin"_qs), dir.filePath(u"no/such/folder/file"_qs));
    ASSERT_TRUE(uw.waitEnd());
    EXPECT_TRUE(uw.has(u"operror:Unable to write to file!"_qs));
    EXPECT_FALSE(uw.has(u"file"_qs));
}
