// The remote folder browser without its window: the progress sheet's byte
// rule, row building, and the browsing against a scripted FTP server, each
// compared with the exact commands the server received.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QCoreApplication>
#include <QLocale>

#include "FakeFtpServer.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "net/ftp/FTPSocket.h"
#include "publish/ui/logic/BrowserRows.h"
#include "publish/ui/logic/RemoteBrowsing.h"
#include "publish/ui/logic/TransferDisplay.h"

using TestSupport::waitFor;

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *text : texts)
        out.append(s(text));
    return out;
}

// The default QLocale is shared by the whole process, so the constructor sets it before the test
// body and the destructor puts the system locale back. The expected decimal points and English
// month names depend on it. The aliases below give this one class a suite name per topic.
class EnglishLocale : public testing::Test
{
protected:
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() override { QLocale::setDefault(QLocale::system()); }
};

// ---- The progress sheet's byte rule ----

using TransferRule = EnglishLocale;

TEST_F(TransferRule, BarAndDetailsForEachCount)
{
    constexpr double kGiB = 1073741824.0;
    // Sizes use steps of 1024: 5000 / 1024 is 4.88 and shows as 5K, while 3000000 / 1048576 is
    // 2.86 and shows as 2.9MB. 6 GiB is 6442450944, too large for an int even when halved, so both
    // numbers are divided by 4: the maximum becomes 1610612736 and 3 GiB becomes 805306368. A
    // count that is not a number gives value 0 but keeps the maximum.
    const struct Case {
        double done;
        double total;
        int value;
        int maximum;
        const char *details;
    } cases[] = {
        // No total while bytes move: busy, and only what has moved.
        {5000, 0, 0, 0, "5K transferred"},
        // Equal counts are not past the total; a maximum of 0 is busy.
        {0, 0, 0, 0, "0B of 0B"},
        {2048, 2048, 2048, 2048, "2K of 2K"},
        {512, 2048, 512, 2048, "512B of 2K"},
        {3000000, 10485760, 3000000, 10485760, "2.9MB of 10.0MB"},
        // The maximum is truncated, not rounded.
        {100, 2047.9, 100, 2047, "100B of 2K"},
        {2049, 2048, 0, 0, "2K transferred"},
        // Past what an int holds: value and maximum scaled together.
        {3 * kGiB, 6 * kGiB, 805306368, 1610612736, "3.0GB of 6.0GB"},
        {6 * kGiB, 6 * kGiB, 1610612736, 1610612736, "6.0GB of 6.0GB"},
        {std::numeric_limits<double>::quiet_NaN(), 1024, 0, 1024, "0B of 1K"},
    };
    for (const Case &c : cases) {
        const TransferDisplay shown = TransferDisplay::Transfer(c.done, c.total);
        EXPECT_EQ(shown.value, c.value) << c.done << " of " << c.total;
        EXPECT_EQ(shown.maximum, c.maximum) << c.done << " of " << c.total;
        EXPECT_EQ(shown.details, s(c.details)) << c.done << " of " << c.total;
        // This holds for all rows of the table: a bar never stands past its end, and a busy one,
        // with maximum 0, has no value above 0.
        EXPECT_LE(shown.value, shown.maximum == 0 ? 0 : shown.maximum);
    }
}

// ---- Rows ----

const QDateTime kNow(QDate(2024, 6, 15), QTime(10, 30));

using Rows = EnglishLocale;

TEST_F(Rows, EachKindOfEntry)
{
    // Opening and selecting are separate rules. The pipe may be opened, since the server might
    // accept it as a folder, but it cannot be selected; a plain file allows neither. Links count
    // as folders for both, and differ from them in being italic instead of bold.
    const struct Case {
        const char *line;
        const char *name;
        const char *path;
        BrowserRows::Kind kind;
        bool bold;
        bool italic;
        BrowserRows::Picture picture;
        bool opens;
        bool selectable;
    } cases[] = {
        {"drwxr-xr-x 2 u g 4096 Jun 10 12:05 public_html", "public_html", "/home/public_html",
            BrowserRows::Kind::Folder, true, false, BrowserRows::Picture::Folder, true, true},
        {"lrwxrwxrwx 1 u g 11 Jun 10 12:05 www -> public_html", "www", "/home/www", BrowserRows::Kind::Link, false,
            true, BrowserRows::Picture::Folder, true, true},
        {"-rw-r--r-- 1 u g 120 Jun 10 12:05 index.html", "index.html", "/home/index.html", BrowserRows::Kind::File,
            false, false, BrowserRows::Picture::File, false, false},
        {"prw-r--r-- 1 u g 0 Jun 10 12:05 queue", "queue", "/home/queue", BrowserRows::Kind::Other, false, false,
            BrowserRows::Picture::File, true, false},
        {"06-10-24  12:05PM       <DIR>          My Site", "My Site", "/home/My Site", BrowserRows::Kind::Folder, true,
            false, BrowserRows::Picture::Folder, true, true},
    };
    for (const Case &c : cases) {
        // The Unix style lines carry no year, so it is worked out from kNow: Jun 10 seen from 15
        // June 2024 is 2024. The last line has its own date, 06-10-24, and so all five cases can
        // expect the same modified text.
        const auto entry = std::make_shared<FTPListItem>(s(c.line), s("/home"), kNow);
        ASSERT_TRUE(entry->IsValid()) << c.line;
        const BrowserRows::Row row = BrowserRows::build(entry);
        EXPECT_EQ(row.name, s(c.name)) << c.line;
        EXPECT_EQ(row.entry->Path(), s(c.path)) << c.line;
        EXPECT_EQ(BrowserRows::kindOf(*entry), c.kind) << c.line;
        EXPECT_EQ(row.bold, c.bold) << c.line;
        EXPECT_EQ(row.italic, c.italic) << c.line;
        EXPECT_EQ(row.picture, c.picture) << c.line;
        EXPECT_EQ(BrowserRows::opens(c.kind), c.opens) << c.line;
        EXPECT_EQ(BrowserRows::selectable(c.kind), c.selectable) << c.line;
        EXPECT_EQ(row.modified, s("June 10, 2024 12:05 PM")) << c.line;
    }
}

// The locale is passed in, so this test needs no fixture to fix the default. The 26 seconds must
// not appear in the text, and an invalid date gives an empty string, not a placeholder.
TEST(RowsModified, LocalesLongDateAndShortTime)
{
    const QDateTime when(QDate(2024, 6, 10), QTime(9, 5, 26));
    EXPECT_EQ(BrowserRows::modifiedText(when, QLocale(QLocale::German, QLocale::Germany)), s("10. Juni 2024 09:05"));
    EXPECT_EQ(
        BrowserRows::modifiedText(when, QLocale(QLocale::English, QLocale::UnitedKingdom)), s("10 June 2024 09:05"));
    EXPECT_EQ(BrowserRows::modifiedText(QDateTime(), QLocale::c()), QString());
}

TEST_F(Rows, HiddenEntriesNeverShowInTheServersOrder)
{
    // The names are deliberately out of alphabetical order: zeta.txt must stay ahead of alpha, so
    // sorting the rows would break this test. The two dot folders and .htaccess start with a dot
    // and are dropped.
    const FTPListing listing(s("/home"),
        s("drwxr-xr-x 2 u g 4096 Jun 10 12:05 .\r\n"
          "drwxr-xr-x 2 u g 4096 Jun 10 12:05 ..\r\n"
          "-rw-r--r-- 1 u g 10 Jun 10 12:05 zeta.txt\r\n"
          "-rw-r--r-- 1 u g 10 Jun 10 12:05 .htaccess\r\n"
          "drwxr-xr-x 2 u g 4096 Jun 10 12:05 alpha\r\n"),
        kNow);
    QStringList names;
    for (const BrowserRows::Row &row : BrowserRows::build(listing))
        names << row.name;
    EXPECT_EQ(names, lines({"zeta.txt", "alpha"}));
    EXPECT_TRUE(BrowserRows::build(FTPListing(s("/empty"), s(""), kNow)).isEmpty());
}

// ---- Browsing against a scripted server ----

class Browsing : public testing::Test
{
protected:
    Browsing()
    {
        // The login folder holds one entry of each kind, plus dot entries that should not reach
        // the shown listing. The tests look these entries up by name, so a rename here has to be
        // carried through to them.
        server.listings.insert(s("/home"),
            "drwxr-xr-x 2 u g 4096 Jun 10 12:05 .\r\n"
            "drwxr-xr-x 2 u g 4096 Jun 10 12:05 ..\r\n"
            "-rw-r--r-- 1 u g 10 Jun 10 12:05 .profile\r\n"
            "drwxr-xr-x 2 u g 4096 Jun 10 12:05 public_html\r\n"
            "lrwxrwxrwx 1 u g 11 Jun 10 12:05 www -> public_html\r\n"
            "prw-r--r-- 1 u g 0 Jun 10 12:05 queue\r\n"
            "-rw-r--r-- 1 u g 120 Jun 10 12:05 notes.txt\r\n");
        server.listings.insert(s("/home/public_html"), "-rw-r--r-- 1 u g 120 Jun 10 12:05 index.html\r\n");
        server.listings.insert(s("/"), "drwxr-xr-x 2 u g 4096 Jun 10 12:05 home\r\n");
        // The handlers must be in place before Start, because Start can already emit signals
        // before it returns, as the impossible port test relies on.
        connect();
    }

    // Turns the signals into short texts in one list, so that a test can compare both the content
    // and the order of what a user would see. The prefixes are what waitFor and hasEvent search
    // for.
    void connect()
    {
        QObject::connect(
            &browsing, &RemoteBrowsing::TitleChanged, [this](const QString &t) { events << s("title ") + t; });
        QObject::connect(&browsing, &RemoteBrowsing::ListingShown, [this](const FTPListingPtr &visible) {
            // Kept so that entry() can find items of the listing last shown and hand them back to
            // the browser.
            shown = visible;
            QStringList names;
            for (qint64 i = 0; i < visible->Count(); ++i)
                names << visible->Item(i)->Name();
            events << s("listing ") + names.join(u',');
        });
        QObject::connect(&browsing, &RemoteBrowsing::ProgressUpdate, [this](const QString &task, const QString &) {
            // Progress reports that follow each other are logged once, with the first task text.
            // How many arrive depends on timing, and logging them all would make the exact event
            // lists unstable.
            if (events.isEmpty() || !events.last().startsWith(QLatin1String("progress")))
                events << s("progress ") + task;
        });
        QObject::connect(&browsing, &RemoteBrowsing::ProgressHide, [this] { events << s("hide"); });
        QObject::connect(&browsing, &RemoteBrowsing::ProgressDrop, [this] { events << s("drop"); });
        QObject::connect(&browsing, &RemoteBrowsing::ErrorShown, [this](const QString &title, const QString &message) {
            events << s("error ") + title + s(" | ") + message;
        });
    }

    void start() { browsing.Start(s("127.0.0.1"), server.port(), s("bob"), s("secret"), false); }
    // Looks through the whole log, not just new entries, so an old event with the same prefix ends
    // the wait at once. Clear events before the action whose result is awaited. The inner call is
    // qualified because this member hides the free function.
    bool waitFor(const char *prefix)
    {
        return TestSupport::waitFor([&] {
            for (const QString &e : std::as_const(events))
                if (e.startsWith(QLatin1String(prefix)))
                    return true;
            return false;
        });
    }
    // Runs a request and waits for the listing or error it brings.
    QStringList request(const std::function<void()> &act)
    {
        events.clear();
        // Remembering the count lets the result hold just the commands this request caused,
        // without those of the login or earlier requests.
        const qsizetype before = server.commands().size();
        act();
        // Waiting for the listing alone is not enough: the socket must also be idle, or the next
        // request could start while this one is still finishing. The outcome of the wait is not
        // checked here, so after a timeout the caller's comparison has to fail.
        TestSupport::waitFor(
            [&] { return (hasEvent("listing") || hasEvent("error")) && browsing.mySocket()->IsIdle(); });
        return server.commands().mid(before);
    }
    bool hasEvent(const char *prefix) const
    {
        return std::any_of(
            events.cbegin(), events.cend(), [&](const QString &e) { return e.startsWith(QLatin1String(prefix)); });
    }
    // Gives null when nothing has been shown yet or the name is not in the current listing. After
    // a move to another folder, entries of the previous one can no longer be found here.
    FTPListItemPtr entry(const char *name) const
    {
        for (qint64 i = 0; shown && i < shown->Count(); ++i)
            if (shown->Item(i)->Name() == s(name))
                return shown->Item(i);
        return nullptr;
    }
    // Brings the session to a quiet start with /home shown and an empty log. A failed ASSERT
    // leaves just this helper, not the test that called it.
    void login()
    {
        start();
        ASSERT_TRUE(waitFor("listing"));
        ASSERT_TRUE(TestSupport::waitFor([&] { return browsing.mySocket()->IsIdle(); }));
        events.clear();
    }

    FakeFtpServer server;
    RemoteBrowsing browsing;
    FTPListingPtr shown;
    QStringList events;
};

TEST_F(Browsing, LogsInInClearWhenTheServerHasNoTlsAndListsTheLoginFolder)
{
    start();
    ASSERT_TRUE(waitFor("listing"));
    // The listing is shown before the progress sheet is hidden, so waiting for the listing alone
    // could compare the log one event too early.
    ASSERT_TRUE(TestSupport::waitFor([&] { return events.last() == s("hide"); }));
    // The title first names the host with a bare slash and gains the folder once the server has
    // answered PWD. The missing .profile shows that dot entries are filtered before ListingShown.
    EXPECT_EQ(events,
        lines({"title 127.0.0.1/", "progress Logging In...", "title 127.0.0.1/home",
            "listing public_html,www,queue,notes.txt", "hide"}));
    const QStringList commands = server.commands();
    ASSERT_GE(commands.size(), 4);
    // TLS is asked for first, and its refusal does not stop a plain login. Commands between PWD
    // and the final LIST are left open, so socket setup may change without breaking this test.
    EXPECT_EQ(commands.mid(0, 4), lines({"AUTH TLS", "USER bob", "PASS secret", "PWD"}));
    EXPECT_EQ(commands.last(), s("LIST -a"));
    EXPECT_EQ(browsing.myPath(), s("/home"));
    EXPECT_EQ(browsing.mySocket()->Encoding(), QStringConverter::Utf8);
}

TEST_F(Browsing, WalksFoldersLinksAndUp)
{
    login();
    // Filters by prefix, so the commands that set up the data connection do not have to be spelled
    // out in the expected lists below.
    const auto transfer = [](const QStringList &commands) {
        // Only what names a folder or lists counts here.
        QStringList out;
        for (const QString &c : commands)
            if (c.startsWith(QLatin1String("CWD")) || c.startsWith(QLatin1String("LIST")))
                out << c;
        return out;
    };
    // Entering an entry lists with "LIST -a", while going up or to the root sends a bare "LIST".
    // The expected lists pin that difference, and other tests use it to tell the two kinds of
    // request apart.
    EXPECT_EQ(transfer(request([&] { browsing.TakeAction(entry("public_html")); })),
        lines({"CWD /home/public_html", "LIST -a"}));
    EXPECT_EQ(browsing.myPath(), s("/home/public_html"));
    EXPECT_EQ(browsing.title(), s("127.0.0.1/home/public_html"));
    EXPECT_EQ(transfer(request([&] { browsing.UpOneLevel(); })), lines({"CWD /home", "LIST"}));
    // A link is listed by its own path, not its target.
    EXPECT_EQ(transfer(request([&] { browsing.TakeAction(entry("www")); })), lines({"CWD /home/www", "LIST -a"}));
    EXPECT_EQ(transfer(request([&] { browsing.RootDirectory(); })), lines({"CWD /", "LIST"}));
    EXPECT_EQ(browsing.title(), s("127.0.0.1/"));
    // Up at the root lists the root again.
    EXPECT_EQ(transfer(request([&] { browsing.UpOneLevel(); })), lines({"LIST"}));
    EXPECT_EQ(browsing.myPath(), s("/"));
}

TEST_F(Browsing, FilesDoNothingAndOtherEntriesAreAskedFor)
{
    login();
    const qsizetype before = server.commands().size();
    browsing.TakeAction(entry("notes.txt"));
    browsing.TakeAction(nullptr);
    // Lets anything queued by the two calls run before the count is compared, so that a delayed
    // command has a chance to show up.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.commands().size(), before);

    // A pipe is listed as if it were a folder; the server's refusal is a
    // protocol error, and the session stays.
    server.on(s("CWD"), [](FakeFtpServer &srv, const QString &) { srv.reply(s("550 Not a directory.")); });
    // CWD is the sole command: once the server refuses the folder, no LIST may follow, since it
    // would list the folder the session is still in.
    EXPECT_EQ(request([&] { browsing.TakeAction(entry("queue")); }), lines({"CWD /home/queue"}));
    EXPECT_EQ(events, lines({"progress Listing...", "drop", "error Protocol Error | 550 Not a directory.", "hide"}));
    EXPECT_EQ(browsing.myPath(), s("/home"));
    EXPECT_TRUE(browsing.mySocket()->IsLoggedIn());
}

TEST_F(Browsing, AFailedListingLeavesTheUserLoggedIn)
{
    const TestSupport::ClosedPort closed;
    // Each arrange function runs after a successful login and first listing, so what it breaks is
    // the second listing alone. The reason is a word that must occur in the error text.
    const struct Case {
        const char *name;
        std::function<void(FakeFtpServer &, FTPSocket &)> arrange;
        const char *reason;
    } cases[] = {
        {"data connection refused",
            [&closed](FakeFtpServer &srv, FTPSocket &) {
                // The client takes the port for its data connection from this reply. Pointing it
                // at a closed port makes that connection fail while the control connection stays
                // up.
                srv.on(s("EPSV"), [&closed](FakeFtpServer &f, const QString &) {
                    f.reply(s("229 Entering Extended Passive Mode (|||%1|)").arg(closed.port()));
                });
            },
            "refused"},
        {"listing that stalls",
            [](FakeFtpServer &srv, FTPSocket &socket) {
                // No data comes; the server answers once the client drops
                // the data connection.
                srv.on(s("LIST"), [](FakeFtpServer &f, const QString &) {
                    f.reply(s("150 Here it comes"));
                    f.withData([&f](QTcpSocket *data) {
                        QObject::connect(data, &QTcpSocket::disconnected, &f,
                            [&f] { f.reply(s("426 Connection closed; transfer aborted.")); });
                    });
                });
                // Switches on a lower limit for the transfer speed. With no bytes arriving the
                // transfer falls below it, and the client gives up by itself instead of waiting
                // for the server.
                socket.setMinimumTransferSpeed(1024, 1);
            },
            "stalled"},
    };
    for (const Case &c : cases) {
        FakeFtpServer srv;
        srv.listings.insert(s("/home"), "drwxr-xr-x 2 u g 4096 Jun 10 12:05 public_html\r\n");
        RemoteBrowsing b;
        QStringList errors;
        QObject::connect(&b, &RemoteBrowsing::ErrorShown,
            [&](const QString &title, const QString &message) { errors << title + s(" | ") + message; });
        bool listed = false;
        QObject::connect(&b, &RemoteBrowsing::ListingShown, [&] { listed = true; });
        b.Start(s("127.0.0.1"), srv.port(), s("bob"), s("secret"), false);
        // The socket must be idle before arrange replaces the server's answers, or the first
        // listing could be hit by them.
        ASSERT_TRUE(TestSupport::waitFor([&] { return listed && b.mySocket()->IsIdle(); })) << c.name;
        c.arrange(srv, *b.mySocket());
        b.RootDirectory();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !errors.isEmpty(); }, std::chrono::seconds(20))) << c.name;
        EXPECT_TRUE(errors.first().startsWith(s("Protocol Error | "))) << errors.first().toStdString();
        EXPECT_TRUE(errors.first().contains(s(c.reason))) << errors.first().toStdString();
        ASSERT_TRUE(TestSupport::waitFor([&] { return b.mySocket()->IsIdle(); })) << c.name;
        EXPECT_TRUE(b.mySocket()->IsLoggedIn()) << c.name;
        // The root was requested but never shown, so the path must still name the folder whose
        // listing the user sees.
        EXPECT_EQ(b.myPath(), s("/home")) << c.name;
    }
}

TEST_F(Browsing, SelectTakesFoldersAndLinksByTheirOwnPath)
{
    login();
    EXPECT_EQ(browsing.Select(nullptr), RemoteBrowsing::Selection::Nothing);
    EXPECT_EQ(browsing.Select(entry("notes.txt")), RemoteBrowsing::Selection::NotAFolder);
    EXPECT_EQ(browsing.Select(entry("queue")), RemoteBrowsing::Selection::NotAFolder);
    // A refused selection leaves no path behind, so a caller cannot pick up the path of a file or
    // a pipe.
    EXPECT_TRUE(browsing.SelectedPath().isEmpty());
    EXPECT_EQ(browsing.Select(entry("www")), RemoteBrowsing::Selection::Chosen);
    // The link's own path is chosen, not /home/public_html, which it points to. The next selection
    // then replaces this one.
    EXPECT_EQ(browsing.SelectedPath(), s("/home/www"));
    EXPECT_EQ(browsing.Select(entry("public_html")), RemoteBrowsing::Selection::Chosen);
    EXPECT_EQ(browsing.SelectedPath(), s("/home/public_html"));
}

TEST_F(Browsing, HostileNamesNeverBecomeCommands)
{
    // A lone CR stays in its name; CR LF ends the line, and what follows is
    // no entry.
    server.listings.insert(s("/home"),
        "drwxr-xr-x 2 u g 4096 Jun 10 12:05 evil\rDELE notes.txt\r\n"
        "drwxr-xr-x 2 u g 4096 Jun 10 12:05 split\r\nDELE notes.txt\r\n");
    // The listing had to be replaced before this call, because the login itself fetches /home.
    login();
    // Three lines arrive, but the last one, cut off by CR LF, does not parse as an entry and is
    // dropped.
    ASSERT_EQ(shown->Count(), 2);
    const FTPListItemPtr evil = shown->Item(0);
    EXPECT_EQ(evil->Name(), s("evil\rDELE notes.txt"));
    EXPECT_EQ(shown->Item(1)->Name(), s("split"));
    events.clear();
    const qsizetype before = server.commands().size();
    browsing.TakeAction(evil);
    ASSERT_TRUE(waitFor("error"));
    // An unchanged count shows that the client refused the whole command itself. If it were sent,
    // the server could read the part after the CR as a DELE of its own.
    EXPECT_EQ(server.commands().size(), before) << server.commands().join(u';').toStdString();
    EXPECT_TRUE(events.contains(s("error Protocol Error | Refused to send a command that holds CR, LF or NUL")))
        << events.join(u';').toStdString();
    EXPECT_TRUE(browsing.mySocket()->IsLoggedIn());
    // Nor is such a path handed on to be used later.
    EXPECT_EQ(browsing.Select(evil), RemoteBrowsing::Selection::NotAFolder);
    // The entry is a folder by kind, yet it is answered like a plain file, and its path is not
    // stored.
    EXPECT_TRUE(browsing.SelectedPath().isEmpty());
}

TEST_F(Browsing, EachFailureHasItsSheet)
{
    const struct Case {
        const char *name;
        std::function<void(FakeFtpServer &, FTPSocket &)> arrange;
        const char *error;
    } cases[] = {
        {"refused login",
            [](FakeFtpServer &srv, FTPSocket &) {
                srv.on(s("PASS"), [](FakeFtpServer &f, const QString &) {
                    // The two lines form one FTP reply: "530-" opens it and "530 " ends it. The
                    // expected message joins them with a line break and shows the code once.
                    f.reply(s("530-Login incorrect."));
                    f.reply(s("530 Try again."));
                });
            },
            "error Login Failure | 530 Login incorrect.\nTry again."},
        {"server that never greets",
            [](FakeFtpServer &srv, FTPSocket &socket) {
                // With no greeting the TCP connection succeeds but the session never begins, so
                // the connect timeout has to end it. Its 1 second appears in the expected text.
                srv.greeting.clear();
                socket.setConnectTimeout(1);
            },
            "error Connection closed | The server exceeded the 1 second timeout."},
        {"server silent after the user name",
            [](FakeFtpServer &srv, FTPSocket &socket) {
                // An empty handler replaces the normal answer, so the server stays silent after a
                // completed connection. This runs into the general timeout of 2 seconds, not the
                // connect timeout.
                srv.on(s("USER"), [](FakeFtpServer &, const QString &) {});
                socket.setTimeout(2);
            },
            "error Connection closed | The server exceeded the 2 second timeout."},
        {"dropped connection",
            [](FakeFtpServer &srv, FTPSocket &) {
                srv.on(s("USER"), [](FakeFtpServer &f, const QString &) { f.closeControl(); });
            },
            "error Connection Lost | A TCP Error 1 was encountered."},
    };
    for (const Case &c : cases) {
        FakeFtpServer srv;
        RemoteBrowsing b;
        QStringList seen;
        QObject::connect(&b, &RemoteBrowsing::ProgressHide, [&] { seen << s("hide"); });
        QObject::connect(&b, &RemoteBrowsing::ErrorShown,
            [&](const QString &title, const QString &message) { seen << s("error ") + title + s(" | ") + message; });
        // Must come before Start, since the greeting and the timeouts already matter while the
        // connection is being made.
        c.arrange(srv, *b.mySocket());
        b.Start(s("127.0.0.1"), srv.port(), s("bob"), s("secret"), false);
        // Searches anew on each call, because seen grows while the wait runs and an iterator found
        // earlier could be invalid by then.
        const auto error = [&] {
            return std::find_if(seen.cbegin(), seen.cend(), [](const QString &e) { return e.startsWith(u"error"); });
        };
        ASSERT_TRUE(TestSupport::waitFor([&] { return error() != seen.cend(); }, std::chrono::seconds(20))) << c.name;
        // The progress sheet goes before the error sheet comes.
        EXPECT_EQ(*error(), s(c.error)) << c.name;
        // Takes the entries ahead of the error and checks the nearest one, so nothing may come
        // between hiding the progress and showing the error.
        EXPECT_EQ(seen.mid(0, error() - seen.cbegin()).last(), s("hide")) << c.name;
        EXPECT_FALSE(b.mySocket()->IsConnected()) << c.name;
    }
}

TEST_F(Browsing, AnImpossiblePortConnectsNowhere)
{
    browsing.Start(s("127.0.0.1"), 70000, s("bob"), s("secret"), false);
    // There is no wait before this comparison: the port is checked inside Start, and the error is
    // out before it returns. No progress is reported, as no connection is tried.
    EXPECT_EQ(events, lines({"title 127.0.0.1/", "error Login Failure | The port 70000 is no TCP port (1 to 65535)."}));
    EXPECT_FALSE(browsing.mySocket()->IsConnected());
}

TEST_F(Browsing, AbortBeforeTheLoginDisconnects)
{
    // Without a greeting the session halts between the TCP connection and the login, which is the
    // state this test needs to abort in.
    server.greeting.clear();
    start();
    ASSERT_TRUE(TestSupport::waitFor([&] { return browsing.mySocket()->IsConnected(); }));
    events.clear();
    browsing.AbortTransfer();
    EXPECT_EQ(events, lines({"hide"}));
    EXPECT_FALSE(browsing.mySocket()->IsConnected());
    // Requests on a closed session are ignored.
    browsing.RootDirectory();
    QCoreApplication::processEvents();
    EXPECT_EQ(events, lines({"hide"}));
}

TEST_F(Browsing, AbortAfterTheLoginKeepsTheSession)
{
    login();
    // The listing's data never comes; the server answers when the client
    // drops the data connection.
    server.on(s("LIST"), [](FakeFtpServer &srv, const QString &) {
        srv.reply(s("150 Here it comes"));
        srv.withData([&srv](QTcpSocket *data) {
            QObject::connect(data, &QTcpSocket::disconnected, &srv,
                [&srv] { srv.reply(s("426 Connection closed; transfer aborted.")); });
        });
    });
    browsing.RootDirectory();
    // The login sent "LIST -a", and contains compares whole strings, so a bare "LIST" can come
    // only from the RootDirectory call.
    ASSERT_TRUE(TestSupport::waitFor([&] { return server.commands().contains(s("LIST")); }));
    events.clear();
    browsing.AbortTransfer();
    ASSERT_TRUE(waitFor("hide"));
    // An abort the user asked for is no failure, so the log holds the hide and no error, even
    // though the server answers with a 426.
    EXPECT_EQ(events, lines({"hide"}));
    EXPECT_TRUE(browsing.mySocket()->IsLoggedIn());
    EXPECT_EQ(browsing.myPath(), s("/home"));

    // Puts a working LIST answer back, so that the next request shows the session is usable after
    // the abort and not merely still logged in.
    server.on(s("LIST"), [](FakeFtpServer &srv, const QString &) {
        srv.reply(s("150 Here comes the listing"));
        srv.sendDataAndClose(srv.listings.value(srv.cwd), s("226 Done"));
    });
    EXPECT_TRUE(request([&] { browsing.UpOneLevel(); }).contains(s("LIST")));
    EXPECT_TRUE(hasEvent("listing"));
}

TEST_F(Browsing, CloseDuringAListingSaysQuitAndReportsNothing)
{
    login();
    // The transfer is announced but neither data nor a final reply follows, which keeps the
    // listing open until Close is called.
    server.on(s("LIST"), [](FakeFtpServer &srv, const QString &) { srv.reply(s("150 Here it comes")); });
    browsing.RootDirectory();
    ASSERT_TRUE(TestSupport::waitFor([&] { return server.commands().contains(s("LIST")); }));
    events.clear();
    browsing.Close();
    ASSERT_TRUE(TestSupport::waitFor([&] { return server.commands().last() == s("QUIT"); }));
    // Gives late signals a chance to arrive, so that the empty log covers them too.
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.isEmpty()) << events.join(u';').toStdString();
    EXPECT_FALSE(browsing.mySocket()->IsConnected());
}

TEST_F(Browsing, ASecureStartRequiresTlsAndAPlainOneOnlyAsksForIt)
{
    // A server without TLS: the secure Start fails without sending a name.
    browsing.Start(s("127.0.0.1"), server.port(), s("bob"), s("secret"), true);
    ASSERT_TRUE(waitFor("error"));
    EXPECT_TRUE(events.contains(s("error Login Failure | 502 Not implemented")));
    EXPECT_EQ(browsing.mySocket()->ConnectionType(), 5);
    // The error and the server's own record of the command are separate events, so the record is
    // awaited before first() reads it.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !server.commands().isEmpty(); }));
    EXPECT_EQ(server.commands().first(), s("AUTH TLS"));
    EXPECT_FALSE(server.commands().contains(s("PASS secret")));

    // The next plain Start asks for TLS but does not require it.
    browsing.Start(s("127.0.0.1"), server.port(), s("bob"), s("secret"), false);
    // Read straight after Start, so the type must be set before any answer arrives. It differs
    // from the 5 above, which shows that the earlier secure Start leaves no requirement behind.
    EXPECT_EQ(browsing.mySocket()->ConnectionType(), 3);
}
} // namespace
