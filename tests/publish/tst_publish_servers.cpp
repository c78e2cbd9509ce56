// The upload engine against servers on loopback: vsftpd for FTP and FTP with
// TLS, OpenSSH's sshd for SFTP, and scripted FTP servers for what a real one
// will not do. Password logins use a throw-away system account, made only
// when the tests run as root; without it those cases skip and say why.
//
// The scripted servers run on this test's own event loop: an engine that held
// the event loop while waiting for the network would never hear them.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "FakeFtpServer.h"
#include "FtpTestServers.h"
#include "PublishTestTools.h"
#include "TestSupport.h"
#include "UploadServers.h"
#include "publish/CURLMulti.h"
#include "publish/curlFTPGMTOffset.h"

using namespace std::chrono_literals;
using FtpTestServers::Vsftpd;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace
{
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// A small site: sitemap files at the top and in two levels of subfolders.
struct LocalSite {
    QTemporaryDir dir;
    QStringList files;
    QStringList relative;
    LocalSite()
    {
        const QList<QPair<QString, qsizetype>> plan = {{QStringLiteral("sitemap.xml"), 3 * 1024 * 1024},
            {QStringLiteral("sitemap2.xml"), 1000}, {QStringLiteral("sitemap3.xml"), 0},
            {QStringLiteral("sitemap_index.xml"), 500}, {QStringLiteral("a/one.xml"), 70000},
            {QStringLiteral("a/b/two.xml"), 12}, {QStringLiteral("robots.txt"), 40}};
        for (const auto &[name, size] : plan) {
            files.append(sourceFile(dir.filePath(QStringLiteral("site/") + name), randomBytes(size)));
            relative.append(name);
        }
    }
    // The local folder the files are published from.
    QString basePath() const { return dir.filePath(QStringLiteral("site")); }
};

std::string linesOf(const ManagerLog &log)
{
    return log.lines.join(QLatin1Char('\n')).toStdString();
}

// Points the manager at a server of this test on loopback, plain FTP.
void pointAt(curlFTPManager &m, quint16 port)
{
    m.Server = QStringLiteral("127.0.0.1");
    m.Port = port;
    m.LoginName = QStringLiteral("bob");
    m.Password = QStringLiteral("secret");
    m.UsePassive = true;
    m.RetryPauseMs = 50;
}

bool waitForEnd(const ManagerLog &log, std::chrono::milliseconds timeout = 60s)
{
    return TestSupport::waitFor(
        [&log] { return log.hasPrefix(QStringLiteral("Finished")) || log.hasPrefix(QStringLiteral("Incomplete:")); },
        timeout);
}

class AccountServers : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_account = new FtpTestServers::SystemAccount;
        if (!s_account->skipReason().isEmpty())
            return;
        QString why;
        s_ftp = new Vsftpd;
        // At most two sessions from one address: a third connection is refused.
        Vsftpd::Options plain;
        plain.maxPerIp = 2;
        if (!s_ftp->start(plain, &why))
            s_failure = QStringLiteral("vsftpd did not start: ") + why;
        s_ftps = new Vsftpd;
        // Data connections must be encrypted too, as hosting servers demand.
        Vsftpd::Options tls;
        tls.mode = Vsftpd::Mode::LocalUserTls;
        tls.tlsData = true;
        tls.tls12Only = true;
        if (!s_ftps->start(tls, &why))
            s_failure = QStringLiteral("vsftpd with TLS did not start: ") + why;
        s_sshd = new FtpTestServers::Sshd;
        if (!s_sshd->start(s_account->name(), &why))
            s_failure = QStringLiteral("sshd did not start: ") + why;
    }
    static void TearDownTestSuite()
    {
        delete s_ftp;
        delete s_ftps;
        delete s_sshd;
        delete s_account;
        s_ftp = s_ftps = nullptr;
        s_sshd = nullptr;
        s_account = nullptr;
    }
    void SetUp() override
    {
        if (!s_account->skipReason().isEmpty())
            GTEST_SKIP() << s_account->skipReason().toStdString();
        ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
        // The last test's sessions end a little after their connections close;
        // on a busy machine they would still count against the two allowed.
        ASSERT_TRUE(s_ftp->waitForNoSessions()) << "sessions of an earlier test did not end";
    }
    void configure(curlFTPManager &m, int type, const QString &folder)
    {
        m.Reset();
        m.Server = type == 1 ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1");
        m.LoginName = s_account->name();
        m.Password = s_account->password();
        m.ConnectionType = type;
        m.Port = type == 0 ? s_ftp->port() : type == 1 ? s_ftps->port() : s_sshd->port();
        // SFTP paths are absolute, FTP paths start at the login folder.
        m.DefaultPath = type == 2 ? s_account->home() + QLatin1Char('/') + folder : folder;
        m.UsePassive = true;
        m.RetryPauseMs = 50;
        m.KnownHostsFile = m_keys.filePath(QStringLiteral("ssh/known_hosts"));
    }
    QString remote(const QString &folder, const QString &name) const
    {
        return s_account->home() + QLatin1Char('/') + folder + QLatin1Char('/') + name;
    }
    void expectUploaded(const LocalSite &site, const QString &folder)
    {
        for (qsizetype i = 0; i < site.files.size(); ++i)
            EXPECT_EQ(readFile(remote(folder, site.relative.at(i))), readFile(site.files.at(i)))
                << site.relative.at(i).toStdString();
    }

    QTemporaryDir m_keys;
    static inline FtpTestServers::SystemAccount *s_account = nullptr;
    static inline Vsftpd *s_ftp = nullptr;
    static inline Vsftpd *s_ftps = nullptr;
    static inline FtpTestServers::Sshd *s_sshd = nullptr;
    static inline QString s_failure;
};
} // namespace

TEST_F(AccountServers, FtpPublishCreatesFoldersTwoAtATime)
{
    LocalSite site;
    curlFTPManager m;
    ManagerLog log(m);
    configure(m, 0, QStringLiteral("www/new"));
    m.UploadFiles(site.files, site.basePath(), 2);
    ASSERT_TRUE(waitForEnd(log)) << linesOf(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Finished")))
        << linesOf(log) << log.texts.join(QLatin1Char('\n')).toStdString() << s_ftp->log().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Uploaded:")), site.files.size());
    EXPECT_FALSE(log.hasPrefix(QStringLiteral("Retry:")));
    expectUploaded(site, QStringLiteral("www/new"));
    EXPECT_EQ(m.intTotalFilesPublishedProgress, site.files.size());
    EXPECT_EQ(m.intTotalBytesPublishProgress, m.intTotalBytesToPublish);
    EXPECT_FALSE(m.isDoingSomething);
}

// The local folder's own path never reaches the server, whatever its names
// hold; each file lands at its path below that folder, and a file outside it
// is refused alone.
TEST_F(AccountServers, FilesLandAtTheirPathBelowThePublishedFolder)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Velmora Maps/example.com #1"));
    const QStringList names = {QStringLiteral("sitemap.xml"), QStringLiteral("a b/c d.xml"),
        QStringLiteral("100%/x#1?.xml"), QStringLiteral("\u00fcn\u00ef/\u65e5\u672c.xml")};
    QStringList files;
    for (const QString &name : names)
        files.append(sourceFile(base + QLatin1Char('/') + name, name.toUtf8()));
    files.append(sourceFile(dir.filePath(QStringLiteral("outside.xml")), "not published"));
    curlFTPManager m;
    ManagerLog log(m);
    const QString folder = QStringLiteral("www/Velmora Maps");
    configure(m, 0, folder);
    m.UploadFiles(files, base, 2);
    ASSERT_TRUE(waitForEnd(log)) << linesOf(log);
    EXPECT_EQ(log.count(QStringLiteral("Uploaded:")), names.size()) << linesOf(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed:4,43"))) << linesOf(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Incomplete:1"))) << linesOf(log);
    for (const QString &name : names)
        EXPECT_EQ(readFile(remote(folder, name)), name.toUtf8()) << name.toStdString();
    QStringList arrived;
    QDirIterator it(remote(folder, QString()), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        arrived.append(it.next().mid(remote(folder, QString()).size()));
    arrived.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(arrived, expected);
}

// A refused login ends the run at once, every file with its outcome.
TEST_F(AccountServers, RefusedLoginEndsThePublish)
{
    for (int type : {0, 2}) {
        LocalSite site;
        curlFTPManager m;
        ManagerLog log(m);
        configure(m, type, QStringLiteral("refused"));
        // The server's key is known: the refusal is the password's.
        writeFile(m.KnownHostsFile, s_sshd->knownHostsLine().toLatin1() + '\n');
        m.Password = QStringLiteral("not the password");
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log)) << type << linesOf(log);
        const qsizetype at = log.lines.indexOf(QStringLiteral("Status:Cancelled"));
        ASSERT_GE(at, 0) << linesOf(log);
        EXPECT_EQ(log.lines.value(at + 1), QStringLiteral("Status:Login failed"));
        EXPECT_EQ(log.lines.value(at + 2), QStringLiteral("LoginFailed:0"));
        EXPECT_EQ(log.count(QStringLiteral("Failed:")), site.files.size()) << linesOf(log);
        EXPECT_EQ(log.lines.last(), QStringLiteral("Incomplete:%1").arg(site.files.size()));
        EXPECT_FALSE(log.contains(QStringLiteral("Finished")));
        EXPECT_FALSE(m.IsWorking());
        EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("refused"), QStringLiteral("sitemap.xml"))));
        // Neither the refused password nor the real one shows in any text.
        const QString shown = log.texts.join(QLatin1Char('\n'));
        EXPECT_FALSE(shown.contains(m.Password)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(s_account->password())) << shown.toStdString();
    }
}

TEST_F(AccountServers, UnreadableFileFailsAloneAndIsNotUploaded)
{
    LocalSite site;
    const QString gone = site.files.at(1);
    QFile::remove(gone);
    curlFTPManager m;
    ManagerLog log(m);
    configure(m, 0, QStringLiteral("partial"));
    m.UploadFiles(site.files, site.basePath(), 2);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed:1,26"))) << linesOf(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Incomplete:1"))) << linesOf(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Finished")));
    EXPECT_EQ(log.count(QStringLiteral("Uploaded:")), site.files.size() - 1);
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("partial"), QStringLiteral("sitemap2.xml"))));
    EXPECT_EQ(readFile(remote(QStringLiteral("partial"), QStringLiteral("a/b/two.xml"))), readFile(site.files.at(5)));
    EXPECT_FALSE(m.isDoingSomething);
}

// The server demands TLS on the data connections as well. A certificate the
// system does not trust is put to the user; trusting its key lets this run
// and later ones through, and nothing else.
TEST_F(AccountServers, FtpsAsksAboutAnUntrustedCertificateAndPinsItsKey)
{
    LocalSite site;
    {
        curlFTPManager m;
        ManagerLog log(m);
        configure(m, 1, QStringLiteral("tls"));
        m.TrustedCAFile = s_ftps->certificates().caFile;
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_TRUE(log.contains(QStringLiteral("Finished"))) << linesOf(log);
        EXPECT_FALSE(log.hasPrefix(QStringLiteral("CertificateQuestion:")));
        expectUploaded(site, QStringLiteral("tls"));
    }
    TrustedCertificates trusted;
    {
        curlFTPManager m;
        ManagerLog log(m);
        configure(m, 1, QStringLiteral("asked"));
        QObject::connect(&m, &curlFTPManager::CertificateQuestion, &m, [&m] { m.answerCertificate(true); });
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_EQ(log.count(QStringLiteral("CertificateQuestion:")), 1) << linesOf(log);
        EXPECT_TRUE(log.contains(QStringLiteral("Finished"))) << linesOf(log);
        expectUploaded(site, QStringLiteral("asked"));
        const ServerCertificate &asked = log.certificate;
        EXPECT_EQ(asked.serverKey(), QStringLiteral("localhost:%1").arg(s_ftps->port()));
        EXPECT_TRUE(asked.subject.contains(QStringLiteral("CN=localhost"))) << asked.subject.toStdString();
        EXPECT_TRUE(asked.issuer.contains(QStringLiteral("CN=Velmora test CA"))) << asked.issuer.toStdString();
        EXPECT_TRUE(asked.validUntil > asked.validFrom);
        EXPECT_EQ(asked.sha256Fingerprint.size(), 95);
        EXPECT_EQ(m.TrustedKeys.value(asked.serverKey()), asked.publicKeyPin);
        trusted = m.TrustedKeys;
    }
    {
        // Stored in the settings: the next run does not ask.
        curlFTPManager m;
        ManagerLog log(m);
        configure(m, 1, QStringLiteral("pinned"));
        m.TrustedKeys = trusted;
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_TRUE(log.contains(QStringLiteral("Finished"))) << linesOf(log);
        EXPECT_FALSE(log.hasPrefix(QStringLiteral("CertificateQuestion:")));
    }
    {
        // Another key stored for the server asks again; refused, nothing goes.
        curlFTPManager m;
        ManagerLog log(m);
        configure(m, 1, QStringLiteral("refused"));
        m.TrustedKeys.insert(trusted.keys().value(0), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="));
        QObject::connect(&m, &curlFTPManager::CertificateQuestion, &m, [&m] { m.answerCertificate(false); });
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_EQ(log.count(QStringLiteral("CertificateQuestion:")), 1) << linesOf(log);
        EXPECT_EQ(log.lines.last(), QStringLiteral("Incomplete:%1").arg(site.files.size()));
        EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("refused"), QStringLiteral("sitemap.xml"))));
    }
}

// The unknown key is asked about after its transfer failed, never from inside
// libcurl; once accepted it stands in known_hosts with its port.
TEST_F(AccountServers, SftpAsksAboutAnUnknownKeyAndRemembersIt)
{
    LocalSite site;
    int asked = 0;
    QString fingerprint;
    for (const bool accept : {false, true, true}) {
        curlFTPManager m;
        ManagerLog log(m);
        const QString folder = accept ? QStringLiteral("sftp/site") : QStringLiteral("sftp/refused");
        configure(m, 2, folder);
        QObject::connect(&m, &curlFTPManager::HostKeyQuestion, &m, [&, accept](const SshHostKey &key) {
            ++asked;
            fingerprint = key.fingerprint;
            EXPECT_EQ(key.host, QStringLiteral("127.0.0.1"));
            EXPECT_EQ(key.port, s_sshd->port());
            m.answerHostKey(accept);
        });
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log)) << linesOf(log);
        if (accept) {
            EXPECT_TRUE(log.contains(QStringLiteral("Finished"))) << linesOf(log);
            expectUploaded(site, folder);
        } else {
            EXPECT_EQ(log.lines.last(), QStringLiteral("Incomplete:%1").arg(site.files.size())) << linesOf(log);
            EXPECT_FALSE(QFileInfo::exists(remote(folder, QStringLiteral("sitemap.xml"))));
            EXPECT_FALSE(readFile(m.KnownHostsFile).contains("127.0.0.1"));
        }
    }
    // Refused once, accepted once, then found in known_hosts, port and all.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(fingerprint.startsWith(QStringLiteral("SHA256:")));
    const QString knownHosts = m_keys.filePath(QStringLiteral("ssh/known_hosts"));
    EXPECT_EQ(QString::fromLatin1(readFile(knownHosts)).trimmed(), s_sshd->knownHostsLine());
}

TEST_F(AccountServers, SftpReportsAChangedKeyWithoutAsking)
{
    QTemporaryDir keys;
    const QString other = keys.filePath(QStringLiteral("other"));
    ASSERT_TRUE(FtpTestServers::run(QStringLiteral("ssh-keygen"),
        {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
            QStringLiteral("-f"), other}));
    const QList<QByteArray> fields = readFile(other + QStringLiteral(".pub")).split(' ');
    LocalSite site;
    curlFTPManager m;
    ManagerLog log(m);
    configure(m, 2, QStringLiteral("changed"));
    writeFile(m.KnownHostsFile,
        "[127.0.0.1]:" + QByteArray::number(s_sshd->port()) + ' ' + fields.value(0) + ' ' + fields.value(1) + '\n');
    bool asked = false;
    QObject::connect(&m, &curlFTPManager::HostKeyQuestion, &m, [&asked] { asked = true; });
    m.UploadFiles(site.files, site.basePath(), 2);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(log.contains(QStringLiteral("ProtocolError:60"))) << linesOf(log);
    EXPECT_TRUE(log.texts.join(QLatin1Char('\n')).contains(QStringLiteral("The server's identity changed")));
    EXPECT_FALSE(asked);
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("changed"), QStringLiteral("sitemap.xml"))));
}

TEST_F(AccountServers, SingleTransferRunsOnTheMultiHandle)
{
    QTemporaryDir dir;
    const QString file = sourceFile(dir.filePath(QStringLiteral("one.xml")), "<urlset/>");
    curlFTPManager m;
    ManagerLog log(m);
    configure(m, 0, QStringLiteral("single"));
    m.UploadFile(file, QStringLiteral("deep/one.xml"));
    // The call returns before the transfer has ended.
    EXPECT_TRUE(log.lines.isEmpty());
    ASSERT_TRUE(TestSupport::waitFor([&log] { return log.hasPrefix(QStringLiteral("Single:")); }, 30s));
    EXPECT_EQ(
        log.lines, QStringList({QStringLiteral("Status:File Uploaded: one.xml"), QStringLiteral("Single:one.xml,0")}));
    EXPECT_EQ(readFile(remote(QStringLiteral("single"), QStringLiteral("deep/one.xml"))), QByteArray("<urlset/>"));
    log.lines.clear();
    m.UploadFile(dir.filePath(QStringLiteral("missing.xml")), QStringLiteral("x.xml"));
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("Error:Can't read upload file")}));
}

TEST_F(AccountServers, ProbeMeasuresTheClockAndReadsTheSiteFile)
{
    const QString folder = QStringLiteral("probe");
    writeFile(remote(folder, QStringLiteral("pl_siteInfo.xml")),
        "<info><siteName>Example</siteName><id>42-x</id><date>2026-10-01 12:00:00</date></info>");
    FtpTestServers::run(QStringLiteral("chown"), {QStringLiteral("-R"), s_account->name(), s_account->home()});
    curlFTPManager m;
    ManagerLog log(m);
    configure(m, 0, folder);
    // The whole chain, each step on the manager's multi handle.
    curlFTPGMTOffset probe;
    m.configure(probe, 15);
    probe.setEngine(m.queue());
    probe.setOptionURL(m.GetFTPURL());
    probe.myCaller = &m;
    m.TimeOffsetInHours = 99;
    probe.GetGMTOffset();
    ASSERT_TRUE(TestSupport::waitFor([&log] { return log.contains(QStringLiteral("ServerInfo")); }, 30s))
        << linesOf(log);
    // Download progress shows "Getting Server Info" as often as it comes.
    log.lines.removeAll(QStringLiteral("Status:Getting Server Info"));
    EXPECT_EQ(log.lines,
        QStringList({QStringLiteral("Status:Uploading file..."), QStringLiteral("Status:Getting file listing..."),
            QStringLiteral("Status:Deleting File..."), QStringLiteral("Status:Getting Pagloom Site info..."),
            QStringLiteral("Status:Got Server Info..."), QStringLiteral("ServerInfo")}));
    EXPECT_EQ(m.TimeOffsetInHours, 0);
    EXPECT_EQ(m.PLSitename, QStringLiteral("Example"));
    EXPECT_EQ(m.PLSiteUUID, QStringLiteral("42-x"));
    EXPECT_EQ(m.PLLastPublishDate, QDateTime(QDate(2026, 10, 1), QTime(12, 0)));
    EXPECT_FALSE(QFileInfo::exists(remote(folder, probe.fileName())));

    // Started by the manager: the site file alone, relayed through the event loop.
    log.lines.clear();
    m.PLSitename.clear();
    m.GetRemotePagloomInfo();
    EXPECT_TRUE(log.lines.isEmpty());
    ASSERT_TRUE(TestSupport::waitFor([&log] { return log.contains(QStringLiteral("ServerInfo")); }, 30s))
        << linesOf(log);
    EXPECT_EQ(m.PLSitename, QStringLiteral("Example"));
    EXPECT_EQ(m.TimeOffsetInHours, 0);
    EXPECT_FALSE(m.probe()->hasWorkThread());
}

// Without a system account: servers that stall, trickle, refuse or are not
// there, and scripted servers for what vsftpd will not do.

// A server that stops taking the data, or takes a few hundred bytes a second
// (which passes a limit of one byte a second, but not the minimum speed):
// the transfer ends, the run with it.
TEST(UploadFailures, StalledAndTricklingTransfersEnd)
{
    for (const qint64 rate : {0, 500}) {
        UploadServers::SlowFtpServer server(rate);
        ASSERT_TRUE(server.start());
        QTemporaryDir dir;
        const QString big = sourceFile(dir.filePath(QStringLiteral("site/big.xml")), QByteArray(48 * 1024 * 1024, 'x'));
        curlFTPManager m;
        ManagerLog log(m);
        pointAt(m, server.port());
        m.SpeedWindowSeconds = 2;
        m.UploadFiles({big}, dir.filePath(QStringLiteral("site")), 2);
        ASSERT_TRUE(waitForEnd(log, 60s)) << rate << linesOf(log);
        EXPECT_TRUE(log.contains(QStringLiteral("ProtocolError:28"))) << rate << linesOf(log);
        EXPECT_TRUE(log.contains(QStringLiteral("Failed:0,28"))) << rate;
        EXPECT_TRUE(log.contains(QStringLiteral("Incomplete:1"))) << rate;
        EXPECT_FALSE(m.isDoingSomething);
    }
}

TEST(UploadFailures, RetriesThreeTimesThenReportsTheFile)
{
    QTemporaryDir dir;
    const QString file = sourceFile(dir.filePath(QStringLiteral("site/a.xml")), "<x/>");
    TestSupport::ClosedPort refusing;
    curlFTPManager m;
    ManagerLog log(m);
    pointAt(m, refusing.port());
    m.UploadFiles({file}, dir.filePath(QStringLiteral("site")), 2);
    ASSERT_TRUE(waitForEnd(log, 30s)) << linesOf(log);
    EXPECT_EQ(log.count(QStringLiteral("Retry:0,7")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed:0,7")));
    EXPECT_TRUE(log.contains(QStringLiteral("Incomplete:1")));
    EXPECT_FALSE(m.IsWorking());
}

class ScriptedServer : public ::testing::Test
{
protected:
    void configure(curlFTPManager &m) { pointAt(m, server.port()); }
    QStringList makeFiles(int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files.append(
                sourceFile(dir.filePath(QStringLiteral("site/f%1.xml").arg(i)), "file " + QByteArray::number(i)));
        return files;
    }
    QString base() const { return dir.filePath(QStringLiteral("site")); }

    FakeFtpServer server;
    QTemporaryDir dir;
};

// A fatal result ends the run at once, and every file still has its outcome.
TEST_F(ScriptedServer, ARefusedLoginGivesEveryFileItsOutcome)
{
    server.on(QStringLiteral("PASS"), [](FakeFtpServer &s, const QString &) { s.reply(QStringLiteral("530 No")); });
    curlFTPManager m;
    ManagerLog log(m);
    configure(m);
    m.UploadFiles(makeFiles(7), base(), 2);
    ASSERT_TRUE(waitForEnd(log, 30s)) << linesOf(log);
    EXPECT_TRUE(log.contains(QStringLiteral("LoginFailed:0"))) << linesOf(log);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(log.count(QStringLiteral("Failed:%1,").arg(i)), 1) << i << linesOf(log);
    EXPECT_EQ(log.lines.last(), QStringLiteral("Incomplete:7"));
    EXPECT_FALSE(m.IsWorking());
}

// After a refused TYPE libcurl would reuse that connection as if the type
// were set: every later file gets a connection of its own, and its TYPE.
TEST_F(ScriptedServer, ARefusedTypeIsNotTakenForSet)
{
    bool refused = false;
    server.on(QStringLiteral("TYPE"), [&refused](FakeFtpServer &s, const QString &) {
        s.reply(refused ? QStringLiteral("200 Type set") : QStringLiteral("504 Not now"));
        refused = true;
    });
    curlFTPManager m;
    ManagerLog log(m);
    configure(m);
    m.UploadFiles(makeFiles(3), base(), 1);
    ASSERT_TRUE(waitForEnd(log, 30s)) << linesOf(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed:0,17"))) << linesOf(log);
    EXPECT_EQ(log.count(QStringLiteral("Uploaded:")), 2) << linesOf(log);
    // Each STOR went on a session that had its TYPE I accepted.
    int stores = 0;
    for (int session = 0; session < server.sessions(); ++session) {
        const QStringList commands = server.commandsOf(session);
        const qsizetype storing = commands.filter(QRegularExpression(QStringLiteral("^STOR "))).size();
        if (storing == 0)
            continue;
        ++stores;
        EXPECT_EQ(storing, 1) << commands.join(QLatin1Char(',')).toStdString();
        EXPECT_GE(commands.indexOf(QStringLiteral("TYPE I")), 0) << commands.join(QLatin1Char(',')).toStdString();
        EXPECT_NE(session, 0) << server.transcript().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(stores, 2);
}

// The single transfer never holds the caller: against a server that never
// greets, the call returns at once and the end comes with the connect limit.
TEST_F(ScriptedServer, SingleTransferAgainstASilentServerReturnsAtOnce)
{
    server.greeting.clear();
    curlFTPManager m;
    ManagerLog log(m);
    configure(m);
    m.ConnectTimeoutSeconds = 1;
    m.UploadFile(makeFiles(1).first(), QStringLiteral("f0.xml"));
    EXPECT_TRUE(log.lines.isEmpty()) << linesOf(log);
    ASSERT_TRUE(TestSupport::waitFor([&log] { return log.hasPrefix(QStringLiteral("Single:")); }, 30s));
    EXPECT_TRUE(log.contains(QStringLiteral("Single:f0.xml,28"))) << linesOf(log);
}

// libcurl waits within its call for the reply that ends a transfer: the
// transfer thread does that waiting, and this thread, where the server runs,
// stays free to send it.
TEST_F(ScriptedServer, ASlowFinalReplyDoesNotHoldThisThread)
{
    server.on(QStringLiteral("STOR"), [](FakeFtpServer &s, const QString &argument) {
        s.reply(QStringLiteral("150 Go ahead"));
        Q_UNUSED(argument);
        const auto reply = s.replyLater();
        s.withData([&s, reply](QTcpSocket *data) {
            QObject::connect(data, &QTcpSocket::disconnected, &s,
                [&s, reply] { QTimer::singleShot(500, &s, [reply] { reply(QStringLiteral("226 Stored at last")); }); });
        });
    });
    curlFTPManager m;
    ManagerLog log(m);
    configure(m);
    m.UploadFiles(makeFiles(2), base(), 2);
    ASSERT_TRUE(waitForEnd(log, 30s)) << linesOf(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Finished"))) << linesOf(log);
}

// The probe as a whole has a deadline: a server that keeps the site file
// coming, slowly enough, does not hold it for good.
TEST_F(ScriptedServer, TheProbeEndsAtItsDeadline)
{
    server.files.insert(QStringLiteral("/home/pl_siteInfo.xml"), QByteArray(100000, '<'));
    server.on(QStringLiteral("RETR"), [](FakeFtpServer &s, const QString &) {
        s.reply(QStringLiteral("150 Sending"));
        s.withData([](QTcpSocket *data) {
            auto *drip = new QTimer(data);
            QObject::connect(drip, &QTimer::timeout, data, [data] { data->write("<"); });
            drip->start(100);
        });
    });
    curlFTPManager m;
    ManagerLog log(m);
    configure(m);
    m.MinimumBytesPerSecond = 1;
    m.ProbeDeadlineSeconds = 1;
    m.GetRemotePagloomInfo();
    ASSERT_TRUE(TestSupport::waitFor([&log] { return log.hasPrefix(QStringLiteral("ProtocolError:")); }, 30s))
        << linesOf(log);
    EXPECT_TRUE(log.contains(QStringLiteral("ProtocolError:28"))) << linesOf(log);
    EXPECT_FALSE(log.contains(QStringLiteral("ServerInfo")));
}

// IPv6: the address in brackets, passive connections by EPSV.
TEST(UploadIPv6, FilesArriveOverLoopbackIPv6)
{
    FakeFtpServer server(QHostAddress(QHostAddress::LocalHostIPv6));
    if (!server.isListening())
        GTEST_SKIP() << "this machine has no IPv6 loopback (::1)";
    QTemporaryDir dir;
    const QString file = sourceFile(dir.filePath(QStringLiteral("site/a.xml")), "<ipv6/>");
    curlFTPManager m;
    ManagerLog log(m);
    pointAt(m, server.port());
    m.Server = QStringLiteral("::1");
    m.UploadFiles({file}, dir.filePath(QStringLiteral("site")), 2);
    ASSERT_TRUE(waitForEnd(log, 30s)) << linesOf(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Finished"))) << linesOf(log);
    EXPECT_EQ(server.files.value(QStringLiteral("/home/a.xml")), QByteArray("<ipv6/>"));
    EXPECT_TRUE(server.commands().contains(QStringLiteral("EPSV")));
}
