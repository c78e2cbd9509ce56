// The client against a real FTP server on loopback, in clear text and with
// explicit TLS (PROT P, certificate made for the run).

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include "RealServer.h"
#include "TestSupport.h"
#include "net/ftp/FTPModule.h"

using TestSupport::readFile;
using TestSupport::writeFile;

namespace
{
// Operations are started one at a time through RealServer::run, which gives back the events they
// raised, and these are compared with the expected list; where only the outcome matters, lastOf
// picks the final event. RealSession logs in and makes a remote directory for the running test,
// and its tests run once in clear text and once with TLS. File contents are checked after a round
// trip, through the local disk or the data kept by EventLog. TlsTrust leaves the login to the
// tests, since accepting or refusing the certificate is what they are about.
QString lastOf(const QStringList &events)
{
    // last() may not be called on an empty list. The text returned instead matches no expected
    // event, so the comparison fails with a readable message.
    return events.isEmpty() ? QStringLiteral("(nothing)") : events.last();
}

// The parameter says whether the session uses TLS. The server is reached through a plain pointer
// that this fixture never deletes.
class RealSession : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        QString why;
        server = RealServer::server(GetParam(), &why);
        // Without a server the test is skipped, not failed, and its body does not run.
        if (!server)
            GTEST_SKIP() << "No FTP server for these tests: " << why.toStdString();
        ASSERT_TRUE(RealServer::login(socket, log, *server, GetParam())) << server->log().toStdString();
        // The name of a test with a parameter contains a slash, as in "ActiveModeTransfers/Tls".
        // It is replaced so that base is a single directory, different for each test and mode.
        const QString name = QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        base = FTPModule::RelativeToAbsolute(
            server->remoteRoot(), QString(name).replace(QLatin1Char('/'), QLatin1Char('_')));
        // Exactly these two events are accepted, so a refused MKD ends the test here.
        ASSERT_EQ(run([&] { socket.CreateDirectory(base); }),
            QStringList({QStringLiteral("DirectoryCreated ") + base, QStringLiteral("OperationCompleted")}));
    }
    QStringList run(const std::function<void()> &start) { return RealServer::run(socket, log, start); }

    LoopbackFtpServer *server = nullptr;
    FTPSocket socket;
    // Built from socket, so it has to stay below it.
    EventLog log {socket};
    QTemporaryDir local;
    QString base;
};

TEST_P(RealSession, UploadListDownloadRenameDelete)
{
    // As 7 is odd, i * 7 runs through all 256 byte values before it repeats: 0, 7, 14 and so on to
    // 252, then 3. CR, LF and zero bytes are therefore included, and any line end conversion would
    // change the content.
    QByteArray binary;
    for (int i = 0; i < 300000; ++i)
        binary.append(char(i * 7));
    const QString source = local.filePath(QStringLiteral("data.bin"));
    writeFile(source, binary);
    const QString remote = base + QStringLiteral("/data.bin");
    EXPECT_EQ(run([&] { socket.UploadFile(source, remote, false, false); }),
        QStringList({QStringLiteral("FileComplete ") + remote + QStringLiteral(" up binary"),
            QStringLiteral("OperationCompleted")}));
    ASSERT_FALSE(log.progress.isEmpty());

    // Text mode: LF lines go out as CRLF and come back as LF.
    EXPECT_EQ(lastOf(run([&] { socket.UploadData("one\ntwo\n", base, QStringLiteral("notes ü.txt"), false, false); })),
        QStringLiteral("OperationCompleted"));

    // The number after the path is the count of entries: data.bin and the notes file.
    EXPECT_EQ(run([&] { socket.ListFiles(base, false); }),
        QStringList(
            {QStringLiteral("ListReceived ") + base + QStringLiteral(" 2"), QStringLiteral("OperationCompleted")}));
    QStringList names;
    for (qint64 i = 0; i < log.lastListing->Count(); ++i)
        names << log.lastListing->Item(i)->Name();
    // The server may list the entries in any order.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("data.bin"), QStringLiteral("notes ü.txt")}));

    const QString target = local.filePath(QStringLiteral("back.bin"));
    // The target already exists, so the comparison below also shows that a normal download
    // replaces the old content and does not append to it.
    writeFile(target, "old");
    EXPECT_EQ(run([&] { socket.DownloadFile(remote, target, false, false); }),
        QStringList({QStringLiteral("FileComplete ") + remote + QStringLiteral(" down binary"),
            QStringLiteral("OperationCompleted")}));
    EXPECT_EQ(readFile(target), binary);
    EXPECT_EQ(log.progress.last(), double(binary.size()));

    // With an empty local path the content is delivered in memory and ends up in log.lastData.
    EXPECT_EQ(lastOf(run([&] { socket.DownloadFile(base + QStringLiteral("/notes ü.txt"), QString(), false, false); })),
        QStringLiteral("OperationCompleted"));
    EXPECT_EQ(log.lastData, QByteArray("one\ntwo\n"));

    // A resumed download appends what the local file lacks.
    const QString partial = local.filePath(QStringLiteral("partial.bin"));
    // The first 1,000 of 300,000 bytes are there already. Comparing the whole file shows a gap or
    // an overlap at the point where the transfer goes on.
    writeFile(partial, binary.left(1000));
    EXPECT_EQ(lastOf(run([&] { socket.ResumeDownload(remote, partial, false, false); })),
        QStringLiteral("OperationCompleted"));
    EXPECT_EQ(readFile(partial), binary);

    const QString renamed = base + QStringLiteral("/renamed.bin");
    EXPECT_EQ(run([&] { socket.Rename(remote, renamed); }),
        QStringList({QStringLiteral("RenameSuccess ") + remote + QLatin1Char(' ') + renamed,
            QStringLiteral("OperationCompleted")}));
    EXPECT_EQ(run([&] { socket.Delete(renamed, false); }),
        QStringList({QStringLiteral("DeleteSuccess ") + renamed, QStringLiteral("OperationCompleted")}));
    // The file is gone, so the second delete is refused. value(0) gives an empty string if there
    // are no events, where at(0) would assert.
    EXPECT_TRUE(run([&] { socket.Delete(renamed, false); }).value(0).startsWith(QStringLiteral("ProtocolError 550")));
    // A refused command must not cost the connection.
    EXPECT_TRUE(socket.IsConnected());
}

TEST_P(RealSession, RawCommandAndDirectoryMoves)
{
    EXPECT_TRUE(run([&] { socket.SendCommand(QStringLiteral("NOOP"), QString(), QString()); })
                    .value(0)
                    .startsWith(QStringLiteral("CustomSuccess 200")));
    // The event ends in a blank because its second field is empty here.
    EXPECT_EQ(run([&] { socket.ChangeDirectory(base); }),
        QStringList(
            {QStringLiteral("ChangedDirectory ") + base + QLatin1Char(' '), QStringLiteral("OperationCompleted")}));
    EXPECT_EQ(run([&] { socket.GetDirectory(); }),
        QStringList({QStringLiteral("GotDirectory ") + base, QStringLiteral("OperationCompleted")}));
    EXPECT_EQ(lastOf(run([&] { socket.ChangeToParent(); })), QStringLiteral("OperationCompleted"));
    // base lies directly below the remote root, so its parent is that root. MatchDirectory
    // compares the two as directories instead of as plain strings.
    EXPECT_TRUE(FTPModule::MatchDirectory(socket.CurrentDirectory(), server->remoteRoot()));
}

TEST_P(RealSession, ActiveModeTransfers)
{
    // The server connects to a port we listen on (PORT); with TLS we are
    // still the TLS client on that connection.
    socket.setUsePassive(false);
    EXPECT_EQ(lastOf(run([&] { socket.UploadData("active\n", base, QStringLiteral("a.txt"), false, false); })),
        QStringLiteral("OperationCompleted"));
    // "ListReceived " is 13 characters long; the path and the count after it are left open.
    EXPECT_EQ(run([&] { socket.ListFiles(base, true); }).value(0).left(13), QStringLiteral("ListReceived "));
    EXPECT_EQ(lastOf(run([&] { socket.DownloadFile(base + QStringLiteral("/a.txt"), QString(), false, false); })),
        QStringLiteral("OperationCompleted"));
    EXPECT_EQ(log.lastData, QByteArray("active\n"));
}

// A local tree with nested folders, blanks and non-ASCII names, as relative
// path -> content; folders end with "/".
const char *const kTree[][2] = {{"index.html", "<html>\n</html>\n"}, {"a b/", nullptr}, {"a b/ünï cödé.txt", "text\n"},
    {"a b/deeper/", nullptr}, {"a b/deeper/data.bin", "\x01\x02\r\n\x03"}, {"empty dir/", nullptr}, {"日本/", nullptr},
    {"日本/ファイル.bin", "bytes"}};

// Builds kTree below root. A folder has to stand before its contents in the table, since opening a
// file does not create the folder it lies in.
void makeTree(const QString &root)
{
    QDir().mkpath(root);
    for (const auto &entry : kTree) {
        const QString path = QDir(root).filePath(QString::fromUtf8(entry[0]));
        // A null content marks a folder.
        if (!entry[1]) {
            QDir().mkpath(path);
            continue;
        }
        QFile file(path);
        // Being fatal, this leaves only makeTree; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        // Writes up to the terminating zero, so contents in kTree cannot hold a zero byte.
        file.write(entry[1]);
    }
}

// Every file and folder below root, with the contents of the files.
QStringList describeTree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // Folders get lines of their own, so a lost empty folder shows up too. File contents are
        // written in hex, which makes line ends visible: "text\n" becomes 746578740a.
        if (QFileInfo(path).isDir())
            out << relative + QLatin1Char('/');
        else
            out << relative + QStringLiteral(" = ") + QString::fromLatin1(readFile(path).toHex());
    }
    // Sorted so that two trees can be compared whatever order the file system gives.
    out.sort();
    return out;
}

TEST_P(RealSession, RecursiveUploadDownloadAndDelete)
{
    const QString source = local.filePath(QStringLiteral("source"));
    makeTree(source);
    const QString remote = base + QStringLiteral("/site copy");
    EXPECT_EQ(run([&] { socket.UploadFolder(source, remote, false, false); }),
        QStringList({QStringLiteral("DirectoryComplete ") + remote + QStringLiteral(" up"),
            QStringLiteral("OperationCompleted")}));
    // The session is back where it started.
    EXPECT_EQ(socket.CurrentDirectory(), server->remoteRoot());

    // Uploading again goes on into the directories that now exist.
    EXPECT_EQ(
        lastOf(run([&] { socket.UploadFolder(source, remote, false, false); })), QStringLiteral("OperationCompleted"));
    // A directory that already exists is not reported as an error, so the first event is again the
    // completed upload.
    EXPECT_EQ(log.events.value(0), QStringLiteral("DirectoryComplete ") + remote + QStringLiteral(" up"));

    const QString copy = local.filePath(QStringLiteral("copy"));
    EXPECT_EQ(run([&] { socket.DownloadDirectory(remote, copy, false, false); }),
        QStringList({QStringLiteral("DirectoryComplete ") + remote + QStringLiteral(" down"),
            QStringLiteral("OperationCompleted")}));
    // Covers both transfer modes: text files must have their LF line ends back, while the CR LF
    // inside data.bin must come through unchanged.
    EXPECT_EQ(describeTree(copy), describeTree(source));

    EXPECT_EQ(run([&] { socket.Delete(remote, true); }),
        QStringList({QStringLiteral("DeleteSuccess ") + remote + QStringLiteral(" dir"),
            QStringLiteral("OperationCompleted")}));
    // Looks on the server's disk itself: the remote root at the start of the path is replaced by
    // the local folder that the server serves.
    EXPECT_FALSE(QFileInfo::exists(server->root() + remote.mid(server->remoteRoot().size())));
    EXPECT_EQ(socket.CurrentDirectory(), server->remoteRoot());
}

// Runs every RealSession test twice. The returned word becomes part of the test name and so of the
// remote directory made in SetUp.
INSTANTIATE_TEST_SUITE_P(Peers, RealSession, testing::Values(false, true),
    [](const testing::TestParamInfo<bool> &param) { return param.param ? "Tls" : "Plain"; });

// Fixture for logins over TLS. Each test makes its own socket, so trust given in one does not
// carry over to another.
class TlsTrust : public testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        server = RealServer::server(true, &why);
        if (!server)
            GTEST_SKIP() << "No FTP server for these tests: " << why.toStdString();
    }
    QStringList login(FTPSocket &socket, EventLog &log, const QString &host)
    {
        log.clear();
        socket.setConnectionType(5);
        socket.Login(host, server->port(), server->user(), server->password());
        // Either event ends the wait, so a refused login does not run into the time limit. Callers
        // also expect the events that follow Disconnected in the returned list.
        TestSupport::waitFor(
            [&] { return log.has(QStringLiteral("Disconnected")) || log.has(QStringLiteral("OperationCompleted")); });
        return log.events;
    }
    // The pin as OpenSSL computes it: the SHA-256 of the DER public key.
    QString opensslPin()
    {
        // Works out the pin with the openssl tool, independently of the client: x509 takes the
        // public key out of the certificate as PEM, pkey turns it into DER, and the hash of that
        // is given in Base64.
        const QString der = local.filePath(QStringLiteral("key.der"));
        const QString pem = local.filePath(QStringLiteral("key.pem"));
        if (!FtpTestServers::run(QStringLiteral("openssl"),
                {QStringLiteral("x509"), QStringLiteral("-in"), server->serverCertificateFile(),
                    QStringLiteral("-pubkey"), QStringLiteral("-noout"), QStringLiteral("-out"), pem}) ||
            !FtpTestServers::run(QStringLiteral("openssl"),
                {QStringLiteral("pkey"), QStringLiteral("-pubin"), QStringLiteral("-in"), pem,
                    QStringLiteral("-outform"), QStringLiteral("der"), QStringLiteral("-out"), der}))
            return QStringLiteral("(openssl failed)");
        return QString::fromLatin1(QCryptographicHash::hash(readFile(der), QCryptographicHash::Sha256).toBase64());
    }
    LoopbackFtpServer *server = nullptr;
    QTemporaryDir local;
};

// A certificate that fails verification (an authority nobody trusts here, a
// name that does not match) ends the login before the user name is sent and
// is put to the user. Trusting its key for that server lets the session in,
// data connections included; another key asks again.
TEST_F(TlsTrust, UntrustedCertificateIsAskedAboutAndItsKeyCanBeTrusted)
{
    FTPSocket socket;
    EventLog log(socket);
    const QString key = QStringLiteral("127.0.0.1:%1").arg(server->port());
    const int handshake = int(QAbstractSocket::SslHandshakeFailedError);
    // Neither LoggedIn nor OperationCompleted may appear. The connection is already closed when
    // the question is put, so trusting the key takes a new login.
    EXPECT_EQ(login(socket, log, QStringLiteral("127.0.0.1")),
        QStringList({QStringLiteral("Disconnected"), QStringLiteral("CertificateQuestion ") + key,
            QStringLiteral("TCPError %1").arg(handshake)}));
    // Kept as a copy, because the later logins reuse the log.
    const ServerCertificate asked = log.lastCertificate;
    EXPECT_FALSE(socket.IsLoggedIn());
    EXPECT_TRUE(asked.subject.contains(QStringLiteral("CN=localhost"))) << asked.subject.toStdString();
    EXPECT_TRUE(asked.issuer.contains(QStringLiteral("CN=Velmora test CA"))) << asked.issuer.toStdString();
    EXPECT_TRUE(asked.validFrom.isValid() && asked.validUntil > asked.validFrom);
    EXPECT_FALSE(asked.problems.isEmpty());
    const QList<QSslCertificate> served = QSslCertificate::fromPath(server->serverCertificateFile());
    // Has to be one certificate, as the fingerprint is compared with the first.
    ASSERT_EQ(served.size(), 1);
    EXPECT_EQ(asked.sha256Fingerprint,
        QString::fromLatin1(served.first().digest(QCryptographicHash::Sha256).toHex(':').toUpper()));
    // The fingerprint above covers the whole certificate, the pin only its public key. A
    // certificate renewed with the same key has a new fingerprint but the same pin.
    EXPECT_EQ(asked.publicKeyPin, opensslPin());

    // Maps the server to the accepted pin; the authority itself remains untrusted.
    socket.setTrustedCertificates({{asked.serverKey(), asked.publicKeyPin}});
    EXPECT_EQ(login(socket, log, QStringLiteral("127.0.0.1")),
        QStringList({QStringLiteral("LoggedIn"), QStringLiteral("OperationCompleted")}));
    EXPECT_TRUE(socket.Secure());
    const QString folder = server->remoteRoot() + QStringLiteral("/pinned");
    RealServer::run(socket, log, [&] { socket.CreateDirectory(folder); });
    // Upload and download open data connections with TLS handshakes of their own, which have to
    // accept the pinned key as well.
    EXPECT_EQ(lastOf(RealServer::run(
                  socket, log, [&] { socket.UploadData("pinned\n", folder, QStringLiteral("p.txt"), false, false); })),
        QStringLiteral("OperationCompleted"));
    EXPECT_EQ(lastOf(RealServer::run(socket, log,
                  [&] { socket.DownloadFile(folder + QStringLiteral("/p.txt"), QString(), false, false); })),
        QStringLiteral("OperationCompleted"));
    EXPECT_EQ(log.lastData, QByteArray("pinned\n"));
    socket.Disconnect();

    // Another key stored for the server: the question comes again.
    socket.setTrustedCertificates(
        {{asked.serverKey(), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=")}});
    // Position 1, because Disconnected comes first. An entry for the server is not enough: its pin
    // has to match the key presented.
    EXPECT_EQ(login(socket, log, QStringLiteral("127.0.0.1")).value(1), QStringLiteral("CertificateQuestion ") + key);
}

// With the authority trusted, a name that does not match still fails.
TEST_F(TlsTrust, WrongHostNameIsAskedAboutToo)
{
    FTPSocket socket;
    EventLog log(socket);
    // Only the name is left to object to: the certificate is for localhost, but the login goes to
    // 127.0.0.1.
    socket.setSslConfiguration(RealServer::trust(*server));
    const QStringList events = login(socket, log, QStringLiteral("127.0.0.1"));
    // Fatal, as the events are read by index below. The count is the same as for an untrusted
    // authority: the disconnect, the question and the error.
    ASSERT_EQ(events.size(), 3) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(events.at(1).startsWith(QStringLiteral("CertificateQuestion ")));
    EXPECT_FALSE(socket.IsLoggedIn());
}
} // namespace
