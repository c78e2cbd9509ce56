// The upload engine against real servers on loopback: vsftpd for FTP and
// FTP with TLS, OpenSSH's sshd for SFTP, and a fake FTP server that stalls.
// Password logins use a throw-away system account, made only when the tests
// run as root; without it those cases skip and say why.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "FtpTestServers.h"
#include "PublishTestTools.h"
#include "TestSupport.h"
#include "UploadServers.h"
#include "publish/UploadCURL.h"
#include "publish/curlFTPGMTOffset.h"

using namespace std::chrono_literals;
using FtpTestServers::Vsftpd;

namespace
{
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

QString writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return QFileInfo(path).absoluteFilePath();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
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
            files.append(writeFile(dir.filePath(QStringLiteral("site/") + name), randomBytes(size)));
            relative.append(name);
        }
    }
    // The local folder the files are published from.
    QString basePath() const { return dir.filePath(QStringLiteral("site")); }
};

bool waitForEnd(const ManagerLog &log, std::chrono::milliseconds timeout = 60s)
{
    return TestSupport::waitFor(
        [&log] {
            return log.hasPrefix(QStringLiteral("Finished")) || log.hasPrefix(QStringLiteral("Incomplete:")) ||
                log.hasPrefix(QStringLiteral("ProtocolError:")) || log.hasPrefix(QStringLiteral("LoginFailed:"));
        },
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
        if (!s_ftp->start({Vsftpd::Mode::LocalUser, 2}, &why))
            s_failure = QStringLiteral("vsftpd did not start: ") + why;
        s_ftps = new Vsftpd;
        // Data connections must be encrypted too, as hosting servers demand.
        Vsftpd::Options tls;
        tls.mode = Vsftpd::Mode::LocalUserTls;
        tls.tlsData = true;
        tls.tls12Only = true;
        if (!s_ftps->start(tls, &why))
            s_failure = QStringLiteral("vsftpd with TLS did not start: ") + why;
        s_sshd = new UploadServers::Sshd;
        if (!s_sshd->start(s_account->name()))
            s_failure = QStringLiteral("sshd did not start");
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

    static inline FtpTestServers::SystemAccount *s_account = nullptr;
    static inline Vsftpd *s_ftp = nullptr;
    static inline Vsftpd *s_ftps = nullptr;
    static inline UploadServers::Sshd *s_sshd = nullptr;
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
    ASSERT_TRUE(waitForEnd(log)) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Finished"))) << log.lines.join(QLatin1Char('\n')).toStdString();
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
        files.append(writeFile(base + QLatin1Char('/') + name, name.toUtf8()));
    files.append(writeFile(dir.filePath(QStringLiteral("outside.xml")), "not published"));
    curlFTPManager m;
    ManagerLog log(m);
    const QString folder = QStringLiteral("www/Velmora Maps");
    configure(m, 0, folder);
    m.UploadFiles(files, base, 2);
    ASSERT_TRUE(waitForEnd(log)) << log.lines.join(QLatin1Char('\n')).toStdString();
    const std::string lines = log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Uploaded:")), names.size()) << lines;
    EXPECT_TRUE(log.contains(QStringLiteral("Failed:4,43"))) << lines;
    EXPECT_TRUE(log.contains(QStringLiteral("Incomplete:1"))) << lines;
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

TEST_F(AccountServers, RefusedLoginStopsThePublish)
{
    for (int type : {0, 2}) {
        LocalSite site;
        curlFTPManager m;
        m.UnknownHostKey = [](const QString &, const QString &, const QString &) { return true; };
        ManagerLog log(m);
        configure(m, type, QStringLiteral("refused"));
        m.Password = QStringLiteral("not the password");
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log)) << type;
        const qsizetype at = log.lines.indexOf(QStringLiteral("Status:Cancelled"));
        ASSERT_GE(at, 0) << log.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(log.lines.value(at + 1), QStringLiteral("Status:Login failed"));
        EXPECT_EQ(log.lines.value(at + 2), QStringLiteral("LoginFailed:0"));
        EXPECT_TRUE(m.IsPaused());
        EXPECT_FALSE(log.contains(QStringLiteral("Finished")));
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
    const std::string lines = log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed:1,26"))) << lines;
    EXPECT_TRUE(log.contains(QStringLiteral("Incomplete:1"))) << lines;
    EXPECT_FALSE(log.contains(QStringLiteral("Finished")));
    EXPECT_EQ(log.count(QStringLiteral("Uploaded:")), site.files.size() - 1);
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("partial"), QStringLiteral("sitemap2.xml"))));
    EXPECT_EQ(readFile(remote(QStringLiteral("partial"), QStringLiteral("a/b/two.xml"))), readFile(site.files.at(5)));
    EXPECT_FALSE(m.isDoingSomething);
}

TEST_F(AccountServers, FtpsVerifiesTheCertificate)
{
    LocalSite site;
    {
        curlFTPManager m;
        ManagerLog log(m);
        configure(m, 1, QStringLiteral("tls"));
        m.TrustedCAFile = s_ftps->certificates().caFile;
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_TRUE(log.contains(QStringLiteral("Finished"))) << log.lines.join(QLatin1Char('\n')).toStdString();
        expectUploaded(site, QStringLiteral("tls"));
    }
    {
        // The system's store does not know the test's authority.
        curlFTPManager m;
        ManagerLog log(m);
        configure(m, 1, QStringLiteral("untrusted"));
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log));
        EXPECT_TRUE(log.contains(QStringLiteral("ProtocolError:60")))
            << log.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(m.IsPaused());
        EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("untrusted"), QStringLiteral("sitemap.xml"))));
    }
}

TEST_F(AccountServers, SftpAsksAboutAnUnknownKeyAndRemembersIt)
{
    LocalSite site;
    QTemporaryDir keys;
    const QString knownHosts = keys.filePath(QStringLiteral("ssh/known_hosts"));
    int asked = 0;
    QString fingerprint;
    for (const bool accept : {false, true, true}) {
        curlFTPManager m;
        ManagerLog log(m);
        const QString folder = accept ? QStringLiteral("sftp/site") : QStringLiteral("sftp/refused");
        configure(m, 2, folder);
        m.KnownHostsFile = knownHosts;
        m.UnknownHostKey = [&](const QString &host, const QString &, const QString &print) {
            ++asked;
            fingerprint = print;
            EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
            return accept;
        };
        m.UploadFiles(site.files, site.basePath(), 2);
        ASSERT_TRUE(waitForEnd(log));
        if (accept) {
            EXPECT_TRUE(log.contains(QStringLiteral("Finished"))) << log.lines.join(QLatin1Char('\n')).toStdString();
            expectUploaded(site, folder);
        } else {
            EXPECT_TRUE(log.contains(QStringLiteral("ProtocolError:60")))
                << log.lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(QFileInfo::exists(remote(folder, QStringLiteral("sitemap.xml"))));
            EXPECT_FALSE(readFile(knownHosts).contains("127.0.0.1"));
        }
    }
    // Refused once, accepted once, then found in known_hosts.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(fingerprint.startsWith(QStringLiteral("SHA256:")));
    EXPECT_TRUE(readFile(knownHosts).contains("127.0.0.1"));
}

TEST_F(AccountServers, SftpRefusesAChangedKeyWithoutAsking)
{
    QTemporaryDir keys;
    const QString other = keys.filePath(QStringLiteral("other"));
    ASSERT_TRUE(FtpTestServers::run(QStringLiteral("ssh-keygen"),
        {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
            QStringLiteral("-f"), other}));
    const QList<QByteArray> fields = readFile(other + QStringLiteral(".pub")).split(' ');
    const QString knownHosts = keys.filePath(QStringLiteral("known_hosts"));
    writeFile(knownHosts,
        "[127.0.0.1]:" + QByteArray::number(s_sshd->port()) + ' ' + fields.value(0) + ' ' + fields.value(1) + '\n');
    LocalSite site;
    curlFTPManager m;
    ManagerLog log(m);
    configure(m, 2, QStringLiteral("changed"));
    m.KnownHostsFile = knownHosts;
    bool asked = false;
    m.UnknownHostKey = [&asked](const QString &, const QString &, const QString &) { return asked = true; };
    m.UploadFiles(site.files, site.basePath(), 2);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(log.contains(QStringLiteral("ProtocolError:60"))) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("changed"), QStringLiteral("sitemap.xml"))));
}

TEST_F(AccountServers, SingleTransferUploadsWithinTheCall)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("one.xml")), "<urlset/>");
    curlFTPManager m;
    ManagerLog log(m);
    configure(m, 0, QStringLiteral("single"));
    m.UploadFile(file, QStringLiteral("deep/one.xml"));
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
    // The whole chain, each step on the calling thread.
    curlFTPGMTOffset probe;
    probe.setOptionURL(m.GetFTPURL());
    probe.setOptionUsername(m.LoginName);
    probe.setOptionPassword(m.Password);
    probe.myCaller = &m;
    m.TimeOffsetInHours = 99;
    probe.GetGMTOffset();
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
        << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m.PLSitename, QStringLiteral("Example"));
    EXPECT_EQ(m.TimeOffsetInHours, 0);
    EXPECT_FALSE(m.probe()->hasWorkThread());
}

// Without a system account: a server that stalls, and one that is not there.
TEST(UploadFailures, AStalledTransferEnds)
{
    UploadServers::StallingFtpServer server;
    ASSERT_TRUE(server.start());
    QTemporaryDir dir;
    const QString big = writeFile(dir.filePath(QStringLiteral("site/big.xml")), QByteArray(48 * 1024 * 1024, 'x'));
    curlFTPManager m;
    ManagerLog log(m);
    m.Server = QStringLiteral("127.0.0.1");
    m.Port = server.port();
    m.LoginName = QStringLiteral("anyone");
    m.Password = QStringLiteral("anything");
    m.UsePassive = true;
    m.StallSeconds = 2;
    m.UploadFiles({big}, dir.filePath(QStringLiteral("site")), 2);
    ASSERT_TRUE(waitForEnd(log, 60s)) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ProtocolError:28"))) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed:0,28")));
    EXPECT_FALSE(m.isDoingSomething);
}

TEST(UploadFailures, RetriesThreeTimesThenReportsTheFile)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("site/a.xml")), "<x/>");
    curlFTPManager m;
    ManagerLog log(m);
    m.Server = QStringLiteral("127.0.0.1");
    m.Port = TestSupport::freePort(); // nothing listens there
    m.UsePassive = true;
    m.RetryPauseMs = 50;
    m.UploadFiles({file}, dir.filePath(QStringLiteral("site")), 2);
    ASSERT_TRUE(waitForEnd(log, 30s)) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Retry:0,7")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed:0,7")));
    EXPECT_TRUE(log.contains(QStringLiteral("Incomplete:1")));
    EXPECT_EQ(m.TimerPerform, nullptr);
}
