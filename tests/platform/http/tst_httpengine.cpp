/*
 * Runs HTTP transfers against a local test server and compares what the caller receives with what
 * the server saw. Most tests set up a route, build a Request with get, and run it through
 * Exchange, which records the transfer's signals and spins the event loop until the result is
 * there. Tests of abort, deletion and reuse drive a Transfer directly, because they act on it from
 * inside its own slots. The trace tests check that credentials are masked, one of them by running
 * this program again as a child process. The TLS tests use certificates generated once for their
 * suite.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

#include "HttpFixture.h"
#include "TestSupport.h"
#include "platform/http/HttpTransfer.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
QPair<QByteArray, QByteArray> field(const char *name, const char *value)
{
    return {QByteArray(name), QByteArray(value)};
}

// Runs one request to its end and keeps every signal in order.
struct Exchange {
    // Signal names in order of arrival, with a run of data signals noted once.
    QStringList events;
    // Empty until finished has come, which is how wait tells that the request is over.
    std::optional<Http::Result> result;
    int headerStatus = 0;
    Http::HeaderList headers;
    QByteArray streamed;
    // Declared after the members its slots write to, so it is destroyed before them. The slots
    // capture this, so an Exchange must stay at its address once built.
    std::unique_ptr<Http::Transfer> transfer;
    bool started = false;

    explicit Exchange(Http::Request request) : transfer(std::make_unique<Http::Transfer>(std::move(request)))
    {
        Http::Transfer *t = transfer.get();
        QObject::connect(t, &Http::Transfer::connected, [this] { events << QStringLiteral("connected"); });
        QObject::connect(
            t, &Http::Transfer::headersReceived, [this](int status, const Http::HeaderList &list, const QString &) {
                events << QStringLiteral("headers");
                headerStatus = status;
                headers = list;
            });
        // The number of chunks depends on how the network splits the body. Noting consecutive ones
        // as a single event keeps the expected event lists stable, while streamed still collects
        // every byte.
        QObject::connect(t, &Http::Transfer::dataReceived, [this](const QByteArray &chunk, qint64, qint64) {
            if (events.isEmpty() || events.last() != u"data")
                events << QStringLiteral("data");
            streamed += chunk;
        });
        QObject::connect(t, &Http::Transfer::finished, [this](const Http::Result &r) {
            events << QStringLiteral("finished");
            result = r;
        });
    }

    // Does nothing on a second call, so a test can start several exchanges first and call wait on
    // each later without starting a request twice.
    void start()
    {
        if (!started)
            transfer->start();
        started = true;
    }

    // Starts the request if needed and runs the event loop until finished arrives or 30 seconds
    // pass. The reference belongs to this Exchange and is valid only as long as it lives.
    const Http::Result &wait()
    {
        start();
        EXPECT_TRUE(waitFor([this] { return result.has_value(); }, std::chrono::seconds(30)));
        // After a timeout there is no result to refer to. The failure is already recorded, and a
        // default Result lets the test go on without reading an empty optional.
        static const Http::Result none;
        return result ? *result : none;
    }
};

// A GET with limits well below the 30 seconds of Exchange::wait, so a connection that hangs ends
// with the engine's own error before the test gives up.
Http::Request get(const QString &url)
{
    Http::Request r;
    r.url = QUrl(url);
    r.connectTimeoutMs = 5000;
    r.stallTimeoutSec = 10;
    return r;
}

// Each test gets a new server, so requests() starts empty and its counts and indexes refer to that
// test alone. If the server cannot listen, the assertion in SetUp keeps the test body from
// running.
class HttpEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listenPlain()); }
    HttpFixture::Server server;
};
} // namespace

// The route includes the query, so the answer also shows that the query was sent. The X-Test
// header is looked up in lower case, which needs a lookup that ignores case. The body must be the
// same whether put together from the data signals or taken from the result.
TEST_F(HttpEngineTest, GetDeliversHeadersBodyAndSignalsInOrder)
{
    Reply reply = Reply::text("<html>hello</html>");
    reply.headers.append(field("X-Test", "yes"));
    server.route("/page?q=1", reply);
    Http::Request request = get(server.url(QStringLiteral("/page?q=1")));
    request.userAgent = "Agent/1.0";
    request.headers.append(field("X-Extra", "value"));
    Exchange run(request);
    const Http::Result &r = run.wait();

    EXPECT_EQ(r.error, Http::Error::None);
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(r.body, "<html>hello</html>");
    EXPECT_EQ(Http::headerValue(r.headers, "x-test"), "yes");
    EXPECT_EQ(run.streamed, r.body);
    EXPECT_EQ(run.events, (QStringList {u"connected"_qs, u"headers"_qs, u"data"_qs, u"finished"_qs}));
    ASSERT_EQ(server.requests().size(), 1);
    const auto &sent = server.requests().first();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.header("User-Agent"), "Agent/1.0");
    EXPECT_EQ(sent.header("X-Extra"), "value");
}

// Both requests use one route. HEAD gets status 200 but no body, although the route has one.
TEST_F(HttpEngineTest, HeadAndPostSendTheirMethods)
{
    server.route("/form", Reply::text("posted"));
    Http::Request head = get(server.url(QStringLiteral("/form")));
    head.method = Http::Method::Head;
    Exchange headRun(head);
    EXPECT_EQ(headRun.wait().httpStatus, 200);
    EXPECT_TRUE(headRun.result->body.isEmpty());

    Http::Request post = get(server.url(QStringLiteral("/form")));
    post.method = Http::Method::Post;
    post.body = "a=1&b=2";
    post.headers.append(field("Content-Type", "application/x-www-form-urlencoded"));
    Exchange postRun(post);
    EXPECT_EQ(postRun.wait().body, "posted");

    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(0).method, "HEAD");
    EXPECT_EQ(server.requests().at(1).method, "POST");
    EXPECT_EQ(server.requests().at(1).body, "a=1&b=2");
    // With an Expect header the client could hold back the body until the server sends 100
    // Continue. The body here goes out without that step.
    EXPECT_TRUE(server.requests().at(1).header("Expect").isEmpty());
}

// The same 8000 bytes (16 times 500) arrive in three ways: with a length, in 8 chunks of 1000, and
// ended only by closing the connection. bytesReceived must be 8000 in each case, so chunk headers
// do not count.
TEST_F(HttpEngineTest, BodyFramingsAreDecoded)
{
    const QByteArray body = QByteArray("0123456789abcdef").repeated(500);
    const struct {
        const char *name;
        Reply::Framing framing;
        int chunkSize;
    } cases[] = {
        {"length", Reply::Framing::Length, 0},
        {"chunked", Reply::Framing::Chunked, 1000},
        {"close-delimited", Reply::Framing::Close, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = Reply::text(body, "text/plain");
        reply.framing = c.framing;
        reply.chunkSize = c.chunkSize;
        // Routing the same path again replaces the earlier reply, so each pass sees its own
        // framing.
        server.route("/body", reply);
        Exchange run(get(server.url(QStringLiteral("/body"))));
        const Http::Result &r = run.wait();
        EXPECT_EQ(r.error, Http::Error::None);
        EXPECT_EQ(r.body, body);
        EXPECT_EQ(r.bytesReceived, body.size());
    }
}

// The raw reply holds two header blocks. The 100 block must not reach the caller: headers is
// signalled once, with status 200, and the body is that of the second answer.
TEST_F(HttpEngineTest, InformationalAnswersAreSkipped)
{
    server.route(
        "/one", Reply::rawBytes("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    Exchange run(get(server.url(QStringLiteral("/one"))));
    EXPECT_EQ(run.wait().httpStatus, 200);
    EXPECT_EQ(run.headerStatus, 200);
    EXPECT_EQ(run.events.count(u"headers"_qs), 1);
}

// By default a 301 is an ordinary result and the caller reads Location itself. With
// followRedirects the 301 stays hidden: headers is signalled once, for the last answer, and
// effectiveUrl gives the address that answered.
TEST_F(HttpEngineTest, RedirectsAreReportedUnlessFollowingIsAsked)
{
    server.route("/old", Reply::redirect(301, "/new"));
    server.route("/new", Reply::text("new place"));
    Exchange plain(get(server.url(QStringLiteral("/old"))));
    const Http::Result &r = plain.wait();
    EXPECT_EQ(r.httpStatus, 301);
    EXPECT_EQ(Http::headerValue(r.headers, "Location"), "/new");
    EXPECT_EQ(plain.headerStatus, 301);

    Http::Request follow = get(server.url(QStringLiteral("/old")));
    follow.followRedirects = true;
    Exchange followed(follow);
    const Http::Result &f = followed.wait();
    EXPECT_EQ(f.httpStatus, 200);
    EXPECT_EQ(f.body, "new place");
    EXPECT_EQ(f.effectiveUrl, server.url(QStringLiteral("/new")));
    EXPECT_EQ(followed.events.count(u"headers"_qs), 1);
    EXPECT_EQ(followed.headerStatus, 200);
}

// Finished transfers hand their libcurl handles on to the next ones: what
// one request asked for must not carry over to the one after it.
TEST_F(HttpEngineTest, NothingCarriesOverToTheNextTransfer)
{
    server.route("/old", Reply::redirect(301, "/new"));
    server.route("/new", Reply::text("new place"));
    // Later rounds run after handles have been used, so a setting left over from a HEAD with extra
    // headers would show in the plain requests that follow.
    for (int round = 0; round < 3; ++round) {
        Http::Request first = get(server.url(QStringLiteral("/old")));
        first.method = Http::Method::Head;
        first.followRedirects = true;
        first.userAgent = "Agent/1.0";
        first.headers.append(field("X-Extra", "value"));
        Exchange firstRun(first);
        EXPECT_EQ(firstRun.wait().httpStatus, 200);

        Exchange plain(get(server.url(QStringLiteral("/old"))));
        const Http::Result &r = plain.wait();
        EXPECT_EQ(r.httpStatus, 301);
        EXPECT_EQ(Http::headerValue(r.headers, "Location"), "/new");

        Exchange body(get(server.url(QStringLiteral("/new"))));
        EXPECT_EQ(body.wait().body, "new place");
    }
    // Each round makes four requests, 12 in all: the followed HEAD takes two, for /old and /new,
    // then come the plain GET of /old at i + 2 and the GET of /new at i + 3.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 12);
    for (int i = 0; i < requests.size(); i += 4) {
        EXPECT_EQ(requests.at(i + 2).method, "GET");
        EXPECT_TRUE(requests.at(i + 2).header("X-Extra").isEmpty());
        EXPECT_NE(requests.at(i + 2).header("User-Agent"), "Agent/1.0");
        EXPECT_EQ(requests.at(i + 3).method, "GET");
    }
}

// From /r0 it takes exactly ten redirects to reach /r10, so ten are still allowed. Once /r10
// redirects as well, the eleventh ends the request with an error.
TEST_F(HttpEngineTest, RedirectChainStopsAfterTen)
{
    for (int i = 0; i < 12; ++i)
        server.route("/r" + QByteArray::number(i), Reply::redirect(302, "/r" + QByteArray::number(i + 1)));
    // Replaces the redirect set for /r10 in the loop, so the chain ends there.
    server.route("/r10", Reply::text("ten"));
    Http::Request ten = get(server.url(QStringLiteral("/r0")));
    ten.followRedirects = true;
    Exchange reachesTen(ten);
    EXPECT_EQ(reachesTen.wait().body, "ten");

    server.route("/r10", Reply::redirect(302, "/r11"));
    Exchange tooMany(ten);
    const Http::Result &r = tooMany.wait();
    EXPECT_EQ(r.error, Http::Error::TooManyRedirects);
    EXPECT_EQ(Http::socketErrorCode(r.error), 3);
    EXPECT_FALSE(r.errorText.isEmpty());
}

// The limit has to work in two phases: before any answer, and in the middle of a body after 200 of
// 1000 bytes. One second replaces the usual ten to keep the test short.
TEST_F(HttpEngineTest, StalledServerEndsAsTimeout)
{
    Reply silent;
    silent.stall = true;
    server.route("/silent", silent);
    Reply halfway = Reply::text(QByteArray(1000, 'x'));
    halfway.stallAfter = 200;
    server.route("/halfway", halfway);
    for (const char *path : {"/silent", "/halfway"}) {
        SCOPED_TRACE(path);
        Http::Request request = get(server.url(QString::fromLatin1(path)));
        request.stallTimeoutSec = 1;
        Exchange run(request);
        const Http::Result &r = run.wait();
        EXPECT_EQ(r.error, Http::Error::Timeout);
        // Errors also map to numbers: resultCode gives -2 for a timeout, while socketErrorCode,
        // used in other tests, has its own values.
        EXPECT_EQ(Http::resultCode(r.error), -2);
    }
}

// Three ways to fail. Nothing listens on the closed port, so connected is not signalled. The
// second server promises 100 bytes and sends 3, which must not pass for a complete body. The third
// closes without sending anything, which maps to socket error 102.
TEST_F(HttpEngineTest, ConnectionFailuresAreReported)
{
    const TestSupport::ClosedPort closed;
    Exchange refused(get(closed.url()));
    EXPECT_EQ(refused.wait().error, Http::Error::ConnectFailed);
    EXPECT_FALSE(refused.events.contains(u"connected"_qs));

    server.route("/short", Reply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"));
    Exchange dropped(get(server.url(QStringLiteral("/short"))));
    EXPECT_EQ(dropped.wait().error, Http::Error::ConnectionLost);

    Reply nothing;
    nothing.closeOnly = true;
    server.route("/nothing", nothing);
    Exchange empty(get(server.url(QStringLiteral("/nothing"))));
    EXPECT_EQ(Http::socketErrorCode(empty.wait().error), 102);
}

// A known length can be judged from the headers, but a chunked body announces none, so the limit
// must be checked as data arrives: 512 bytes fit and 1024 no longer do. In both cases the result
// holds at most 1000 bytes.
TEST_F(HttpEngineTest, OversizedBodyIsAborted)
{
    const QByteArray big(5000, 'b');
    Reply known = Reply::text(big);
    server.route("/known", known);
    Reply chunked = Reply::text(big);
    chunked.framing = Reply::Framing::Chunked;
    chunked.chunkSize = 512;
    server.route("/chunked", chunked);
    for (const char *path : {"/known", "/chunked"}) {
        SCOPED_TRACE(path);
        Http::Request request = get(server.url(QString::fromLatin1(path)));
        request.maxBodySize = 1000;
        Exchange run(request);
        const Http::Result &r = run.wait();
        EXPECT_EQ(r.error, Http::Error::TooLarge);
        EXPECT_LE(r.body.size(), 1000);
    }
    Http::Request fits = get(server.url(QStringLiteral("/known")));
    // The limit is inclusive: a body of exactly 5000 bytes passes a limit of 5000.
    fits.maxBodySize = 5000;
    Exchange run(fits);
    EXPECT_EQ(run.wait().body, big);
}

// The 50000 bytes arrive in chunks of 4096 and go to the file, while the result's body stays
// empty.
TEST_F(HttpEngineTest, DownloadGoesToTheFile)
{
    QTemporaryDir dir;
    const QByteArray body = QByteArray("line\n").repeated(10000);
    Reply reply = Reply::text(body, "application/octet-stream");
    reply.framing = Reply::Framing::Chunked;
    reply.chunkSize = 4096;
    server.route("/file.bin", reply);
    Http::Request request = get(server.url(QStringLiteral("/file.bin")));
    request.downloadFile = dir.filePath(QStringLiteral("out.bin"));
    Exchange run(request);
    const Http::Result &r = run.wait();
    EXPECT_EQ(r.error, Http::Error::None);
    EXPECT_TRUE(r.body.isEmpty());
    QFile file(request.downloadFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);

    request.downloadFile = dir.filePath(QStringLiteral("missing/folder/out.bin"));
    Exchange unwritable(request);
    EXPECT_EQ(unwritable.wait().error, Http::Error::FileError);
    // Still one request, from the first download: a target that cannot be written is found out
    // before anything is sent.
    EXPECT_TRUE(server.requests().size() == 1);
}

// A target file is replaced only by a complete, successful answer. A body cut off after 2000 of
// 5000 bytes and a 404 with a text of its own both keep the old content, while /whole replaces it.
TEST_F(HttpEngineTest, AFailedDownloadLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("sitemap.xml"));
    const QByteArray old("the old file");
    const auto writeOld = [&] {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(old);
    };
    const auto contents = [&] {
        QFile f(target);
        // The marker tells a file that is gone from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    Reply cut = Reply::text(QByteArray(5000, 'x'), "application/octet-stream");
    cut.stallAfter = 2000;
    server.route("/cut", cut);
    Reply missing = Reply::text("not here", "text/plain");
    missing.status = 404;
    server.route("/missing", missing);
    server.route("/whole", Reply::text("the new file", "application/xml"));

    const struct {
        const char *path;
        int stallSeconds;
        QByteArray expected;
    } cases[] = {
        {"/cut", 1, old},
        {"/missing", 10, old},
        {"/whole", 10, "the new file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Written anew for each case, so no case depends on what the one before left behind.
        writeOld();
        Http::Request request = get(server.url(QString::fromLatin1(c.path)));
        request.stallTimeoutSec = c.stallSeconds;
        request.downloadFile = target;
        Exchange run(request);
        run.wait();
        EXPECT_EQ(contents(), c.expected);
        // No partial file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("sitemap.xml")});
    }
}

// Run only in a child of this test program with the verbose trace switched
// on (it is read once per process): one request that carries credentials.
TEST_F(HttpEngineTest, DISABLED_TraceChildRequest)
{
    // The values to be masked are spread over the three places the trace can show them: the query,
    // the request headers and a header of the answer.
    Reply reply = Reply::text("ok");
    reply.headers.append(field("Set-Cookie", "session=s3cr3t-cookie; Path=/"));
    server.route("/secret?password=hunter2", reply);
    Http::Request request = get(server.url(QStringLiteral("/secret?password=hunter2")));
    request.headers.append(field("Authorization", "Basic dXRnoikgK5UmG7Y="));
    request.headers.append(field("Cookie", "session=s3cr3t-cookie"));
    Exchange run(request);
    // This check also decides the child's exit code, which the parent test looks at.
    EXPECT_EQ(run.wait().error, Http::Error::None);
}

// The trace setting is read once per process, so it cannot be switched on in here. This program is
// started again with the variable set and runs just the disabled test; the second option is needed
// because a filter alone does not run disabled tests.
TEST(HttpTrace, VerboseTraceMasksCredentials)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_CURL_VERBOSE"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=HttpEngineTest.DISABLED_TraceChildRequest")});
    // Longer than the 30 seconds the child's own wait can take, so a slow child ends with its own
    // message first.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray trace = child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData();
    // The trace is there, with its credential and cookie headers masked.
    EXPECT_TRUE(trace.contains("> GET /secret?password=**** HTTP/1.1")) << trace.constData();
    EXPECT_TRUE(trace.contains("> Authorization: ****")) << trace.constData();
    EXPECT_TRUE(trace.contains("> Cookie: ****")) << trace.constData();
    EXPECT_TRUE(trace.contains("< Set-Cookie: ****")) << trace.constData();
    // Not finding a value proves little in an empty trace, so these checks count only together
    // with the ones that look for the masked lines and the status.
    for (const char *secret : {"dXRnoikgK5UmG7Y=", "s3cr3t-cookie", "hunter2"})
        EXPECT_FALSE(trace.contains(secret)) << secret;
    EXPECT_TRUE(trace.contains("< HTTP/1.1 200")) << "the request was answered";
}

// Masking takes a header's value up to the end of its line and keeps the line break, so the
// following headers stay readable. The header name may be in any case and need no space after the
// colon; the output has one. In a request line only the password's value is replaced, and a line
// without such fields comes back unchanged.
TEST(HttpTrace, CredentialsAndCookiesAreMasked)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Authorization: Basic dXNlcjpwYXNz\r\n", "Authorization: ****\r\n"},
        {"GET / HTTP/1.1\r\nCookie: session=abc\r\nAccept: */*\r\n",
            "GET / HTTP/1.1\r\nCookie: ****\r\nAccept: */*\r\n"},
        {"set-cookie: id=1; Path=/\r\n", "set-cookie: ****\r\n"},
        {"Proxy-Authorization:Bearer t\r\n", "Proxy-Authorization: ****\r\n"},
        {"GET /login?password=hunter2 HTTP/1.1", "GET /login?password=**** HTTP/1.1"},
        {"Connected to example.com (127.0.0.1) port 80", "Connected to example.com (127.0.0.1) port 80"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Http::maskTraceText(QString::fromLatin1(c.in)).toStdString(), std::string(c.out)) << c.in;
}

// An unsupported scheme, a text that is no URL and a URL without a host each end as InvalidUrl.
// The result must not come during start(), or a caller's finished slot would run before start()
// has returned.
TEST_F(HttpEngineTest, RefusedRequestsFinishFromTheEventLoop)
{
    const char *urls[] = {"ftp://127.0.0.1/file", "not a url", "http:///nohost"};
    for (const char *url : urls) {
        SCOPED_TRACE(url);
        Http::Transfer transfer {get(QString::fromLatin1(url))};
        bool finishedNow = false;
        std::optional<Http::Result> result;
        QObject::connect(&transfer, &Http::Transfer::finished, [&](const Http::Result &r) { result = r; });
        transfer.start();
        // Taken before the event loop runs again, so it shows whether start() itself sent the
        // signal.
        finishedNow = result.has_value();
        EXPECT_FALSE(finishedNow);
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
        EXPECT_EQ(result->error, Http::Error::InvalidUrl);
    }
    Http::Request badHeader = get(server.url());
    // A line break in a header value would put a second header line into the request. It is
    // refused before sending, so the server sees no request at all.
    badHeader.headers.append(field("X-Injected", "a\r\nHost: evil"));
    Exchange run(badHeader);
    EXPECT_EQ(run.wait().error, Http::Error::InvalidUrl);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpEngineTest, AbortSilencesTheTransfer)
{
    Reply stall;
    stall.stall = true;
    server.route("/waiting", stall);
    server.route("/other", Reply::text("other"));
    server.route("/fast", Reply::text("fast"));

    // Aborted from its own headers slot: no data, no finished.
    Http::Transfer inSlot(get(server.url(QStringLiteral("/fast"))));
    // Counts the signals that must not come after an abort. It is checked at the end, after the
    // event loop has run for the other transfer and a late signal has had its chance.
    int after = 0;
    bool headers = false;
    QObject::connect(&inSlot, &Http::Transfer::headersReceived, [&] {
        headers = true;
        inSlot.abort();
    });
    QObject::connect(&inSlot, &Http::Transfer::dataReceived, [&] { ++after; });
    QObject::connect(&inSlot, &Http::Transfer::finished, [&] { ++after; });
    inSlot.start();

    // Aborted while waiting; a second transfer still completes.
    Http::Transfer waiting(get(server.url(QStringLiteral("/waiting"))));
    QObject::connect(&waiting, &Http::Transfer::finished, [&] { ++after; });
    waiting.start();
    // Both requests have reached the server by now, so the abort hits one that is really in
    // flight.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 2; }));
    waiting.abort();
    EXPECT_FALSE(waiting.isRunning());
    Exchange other(get(server.url(QStringLiteral("/other"))));
    EXPECT_EQ(other.wait().body, "other");
    // The aborted request's connection is closed: no answer can reach it.
    int waitingConnection = 0;
    // The server numbers its connections; the target tells which one carried the aborted request.
    for (const auto &request : server.requests()) {
        if (request.target == "/waiting")
            waitingConnection = request.connection;
    }
    EXPECT_TRUE(waitFor([&] { return !server.isOpen(waitingConnection); }));
    EXPECT_TRUE(headers);
    EXPECT_EQ(after, 0);
}

// Deleting the sender inside its own signal means that nothing may touch the transfer once the
// slot returns. A further request then shows that the engine still works.
TEST_F(HttpEngineTest, TransferDeletedInItsOwnSlot)
{
    server.route("/a", Reply::text("a"));
    auto *transfer = new Http::Transfer(get(server.url(QStringLiteral("/a"))));
    // Becomes null when the transfer is destroyed, so the deletion can be awaited without touching
    // the dead object.
    QPointer<Http::Transfer> guard(transfer);
    QObject::connect(transfer, &Http::Transfer::headersReceived, [transfer] { delete transfer; });
    transfer->start();
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));
    Exchange next(get(server.url(QStringLiteral("/a"))));
    EXPECT_EQ(next.wait().body, "a");
}

// One transfer, reused from its own slots: from finished for the next page,
// from headers while a body is still coming (that body never arrives), and
// while running (the first request's signals never come).
TEST_F(HttpEngineTest, ReusedTransferRunsEachRequestOnce)
{
    server.route("/one", Reply::text("one"));
    server.route("/two", Reply::text("two"));
    Reply slow;
    slow.stall = true;
    server.route("/slow", slow);
    Http::Request head = get(server.url(QStringLiteral("/two")));
    head.method = Http::Method::Head;
    // What the finished slot starts next, in this order, after the first /one.
    const QList<Http::Request> plan {
        get(server.url(QStringLiteral("/two"))), head, get(server.url(QStringLiteral("/one")))};

    Http::Transfer transfer(get(server.url(QStringLiteral("/one"))));
    QList<QByteArray> bodies;
    QList<int> statuses;
    int headers = 0;
    qsizetype next = 0;
    QObject::connect(&transfer, &Http::Transfer::headersReceived, [&] {
        // The third request is replaced as soon as its headers arrive.
        if (++headers == 4) {
            transfer.reuse(get(server.url(QStringLiteral("/two"))));
            transfer.start();
        }
    });
    QObject::connect(&transfer, &Http::Transfer::finished, [&](const Http::Result &r) {
        bodies << r.body;
        statuses << r.httpStatus;
        // Once the plan is used up the slot starts nothing more, so the requests further down are
        // started by the test itself.
        if (next < plan.size()) {
            transfer.reuse(plan.at(next++));
            transfer.start();
        }
    });
    transfer.start();
    // /one, /two, the HEAD, /one again (replaced at its headers), then /two.
    ASSERT_TRUE(waitFor([&] { return bodies.size() == 4; }));
    EXPECT_EQ(bodies, (QList<QByteArray> {"one", "two", "", "two"}));
    EXPECT_EQ(statuses, (QList<int> {200, 200, 200, 200}));

    transfer.reuse(get(server.url(QStringLiteral("/slow"))));
    transfer.start();
    // Waits until /slow, the sixth request, is at the server, so the reuse below replaces a
    // running request and not one still to be sent.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 6; }));
    transfer.reuse(get(server.url(QStringLiteral("/one"))));
    transfer.start();
    ASSERT_TRUE(waitFor([&] { return bodies.size() == 5; }));
    EXPECT_EQ(bodies.last(), "one");
    // The abandoned request's connection is closed, so no late answer to it
    // can ever reach the transfer.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 7);
    EXPECT_EQ(requests.at(5).target, "/slow");
    EXPECT_TRUE(waitFor([&] { return !server.isOpen(requests.at(5).connection); }));
    EXPECT_NE(requests.at(6).connection, requests.at(5).connection);
    // Checked again after the event loop has run, so an extra finished from the abandoned request
    // would show.
    EXPECT_EQ(bodies.size(), 5);
    EXPECT_EQ(requests.at(2).method, "HEAD");
}

// Kept-alive connections stay open between bursts of parallel requests,
// also when the burst before ended with a single transfer running.
TEST_F(HttpEngineTest, ConnectionsAreKeptBetweenBursts)
{
    server.route("/slow", Reply::text("slow"));
    for (int burst = 0; burst < 3; ++burst) {
        // Every request of a burst is in flight before any is answered.
        server.holdReplies();
        // Held by pointer, because the slots capture the address of their Exchange and a growing
        // vector moves its elements.
        std::vector<std::unique_ptr<Exchange>> runs;
        for (int i = 0; i < 8; ++i) {
            runs.push_back(std::make_unique<Exchange>(get(server.url(QStringLiteral("/slow")))));
            runs.back()->start();
        }
        // The server's list runs on across bursts, so the expected totals are 8, 16 and 24.
        ASSERT_TRUE(waitFor([&] { return server.requests().size() == 8 * (burst + 1); }));
        server.releaseReplies();
        for (auto &run : runs)
            EXPECT_EQ(run->wait().body, "slow");
    }
    EXPECT_EQ(server.requests().size(), 24);
    // 24 requests over 8 connections: one for each parallel request of a burst, used again by the
    // later bursts.
    EXPECT_EQ(server.connectionCount(), 8);
}

// Makes the certificates once for the whole suite, each set in a folder of its own. Whether that
// worked is not checked here, so a test has to look at ok before using a set.
class HttpEngineTlsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        trusted = HttpFixture::makeCertificates(dir->filePath(QStringLiteral("trusted")));
        stranger = HttpFixture::makeCertificates(dir->filePath(QStringLiteral("stranger")));
        otherName = HttpFixture::makeCertificates(
            dir->filePath(QStringLiteral("othername")), {QStringLiteral("DNS:other.example")});
    }
    static void TearDownTestSuite() { delete dir; }
    // Owns the folder with the certificate files. Deleting it removes them, so it stays until the
    // last test of the suite is done.
    static inline QTemporaryDir *dir = nullptr;
    static inline HttpFixture::Certificates trusted, stranger, otherName;
};

// The client is given the same CA file in every case and only the served certificate changes. The
// server is new for each case, so an empty request list shows that a refused handshake ended
// before the request was sent. Refusals map to socket error 101 and success to 0.
TEST_F(HttpEngineTlsTest, CertificatesAreVerified)
{
    // Shows the generator's message if the certificates could not be made; without them the
    // refusals below would mean nothing.
    ASSERT_TRUE(trusted.ok) << trusted.error.toStdString();
    ASSERT_TRUE(stranger.ok && otherName.ok);
    const struct {
        const char *name;
        const HttpFixture::Certificates *served;
        Http::Error expected;
    } cases[] = {
        {"signed by the trusted CA", &trusted, Http::Error::None},
        {"signed by an unknown CA", &stranger, Http::Error::TlsFailed},
        {"made for another host", &otherName, Http::Error::TlsFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpFixture::Server server;
        ASSERT_TRUE(server.listenTls(c.served->certificateFile, c.served->keyFile));
        server.route("/secure", Reply::text("secret"));
        Http::Request request = get(server.url(QStringLiteral("/secure")));
        request.extraCaFile = trusted.caFile;
        Exchange run(request);
        const Http::Result &r = run.wait();
        EXPECT_EQ(r.error, c.expected) << r.errorText.toStdString();
        if (c.expected == Http::Error::None) {
            EXPECT_EQ(r.body, "secret");
            EXPECT_EQ(Http::socketErrorCode(r.error), 0);
        } else {
            EXPECT_EQ(Http::socketErrorCode(r.error), 101);
            EXPECT_TRUE(server.requests().isEmpty());
        }
    }
}
