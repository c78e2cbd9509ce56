// The control connection against a scripted server: reply assembly, login,
// data connections and the faults a real server will not produce. Each test
// compares the exact commands the server received and the events raised.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "EventLog.h"
#include "FakeFtpServer.h"
#include "TestSupport.h"
#include "net/ftp/FTPSocket.h"
#include "net/ftp/FTPTimer.h"
#include "platform/RuntimeExceptionPlus.h"

using TestSupport::waitFor;

namespace
{
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FakeSession : public testing::Test
{
protected:
    FakeFtpServer server;
    FTPSocket socket;
    EventLog log {socket};
    QTemporaryDir local;

    void login()
    {
        socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
        ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }));
        ASSERT_TRUE(socket.IsLoggedIn());
        log.clear();
    }
    bool waitIdle()
    {
        return waitFor([this] { return log.has(QStringLiteral("OperationCompleted")) && socket.IsIdle(); });
    }
    QStringList afterLogin() const { return server.commands().mid(3); }
};

TEST_F(FakeSession, LoginSendsUserPassPwdAndLearnsTheDirectory)
{
    socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
    EXPECT_TRUE(socket.IsIdle());
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }));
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
    EXPECT_EQ(reply->Message(), QStringLiteral("Welcome\r231 not the end\rbare\nLF\rdone"));
}

TEST_F(FakeSession, RefusedLoginReportsTheReplyAfterDisconnecting)
{
    server.on(QStringLiteral("PASS"), [](FakeFtpServer &s, const QString &) { s.reply(QStringLiteral("530 No")); });
    socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("bad"));
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }));
    EXPECT_EQ(log.events, lines({"Disconnected", "LoginFailed 530 No", "OperationCompleted"}));
    EXPECT_FALSE(socket.IsLoggedIn());
    EXPECT_TRUE(socket.IsIdle());
}

TEST_F(FakeSession, RefusedAuthTlsNeverFallsBackToClearText)
{
    server.on(QStringLiteral("AUTH"), [](FakeFtpServer &s, const QString &) { s.reply(QStringLiteral("500 No TLS")); });
    socket.setConnectionType(3);
    socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }));
    EXPECT_EQ(log.events, lines({"Disconnected", "LoginFailed 500 No TLS", "OperationCompleted"}));
    ASSERT_TRUE(waitFor([this] { return server.commands().size() == 2; }));
    EXPECT_EQ(server.commands(), lines({"AUTH TLS", "QUIT"}));
}

TEST_F(FakeSession, SilentServerDuringLoginTimesOut)
{
    server.greeting.clear();
    socket.setTimeout(1);
    socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("TimedOut (none)")); }, std::chrono::seconds(5)));
    EXPECT_EQ(log.events, lines({"Disconnected", "TimedOut (none)"}));
    EXPECT_FALSE(socket.IsConnected());
}

TEST_F(FakeSession, SilentServerDuringAnOperationTimesOut)
{
    login();
    socket.setTimeout(1);
    server.on(QStringLiteral("MKD"), [](FakeFtpServer &, const QString &) {});
    socket.CreateDirectory(QStringLiteral("new"));
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("TimedOut MKD new")); }, std::chrono::seconds(5)));
    EXPECT_EQ(log.events, lines({"Disconnected", "TimedOut MKD new"}));
    EXPECT_TRUE(socket.IsIdle());
}

TEST_F(FakeSession, ListingOverPassiveConnectionAndTheOperationChain)
{
    login();
    server.listing = "drwxr-xr-x 2 u g 4096 Jan 1 00:00 sub dir\r\n-rw-r--r-- 1 u g 12 Jan 1 00:00 a.txt\r\n";
    socket.ListFiles(QStringLiteral("/www"), false);
    // A second operation while the first runs is dropped.
    socket.CreateDirectory(QStringLiteral("ignored"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"CWD /www", "PWD", "TYPE A", "PASV", "LIST"}));
    EXPECT_EQ(log.events, lines({"ListReceived /www 2", "OperationCompleted"}));
    EXPECT_EQ(log.lastListing->Item(0)->Path(), QStringLiteral("/www/sub dir"));

    // The type is kept: a second listing of the same directory sends neither CWD nor TYPE.
    log.clear();
    socket.ListFiles(QStringLiteral("/www"), true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin().mid(5), lines({"PASV", "LIST -a"}));
}

TEST_F(FakeSession, PassiveAddressOfAnotherHostIsIgnored)
{
    login();
    server.listing = "-rw-r--r-- 1 u g 12 Jan 1 00:00 a.txt\r\n";
    // The data goes to the server we talk to, never to the host a 227 names.
    server.passiveHost = QStringLiteral("10,0,0,5");
    socket.ListFiles(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"ListReceived /home 1", "OperationCompleted"}));
}

TEST_F(FakeSession, DataConnectionThatCannotBeMadeIsShownToTheUser)
{
    login();
    socket.setTimeout(1);
    const quint16 closed = TestSupport::freePort();
    server.on(QStringLiteral("PASV"), [closed](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("227 Entering Passive Mode (127,0,0,1,%1,%2).").arg(closed / 256).arg(closed % 256));
    });
    server.on(QStringLiteral("LIST"), [](FakeFtpServer &, const QString &) {});
    QString shown;
    QObject::connect(&socket, &FTPSocket::PublishingError, &socket, [&shown](const QString &text) { shown = text; });
    socket.ListFiles(false);
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("TimedOut LIST")); }, std::chrono::seconds(5)));
    EXPECT_EQ(log.events, lines({"PublishingError", "Disconnected", "TimedOut LIST"}));
    EXPECT_TRUE(shown.contains(QStringLiteral("could not connect to port %1").arg(closed))) << shown.toStdString();
}

TEST_F(FakeSession, RefusedTypeFailsTheTransferWithThatReply)
{
    login();
    server.on(
        QStringLiteral("TYPE"), [](FakeFtpServer &s, const QString &) { s.reply(QStringLiteral("504 Not here")); });
    socket.ListFiles(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"TYPE A"}));
    EXPECT_EQ(log.events, lines({"ProtocolError 504 Not here", "OperationCompleted"}));
}

TEST_F(FakeSession, MalformedPassiveReplyFailsTheTransferWithThatReply)
{
    login();
    server.on(QStringLiteral("PASV"),
        [](FakeFtpServer &s, const QString &) { s.reply(QStringLiteral("227 Entering Passive Mode (127,0,0,1,300")); });
    socket.ListFiles(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"TYPE A", "PASV"}));
    EXPECT_EQ(log.events, lines({"ProtocolError 227 Entering Passive Mode (127,0,0,1,300", "OperationCompleted"}));
}

TEST_F(FakeSession, FinalReplyBeforeTheDataEndsIsProcessedOnceWithAllData)
{
    login();
    const QByteArray content(300000, 'x');
    server.files.insert(QStringLiteral("/home/big.bin"), content);
    server.on(QStringLiteral("RETR"), [content](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("150 Sending"));
        s.reply(QStringLiteral("226 Done early"));
        QTimer::singleShot(100, &s, [&s, content] { s.sendDataAndClose(content); });
    });
    const QString target = local.filePath(QStringLiteral("big.bin"));
    socket.DownloadFile(QStringLiteral("big.bin"), target, false, false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"TYPE I", "SIZE big.bin", "PASV", "RETR big.bin"}));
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
        s.withData([&s](QTcpSocket *data) {
            data->write("new cont");
            data->flush();
            data->abort();
            QTimer::singleShot(30, &s, [&s] { s.reply(QStringLiteral("426 Connection closed; transfer aborted")); });
        });
    });
    const QString target = local.filePath(QStringLiteral("page.html"));
    writeFile(target, "old page");
    socket.DownloadFile(QStringLiteral("/home/page.html"), target, false, false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"ProtocolError 426 Connection closed; transfer aborted", "OperationCompleted"}));
    EXPECT_EQ(readFile(target), QByteArray("old page"));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), lines({"page.html"}));
}

TEST_F(FakeSession, TextDownloadJoinsACRLFSplitBetweenReads)
{
    login();
    server.files.insert(QStringLiteral("/home/t.txt"), QByteArray("x"));
    server.on(QStringLiteral("RETR"), [](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("150 Sending"));
        s.withData([&s](QTcpSocket *data) {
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
    socket.DownloadFile(QStringLiteral("t.txt"), target, false, false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"FileComplete t.txt down text", "OperationCompleted"}));
    EXPECT_EQ(readFile(target), QByteArray("one\ntwo\nlone\r"));
}

TEST_F(FakeSession, LineBreakInAnArgumentIsRefusedAndNothingIsSent)
{
    login();
    socket.CreateDirectory(QStringLiteral("a\r\nDELE important"));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(afterLogin().isEmpty());
    ASSERT_EQ(log.events.size(), 2);
    EXPECT_TRUE(log.events.at(0).startsWith(QStringLiteral("ProtocolError Refused")));
    EXPECT_EQ(log.lastError->Code(), 0);

    log.clear();
    socket.Rename(QStringLiteral("a"), QStringLiteral("b") + QChar(0));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"RNFR a"}));
}

TEST_F(FakeSession, UnreadableUploadSourceFailsAtOnce)
{
    login();
    socket.UploadFile(local.filePath(QStringLiteral("missing.txt")), QStringLiteral("/home/x.txt"), false, false);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(afterLogin().isEmpty());
    ASSERT_EQ(log.events.size(), 2);
    EXPECT_TRUE(log.events.at(0).startsWith(QStringLiteral("ProtocolError Cannot read the file")));
}

TEST_F(FakeSession, UploadFromMemoryInTextModeSendsCRLF)
{
    login();
    socket.UploadData("a\nb\rc\r\n", QStringLiteral("/home"), QStringLiteral("n.txt"), true, true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"TYPE A", "PASV", "STOR n.txt"}));
    EXPECT_EQ(log.events, lines({"FileComplete /home/n.txt up text", "OperationCompleted"}));
    EXPECT_EQ(server.files.value(QStringLiteral("/home/n.txt")), QByteArray("a\r\nb\r\nc\r\n"));
}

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
    const auto reply = [](const char *verb, const char *text) {
        return [verb, text](FakeFtpServer &s) {
            s.on(QString::fromUtf8(verb),
                [text](FakeFtpServer &fake, const QString &) { fake.reply(QString::fromUtf8(text)); });
        };
    };
    const auto none = [](FakeFtpServer &) {};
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
        const qsizetype before = server.commands().size();
        log.clear();
        c.script(server);
        c.start(socket);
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
    timer.Start(1.9999);
    EXPECT_EQ(timer.interval(), 1999);
    EXPECT_TRUE(timer.isActive());
    timer.Start(0.05);
    // An unbound timer that runs out only switches itself off.
    EXPECT_TRUE(waitFor([&timer] { return !timer.isActive(); }));

    FTPStatus status;
    EXPECT_FALSE(status.HasSetting(QStringLiteral("TransferOffset")));
    EXPECT_EQ(status.TransferOffset(), 0);
    EXPECT_TRUE(status.HasSetting(QStringLiteral("TransferOffset")));
    EXPECT_FALSE(status.LoggedIn());
    status.setCurrentDirectory(QStringLiteral("/a b"));
    EXPECT_EQ(status.CurrentDirectory(), QStringLiteral("/a b"));
}

TEST_F(FakeSession, ChangeDirectoryAndParentFollowTheServersPwd)
{
    login();
    socket.ChangeDirectory(QStringLiteral("/home/"));
    EXPECT_EQ(log.events, lines({"ChangedDirectory /home/ "}));
    log.clear();
    socket.ChangeDirectory(QStringLiteral("/other"));
    ASSERT_TRUE(waitIdle());
    socket.ChangeToParent();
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
        s.withData([&s](QTcpSocket *data) {
            data->write("12345");
            QObject::connect(
                data, &QTcpSocket::disconnected, &s, [&s] { s.reply(QStringLiteral("426 Transfer aborted")); });
        });
    });
    QObject::connect(&socket, &FTPSocket::TransferProgress, &socket, [this] { socket.Abort(true); });
    socket.DownloadFile(QStringLiteral("slow.bin"), local.filePath(QStringLiteral("slow.bin")), false, false);
    ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("AbortSuccess")); }));
    EXPECT_EQ(log.events, lines({"AbortSuccess"}));
    EXPECT_TRUE(socket.IsIdle());
    EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("slow.bin"))));
}
} // namespace
