// The action queue and the recursive directory operations against the
// scripted server: order of work and events, failures that do not stop the
// queue, handlers that change the running queue, hostile listings, abort.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "EventLog.h"
#include "FakeFtpServer.h"
#include "TestSupport.h"
#include "net/ftp/DirectoryOperations.h"
#include "net/ftp/FTPModule.h"
#include "net/ftp/FTPQueue.h"
#include "net/ftp/FTPSocket.h"

using TestSupport::waitFor;

namespace
{
// Tests run a real FTPSocket against an in-process server and compare two records: the commands
// the server got and the events the client raised. The queue's signals are written, marked with
// "Q", into the same list that EventLog fills from the socket, so the order between queue and
// socket events can be checked as well. The fixture logs in first and clears the events, but the
// server's command list keeps growing, so tests skip what came earlier by position. The last test
// needs no connection and checks the name filter alone.
void recordQueue(FTPQueue &queue, QStringList &events)
{
    // The queue is also the context object, so these connections end with it. The lambdas hold the
    // list by reference, so the list has to outlive the signals.
    QObject::connect(&queue, &FTPQueue::FileComplete, &queue,
        [&events](const QString &remote, const QString &, const QByteArray &, bool, bool, bool, bool) {
            events << QStringLiteral("Q FileComplete ") + remote;
        });
    QObject::connect(&queue, &FTPQueue::DirectoryCreated, &queue,
        [&events](const QString &directory) { events << QStringLiteral("Q DirectoryCreated ") + directory; });
    QObject::connect(&queue, &FTPQueue::ProtocolError, &queue, [&events](const FTPResponsePtr &reply) {
        // The signal can carry a null reply, which must not be dereferenced.
        events << QStringLiteral("Q ProtocolError ") + (reply ? reply->Text() : QStringLiteral("(none)"));
    });
    QObject::connect(
        &queue, &FTPQueue::OperationCompleted, &queue, [&events] { events << QStringLiteral("Q OperationCompleted"); });
    QObject::connect(&queue, &FTPQueue::DirectoryComplete, &queue,
        [&events](const QString &remote, const QString &, bool, bool, bool) {
            events << QStringLiteral("Q DirectoryComplete ") + remote;
        });
}

// Fixture with a logged-in session. The order of the members matters: log is built from socket, so
// it has to be declared after it.
class QueueSession : public testing::Test
{
protected:
    FakeFtpServer server;
    FTPSocket socket;
    EventLog log {socket};
    QTemporaryDir local;

    void SetUp() override
    {
        socket.Login(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("bob"), QStringLiteral("secret"));
        // A fatal failure here keeps the test body from running without a session.
        ASSERT_TRUE(waitFor([this] { return log.has(QStringLiteral("OperationCompleted")); }));
        log.clear();
    }
    bool waitIdle()
    {
        // Both conditions are needed, as the event may be logged while the socket is still
        // finishing. Events stay until cleared, so a test that starts a second operation clears
        // the log first, or the old OperationCompleted would count.
        return waitFor([this] { return log.has(QStringLiteral("OperationCompleted")) && socket.IsIdle(); });
    }
    // Leaves out the three commands of the login. The list is empty until the test's own first
    // command arrives.
    QStringList afterLogin() const { return server.commands().mid(3); }
};

TEST_F(QueueSession, FailedItemsDoNotStopTheQueueAndAreListed)
{
    server.on(QStringLiteral("DELE"), [](FakeFtpServer &s, const QString &) { s.reply(QStringLiteral("550 Nope")); });
    // The test keeps its own share of the queue, so Errors() can still be read once the socket is
    // done with it.
    auto queue = std::make_shared<FTPQueue>();
    recordQueue(*queue, log.events);
    queue->CreateDirectory(QStringLiteral("one"));
    queue->Delete(QStringLiteral("missing.txt"), false);
    queue->CreateDirectory(QStringLiteral("two"));
    socket.Perform(FTPSequencePtr(queue));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"MKD one", "DELE missing.txt", "MKD two"}));
    // A successful item gives its own event and then "Q OperationCompleted"; the refused one gives
    // only "Q ProtocolError". The last two events, without the mark, come once for the whole run.
    EXPECT_EQ(log.events,
        lines({"Q DirectoryCreated /home/one", "Q OperationCompleted", "Q ProtocolError 550 Nope",
            "Q DirectoryCreated /home/two", "Q OperationCompleted", "QueueCompleted", "OperationCompleted"}));
    // Has to be fatal, since the next line takes the first element.
    ASSERT_EQ(queue->Errors().size(), 1);
    EXPECT_EQ(queue->Errors().first()->Code(), 550);
}

TEST_F(QueueSession, HandlersMayAddToOrClearTheRunningQueue)
{
    auto queue = std::make_shared<FTPQueue>();
    recordQueue(*queue, log.events);
    server.listing = "-rw-r--r-- 1 u g 3 Jan 1 00:00 a.txt\r\n";
    queue->ListFiles(false);
    queue->CreateDirectory(QStringLiteral("dropped"));
    // Captures the plain pointer. A shared pointer held in a connection of the queue itself would
    // keep the queue alive for ever.
    QObject::connect(queue.get(), &FTPQueue::ListReceived, queue.get(), [q = queue.get()] {
        // The item already taken (MKD dropped) still runs; what was pending goes.
        q->Clear();
        // Has to follow Clear(), which would otherwise remove this item too.
        q->CreateDirectory(QStringLiteral("added"));
    });
    socket.Perform(FTPSequencePtr(queue));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"TYPE A", "EPSV", "LIST", "MKD dropped", "MKD added"}));
    EXPECT_TRUE(log.has(QStringLiteral("QueueCompleted")));
    EXPECT_TRUE(socket.IsIdle());
}

TEST_F(QueueSession, AbortKeepingTheSequenceGoesOnAfterTheServersAnswer)
{
    // Holds back the answer for 200 ms so that the abort falls between command and reply. The
    // argument is copied because the timer fires after this handler has returned.
    server.on(QStringLiteral("MKD"), [](FakeFtpServer &s, const QString &argument) {
        QTimer::singleShot(
            200, &s, [&s, argument] { s.reply(QStringLiteral("257 \"/home/%1\" created").arg(argument)); });
    });
    auto queue = std::make_shared<FTPQueue>();
    recordQueue(*queue, log.events);
    queue->CreateDirectory(QStringLiteral("slow"));
    queue->CreateDirectory(QStringLiteral("next"));
    socket.Perform(FTPSequencePtr(queue));
    // Waits until the server has the first MKD, so that there is a reply outstanding when Abort is
    // called.
    ASSERT_TRUE(waitFor([this] { return afterLogin().size() == 1; }));
    socket.Abort(false);
    // The sequence was kept and the answer to "MKD slow" is still due, so the socket may not count
    // as idle yet.
    EXPECT_TRUE(socket.IsBusy());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(afterLogin(), lines({"MKD slow", "MKD next"}));
    // The late 257 for "slow" is used up without a DirectoryCreated event; the item is reported as
    // "Aborted" instead. Only "next" is reported as created.
    EXPECT_EQ(log.events,
        lines({"AbortSuccess", "Q ProtocolError Aborted", "Q DirectoryCreated /home/next", "Q OperationCompleted",
            "QueueCompleted", "OperationCompleted"}));
}

TEST_F(QueueSession, HostileListingNamesNeverLeaveTheTree)
{
    // Only ok.txt is a plain file with a usable name. The others hold a separator, are "." or
    // "..", contain a control character or bytes that may not be sent back, or are too long; the
    // link has a good name but is not followed.
    server.listings.insert(QStringLiteral("/home/evil"),
        "-rw-r--r-- 1 u g 2 Jan 1 00:00 ok.txt\r\n"
        "-rw-r--r-- 1 u g 2 Jan 1 00:00 ../escape.txt\r\n"
        "-rw-r--r-- 1 u g 2 Jan 1 00:00 sub/inner.txt\r\n"
        "-rw-r--r-- 1 u g 2 Jan 1 00:00 back\\slash.txt\r\n"
        "drwxr-xr-x 2 u g 0 Jan 1 00:00 ..\r\n"
        "drwxr-xr-x 2 u g 0 Jan 1 00:00 .\r\n"
        "-rw-r--r-- 1 u g 2 Jan 1 00:00 12-25-23  01:30PM 3 /etc/passwd\r\n"
        "lrwxrwxrwx 1 u g 4 Jan 1 00:00 link -> /etc\r\n"
        // A lone CR stays in its name, which never goes back to the server.
        "-rw-r--r-- 1 u g 2 Jan 1 00:00 cr\rok.txt\r\n"
        "-rw-r--r-- 1 u g 2 Jan 1 00:00 \xff\xfe.txt\r\n" +
            QByteArray("-rw-r--r-- 1 u g 2 Jan 1 00:00 ") + QByteArray(2000, 'n') + "\r\n");
    // The server does have these files, so a client that asked for one would get it and the stray
    // file would show up below.
    for (const char *name : {"ok.txt", "escape.txt", "sub/inner.txt", "back\\slash.txt"})
        server.files.insert(QStringLiteral("/home/evil/") + QString::fromUtf8(name), "hi");
    // This is where "../escape.txt" leads when it is resolved from /home/evil.
    server.files.insert(QStringLiteral("/home/escape.txt"), "hi");
    // Two levels below the temporary directory, so a name that climbs one level would land in
    // "inside" and still be found by the search.
    const QString target = local.filePath(QStringLiteral("inside/deeper"));
    socket.DownloadDirectory(QStringLiteral("/home/evil"), target, false, false);
    ASSERT_TRUE(waitIdle());
    // Skipped names do not count as failures: the download completes without a ProtocolError.
    EXPECT_EQ(log.events, lines({"DirectoryComplete /home/evil down", "OperationCompleted"}));
    // The listing and the file need an EPSV each, one per data connection. The closing CWD and PWD
    // bring the session back to /home.
    EXPECT_EQ(afterLogin(),
        lines({"PWD", "CWD /home/evil", "PWD", "TYPE A", "EPSV", "LIST", "SIZE ok.txt", "EPSV", "RETR ok.txt",
            "CWD /home", "PWD"}));
    QStringList written;
    QDirIterator it(local.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QDir(local.path()).relativeFilePath(it.next());
    EXPECT_EQ(written, lines({"inside/deeper/ok.txt"}));

    // The recursive delete skips the same names: only ok.txt and the link go.
    log.clear();
    socket.Delete(QStringLiteral("/home/evil"), true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"DeleteSuccess /home/evil dir", "OperationCompleted"}));
    // Skips the eleven commands of the download above. TYPE A is not sent again, as the session is
    // still in that mode, and the link is removed with DELE rather than entered.
    EXPECT_EQ(afterLogin().mid(11),
        lines({"PWD", "CWD /home/evil", "PWD", "EPSV", "LIST", "DELE /home/evil/ok.txt", "DELE /home/evil/link",
            "RMD /home/evil", "CWD /home", "PWD"}));
}

// A file whose name cannot be written here fails alone: the rest of the tree
// is fetched, and the sequence then reports that file's failure.
TEST_F(QueueSession, UnwritableLocalNameFailsOnlyThatFile)
{
    // 300 characters are within the 1,024 bytes allowed for a name sent to the server, but more
    // than common file systems take, so the failure comes from opening the local file.
    const QString longName = QString(300, QLatin1Char('w'));
    // The bad name comes first, so ok.txt and the subfolder show that work goes on after it.
    server.listings.insert(QStringLiteral("/home/tree"),
        "-rw-r--r-- 1 u g 2 Jan 1 00:00 " + longName.toLatin1() +
            "\r\n-rw-r--r-- 1 u g 2 Jan 1 00:00 ok.txt\r\ndrwxr-xr-x 2 u g 0 Jan 1 00:00 sub\r\n");
    server.listings.insert(QStringLiteral("/home/tree/sub"), "-rw-r--r-- 1 u g 2 Jan 1 00:00 deep.txt\r\n");
    for (const QString &name : {longName, QStringLiteral("ok.txt"), QStringLiteral("sub/deep.txt")})
        server.files.insert(QStringLiteral("/home/tree/") + name, "hi");
    socket.DownloadDirectory(QStringLiteral("/home/tree"), local.filePath(QStringLiteral("copy")), false, false);
    ASSERT_TRUE(waitIdle());
    // The failure takes the place of DirectoryComplete, so two events remain. The check is fatal
    // because the first is then read by index.
    ASSERT_EQ(log.events.size(), 2) << log.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.events.at(0).startsWith(QStringLiteral("ProtocolError Cannot write the file")))
        << log.events.at(0).toStdString();
    QStringList written;
    QDirIterator it(local.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QDir(local.path()).relativeFilePath(it.next());
    // QDirIterator promises no order.
    written.sort();
    EXPECT_EQ(written, lines({"copy/ok.txt", "copy/sub/deep.txt"}));
    EXPECT_EQ(socket.CurrentDirectory(), QStringLiteral("/home"));
}

TEST_F(QueueSession, FailureDeepInATreeReturnsToTheStartAndReportsTheFirstReply)
{
    server.listings.insert(QStringLiteral("/home/top"), "drwxr-xr-x 2 u g 0 Jan 1 00:00 mid\r\n");
    server.listings.insert(QStringLiteral("/home/top/mid"),
        "-rw-r--r-- 1 u g 2 Jan 1 00:00 f.bin\r\n-rw-r--r-- 1 u g 2 Jan 1 00:00 g.bin\r\n");
    // Refuses f.bin and accepts g.bin, so the delete that follows the failure succeeds and must
    // not hide the first reply.
    server.on(QStringLiteral("DELE"), [](FakeFtpServer &s, const QString &argument) {
        s.reply(argument.endsWith(QLatin1String("f.bin")) ? QStringLiteral("550 Locked") : QStringLiteral("250 Gone"));
    });
    socket.Delete(QStringLiteral("/home/top"), true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.events, lines({"ProtocolError 550 Locked", "OperationCompleted"}));
    // The step already taken (DELE g.bin) still runs; then straight back to /home.
    EXPECT_EQ(afterLogin(),
        lines({"PWD", "CWD /home/top", "PWD", "TYPE A", "EPSV", "LIST", "PWD", "CWD /home/top/mid", "PWD", "EPSV",
            "LIST", "DELE /home/top/mid/f.bin", "DELE /home/top/mid/g.bin", "CWD /home", "PWD"}));
    EXPECT_EQ(socket.CurrentDirectory(), QStringLiteral("/home"));
}

TEST(DirectoryOperationNames, OnlyPlainSendableNamesAreSafe)
{
    const auto latin1 = QStringConverter::Latin1;
    const auto utf8 = QStringConverter::Utf8;
    struct Case {
        QString name;
        QStringConverter::Encoding encoding;
        bool sendable;
    };
    // The length limit counts encoded bytes, not characters, and the same text can be sendable in
    // one encoding only: U+00FF is the single byte 0xFF in Latin-1 but 0xC3 0xBF in UTF-8.
    const Case cases[] = {
        {QStringLiteral("a.txt"), latin1, true},
        {QStringLiteral("with blank"), latin1, true},
        {QStringLiteral("Grüße"), utf8, true},
        {QStringLiteral("..a"), latin1, true},
        {QString(1024, QLatin1Char('x')), latin1, true},
        {QString(1025, QLatin1Char('x')), latin1, false},
        // 600 characters, 1,200 bytes in UTF-8.
        {QString(600, QChar(0xfc)), utf8, false},
        {QString(), latin1, false},
        {QStringLiteral("."), latin1, false},
        {QStringLiteral(".."), latin1, false},
        {QStringLiteral("a/b"), latin1, false},
        {QStringLiteral("a\\b"), latin1, false},
        {QStringLiteral("a\rb"), latin1, false},
        {QStringLiteral("a\tb"), latin1, false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), latin1, false},
        // Bytes the server sent that were not UTF-8.
        {QStringLiteral("a") + QChar(QChar::ReplacementCharacter), utf8, false},
        // 0xFF 0xFE read as Latin-1: IAC would go back on the wire.
        {QString::fromLatin1("\xff\xfe.txt"), latin1, false},
        {QString::fromLatin1("\xff\xfe.txt"), utf8, true},
        // Not Latin-1 at all.
        {QStringLiteral("日本"), latin1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FTPModule::IsSendableName(c.name, c.encoding), c.sendable) << c.name.left(40).toStdString();
}
} // namespace
