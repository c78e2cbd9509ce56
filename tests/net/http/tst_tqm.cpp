/*
 * Runs the guarded sockets and the time-out socket against a server on loopback and checks which
 * signals reach a listener, in what order, and when they stop. SocketEvents turns signals into
 * short strings in a log; a test starts a request with Get, spins the event loop through waitFor
 * until the log or a counter shows the end, then compares. The typed tests run for both
 * HTTPSecureSocketTQM and HTTPSocketTQM, while TimeOutSocket has its own fixture. Both fixtures
 * start a new plain server per test, so request counts begin at zero.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "HttpFixture.h"
#include "TestSupport.h"
#include "net/http/HTTPSecureSocketTQM.h"
#include "net/http/HTTPSocketTQM.h"
#include "net/http/TimeOut.h"
#include "net/http/TimeOutSocket.h"
#include "platform/http/HttpTransfer.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
// The lambdas below capture this, so a recorder must stay where it was built and must not be
// copied or moved while the socket can still raise signals.
struct SocketEvents {
    QStringList log;
    QByteArray content;
    InternetHeaders headers;

    explicit SocketEvents(GuardedHTTPSocket &s)
    {
        QObject::connect(&s, &GuardedHTTPSocket::Connected, [this] { log << u"connected"_qs; });
        QObject::connect(&s, &GuardedHTTPSocket::HeadersReceived,
            [this](const InternetHeaders &, qint64 status) { log << u"headers:%1"_qs.arg(status); });
        // How often progress is raised depends on how the body arrives, so a run of them is logged
        // once. That lets a test compare the whole log exactly.
        QObject::connect(&s, &GuardedHTTPSocket::ReceiveProgress, [this] {
            if (log.isEmpty() || log.last() != u"progress")
                log << u"progress"_qs;
        });
        // Body and headers are kept from the finished page, not from HeadersReceived, and a later
        // page overwrites them.
        QObject::connect(&s, &GuardedHTTPSocket::PageReceived,
            [this](const QString &, qint64 status, const InternetHeaders &h, const QByteArray &body) {
                log << u"page:%1"_qs.arg(status);
                content = body;
                headers = h;
            });
        QObject::connect(&s, &GuardedHTTPSocket::DownloadComplete,
            [this](const QString &, qint64 status) { log << u"download:%1"_qs.arg(status); });
        QObject::connect(&s, &GuardedHTTPSocket::Error, [this](qint64 code) { log << u"error:%1"_qs.arg(code); });
    }
    // The log is not cleared between requests, so this stays true after the first end. A test that
    // reuses a socket has to wait for something else, such as a certain log entry or a counter.
    bool ended() const
    {
        return !log.filter(u"page:"_qs).isEmpty() || !log.filter(u"error:"_qs).isEmpty() ||
            !log.filter(u"download:"_qs).isEmpty() || log.contains(u"timedout"_qs);
    }
};

// Waits until the request the socket runs now has its answer (or failure):
// the point where a guarded socket would have passed on what came.
bool waitForTheAnswer(QObject &socket)
{
    // A socket that made several requests may still have older transfers as children, so the
    // running one is picked. With none running the result is false and the caller's assertion
    // fails at once.
    Http::Transfer *running = nullptr;
    for (Http::Transfer *transfer : socket.findChildren<Http::Transfer *>()) {
        if (transfer->isRunning())
            running = transfer;
    }
    if (!running)
        return false;
    // Connected before the loop spins again inside waitFor, so an answer that is still to come is
    // not missed.
    bool finished = false;
    QObject::connect(running, &Http::Transfer::finished, [&finished] { finished = true; });
    return waitFor([&] { return finished; });
}

// Whether a time-out of the socket is still to fire.
bool armed(const TimeOutSocket &socket)
{
    // All child timers are searched, not just MyTimer(): a timer that a later Get replaced could
    // still be active and fire.
    for (const TimeOut *timer : socket.findChildren<TimeOut *>()) {
        if (timer->isActive())
            return true;
    }
    return false;
}

// The server sits in a base class that depends on the template parameter, so the test bodies have
// to reach it through this->.
template<typename Socket>
class GuardedSocketTest : public ::testing::Test
{
protected:
    // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
    // listening server.
    void SetUp() override { ASSERT_TRUE(server.listenPlain()); }
    HttpFixture::Server server;
};

using SocketTypes = ::testing::Types<HTTPSecureSocketTQM, HTTPSocketTQM>;
// Instantiates the TYPED_TESTs below for both types in SocketTypes; inside a test the current one
// is TypeParam.
TYPED_TEST_SUITE(GuardedSocketTest, SocketTypes);
} // namespace

TYPED_TEST(GuardedSocketTest, EventsPassUntilCloseTQM)
{
    Reply page = Reply::text("body");
    page.headers.append({QByteArrayLiteral("X-Id"), QByteArrayLiteral("7")});
    this->server.route("/p", page);
    TypeParam socket;
    SocketEvents events(socket);
    socket.Get(this->server.url(u"/p"_qs));
    ASSERT_TRUE(waitFor([&] { return events.ended(); }));
    // The order is part of the check. The single progress entry stands for one or more signals.
    EXPECT_EQ(events.log, (QStringList {u"connected"_qs, u"headers:200"_qs, u"progress"_qs, u"page:200"_qs}));
    EXPECT_EQ(events.content, "body");
    // Sent as X-Id and looked up as x-id: header names match without regard to case.
    EXPECT_EQ(events.headers.Get(u"x-id"_qs), u"7");

    // Shut from the Connected handler: nothing more arrives.
    Reply slow = Reply::text("late");
    // The delay leaves time for the close to happen while the answer is still outstanding.
    slow.delayMs = 200;
    this->server.route("/slow", slow);
    TypeParam closing;
    SocketEvents closed(closing);
    // The recorder was connected first and Qt calls slots in the order of connection, so
    // "connected" is logged before the socket is shut. The close happens inside the socket's own
    // signal, which it has to survive.
    QObject::connect(&closing, &GuardedHTTPSocket::Connected, &closing, [&] { closing.CloseTQM(); });
    closing.Get(this->server.url(u"/slow"_qs));
    // The count covers the whole test: /p was the first request, /slow is the second.
    ASSERT_TRUE(waitFor([&] { return this->server.requests().size() == 2; }));
    // Its connection is closed: the late answer can never come.
    const int connection = this->server.requests().last().connection;
    ASSERT_TRUE(waitFor([&] { return !this->server.isOpen(connection); }));
    // Delivers what may still be queued, so that a signal let through after the close would show
    // in the log.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.log, QStringList {u"connected"_qs});
    EXPECT_TRUE(closing.WillBeDestroyed());
    closing.CloseTQM();
    // A request made after CloseTQM runs, but reaches nobody.
    closing.Get(this->server.url(u"/p"_qs));
    // The log can't tell when this request ends, because nothing is passed on any more, so the
    // wait is on the transfer itself.
    ASSERT_TRUE(waitForTheAnswer(closing));
    // The third request did reach the server, which shows that the silent log comes from the shut
    // socket and not from a request never sent.
    EXPECT_EQ(this->server.requests().size(), 3);
    EXPECT_EQ(closed.log, QStringList {u"connected"_qs});
}

TYPED_TEST(GuardedSocketTest, ErrorsAndAnsweringEvents)
{
    TypeParam socket;
    SocketEvents events(socket);
    const TestSupport::ClosedPort closed;
    socket.Get(closed.url());
    ASSERT_TRUE(waitFor([&] { return events.ended(); }));
    // The whole log is one entry: a refused connection raises neither connected nor headers before
    // the error.
    EXPECT_EQ(events.log, QStringList {u"error:22"_qs});

    Reply challenge = Reply::text("who?");
    challenge.status = 401;
    challenge.headers.append({QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Basic realm=\"R\"")});
    // The answer depends on the Authorization header alone. The handler refers to the local
    // challenge, so no request may arrive after that has gone.
    this->server.setHandler([&](const HttpFixture::Received &r) {
        return r.header("Authorization").isEmpty() ? challenge : Reply::text("welcome");
    });

    // Without a handler the 401 page is handed on.
    TypeParam plain;
    SocketEvents p(plain);
    plain.Get(this->server.url(u"/private"_qs));
    ASSERT_TRUE(waitFor([&] { return p.ended(); }));
    EXPECT_TRUE(p.log.contains(u"page:401"_qs));

    TypeParam authorizing;
    SocketEvents a(authorizing);
    QString seenChallenge;
    // Returning true with name and password filled in makes the socket ask again with credentials;
    // without a handler, as above, the 401 is final.
    authorizing.AuthenticationRequired = [&](const InternetHeaders &h, QString &name, QString &password) {
        seenChallenge = h.Get(u"WWW-Authenticate"_qs);
        name = u"me"_qs;
        password = u"secret"_qs;
        return true;
    };
    authorizing.Get(this->server.url(u"/private"_qs));
    // Waits for the 200 page rather than ended(), which a 401 page would satisfy as well.
    ASSERT_TRUE(waitFor([&] { return !a.log.filter(u"page:200"_qs).isEmpty(); }));
    EXPECT_EQ(a.content, "welcome");
    EXPECT_EQ(seenChallenge, u"Basic realm=\"R\"");
    // Basic credentials are name and password joined by a colon, in Base64. The last request is
    // the repeated one.
    EXPECT_EQ(this->server.requests().last().header("Authorization"), "Basic " + QByteArray("me:secret").toBase64());
}

namespace
{
// Reaches the handlers the framework side calls.
template<typename Socket>
struct Probe final : Socket {
    using Socket::Event_AuthenticationRequired;
    using Socket::Event_SendProgress;
};
} // namespace

TYPED_TEST(GuardedSocketTest, AnsweringEventsAnswerFalseOnceShut)
{
    // No request is made here: the handlers are called directly, so just their answers are tested.
    Probe<TypeParam> socket;
    QString name;
    QString password;
    // With no callback set, both questions are answered with false.
    EXPECT_FALSE(socket.Event_AuthenticationRequired(u"realm"_qs, InternetHeaders(), name, password));
    EXPECT_FALSE(socket.Event_SendProgress(1, 2));
    socket.AuthenticationRequired = [](const InternetHeaders &, QString &n, QString &) {
        n = u"user"_qs;
        return true;
    };
    socket.SendProgress = [](qint64, qint64) { return true; };
    EXPECT_TRUE(socket.Event_AuthenticationRequired(u"realm"_qs, InternetHeaders(), name, password));
    EXPECT_EQ(name, u"user");
    EXPECT_TRUE(socket.Event_SendProgress(1, 2));
    // Closing twice must do no harm. The callbacks stay set, so the false answers below come from
    // the shut state and not from a missing callback.
    socket.CloseTQM();
    socket.CloseTQM();
    EXPECT_FALSE(socket.Event_AuthenticationRequired(u"realm"_qs, InternetHeaders(), name, password));
    EXPECT_FALSE(socket.Event_SendProgress(1, 2));
}

class TimeOutSocketTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listenPlain()); }
    // An https URL to a plain server: the TLS handshake never completes, so
    // the connection is never reported.
    QString silentTls() const { return u"https://127.0.0.1:%1/feed"_qs.arg(server.port()); }
    HttpFixture::Server server;
};

TEST_F(TimeOutSocketTest, TimeOutUntilTheConnection)
{
    TimeOutSocket socket;
    SocketEvents events(socket);
    int timedOut = 0;
    QObject::connect(&socket, &TimeOutSocket::TimedOut, [&] { ++timedOut; });
    // The second argument is the file to write to, left empty here, and the third is the time-out.
    socket.Get(silentTls(), QString(), 300);
    ASSERT_NE(socket.MyTimer(), nullptr);
    ASSERT_TRUE(waitFor([&] { return timedOut > 0; }));
    // Fired, and nothing left armed to fire again.
    EXPECT_FALSE(armed(socket));
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(timedOut, 1);
    // TimedOut is counted apart from the log, so an empty log means that no connection, page or
    // error was reported next to it.
    EXPECT_TRUE(events.log.isEmpty()) << events.log.join(u' ').toStdString();

    // Two arming calls: only the second can fire. A call without a time-out keeps the armed one.
    timedOut = 0;
    socket.Get(silentTls(), QString(), 200);
    socket.Get(silentTls(), QString(), 500);
    socket.Get(silentTls(), QString(), 0);
    ASSERT_NE(socket.MyTimer(), nullptr);
    EXPECT_EQ(socket.MyTimer()->interval(), 500);
    const QList<TimeOut *> timers = socket.findChildren<TimeOut *>();
    // Exactly one active timer means that the second call stopped the timer of the first.
    EXPECT_EQ(std::count_if(timers.begin(), timers.end(), [](const TimeOut *t) { return t->isActive(); }), 1);
    ASSERT_TRUE(waitFor([&] { return timedOut > 0; }));
    // Had the 200 timer survived, it would have ended the wait first and left the 500 one armed.
    EXPECT_FALSE(armed(socket));
    EXPECT_EQ(timedOut, 1);

    // Shut while armed: nothing is raised.
    timedOut = 0;
    socket.Get(silentTls(), QString(), 200);
    socket.CloseTQM();
    // Waits until no timer is active, then drains the queue, so that a stray TimedOut would have
    // had its chance to be counted.
    ASSERT_TRUE(waitFor([&] { return !armed(socket); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(timedOut, 0);
}

TEST_F(TimeOutSocketTest, ConnectedDisarmsAndAStallEndsAsTimedOut)
{
    server.route("/feed", Reply::text("<rss/>", "application/rss+xml"));
    TimeOutSocket socket;
    SocketEvents events(socket);
    int timedOut = 0;
    QObject::connect(&socket, &TimeOutSocket::TimedOut, [&] { ++timedOut; });
    socket.Get(server.url(u"/feed"_qs), QString(), 3000);
    ASSERT_TRUE(waitFor([&] { return events.ended(); }));
    // The connection came long before 3000 was up, and it took the timer away.
    EXPECT_EQ(socket.MyTimer(), nullptr);
    EXPECT_EQ(events.content, "<rss/>");

    Reply stall = Reply::text(QByteArray(5000, 'x'));
    stall.stallAfter = 100;
    server.route("/stall", stall);
    // Connecting disarms the timer of Get, so the TimedOut awaited below has to come from this
    // stall limit.
    socket.StallTimeoutSeconds = 1;
    socket.Get(server.url(u"/stall"_qs), QString(), 3000);
    // ended() is already true from the /feed page, so the counter is what to wait for.
    ASSERT_TRUE(waitFor([&] { return timedOut > 0; }));
    EXPECT_TRUE(events.log.filter(u"error:"_qs).isEmpty());

    const TestSupport::ClosedPort closed;
    socket.Get(closed.url(), QString(), 3000);
    ASSERT_TRUE(waitFor([&] { return !events.log.filter(u"error:22"_qs).isEmpty(); }));
    // A failed connection drops the timer too, and the count stays at the one from the stall.
    EXPECT_EQ(socket.MyTimer(), nullptr);
    EXPECT_EQ(timedOut, 1);
}

TEST_F(TimeOutSocketTest, SchemeInCapitalsMeansTlsAndFilesAreWritten)
{
    QTemporaryDir dir;
    const auto certs = HttpFixture::makeCertificates(dir.filePath(u"certs"_qs));
    ASSERT_TRUE(certs.ok) << certs.error.toStdString();
    HttpFixture::Server tls;
    ASSERT_TRUE(tls.listenTls(certs.certificateFile, certs.keyFile));
    // A TLS record carries at most 16384 bytes, so 70000 bytes need at least five and the file
    // can't be filled from a single one.
    tls.route("/setup.tar.gz", Reply::text(QByteArray(70000, 'z'), "application/gzip"));
    TimeOutSocket socket;
    // The server's certificate comes from an authority made for this test, which the system does
    // not know, so the handshake needs this file.
    socket.ExtraCaFile = certs.caFile;
    SocketEvents events(socket);
    const QString file = dir.filePath(u"setup.tar.gz"_qs);
    socket.Get(u"HTTPS://127.0.0.1:%1/setup.tar.gz"_qs.arg(tls.port()), file, 5000);
    ASSERT_TRUE(waitFor([&] { return events.ended(); }));
    // With a file name given, the request ends in DownloadComplete instead of PageReceived.
    EXPECT_TRUE(events.log.contains(u"download:200"_qs)) << events.log.join(u' ').toStdString();
    EXPECT_TRUE(socket.Secure);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read as soon as the download is reported, so the data must have reached the file by then.
    EXPECT_EQ(f.readAll(), QByteArray(70000, 'z'));
}
