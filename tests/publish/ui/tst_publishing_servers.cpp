// The publishing window end to end: vsftpd with explicit TLS behind port 21
// and OpenSSH's sshd behind port 22 of the program's own network namespace,
// a throw-away system account, a real Secret Service. The window is driven
// as a user drives it, and what arrives on the server is compared byte for
// byte under the remote root plus the site's folder.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "FtpTestServers.h"
#include "OwnNetwork.h"
#include "PublishingWindowTest.h"
#include "account/mWHMCS.h"
#include "publish/ui/WNDVerificationFileName.h"
#include "publish/ui/logic/TrustedServers.h"
#include "ui/controls/EnhancedPopupmenu.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/main/logic/SitemapPublishing.h"

using namespace std::chrono_literals;
using FtpTestServers::Vsftpd;
using PublishingTest::account;
using PublishingTest::Caller;

namespace
{
// These are the numbers an account keeps as its protocol, and they are also the row numbers of the
// window's protocol popup. Plain FTP, number 0, is not used against these servers.
constexpr int kFtpWithTls = 1;
constexpr int kSftp = 2;

// Writes the file and answers its path.
QString writeFile(const QString &path, const QByteArray &content)
{
    // Handing the path back lets a test build its list of files in the same expression that writes
    // them.
    TestSupport::writeFile(path, content);
    return path;
}

using TestSupport::readFile;

// The files below a folder, by their path below it.
QStringList filesBelow(const QString &folder)
{
    // Paths are relative, so an expected list doesn't depend on where the account's home lies.
    // Empty folders leave no trace in the result, and neither do hidden files, which the filter
    // doesn't ask for.
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order. Sorted, sitemap.xml comes before sitemap1.xml, because the
    // dot sorts before the digit.
    found.sort();
    return found;
}

// One system account, two servers and two port relays serve the whole suite, while every test gets
// a remote folder of its own. The window's questions about certificates and host keys are answered
// from the fields below and recorded, so a test can check both what was asked and how often.
class PublishingServers : public PublishingTest::KeyringWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        // A suite set-up can't skip tests one by one, so it just returns early and leaves the
        // pointers null. SetUp() asks the same questions in the same order and does the skipping.
        if (!OwnNetwork::problem().isEmpty())
            return;
        s_account = new FtpTestServers::SystemAccount;
        if (!s_account->skipReason().isEmpty())
            return;
        QString why;
        s_ftps = new Vsftpd;
        // As hosting servers do: TLS for the login and the data.
        Vsftpd::Options tls;
        tls.mode = Vsftpd::Mode::LocalUserTls;
        tls.tlsData = true;
        tls.tls12Only = true;
        // A server that doesn't start is noted rather than asserted, and each test then fails in
        // SetUp() with the reason.
        if (!s_ftps->start(tls, &why))
            s_failure = QStringLiteral("vsftpd with TLS did not start: ") + why;
        s_sshd = new FtpTestServers::Sshd;
        if (!s_sshd->start(s_account->name(), &why))
            s_failure = QStringLiteral("sshd did not start: ") + why;
        s_ftpPort = new PortRelay;
        s_sshPort = new PortRelay;
        // The servers listen on ports of their own, and the relays make them reachable on 21 and
        // 22, the ports the window uses. Those ports can be taken without disturbing the machine
        // because the network namespace belongs to this program. Nothing is relayed once a server
        // has failed, so its message isn't replaced by one about ports.
        if (s_failure.isEmpty() && (!s_ftpPort->listen(21, s_ftps->port()) || !s_sshPort->listen(22, s_sshd->port())))
            s_failure = QStringLiteral("ports 21 and 22 could not be had in the network namespace");
    }
    static void TearDownTestSuite()
    {
        // The relays go before the servers they lead to. After an early return in the set-up some
        // pointers are still null, which delete accepts.
        delete s_ftpPort;
        delete s_sshPort;
        delete s_ftps;
        delete s_sshd;
        delete s_account;
        s_ftpPort = s_sshPort = nullptr;
        s_ftps = nullptr;
        s_sshd = nullptr;
        s_account = nullptr;
    }
    void SetUp() override
    {
        KeyringWindowTest::SetUp();
        // A skip in the base class returns only from the base class's SetUp(), so it has to be
        // asked about here before going on.
        if (IsSkipped())
            return;
        // This check has to stay ahead of the next one: with a network problem the suite set-up
        // returned before creating s_account, and the next line would follow a null pointer.
        if (!OwnNetwork::problem().isEmpty())
            GTEST_SKIP() << OwnNetwork::problem().toStdString();
        if (!s_account->skipReason().isEmpty())
            GTEST_SKIP() << s_account->skipReason().toStdString();
        ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
        // The servers outlive a test, so a session still open from the one before could write or
        // hold a connection while this one runs.
        ASSERT_TRUE(s_ftps->waitForNoSessions()) << "sessions of an earlier test did not end";
        WNDFTPUpload::Services &services = WNDFTPUpload::services();
        services.trustedCAFile = s_ftps->certificates().caFile;
        // The reply is given at once, from the field as it stands when the question comes. A test
        // can thus refuse in one run and trust in the next without setting the service again.
        services.askCertificate = [this](QWidget *, const ServerCertificate &certificate,
                                      std::function<void(bool)> reply) {
            certificates << certificate;
            reply(trustCertificate);
        };
        services.askHostKey = [this](QWidget *, const SshHostKey &key, std::function<void(bool)> reply) {
            hostKeys << key;
            reply(acceptHostKey);
        };
        // The account's home lasts for the whole suite, so each test uploads below a new folder:
        // www1, www2 and so on. Without it a file left by one test could pass for the upload of
        // another.
        folder = QStringLiteral("www") + QString::number(++s_serial);
    }

    // The root of the account's uploads, as the FTP page's field holds it:
    // FTP paths start at the login folder, SFTP paths at the top.
    QString rootField(int protocol) const { return protocol == kSftp ? s_account->home() + u'/' + folder : folder; }
    // The server's files lie on this machine, so what arrived is read straight from the disk and
    // not through the protocol being tested. An empty name gives the folder itself.
    QString remote(const QString &name) const { return s_account->home() + u'/' + folder + u'/' + name; }

    // An account of the system account's, remembered for the site.
    WNDFTPUpload *openFor(const QString &site, const QStringList &files, int protocol,
        const QString &server = QStringLiteral("localhost"), const QString &password = {})
    {
        // The account is stored before the window opens, since the window fills its list from the
        // stored accounts. An empty password argument means the right one.
        store({account(u"Test"_qs, server, s_account->name(), password.isEmpty() ? s_account->password() : password,
            rootField(protocol), protocol)});
        WNDFTPUpload *window = open();
        caller.remembered = u"Test"_qs;
        window->ShowMe(site, files, &caller);
        // The caller answers with the name Test, and the window has to pick that row by itself;
        // nothing here selects it.
        EXPECT_EQ(window->LSTAccounts()->ListIndex(), 0);
        return window;
    }
    // Presses Upload and waits for the run to end: published (the window
    // has said so and closed), or back to idle.
    bool publish(QPointer<WNDFTPUpload> window)
    {
        // The pointer is guarded because a successful run closes the window while this function
        // still waits. True means only that the run ended within 90 seconds: after a success the
        // window is gone, after a failure it is still there, and the tests tell the two apart by
        // that.
        window->BTNUpload()->click();
        return TestSupport::waitFor(
            [&] {
                // Qt holds back a deleteLater() when events are merely processed outside the loop
                // level it belongs to. Sending these events by hand lets the closed window really
                // go, so that the pointer turns null.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // The null check comes first, because a window that has closed has no run left to
                // ask.
                return !window || !window->run().isRunning();
            },
            90s);
    }
    static QString published() { return QStringLiteral("Your files have been published successfully!"); }

    QString folder;
    Caller caller;
    QList<ServerCertificate> certificates;
    QList<SshHostKey> hostKeys;
    // Refusing is the default, so a certificate question that a test didn't expect stops the
    // upload instead of passing unnoticed.
    bool trustCertificate = false;
    bool acceptHostKey = true;
    QTemporaryDir local;

    static inline FtpTestServers::SystemAccount *s_account = nullptr;
    static inline Vsftpd *s_ftps = nullptr;
    static inline FtpTestServers::Sshd *s_sshd = nullptr;
    static inline PortRelay *s_ftpPort = nullptr;
    static inline PortRelay *s_sshPort = nullptr;
    static inline QString s_failure;
    // Counts over the whole suite and is never set back, which keeps the folder names different
    // from test to test.
    static inline int s_serial = 0;
};
} // namespace

// What "Publish..." hands over arrives, and nothing else of the folder: not a
// sitemap left from an earlier, larger run, not a file of the user's.
TEST_F(PublishingServers, PublishesTheWrittenSitemapFilesByteForByte)
{
    // Both protocols run through the same steps in one test, so the recorded questions add up over
    // the two passes and are checked after the loop.
    for (int protocol : {kFtpWithTls, kSftp}) {
        SCOPED_TRACE(protocol);
        const QString site = local.filePath(QStringLiteral("site%1").arg(protocol));
        // The contents are chosen to show damage on the way: 70000 bytes don't fit into one block
        // of 65536, and a character outside ASCII would change if the file were sent as converted
        // text.
        const QStringList written = {writeFile(site + u"/sitemap1.xml"_qs, QByteArray(70000, 'a')),
            writeFile(site + u"/sitemap2.xml"_qs, "<urlset>\u00e9</urlset>"),
            writeFile(site + u"/sitemap.xml"_qs, "<sitemapindex/>")};
        writeFile(site + u"/sitemap3.xml"_qs, "stale, from an earlier run");
        writeFile(site + u"/mine.xml"_qs, "the user's own");
        PublishHandOver handOver;
        // The file given first is the main sitemap, the last one written; the list is everything
        // the run wrote. The two files put beside them on disk are not in it, so a hand-over that
        // searched the folder would be caught below.
        handOver.remember(written.last(), written);
        const PublishHandOver::Files files = handOver.files();
        ASSERT_TRUE(files.ok) << files.error.toStdString();

        QPointer<WNDFTPUpload> window = openFor(u"http://example.com/blog/"_qs, files.files, protocol);
        // For FTP this gives /www1/blog/ if the folder is www1, for SFTP the home folder comes
        // before it. cleanPath merges the double slash that an absolute root causes and drops a
        // final one, so the last slash is added afterwards.
        EXPECT_EQ(window->LBLPathToUpload()->text(), QDir::cleanPath(u'/' + rootField(protocol) + u"/blog"_qs) + u'/');
        ASSERT_TRUE(publish(window)) << window->TXTResponse()->text().toStdString();
        ASSERT_TRUE(gone(window)) << "a published run closes the window";
        EXPECT_EQ(messages.last().section(u'\n', 0, 0), published());
        // Listing from the root folder, not from blog, also finds a file that went to the wrong
        // level. Exactly the three files handed over may be there.
        EXPECT_EQ(filesBelow(remote(QString())),
            (QStringList {u"blog/sitemap.xml"_qs, u"blog/sitemap1.xml"_qs, u"blog/sitemap2.xml"_qs}));
        for (const QString &file : written)
            EXPECT_EQ(readFile(remote(u"blog/"_qs + QFileInfo(file).fileName())), readFile(file));
        EXPECT_EQ(beeps, 0);
        // The second pass gets an empty remote folder, www1x after www1. Otherwise the files of
        // the FTP pass would satisfy the checks of the SFTP pass.
        folder += u'x';
    }
    // The server's SSH key was put to the user once, and is known from then on.
    ASSERT_EQ(hostKeys.size(), 1);
    // The user sees the port the window connected to, which is the relay's, not the one sshd
    // listens on.
    EXPECT_EQ(hostKeys.first().port, 22);
    EXPECT_TRUE(certificates.isEmpty()) << "the certificate is one of a trusted authority";
}

TEST_F(PublishingServers, ARefusedLoginNamesTheFiles)
{
    const QString file = writeFile(local.filePath(u"sitemap.xml"_qs), "<urlset/>");
    // The host name fits the certificate, so the connection gets as far as the login and only the
    // password is wrong.
    QPointer<WNDFTPUpload> window =
        openFor(u"http://example.com/"_qs, {file}, kFtpWithTls, u"localhost"_qs, u"not the password"_qs);
    ASSERT_TRUE(publish(window));
    // The end of the run is not enough to tell a failure from a success; that the window still
    // exists does.
    ASSERT_TRUE(window);
    const QString status = window->TXTResponse()->text();
    EXPECT_TRUE(status.startsWith(u"Login failed\n"_qs)) << status.toStdString();
    EXPECT_TRUE(status.contains(u"sitemap.xml"_qs)) << status.toStdString();
    // The status may quote what the server said, but the password must never appear in it.
    EXPECT_FALSE(status.contains(u"not the password"_qs));
    EXPECT_EQ(beeps, 1);
    // After a failure the buttons are back in their idle state, so the user can correct the
    // account and press Upload again.
    EXPECT_TRUE(window->BTNUpload()->isEnabled());
    EXPECT_FALSE(window->BTNStop()->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(remote(u"sitemap.xml"_qs)));
}

// A certificate that fails verification (it names localhost, the account
// names 127.0.0.1) is put to the user; trusted, it is kept for that server.
TEST_F(PublishingServers, AnUntrustedCertificateIsAskedAbout)
{
    const QString file = writeFile(local.filePath(u"sitemap.xml"_qs), "<urlset/>");
    QPointer<WNDFTPUpload> window = openFor(u"http://example.com/"_qs, {file}, kFtpWithTls, u"127.0.0.1"_qs);
    trustCertificate = false;
    ASSERT_TRUE(publish(window));
    // The question comes before anything is sent: refused, it leaves no file on the server and no
    // entry among the trusted ones, and the status names the file that didn't go.
    ASSERT_EQ(certificates.size(), 1);
    EXPECT_EQ(certificates.first().host, u"127.0.0.1"_qs);
    EXPECT_EQ(certificates.first().port, 21);
    EXPECT_FALSE(QFileInfo::exists(remote(u"sitemap.xml"_qs)));
    EXPECT_TRUE(window->TXTResponse()->text().contains(u"sitemap.xml"_qs));
    EXPECT_TRUE(TrustedServers::load().isEmpty());

    trustCertificate = true;
    ASSERT_TRUE(publish(window));
    ASSERT_TRUE(gone(window));
    // The count rises from one to two because a refusal isn't remembered. The second run in the
    // same window asks again, and this time the answer is yes.
    EXPECT_EQ(certificates.size(), 2);
    EXPECT_EQ(readFile(remote(u"sitemap.xml"_qs)), QByteArray("<urlset/>"));
    // Trust is kept by host and port together, so the same certificate on another port would be a
    // new question.
    EXPECT_TRUE(TrustedServers::load().contains(u"127.0.0.1:21"_qs));

    // The next run knows it.
    window = openFor(u"http://example.com/"_qs, {file}, kFtpWithTls, u"127.0.0.1"_qs);
    // The fixture would still answer yes if asked, so a successful run alone proves nothing here.
    // That the count stays at two shows the certificate was recognised.
    ASSERT_TRUE(publish(window));
    EXPECT_TRUE(gone(window));
    EXPECT_EQ(certificates.size(), 2);
}

TEST_F(PublishingServers, AChangedHostKeyIsRefused)
{
    QTemporaryDir keys;
    const QString other = keys.filePath(u"other"_qs);
    // A fresh key pair that has nothing to do with the server. The -q and -N options keep
    // ssh-keygen from printing and from waiting for input.
    ASSERT_TRUE(FtpTestServers::run(
        u"ssh-keygen"_qs, {u"-q"_qs, u"-t"_qs, u"ed25519"_qs, u"-N"_qs, QString(), u"-f"_qs, other}));
    // A public key file reads "type key comment", a known_hosts line "host type key". The first
    // two fields are therefore taken over and the host put before them; no port is needed for 22.
    const QList<QByteArray> fields = readFile(other + u".pub"_qs).split(' ');
    writeFile(
        QDir::homePath() + u"/.ssh/known_hosts"_qs, "127.0.0.1 " + fields.value(0) + ' ' + fields.value(1) + '\n');
    const QString file = writeFile(local.filePath(u"sitemap.xml"_qs), "<urlset/>");
    // The account has to name the host just as the known_hosts line does. Under localhost the
    // server would count as unknown instead of changed.
    QPointer<WNDFTPUpload> window = openFor(u"http://example.com/"_qs, {file}, kSftp, u"127.0.0.1"_qs);
    ASSERT_TRUE(publish(window));
    ASSERT_TRUE(window);
    // The fixture accepts any host key it is asked about, so a question here would have let the
    // upload through.
    EXPECT_TRUE(hostKeys.isEmpty()) << "a changed key is never put to the user";
    EXPECT_TRUE(window->TXTResponse()->text().contains(u"The server's identity changed"_qs))
        << window->TXTResponse()->text().toStdString();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(QFileInfo::exists(remote(u"sitemap.xml"_qs)));
}

// The server refuses one file for good: the run ends, names it, and the
// others arrive.
TEST_F(PublishingServers, AFileThatFailsForGoodIsNamed)
{
    // The file that can be stored comes first, the one that can't comes second, and the account's
    // root is the target folder for both.
    const QStringList files = {writeFile(local.filePath(u"sitemap.xml"_qs), "<sitemapindex/>"),
        writeFile(local.filePath(u"sitemap1.xml"_qs), "<urlset/>")};
    // A folder where the file would go.
    ASSERT_TRUE(QDir().mkpath(remote(u"sitemap1.xml/taken"_qs)));
    // The folders were made by the test's own user. They are handed to the system account, since
    // otherwise it couldn't write there and sitemap.xml would fail along with the other file. The
    // folder named sitemap1.xml holds another one, so it can't be cleared away by removing an
    // empty folder.
    FtpTestServers::run(u"chown"_qs, {u"-R"_qs, s_account->name(), s_account->home()});
    QPointer<WNDFTPUpload> window = openFor(u"http://example.com/"_qs, files, kFtpWithTls);
    ASSERT_TRUE(publish(window));
    ASSERT_TRUE(window);
    const QString status = window->TXTResponse()->text();
    // Only the failed file is counted and named; the other one has to be on the server in full.
    EXPECT_TRUE(status.contains(u"1 file was not published: sitemap1.xml"_qs)) << status.toStdString();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(readFile(remote(u"sitemap.xml"_qs)), QByteArray("<sitemapindex/>"));
}

TEST_F(PublishingServers, ClosingDuringARunAsksAndStops)
{
    // At 64 MiB, or 67108864 bytes, the upload is meant to be still under way while the window is
    // closed twice.
    const QString file = writeFile(local.filePath(u"sitemap.xml"_qs), QByteArray(64 * 1024 * 1024, 'x'));
    QPointer<WNDFTPUpload> window = openFor(u"http://example.com/"_qs, {file}, kFtpWithTls);
    window->BTNUpload()->click();
    ASSERT_TRUE(window->run().isRunning());
    // This is the answer to the question that close() asks. The answer is there before the call,
    // so close() has already acted on it when it returns.
    answer = false;
    window->close();
    ASSERT_TRUE(window) << "No keeps the window";
    EXPECT_TRUE(window->run().isRunning());
    answer = true;
    window->close();
    // One question for each of the two attempts to close, the refused one included.
    EXPECT_EQ(questions.size(), 2);
    ASSERT_TRUE(gone(window));
    // The engine let go of the server.
    EXPECT_TRUE(s_ftps->waitForNoSessions());
}

TEST_F(PublishingServers, AVerificationFileArrivesUnderItsProperNameTwice)
{
    // The services are shared by the whole program, and the functions set here refer to locals of
    // this test. The copy puts the earlier ones back at the end, before those locals are gone.
    WNDVerificationFileName::Services &services = WNDVerificationFileName::services();
    const WNDVerificationFileName::Services before = services;
    QString chosen;
    services.currentURL = [] { return u"http://example.com/blog/"_qs; };
    services.caller = [this]() -> MessageReceiver * { return &caller; };
    services.chooseFile = [&](QWidget *) { return chosen; };
    store({account(u"Test"_qs, u"localhost"_qs, s_account->name(), s_account->password(), folder, kFtpWithTls)});
    caller.remembered = u"Test"_qs;
    // The second content is 3 bytes long, the first 29. If the second upload appended or left the
    // old end in place, the comparison would show it.
    for (const QByteArray &content : {QByteArray("google-site-verification: one"), QByteArray("two")}) {
        // The local name carries "-1", the published one must not: google1234-1.html goes up as
        // google1234.html.
        chosen = writeFile(local.filePath(u"downloads/google1234-1.html"_qs), content);
        WNDVerificationFileName *verification = WNDVerificationFileName::instance();
        verification->PushButton1()->click();
        verification->PBPublishFTP()->click();
        // The verification window opens the publishing window itself when its FTP button is
        // pressed, so the test looks up the existing one and doesn't open another.
        QPointer<WNDFTPUpload> window = WNDFTPUpload::existing();
        ASSERT_TRUE(window);
        ASSERT_TRUE(publish(window));
        ASSERT_TRUE(gone(window)) << messages.join(u'\n').toStdString();
        // One file after each pass means that the second upload replaced the first, and that
        // nothing arrived under the name with "-1".
        EXPECT_EQ(filesBelow(remote(QString())), QStringList {u"blog/google1234.html"_qs});
        EXPECT_EQ(readFile(remote(u"blog/google1234.html"_qs)), content);
    }
    services = before;
}

// A hosting site whose domain is the server: page 2, FTP with TLS into its folder.
TEST_F(PublishingServers, PublishesToAHostingSite)
{
    // The site is put together by hand, with the system account's login and a folder relative to
    // it. Neither a sign-in nor an account service is needed.
    auto site = std::make_shared<cFTPItem>();
    site->Server = u"127.0.0.1"_qs;
    site->userName = s_account->name();
    site->password = s_account->password();
    site->directoryPath = folder;
    // The flag and the site are set before the window opens and shows them. The test changes
    // static state here, not a member of the fixture.
    mWHMCS::isSignedIn = true;
    mWHMCS::AddFTPaccount(site);
    trustCertificate = true;
    const QString file = writeFile(local.filePath(u"sitemap.xml"_qs), "<urlset/>");
    QPointer<WNDFTPUpload> window = open();
    // The address's host is the same as the site's server, which is what makes the window choose
    // page 2 and this row. The path then follows the site's folder: www1 and /shop/ give
    // www1/shop/.
    window->ShowMe(u"http://127.0.0.1/shop/"_qs, {file}, &caller);
    ASSERT_EQ(window->TabPanel1()->currentIndex(), 1);
    EXPECT_EQ(window->popAccounts()->currentText(), u"127.0.0.1"_qs);
    ASSERT_TRUE(publish(window));
    ASSERT_TRUE(gone(window)) << messages.join(u'\n').toStdString();
    EXPECT_EQ(readFile(remote(u"shop/sitemap.xml"_qs)), QByteArray("<urlset/>"));
}
