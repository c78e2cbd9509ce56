// The remote folder browser driven like a user against vsftpd on loopback,
// plain and with explicit TLS on a certificate made for the run, with a
// throw-away system account. A relay in front of the server records what
// the program sent on the wire.

#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QPushButton>
#include <QSslCertificate>

#include "BrowserTestSupport.h"
#include "FitCheck.h"
#include "FtpTestServers.h"
#include "TestSupport.h"
#include "WireRecorder.h"
#include "core/Preferences.h"
#include "core/ui/Resources.h"
#include "publish/ui/CertificateWin.h"
#include "publish/ui/logic/TrustedServers.h"

using namespace BrowserTestSupport;
using FtpTestServers::Vsftpd;

namespace
{
// One server of each kind for the run, with its account.
struct Peer {
    // Members are destroyed in reverse order, so the server goes before the account it serves.
    // Keep the account first.
    std::unique_ptr<FtpTestServers::SystemAccount> account;
    std::unique_ptr<Vsftpd> server;
    // Filled when the server could not be set up, and shown as the reason for skipping the test.
    QString why;
};
// Keyed by whether the server uses TLS. Entries of a map stay where they are when others are
// added, so a fixture may keep a pointer to one.
std::map<bool, Peer> peers;

class Servers final : public testing::Environment
{
public:
    void SetUp() override
    {
        Resources::SetReporter([](const QString &, const QString &) {});
    }
    // Before the application object goes.
    void TearDown() override { peers.clear(); }
};
[[maybe_unused]] testing::Environment *const kServers = testing::AddGlobalTestEnvironment(new Servers);

// Sets up the server of the wanted kind on first use and returns the same one afterwards. Callers
// must check server for null before using it.
Peer &peer(bool tls)
{
    auto found = peers.find(tls);
    if (found != peers.end())
        return found->second;
    // The entry is created before anything can fail. An early return leaves it with a null server
    // and a reason, so later tests find it and skip without trying the setup again.
    Peer &p = peers[tls];
    if (!Vsftpd::isInstalled()) {
        p.why = s("vsftpd is not installed (Debian package vsftpd)");
        return p;
    }
    p.account = std::make_unique<FtpTestServers::SystemAccount>();
    if (!p.account->skipReason().isEmpty()) {
        p.why = p.account->skipReason();
        return p;
    }
    // The folders a user would walk to find the site's.
    for (const char *folder : {"site/public_html/blog", "mail"})
        QDir().mkpath(p.account->home() + u'/' + s(folder));
    TestSupport::writeFile(p.account->home() + s("/site/index.html"), "<html></html>");
    Vsftpd::Options options;
    options.mode = tls ? Vsftpd::Mode::LocalUserTls : Vsftpd::Mode::LocalUser;
    options.tlsData = true;
    options.tls12Only = true;
    // Kept in a local until it has started. A server found in the entry is therefore one whose
    // start succeeded; otherwise start() is handed the entry's reason to fill.
    auto server = std::make_unique<Vsftpd>();
    if (!server->start(options, &p.why))
        return p;
    p.server = std::move(server);
    return p;
}

class BrowserAgainstVsftpd : public testing::Test
{
protected:
    void SetUp() override { use(false); }
    ~BrowserAgainstVsftpd() override { delete window.data(); }

    // GTEST_SKIP returns from this function only, leaving current and relay null. Keep the call
    // last in SetUp, so nothing runs after it that needs them.
    void use(bool tls)
    {
        Peer &p = peer(tls);
        if (!p.server)
            GTEST_SKIP() << "no vsftpd here: " << p.why.toStdString();
        current = &p;
        // A new relay for each test, so the recorded bytes and the connection count start from
        // nothing.
        relay = std::make_unique<WireRecorder>(p.server->port());
    }
    // Starts the browser through the relay; with trust, the run's CA is
    // trusted as a system CA would be.
    void start(
        const char *host, bool secure, MessageReceiver *to, bool trust = true, const QString &password = QString())
    {
        window = SessionWin::instance();
        // The CA is skipped when the server has no CA file. Otherwise it goes into this window's
        // socket and not into Qt's default configuration, so trust given in one test does not
        // reach the next. It must be set before Start, which begins the connection.
        if (trust && current->server->certificates().caFile.size()) {
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.addCaCertificates(QSslCertificate::fromPath(current->server->certificates().caFile));
            window->mySocket()->setSslConfiguration(configuration);
        }
        // The browser is given the relay's port, not the server's, or nothing would be recorded. A
        // null password stands for the account's own; an empty one that is not null would be sent
        // as it is.
        window->Start(s(host), relay->port(), current->account->name(),
            password.isNull() ? current->account->password() : password, secure, to);
    }
    // Ends on rows or on an error sheet, so a failed login does not use up the whole timeout.
    // Callers must check which of the two they got.
    bool waitShown()
    {
        return TestSupport::waitFor(
            [this] {
                return window && window->mySocket()->IsIdle() && !progressShown(window) &&
                    (window->FileList()->ListCount() > 0 || !errorSheets(window).isEmpty());
            },
            std::chrono::seconds(20));
    }
    QString home() const { return current->account->home(); }
    // Runs a user's action and waits for the listing that follows.
    void act(const std::function<void()> &action)
    {
        const QString before = window->windowTitle();
        action();
        TestSupport::waitFor(
            [&] { return window->windowTitle() != before && window->mySocket()->IsIdle() && !progressShown(window); });
    }

    // Not owned: it points into peers, which is cleared after the last test.
    Peer *current = nullptr;
    std::unique_ptr<WireRecorder> relay;
    QPointer<SessionWin> window;
};

TEST_F(BrowserAgainstVsftpd, WalksToAFolderAndHandsItBack)
{
    Recorder receiver;
    start("127.0.0.1", false, &receiver);
    ASSERT_TRUE(waitShown());
    ASSERT_TRUE(errorSheets(window).isEmpty()) << errorSheets(window).join(u'\n').toStdString();
    // A plain account on a server without TLS: asked for, then in clear.
    EXPECT_TRUE(relay->sent().startsWith("AUTH TLS\r\n"));
    // The home path begins with a slash, so host and path join without a separator.
    EXPECT_EQ(window->windowTitle(), s("127.0.0.1") + home());
    EXPECT_EQ(column(window, 0), QStringList({s("mail"), s("site")}));

    act([&] { doubleClickRow(window, "site"); });
    EXPECT_EQ(window->windowTitle(), s("127.0.0.1") + home() + s("/site"));
    EXPECT_EQ(column(window, 0), QStringList({s("index.html"), s("public_html")}));
    clickRow(window, "public_html");
    act([&] { QTest::keyClick(window->FileList(), Qt::Key_Return); });
    EXPECT_EQ(column(window, 0), QStringList({s("blog")}));
    act([&] { window->UpButton()->click(); });
    EXPECT_EQ(window->windowTitle(), s("127.0.0.1") + home() + s("/site"));

    // Going up has listed the folder anew, so the row is selected again before Select is tried.
    clickRow(window, "public_html");
    ASSERT_TRUE(window->btnSelect()->isEnabled());
    window->btnSelect()->click();
    EXPECT_EQ(
        receiver.messages, (QList<QPair<QString, QString>> {{s("Directory_Path"), home() + s("/site/public_html")}}));
    EXPECT_TRUE(TestSupport::waitFor([&] { return window.isNull(); }));
    // The relay keeps its record after the browser is gone, so the farewell can still be checked
    // as the last thing sent.
    EXPECT_TRUE(TestSupport::waitFor([&] { return relay->sent().endsWith("QUIT\r\n"); }));
}

TEST_F(BrowserAgainstVsftpd, RootDirectoryAndUpAtTheRoot)
{
    Recorder receiver;
    start("127.0.0.1", false, &receiver);
    ASSERT_TRUE(waitShown());
    act([&] { window->RootButton()->click(); });
    EXPECT_EQ(window->windowTitle(), s("127.0.0.1/"));
    // The root is that of the machine running the test, so one folder found on any such system is
    // looked for instead of a full list.
    EXPECT_TRUE(column(window, 0).contains(s("tmp")));
    // Up at the root leaves the title as it is, so act() cannot be used. Growth of the sent bytes
    // shows that the request went out.
    const qsizetype sent = relay->sent().size();
    window->UpButton()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return relay->sent().size() > sent && window->mySocket()->IsIdle(); }));
    EXPECT_EQ(window->windowTitle(), s("127.0.0.1/"));
    EXPECT_TRUE(errorSheets(window).isEmpty());
}

TEST_F(BrowserAgainstVsftpd, ARefusedLoginShowsTheServersReply)
{
    Recorder receiver;
    start("127.0.0.1", false, &receiver, true, s("wrong-password"));
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(errorSheets(window), QStringList({s("Login Failure | 530 Login incorrect.")}));
    // A refused login ends the connection, unlike a refused folder change, after which the session
    // stays logged in.
    EXPECT_FALSE(window->mySocket()->IsConnected());
    EXPECT_TRUE(receiver.messages.isEmpty());
}

TEST_F(BrowserAgainstVsftpd, AbortBeforeAndAfterTheLogin)
{
    Recorder receiver;
    start("127.0.0.1", false, &receiver);
    // Start returns before the login is done, so this abort hits a connection still being made and
    // has to drop it.
    window->AbortTransfer();
    EXPECT_FALSE(progressShown(window));
    EXPECT_FALSE(window->mySocket()->IsConnected());
    // Lets the server finish with the first connection before the same window signs in again.
    ASSERT_TRUE(current->server->waitForNoSessions());
    EXPECT_EQ(window->FileList()->ListCount(), 0);
    EXPECT_TRUE(errorSheets(window).isEmpty());

    start("127.0.0.1", false, &receiver);
    ASSERT_TRUE(waitShown());
    // Once logged in, an abort with no transfer running hides nothing and keeps the session, as
    // the listing of the root then proves.
    window->AbortTransfer();
    EXPECT_FALSE(progressShown(window));
    EXPECT_TRUE(window->mySocket()->IsLoggedIn());
    act([&] { window->RootButton()->click(); });
    EXPECT_EQ(window->windowTitle(), s("127.0.0.1/"));
}

TEST_F(BrowserAgainstVsftpd, BrowseAgainSignsInAnewForTheNewReceiver)
{
    Recorder first;
    Recorder second;
    start("127.0.0.1", false, &first);
    ASSERT_TRUE(waitShown());
    // Moves away from the home folder, so that a return to it can only come from the new login.
    act([&] { doubleClickRow(window, "site"); });
    const QPointer<SessionWin> same = window;
    start("127.0.0.1", false, &second);
    EXPECT_EQ(window, same);
    // Checked without waiting: Start puts the title back to the bare host at once, before the new
    // login has a folder to show.
    EXPECT_EQ(window->windowTitle(), s("127.0.0.1/"));
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->windowTitle() == s("127.0.0.1") + home(); }));
    ASSERT_TRUE(waitShown());
    // The second Start opened a connection of its own rather than going on with the first.
    EXPECT_EQ(relay->connections(), 2);
    clickRow(window, "mail");
    window->btnSelect()->click();
    EXPECT_TRUE(first.messages.isEmpty());
    EXPECT_EQ(second.messages, (QList<QPair<QString, QString>> {{s("Directory_Path"), home() + s("/mail")}}));
}

class SecureBrowser : public BrowserAgainstVsftpd
{
protected:
    void SetUp() override
    {
        // No server trusted from an earlier case.
        Preferences::ResetForTesting();
        // Called instead of the base SetUp, so that the plain server is not needed for these
        // tests, and last because it may skip.
        use(true);
    }
};

TEST_F(SecureBrowser, LogsInOverTlsAndListsOverTls)
{
    Recorder receiver;
    start("localhost", true, &receiver);
    ASSERT_TRUE(waitShown());
    ASSERT_TRUE(errorSheets(window).isEmpty()) << errorSheets(window).join(u'\n').toStdString();
    EXPECT_EQ(window->windowTitle(), s("localhost") + home());
    EXPECT_EQ(column(window, 0), QStringList({s("mail"), s("site")}));
    // After AUTH TLS nothing more went in clear.
    EXPECT_TRUE(relay->sent().startsWith("AUTH TLS\r\n"));
    EXPECT_FALSE(relay->sent().contains("USER"));
}

// Returns the certificate sheet now on show, or null when nothing is being asked. Hidden ones are
// passed over, since a closed sheet may exist a little longer until it is deleted.
CertificateWin *question(const SessionWin *window)
{
    const auto sheets = window->findChildren<CertificateWin *>(QString(), Qt::FindDirectChildrenOnly);
    for (CertificateWin *sheet : sheets)
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

TEST_F(SecureBrowser, AnUntrustedOrMisnamedCertificateIsAskedAboutBeforeTheName)
{
    // The first case lacks the CA, the second has it but uses a name the certificate does not
    // cover, and the third is the first again with a plain account.
    const struct Case {
        const char *host;
        bool trust;
        bool secure;
        const char *problem;
    } cases[] = {
        {"localhost", false, true, "issuer certificate"},
        {"127.0.0.1", true, true, "host name"},
        // A plain account goes on in clear only where the server has no
        // TLS; a certificate that fails is asked about all the same.
        {"localhost", false, false, "issuer certificate"},
    };
    for (const Case &c : cases) {
        // The old record would already hold the previous case's AUTH TLS, so each case starts with
        // an empty one.
        relay = std::make_unique<WireRecorder>(current->server->port());
        Recorder receiver;
        start(c.host, c.secure, &receiver, c.trust);
        ASSERT_TRUE(TestSupport::waitFor([&] { return question(window) != nullptr; })) << c.host;
        CertificateWin *sheet = question(window);
        // The key is the host as given to Start plus the port it was told to use, which is the
        // relay's.
        EXPECT_EQ(sheet->certificate().serverKey(), s(c.host) + u':' + QString::number(relay->port()));
        EXPECT_TRUE(sheet->certificate().problems.join(u' ').contains(s(c.problem), Qt::CaseInsensitive))
            << sheet->certificate().problems.join(u' ').toStdString();
        EXPECT_FALSE(sheet->certificate().sha256Fingerprint.isEmpty());
        EXPECT_FALSE(progressShown(window));
        EXPECT_TRUE(errorSheets(window).isEmpty());
        // Nothing but AUTH TLS went out before the question.
        EXPECT_TRUE(relay->sent().startsWith("AUTH TLS\r\n")) << c.host;
        EXPECT_FALSE(relay->sent().contains("USER")) << c.host;
        // Looks for the password itself, in case it went out with some command other than the
        // expected one.
        EXPECT_FALSE(relay->sent().contains(current->account->password().toUtf8())) << c.host;

        // Cancel, the default, ends it in an error sheet.
        QTest::keyClick(sheet, Qt::Key_Return);
        ASSERT_TRUE(TestSupport::waitFor([&] { return !errorSheets(window).isEmpty(); })) << c.host;
        EXPECT_EQ(errorSheets(window),
            QStringList({s("Login Failure | The certificate of ") + s(c.host) + u':' + QString::number(relay->port()) +
                s(" was not trusted. The login stopped before the user name and password were sent.")}));
        EXPECT_FALSE(window->mySocket()->IsLoggedIn()) << c.host;
        // Cancelling must not store the server as trusted.
        EXPECT_TRUE(TrustedServers::load().isEmpty());
        // The next case needs a new window with a new socket. Otherwise the CA added for the
        // second case could still be in force in the third, and no question would come.
        delete window.data();
    }
}

TEST_F(SecureBrowser, ATrustedCertificateLogsInAndIsNotAskedAgain)
{
    Recorder receiver;
    start("localhost", true, &receiver, false);
    ASSERT_TRUE(TestSupport::waitFor([&] { return question(window) != nullptr; }));
    // The answer lets the login that was waiting go on; Start is not called again.
    question(window)->TrustButton()->click();
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(errorSheets(window).isEmpty()) << errorSheets(window).join(u'\n').toStdString();
    EXPECT_EQ(column(window, 0), QStringList({s("mail"), s("site")}));
    // Stored in the settings for this server only.
    const QString server = s("localhost:") + QString::number(relay->port());
    EXPECT_EQ(TrustedServers::load().keys(), QStringList({server}));
    // The next login runs in a new window, so its trust can come only from the settings. The relay
    // is kept on purpose: a new one would have another port and so count as a different server.
    delete window.data();

    start("localhost", true, &receiver, false);
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(question(window), nullptr);
    EXPECT_EQ(column(window, 0), QStringList({s("mail"), s("site")}));
    EXPECT_EQ(FitCheck::problemsAtEveryScale([&] {
        // No question is open by now, so this begins as an empty certificate and is filled by hand
        // with long names that strain the sheet's width.
        ServerCertificate certificate = question(window) ? question(window)->certificate() : ServerCertificate();
        certificate.host = s("ftp.example.com");
        certificate.subject = s("CN=shared-host-17.hosting-company.example, O=Hosting Company, C=DE");
        certificate.issuer = s("CN=Hosting Company Internal CA, O=Hosting Company, C=DE");
        // 32 pairs joined by 31 colons make 95 characters, the full length of a SHA-256
        // fingerprint written in hex.
        certificate.sha256Fingerprint = QStringList(32, s("AB")).join(u':');
        certificate.problems =
            QStringList({s("The host name did not match any of the valid hosts for this certificate")});
        auto *sheet = new CertificateWin(nullptr, certificate);
        return sheet;
    }),
        QStringList());
}
} // namespace
