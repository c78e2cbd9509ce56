// The control connection against a scripted server: reply assembly, login,
// data connections and the faults a real server will not produce. Each test
// compares the exact commands the server received and the events raised.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTimer>

#include "EventLog.h"
#include "FakeFtpServer.h"
#include "TestSupport.h"
#include "net/ftp/FTPSocket.h"
#include "net/ftp/FTPTimer.h"
#include "platform/RuntimeExceptionPlus.h"

using TestSupport::readFile;
using TestSupport::waitFor;
using TestSupport::writeFile;

namespace
{
// One scripted server, one client and one event log for each test. The members are built in the
// order declared and destroyed in reverse, so the log, which is made from the socket, has to stay
// below it.
class FakeSession : public testing::Test
{
protected:
    FakeFtpServer server;
    FTPSocket socket;
    EventLog log {socket};
    QTemporaryDir local;

    // Brings the session to a known start: logged in as bob, with an empty event log. Only the
    // client's log is cleared; the server keeps its command list, which still begins with the
    // three login commands.
    void login()
    {
        socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
        ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }));
        ASSERT_TRUE(socket.IsLoggedIn());
        log.clear();
    }
    // Waits for the end of one operation. The log must be cleared before that operation starts,
    // because an OperationCompleted left from an earlier one would satisfy the first half of the
    // condition at once.
    bool waitIdle()
    {
        return waitFor([this] { return log.has(QStringLiteral("OperationCompleted")) && socket.IsIdle(); });
    }
    // Skips USER, PASS and PWD, the three commands that login() causes. With nothing sent since
    // then the result is an empty list, which some tests use to show that a call never reached the
    // server.
    QStringList afterLogin() const { return server.commands().mid(3); }
};

TEST_F(FakeSession, LoginSendsUserPassPwdAndLearnsTheDirectory)
{
    socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
    // A login under way does not make the socket busy, so idleness says nothing about its
    // progress. The end of a login is recognised by the OperationCompleted event instead.
    EXPECT_TRUE(socket.IsIdle());
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }));
    // The transcript holds both directions in order, so it also proves that each command waits for
    // the reply to the one before it. PASS follows only after the 331, for example.
    EXPECT_EQ(server.transcript(),
        lines({"S: 220 fake ready", "C: USER bob", "S: 331 Password please", "C: PASS secret", "S: 230 Logged in",
            "C: PWD", "S: 257 \"/home\" is current"}));
    EXPECT_EQ(log.events, lines({"LoggedIn", "OperationCompleted"}));
    EXPECT_EQ(socket.CurrentDirectory(), QStringLiteral("/home"));
    // The password never reaches the debug log.
    EXPECT_FALSE(RuntimeExceptionPlus::GetDebugLog().contains(QStringLiteral("secret")));
}

TEST_F(FakeSession, MultiLineReplyEndsOnlyAtItsOwnCode)
{
    // A line that starts with another code and a blank is still text of the
    // reply; the reply also arrives in pieces, with a lone LF inside a line.
    server.on(QStringLiteral("USER"), [](FakeFtpServer &s, const QString &) {
        // Four lines reach the client: "230-Welcome", "231 not the end", "230-bare\nLF" and "230
        // done". The last is cut after "23" and completed 30 ms later, so the parser must keep an
        // unfinished line between reads and must not judge it by its first two digits.
        s.replyRaw("230-Welcome\r\n231 not the end\r\n230-bare\nLF\r\n23");
        QTimer::singleShot(30, &s, [&s] { s.replyRaw("0 done\r\n"); });
    });
    socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }));
    // 230 to USER ends the login without PASS.
    EXPECT_EQ(server.commands(), lines({"USER bob"}));
    EXPECT_EQ(log.events, lines({"LoggedIn", "OperationCompleted"}));
    const FTPResponsePtr reply = socket.LastResponse();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Code(), 230);
    EXPECT_FALSE(reply->Partial());
    // The code and its separator are removed from lines that carry the reply's own code, the 231
    // line is kept whole, and the lines are joined with a single CR. The lone LF is not a line end
    // and stays in the text.
    EXPECT_EQ(reply->Message(), QStringLiteral("Welcome\r231 not the end\rbare\nLF\rdone"));
}

TEST_F(FakeSession, RefusedLoginReportsTheReplyAfterDisconnecting)
{
    server.on(QStringLiteral("PASS"), [](FakeFtpServer &s, const QString &) { s.reply(QStringLiteral("530 No")); });
    socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("bad"));
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }));
    // The order matters to a listener: by the time LoginFailed arrives the connection is already
    // down, and OperationCompleted closes the sequence. The 530 text survives the disconnect
    // because it is reported afterwards.
    EXPECT_EQ(log.events, lines({"Disconnected", "LoginFailed 530 No", "OperationCompleted"}));
    EXPECT_FALSE(socket.IsLoggedIn());
    EXPECT_TRUE(socket.IsIdle());
}

// Type 3 prefers TLS: only a server without it (a 5xx answer to AUTH TLS)
// lets the login go on in clear text. Type 5 requires TLS.
TEST_F(FakeSession, RefusedAuthTlsFallsBackOnlyWhenTlsIsMerelyPreferred)
{
    // One row gives the connection type, the server's answer to AUTH TLS, and the exact commands
    // and events that must follow. A login that is given up ends with QUIT, and no USER or PASS is
    // sent in clear text.
    struct Case {
        int type;
        const char *answer;
        QStringList commands;
        QStringList events;
    };
    const Case cases[] = {
        {3, "500 No TLS", lines({"AUTH TLS", "USER bob", "PASS secret", "PWD"}),
            lines({"LoggedIn", "OperationCompleted"})},
        {3, "431 Not now", lines({"AUTH TLS", "QUIT"}),
            lines({"Disconnected", "LoginFailed 431 Not now", "OperationCompleted"})},
        {5, "500 No TLS", lines({"AUTH TLS", "QUIT"}),
            lines({"Disconnected", "LoginFailed 500 No TLS", "OperationCompleted"})},
    };
    for (const Case &c : cases) {
        // Each row gets its own server and client in place of the fixture's, so the connection
        // type, the login state and the command list of one row cannot affect the next.
        FakeFtpServer fake;
        FTPSocket client;
        EventLog events(client);
        const QString answer = QString::fromUtf8(c.answer);
        fake.on(QStringLiteral("AUTH"), [answer](FakeFtpServer &s, const QString &) { s.reply(answer); });
        client.setConnectionType(c.type);
        client.Login(QStringLiteral("127.0.0.1"), fake.port(), QStringLiteral("bob"), QStringLiteral("secret"));
        ASSERT_TRUE(waitFor([&] { return events.has(QStringLiteral("OperationCompleted")); })) << c.answer;
        EXPECT_EQ(events.events, c.events) << c.type << c.answer;
        // The client may raise its last event before the server has read the QUIT, since the two
        // ends of the connection are served separately. Waiting for the expected number of
        // commands avoids comparing a list that is still one short.
        ASSERT_TRUE(waitFor([&] { return fake.commands().size() == c.commands.size(); })) << c.answer;
        EXPECT_EQ(fake.commands(), c.commands) << c.type << c.answer;
    }
}

TEST_F(FakeSession, ServerThatNeverGreetsEndsWithinTheConnectTimeout)
{
    // With an empty greeting the server accepts the connection but the client gets no 220, so it
    // has no reason to send a command.
    server.greeting.clear();
    // The reply time-out stays long: the greeting has its own, shorter one.
    socket.setConnectTimeout(1);
    socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
    // The event names the command that was waiting for its reply. Here none had been sent, hence
    // "(none)". The ten seconds are only an upper bound for a slow machine; the time-out itself is
    // set to 1.
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("TimedOut (none)")); }, std::chrono::seconds(10)));
    EXPECT_EQ(log.events, lines({"Disconnected", "TimedOut (none)"}));
    EXPECT_FALSE(socket.IsConnected());
}

// A reply that trickles in a byte at a time does not hold the session: the
// time-out runs from the command to the whole reply.
TEST_F(FakeSession, ReplyThatTricklesTimesOut)
{
    login();
    // Set after login(), so that the short limit applies to the operation under test and not to
    // the login.
    socket.setTimeout(1);
    // An "x" arrives every 100 ms and no line end ever follows, so the reply stays incomplete. A
    // time-out that started again with each byte would never run out at this pace. The timer
    // belongs to the server and goes on until the server is destroyed.
    server.on(QStringLiteral("MKD"), [](FakeFtpServer &s, const QString &) {
        auto *drip = new QTimer(&s);
        QObject::connect(drip, &QTimer::timeout, &s, [&s] { s.replyRaw("x"); });
        drip->start(100);
    });
    socket.CreateDirectory(QStringLiteral("slow"));
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("TimedOut MKD slow")); }, std::chrono::seconds(20)));
    EXPECT_EQ(log.events, lines({"Disconnected", "TimedOut MKD slow"}));
}

TEST_F(FakeSession, SilentServerDuringAnOperationTimesOut)
{
    login();
    socket.setTimeout(1);
    // An empty handler takes the place of the server's own MKD answer: the command is received and
    // recorded, but no reply is sent.
    server.on(QStringLiteral("MKD"), [](FakeFtpServer &, const QString &) {});
    socket.CreateDirectory(QStringLiteral("new"));
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("TimedOut MKD new")); }, std::chrono::seconds(5)));
    // A time-out closes the connection and ends the operation without an OperationCompleted, so
    // these tests wait for the TimedOut text and not with waitIdle().
    EXPECT_EQ(log.events, lines({"Disconnected", "TimedOut MKD new"}));
    EXPECT_TRUE(socket.IsIdle());
}

TEST_F(FakeSession, ListingOverPassiveConnectionAndTheOperationChain)
{
    login();
    server.listing = "drwxr-xr-x 2 u g 4096 Jan 1 00:00 sub dir\r\n-rw-r--r-- 1 u g 12 Jan 1 00:00 a.txt\r\n";
    // The second argument decides between "LIST" and "LIST -a", as the two calls in this test
    // show. Naming a directory other than the current one puts CWD and PWD in front of the
    // transfer.
    socket.ListFiles(QStringLiteral("/www"), false);
    // A second operation while the first runs is dropped.
    socket.CreateDirectory(QStringLiteral("ignored"));
    ASSERT_TRUE(waitIdle());
    // Each command is sent only after the reply to the one before: change and confirm the
    // directory, set the type, open the data connection, then list. The absence of MKD shows that
    // the second call was dropped and not queued.
    EXPECT_EQ(afterLogin(), lines({"CWD /www", "PWD", "TYPE A", "EPSV", "LIST"}));
    EXPECT_EQ(log.events, lines({"ListReceived /www 2", "OperationCompleted"}));
    // An entry's path is the listed directory, a slash and the name. The name runs to the end of
    // the line, so the blank in "sub dir" belongs to it.
    EXPECT_EQ(log.lastListing->Item(0)->Path(), QStringLiteral("/www/sub dir"));

    // The type is kept: a second listing of the same directory sends neither CWD nor TYPE.
    log.clear();
    socket.ListFiles(QStringLiteral("/www"), true);
    ASSERT_TRUE(waitIdle());
    // The first listing sent five commands, so mid(5) leaves those of the second one.
    EXPECT_EQ(afterLogin().mid(5), lines({"EPSV", "LIST -a"}));
}

TEST_F(FakeSession, PassiveModeFallsBackToPasvAndIgnoresItsAddress)
{
    login();
    server.listing = "-rw-r--r-- 1 u g 12 Jan 1 00:00 a.txt\r\n";
    // A refusal, unlike a malformed 229, makes the client try PASV in the same operation.
    server.on(QStringLiteral("EPSV"), [](FakeFtpServer &s, const QString &) { s.reply(QStringLiteral("502 No")); });
    // The data goes to the server we talk to, never to the host a 227 names.
    server.passiveHost = QStringLiteral("10,0,0,5");
    // The overload without a path lists the directory learnt from PWD at login, which is why no
    // CWD appears and the event names /home.
    socket.ListFiles(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"ListReceived /home 1", "OperationCompleted"}));
    // The refusal is remembered for the session.
    log.clear();
    socket.ListFiles(false);
    ASSERT_TRUE(waitIdle());
    // The first listing uses four commands, the second only two: neither TYPE nor the refused EPSV
    // is sent again.
    EXPECT_EQ(afterLogin(), lines({"TYPE A", "EPSV", "PASV", "LIST", "PASV", "LIST"}));
}

// The data connection is made before the transfer command goes out: one
// that cannot be made fails that operation only, and the session goes on.
TEST_F(FakeSession, DataConnectionThatCannotBeMadeFailsOnlyThatOperation)
{
    login();
    TestSupport::ClosedPort refusing;
    const quint16 closed = refusing.port();
    // The reply is well formed, so the client accepts it and tries to connect. The failure then
    // comes from the connection attempt and not from parsing the reply.
    server.on(QStringLiteral("EPSV"), [closed](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("229 Entering Extended Passive Mode (|||%1|)").arg(closed));
    });
    QString shown;
    // The event log records only that a PublishingError was raised, so the text is caught
    // separately to check that it names the port.
    QObject::connect(&socket, &FTPSocket::PublishingError, &socket, [&shown](const QString &text) { shown = text; });
    socket.ListFiles(false);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(log.events.size(), 3) << log.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.events.at(0), QStringLiteral("PublishingError"));
    EXPECT_TRUE(log.events.at(1).startsWith(QStringLiteral("ProtocolError "))) << log.events.at(1).toStdString();
    // Code 0 marks an error made by the client itself. A refusal by the server would carry the
    // code of its reply.
    EXPECT_EQ(log.lastError->Code(), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("could not connect to port %1").arg(closed))) << shown.toStdString();
    // LIST is missing because the data connection failed first. Had LIST gone out, the server
    // would owe a further reply, and the next operation could mistake it for its own.
    EXPECT_EQ(afterLogin(), lines({"TYPE A", "EPSV"}));
    EXPECT_TRUE(socket.IsLoggedIn());

    log.clear();
    // Removing the handler brings back the server's normal EPSV answer, so the same session can
    // now show a listing that works.
    server.off(QStringLiteral("EPSV"));
    server.listing = "-rw-r--r-- 1 u g 12 Jan 1 00:00 a.txt\r\n";
    socket.ListFiles(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"ListReceived /home 1", "OperationCompleted"}));
}

TEST_F(FakeSession, RefusedTypeFailsTheTransferWithThatReply)
{
    login();
    server.on(
        QStringLiteral("TYPE"), [](FakeFtpServer &s, const QString &) { s.reply(QStringLiteral("504 Not here")); });
    socket.ListFiles(false);
    ASSERT_TRUE(waitIdle());
    // A refused TYPE ends the chain before EPSV, so no data connection is opened for a transfer
    // that cannot take place.
    EXPECT_EQ(afterLogin(), lines({"TYPE A"}));
    EXPECT_EQ(log.events, lines({"ProtocolError 504 Not here", "OperationCompleted"}));
}

TEST_F(FakeSession, MalformedPassiveRepliesFailTheTransferWithThatReply)
{
    // A null pasv marks a row in which PASV must not be sent at all: the malformed EPSV reply
    // already ends the operation. The error is the faulty reply, passed on word for word.
    struct Case {
        const char *epsv;
        const char *pasv;
        QStringList commands;
        const char *error;
    };
    // 70000 lies above 65535, the highest port number. "(|1|2|)" lacks the three leading bars of
    // the extended form. The 227 has five numbers where four for the address and two for the port
    // are needed, and no closing bracket. Only the 500 leads to PASV; a 229 that cannot be read
    // does not.
    const Case cases[] = {
        {"229 Entering Extended Passive Mode (|||70000|)", nullptr, lines({"TYPE A", "EPSV"}),
            "ProtocolError 229 Entering Extended Passive Mode (|||70000|)"},
        {"229 Entering Extended Passive Mode (|1|2|)", nullptr, lines({"TYPE A", "EPSV"}),
            "ProtocolError 229 Entering Extended Passive Mode (|1|2|)"},
        {"500 No EPSV", "227 Entering Passive Mode (127,0,0,1,300", lines({"TYPE A", "EPSV", "PASV"}),
            "ProtocolError 227 Entering Passive Mode (127,0,0,1,300"},
    };
    for (const Case &c : cases) {
        FakeFtpServer fake;
        FTPSocket client;
        EventLog events(client);
        client.Login(QStringLiteral("127.0.0.1"), fake.port(), QStringLiteral("bob"), QStringLiteral("secret"));
        ASSERT_TRUE(waitFor([&] { return client.IsLoggedIn(); }));
        events.clear();
        const QString epsv = QString::fromUtf8(c.epsv);
        const QString pasv = QString::fromUtf8(c.pasv ? c.pasv : "");
        fake.on(QStringLiteral("EPSV"), [epsv](FakeFtpServer &s, const QString &) { s.reply(epsv); });
        fake.on(QStringLiteral("PASV"), [pasv](FakeFtpServer &s, const QString &) { s.reply(pasv); });
        client.ListFiles(false);
        ASSERT_TRUE(waitFor([&] { return events.has(QStringLiteral("OperationCompleted")) && client.IsIdle(); }));
        EXPECT_EQ(fake.commands().mid(3), c.commands) << c.epsv;
        EXPECT_EQ(events.events, lines({c.error, "OperationCompleted"})) << c.epsv;
        EXPECT_TRUE(client.IsLoggedIn()) << c.epsv;
    }
}

TEST_F(FakeSession, FinalReplyBeforeTheDataEndsIsProcessedOnceWithAllData)
{
    login();
    const QByteArray content(300000, 'x');
    server.files.insert(QStringLiteral("/home/big.bin"), content);
    // The final 226 overtakes the data, which starts 100 ms later. The operation may end only when
    // both the reply and the end of the data have arrived; ending at the reply would leave an
    // empty file.
    server.on(QStringLiteral("RETR"), [content](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("150 Sending"));
        s.reply(QStringLiteral("226 Done early"));
        // The content is captured by value because the handler has long returned when the timer
        // fires.
        QTimer::singleShot(100, &s, [&s, content] { s.sendDataAndClose(content); });
    });
    const QString target = local.filePath(QStringLiteral("big.bin"));
    socket.DownloadFile(QStringLiteral("big.bin"), target, false, false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"TYPE I", "SIZE big.bin", "EPSV", "RETR big.bin"}));
    // One FileComplete and one OperationCompleted show that the early 226 is acted on once, and
    // not again when the data connection closes.
    EXPECT_EQ(log.events, lines({"FileComplete big.bin down binary", "OperationCompleted"}));
    EXPECT_EQ(readFile(target), content);
    ASSERT_FALSE(log.progress.isEmpty());
    EXPECT_EQ(log.progress.last(), double(content.size()));
}

TEST_F(FakeSession, DroppedDataConnectionKeepsTheOldFile)
{
    login();
    server.files.insert(QStringLiteral("/home/page.html"), QByteArray("new content that never arrives whole"));
    server.on(QStringLiteral("RETR"), [](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("150 Sending"));
        // Eight bytes arrive before the connection is torn down, so the client already has part of
        // the new file when the 426 comes. That part must not reach the target.
        s.withData([&s](QTcpSocket *data) {
            data->write("new cont");
            data->flush();
            data->abort();
            QTimer::singleShot(30, &s, [&s] { s.reply(QStringLiteral("426 Connection closed; transfer aborted")); });
        });
    });
    const QString target = local.filePath(QStringLiteral("page.html"));
    // The old content is written first so that a target emptied at the start of the download would
    // show up as a difference.
    writeFile(target, "old page");
    socket.DownloadFile(QStringLiteral("/home/page.html"), target, false, false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"ProtocolError 426 Connection closed; transfer aborted", "OperationCompleted"}));
    EXPECT_EQ(readFile(target), QByteArray("old page"));
    // The directory must hold the target alone: a partial or temporary file left behind would
    // appear in this list.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), lines({"page.html"}));
}

// A download whose data connection ends by a reset, or short of the size the
// server gave, fails even when the server then answers 226, and the local
// file stays as it was.
TEST_F(FakeSession, TruncatedDownloadFailsAndKeepsTheOldFile)
{
    login();
    struct Case {
        const char *name;
        bool sizeKnown;
        bool reset;
        const char *error;
    };
    // There is no row for an orderly close without a known size, because that is also how a
    // complete transfer ends. Only a reset or a size to compare with can reveal that bytes are
    // missing.
    const Case cases[] = {
        {"reset, size known", true, true, "ProtocolError The server reset the data connection after 14 bytes"},
        {"reset, no SIZE", false, true, "ProtocolError The server reset the data connection after 14 bytes"},
        {"closed short of SIZE", true, false, "ProtocolError The server sent 14 of 29 bytes"},
    };
    const QByteArray whole("29 bytes that never all come.");
    for (const Case &c : cases) {
        log.clear();
        server.files.insert(QStringLiteral("/home/page.bin"), whole);
        const bool reset = c.reset;
        server.on(QStringLiteral("SIZE"), [&c, &whole](FakeFtpServer &s, const QString &) {
            s.reply(c.sizeKnown ? QStringLiteral("213 %1").arg(whole.size()) : QStringLiteral("550 Not here"));
        });
        // Both handlers are installed anew for each row and replace those of the row before.
        server.on(QStringLiteral("RETR"), [reset, whole](FakeFtpServer &s, const QString &) {
            s.reply(QStringLiteral("150 Sending"));
            s.withData([&s, reset, whole](QTcpSocket *data) {
                // 14 of the 29 bytes are sent, which gives the "after 14 bytes" and "14 of 29
                // bytes" of the expected errors. With a SIZE answer of 550 the total is unknown,
                // so the error can name only the bytes received.
                data->write(whole.left(14));
                data->flush();
                if (reset)
                    FakeFtpServer::resetConnection(data);
                else
                    data->disconnectFromHost();
                // The server claims success although the data was cut off. The client has to let
                // its own finding about the data outweigh the 226.
                QTimer::singleShot(30, &s, [&s] { s.reply(QStringLiteral("226 Transfer complete")); });
            });
        });
        const QString target = local.filePath(QStringLiteral("page.bin"));
        writeFile(target, "old page");
        socket.DownloadFile(QStringLiteral("/home/page.bin"), target, false, false);
        ASSERT_TRUE(waitIdle()) << c.name;
        EXPECT_EQ(log.events, lines({c.error, "OperationCompleted"})) << c.name;
        EXPECT_EQ(readFile(target), QByteArray("old page")) << c.name;
        EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), lines({"page.bin"})) << c.name;
        EXPECT_TRUE(socket.IsLoggedIn()) << c.name;
    }
}

// A server that sends a listing a byte at a time does not hold the session:
// the transfer fails once it moves less than the minimum over the window.
TEST_F(FakeSession, TricklingDataConnectionFailsTheTransfer)
{
    login();
    // One byte every 50 ms is about 20 bytes a second, far below the 1000 demanded here. Data
    // keeps flowing, so a check for silence alone would not end this transfer.
    socket.setMinimumTransferSpeed(1000, 1);
    server.on(QStringLiteral("LIST"), [](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("150 Here it comes, slowly"));
        s.withData([&s](QTcpSocket *data) {
            auto *drip = new QTimer(data);
            QObject::connect(drip, &QTimer::timeout, data, [data] { data->write("-"); });
            drip->start(50);
            // The server answers only after the client has closed the data connection. This reply
            // must still be consumed, but the event keeps the stall as its reason and does not
            // show the 426.
            QObject::connect(data, &QTcpSocket::disconnected, &s,
                [&s] { s.reply(QStringLiteral("426 Connection closed; transfer aborted")); });
        });
    });
    socket.ListFiles(false);
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }, std::chrono::seconds(20)));
    ASSERT_EQ(log.events.size(), 2) << log.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.events.at(0).startsWith(QStringLiteral("ProtocolError The transfer stalled")))
        << log.events.at(0).toStdString();
    EXPECT_TRUE(socket.IsLoggedIn());
}

// RFC 959 lets a server end a transfer with 250 as well as 226.
TEST_F(FakeSession, ReplyTwoFiftyEndsATransfer)
{
    login();
    // In an upload the client marks the end of the file by closing the data connection, so the
    // final reply is sent from the disconnected signal.
    server.on(QStringLiteral("STOR"), [](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("150 Go ahead"));
        s.withData([&s](QTcpSocket *data) {
            QObject::connect(
                data, &QTcpSocket::disconnected, &s, [&s] { s.reply(QStringLiteral("250 Transfer complete")); });
        });
    });
    socket.UploadData("data", QStringLiteral("/home"), QStringLiteral("d.bin"), true, false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"FileComplete /home/d.bin up binary", "OperationCompleted"}));
}

// IPv6: EPSV for passive mode, EPRT for active mode, on ::1.
TEST(FakeSessionIPv6, ExtendedPassiveAndActiveModes)
{
    FakeFtpServer server(QHostAddress(QHostAddress::LocalHostIPv6));
    if (!server.isListening())
        GTEST_SKIP() << "this machine has no IPv6 loopback (::1)";
    server.listing = "-rw-r--r-- 1 u g 12 Jan 1 00:00 a.txt\r\n";
    FTPSocket socket;
    EventLog log(socket);
    socket.Login(QStringLiteral("::1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
    ASSERT_TRUE(waitFor([&] { return socket.IsLoggedIn(); }));
    // Both modes run in one session, passive first. The listing is the same each time; only the
    // way the data connection is made differs.
    for (const bool passive : {true, false}) {
        log.clear();
        socket.setUsePassive(passive);
        socket.ListFiles(false);
        ASSERT_TRUE(waitFor([&] { return log.has(QStringLiteral("OperationCompleted")) && socket.IsIdle(); }));
        EXPECT_EQ(log.events, lines({"ListReceived /home 1", "OperationCompleted"})) << passive;
    }
    const QStringList commands = server.commands();
    EXPECT_EQ(commands.mid(3, 3), lines({"TYPE A", "EPSV", "LIST"}));
    // Eight commands: three for the login, TYPE, EPSV and LIST for the passive listing, then EPRT
    // and LIST for the active one, which needs no second TYPE.
    ASSERT_EQ(commands.size(), 8);
    // In EPRT the 2 stands for IPv6. The port after the address is chosen at run time, so only the
    // beginning can be compared.
    EXPECT_TRUE(commands.at(6).startsWith(QStringLiteral("EPRT |2|::1|"))) << commands.at(6).toStdString();
    EXPECT_EQ(commands.at(7), QStringLiteral("LIST"));
}

TEST_F(FakeSession, TextDownloadJoinsACRLFSplitBetweenReads)
{
    login();
    server.files.insert(QStringLiteral("/home/t.txt"), QByteArray("x"));
    server.on(QStringLiteral("RETR"), [](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("150 Sending"));
        s.withData([&s](QTcpSocket *data) {
            // The first read ends in a CR whose LF comes 50 ms later. The converter must hold that
            // CR back until it sees the next byte, or "one" would end in a stray CR.
            data->write("one\r");
            data->flush();
            QTimer::singleShot(50, data, [&s, data] {
                data->write("\ntwo\r\nlone\r");
                data->disconnectFromHost();
                QTimer::singleShot(30, &s, [&s] { s.reply(QStringLiteral("226 Done")); });
            });
        });
    });
    const QString target = local.filePath(QStringLiteral("t.txt"));
    // No type is passed. The name decides: with the same two flags, t.txt is transferred as text
    // and big.bin as binary.
    socket.DownloadFile(QStringLiteral("t.txt"), target, false, false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"FileComplete t.txt down text", "OperationCompleted"}));
    // Each CRLF becomes LF. The CR that ends the data has no LF after it, so it is written out
    // unchanged when the connection closes.
    EXPECT_EQ(readFile(target), QByteArray("one\ntwo\nlone\r"));
}

TEST_F(FakeSession, LineBreakInAnArgumentIsRefusedAndNothingIsSent)
{
    login();
    // Sent as it stands, this name would become two commands, "MKD a" and "DELE important". The
    // client refuses the whole argument and does not cut it at the line break.
    socket.CreateDirectory(QStringLiteral("a\r\nDELE important"));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(afterLogin().isEmpty());
    ASSERT_EQ(log.events.size(), 2);
    EXPECT_TRUE(log.events.at(0).startsWith(QStringLiteral("ProtocolError Refused")));
    EXPECT_EQ(log.lastError->Code(), 0);

    log.clear();
    socket.Rename(QStringLiteral("a"), QStringLiteral("b") + QChar(0));
    ASSERT_TRUE(waitIdle());
    // Arguments are checked as each command is sent. RNFR with the good name goes out first, and
    // the NUL in the second name then stops RNTO.
    EXPECT_EQ(afterLogin(), lines({"RNFR a"}));

    // In Latin-1, "\u00ff" is the byte 0xFF: Telnet's IAC on the control connection.
    log.clear();
    socket.CreateDirectory(QStringLiteral("a\u00ffb"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"RNFR a"}));
    EXPECT_TRUE(log.events.value(0).startsWith(QStringLiteral("ProtocolError Refused")))
        << log.events.value(0).toStdString();
}

TEST_F(FakeSession, UnreadableUploadSourceFailsAtOnce)
{
    login();
    socket.UploadFile(local.filePath(QStringLiteral("missing.txt")), QStringLiteral("/home/x.txt"), false, false);
    ASSERT_TRUE(waitIdle());
    // The source is opened before anything is sent, so a missing file costs no TYPE or EPSV and
    // leaves no data connection open.
    EXPECT_TRUE(afterLogin().isEmpty());
    ASSERT_EQ(log.events.size(), 2);
    EXPECT_TRUE(log.events.at(0).startsWith(QStringLiteral("ProtocolError Cannot read the file")));
}

TEST_F(FakeSession, UploadFromMemoryInTextModeSendsCRLF)
{
    login();
    socket.UploadData("a\nb\rc\r\n", QStringLiteral("/home"), QStringLiteral("n.txt"), true, true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"TYPE A", "EPSV", "STOR n.txt"}));
    EXPECT_EQ(log.events, lines({"FileComplete /home/n.txt up text", "OperationCompleted"}));
    // LF, CR and CRLF each count as one line end and become CRLF: "a\nb\rc\r\n" turns into three
    // lines. The CRLF already present is not doubled.
    EXPECT_EQ(server.files.value(QStringLiteral("/home/n.txt")), QByteArray("a\r\nb\r\nc\r\n"));
}

// One row of the table below: start calls the operation, script prepares the server for it. Empty
// events mean that the call must do nothing at all.
struct OperationCase {
    const char *name;
    std::function<void(FTPSocket &)> start;
    std::function<void(FakeFtpServer &)> script;
    QStringList commands;
    QStringList events;
};

TEST_F(FakeSession, OperationsSendTheirCommandsAndRaiseTheirEvents)
{
    login();
    // Builds a script that gives one command a fixed answer. Only the pointers are captured, which
    // is enough because they refer to string literals. The handler stays on the shared server
    // until a later row sets the same command again.
    const auto reply = [](const char *verb, const char *text) {
        return [verb, text](FakeFtpServer &s) {
            s.on(QString::fromUtf8(verb),
                [text](FakeFtpServer &fake, const QString &) { fake.reply(QString::fromUtf8(text)); });
        };
    };
    const auto none = [](FakeFtpServer &) {};
    // An MKD reply with a quoted path is taken at its word. Without quotes, the text after 257 is
    // read as a name below the current directory: "257 done" gives /home/done. DELE accepts only
    // the reply meant for it, so even a 200 counts as an error, while a raw command reports a 502
    // as its result.
    const OperationCase cases[] = {
        {"relative MKD result", [](FTPSocket &f) { f.CreateDirectory(QStringLiteral("x")); }, reply("MKD", "257 done"),
            lines({"MKD x"}), lines({"DirectoryCreated /home/done", "OperationCompleted"})},
        {"quoted MKD result", [](FTPSocket &f) { f.CreateDirectory(QStringLiteral("y z")); },
            reply("MKD", "257 \"/a/b c\" created"), lines({"MKD y z"}),
            lines({"DirectoryCreated /a/b c", "OperationCompleted"})},
        {"refused MKD", [](FTPSocket &f) { f.CreateDirectory(QStringLiteral("q")); }, reply("MKD", "550 No"),
            lines({"MKD q"}), lines({"ProtocolError 550 No", "OperationCompleted"})},
        {"rename", [](FTPSocket &f) { f.Rename(QStringLiteral("a \"b\""), QStringLiteral("c")); },
            reply("RNFR", "350 Go on"), lines({"RNFR a \"b\"", "RNTO c"}),
            lines({"RenameSuccess a \"b\" c", "OperationCompleted"})},
        {"refused rename", [](FTPSocket &f) { f.Rename(QStringLiteral("a"), QStringLiteral("c")); },
            reply("RNFR", "550 No such"), lines({"RNFR a"}),
            lines({"ProtocolError 550 No such", "OperationCompleted"})},
        {"permissions", [](FTPSocket &f) { f.ChangePermissions(QStringLiteral("/x.txt"), QStringLiteral("755")); },
            reply("SITE", "200 OK"), lines({"SITE CHMOD 755 /x.txt"}),
            lines({"PermissionsChanged /x.txt 755", "OperationCompleted"})},
        {"delete answered 200 is refused", [](FTPSocket &f) { f.Delete(QStringLiteral("/a/b.txt"), false); },
            reply("DELE", "200 Odd"), lines({"DELE /a/b.txt"}), lines({"ProtocolError 200 Odd", "OperationCompleted"})},
        {"raw command ends on any reply", [](FTPSocket &f) { f.SendCommand(QStringLiteral("FEAT"), {}, {}); }, none,
            lines({"FEAT"}), lines({"CustomSuccess 502 Not implemented", "OperationCompleted"})},
        {"blank raw command sends nothing", [](FTPSocket &f) { f.SendCommand(QStringLiteral("   "), {}, {}); }, none,
            lines({}), lines({})},
        {"working directory", [](FTPSocket &f) { f.GetDirectory(); }, none, lines({"PWD"}),
            lines({"GotDirectory /home", "OperationCompleted"})},
    };
    for (const OperationCase &c : cases) {
        // All rows share one login, so the commands of a row are those added after this position.
        const qsizetype before = server.commands().size();
        log.clear();
        c.script(server);
        c.start(socket);
        // A row without events would wait for an OperationCompleted that never comes, so its lists
        // are compared at once.
        if (!c.events.isEmpty()) {
            ASSERT_TRUE(waitIdle()) << c.name;
        }
        EXPECT_EQ(server.commands().mid(before), c.commands) << c.name;
        EXPECT_EQ(log.events, c.events) << c.name;
    }
}

TEST(FTPTimerAndStatus, TimerTruncatesAndStatusStoresDefaults)
{
    FTPTimer timer(nullptr);
    // Start takes seconds and the timer counts whole milliseconds: 1.9999 s is 1999.9 ms, cut to
    // 1999 and not rounded to 2000.
    timer.Start(1.9999);
    EXPECT_EQ(timer.interval(), 1999);
    EXPECT_TRUE(timer.isActive());
    timer.Start(0.05);
    // An unbound timer that runs out only switches itself off.
    EXPECT_TRUE(waitFor([&timer] { return !timer.isActive(); }));

    FTPStatus status;
    EXPECT_FALSE(status.HasSetting(QStringLiteral("TransferOffset")));
    // Reading a setting that is absent stores its default, so the same HasSetting question has a
    // different answer before and after this line. The three checks depend on their order.
    EXPECT_EQ(status.TransferOffset(), 0);
    EXPECT_TRUE(status.HasSetting(QStringLiteral("TransferOffset")));
    EXPECT_FALSE(status.LoggedIn());
    status.setCurrentDirectory(QStringLiteral("/a b"));
    EXPECT_EQ(status.CurrentDirectory(), QStringLiteral("/a b"));
}

TEST_F(FakeSession, ChangeDirectoryAndParentFollowTheServersPwd)
{
    login();
    // /home/ is the current directory apart from the slash. The event is raised inside the call
    // and no command is sent, which is why the next line can compare without waiting.
    socket.ChangeDirectory(QStringLiteral("/home/"));
    EXPECT_EQ(log.events, lines({"ChangedDirectory /home/ "}));
    log.clear();
    socket.ChangeDirectory(QStringLiteral("/other"));
    ASSERT_TRUE(waitIdle());
    socket.ChangeToParent();
    // The log still holds the OperationCompleted of the first change, so waitIdle() could return
    // too early. Counting to four events waits for the second pair.
    ASSERT_TRUE(waitFor([this] { return log.events.size() == 4; }));
    EXPECT_EQ(afterLogin(), lines({"CWD /other", "PWD", "CDUP", "PWD"}));
    EXPECT_EQ(log.events,
        lines({"ChangedDirectory /other ", "OperationCompleted", "ChangedDirectory / up", "OperationCompleted"}));
}

TEST_F(FakeSession, AbortDuringADownloadClosesTheDataConnection)
{
    login();
    server.files.insert(QStringLiteral("/home/slow.bin"), QByteArray(10, 'x'));
    server.on(QStringLiteral("RETR"), [](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("150 Sending"));
        // Five of the ten bytes are sent and nothing more follows, so the transfer cannot finish
        // by itself. The 426 comes only after the client has closed the data connection.
        s.withData([&s](QTcpSocket *data) {
            data->write("12345");
            QObject::connect(
                data, &QTcpSocket::disconnected, &s, [&s] { s.reply(QStringLiteral("426 Transfer aborted")); });
        });
    });
    // Abort is called from within the progress signal, while the socket is still handling received
    // data, so it must cope with being entered from its own event.
    QObject::connect(&socket, &FTPSocket::TransferProgress, &socket, [this] { socket.Abort(true); });
    socket.DownloadFile(QStringLiteral("slow.bin"), local.filePath(QStringLiteral("slow.bin")), false, false);
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("AbortSuccess")); }));
    // An abort replaces the usual ending: neither OperationCompleted nor an error for the 426 is
    // raised.
    EXPECT_EQ(log.events, lines({"AbortSuccess"}));
    EXPECT_TRUE(socket.IsIdle());
    EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("slow.bin"))));
}
} // namespace
