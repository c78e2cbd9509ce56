// The client against a real FTP server on loopback, in clear text and with
// explicit TLS (PROT P, certificate made for the run).

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include "RealServer.h"
#include "TestSupport.h"
#include "net/ftp/FTPModule.h"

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

QString lastOf(const QStringList &events)
{
    return events.isEmpty() ? QStringLiteral("(nothing)") : events.last();
}

class RealSession : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        QString why;
        server = RealServer::server(GetParam(), &why);
        if (!server)
            GTEST_SKIP() << "No FTP server for these tests: " << why.toStdString();
        ASSERT_TRUE(RealServer::login(socket, log, *server, GetParam())) << server->log().toStdString();
        const QString name = QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        base = FTPModule::RelativeToAbsolute(
            server->remoteRoot(), QString(name).replace(QLatin1Char('/'), QLatin1Char('_')));
        ASSERT_EQ(run([&] { socket.CreateDirectory(base); }),
            QStringList({QStringLiteral("DirectoryCreated ") + base, QStringLiteral("OperationCompleted")}));
    }
    QStringList run(const std::function<void()> &start) { return RealServer::run(socket, log, start); }

    LoopbackFtpServer *server = nullptr;
    FTPSocket socket;
    EventLog log {socket};
    QTemporaryDir local;
    QString base;
};

TEST_P(RealSession, UploadListDownloadRenameDelete)
{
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

    EXPECT_EQ(run([&] { socket.ListFiles(base, false); }),
        QStringList(
            {QStringLiteral("ListReceived ") + base + QStringLiteral(" 2"), QStringLiteral("OperationCompleted")}));
    QStringList names;
    for (qint64 i = 0; i < log.lastListing->Count(); ++i)
        names << log.lastListing->Item(i)->Name();
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("data.bin"), QStringLiteral("notes ü.txt")}));

    const QString target = local.filePath(QStringLiteral("back.bin"));
    writeFile(target, "old");
    EXPECT_EQ(run([&] { socket.DownloadFile(remote, target, false, false); }),
        QStringList({QStringLiteral("FileComplete ") + remote + QStringLiteral(" down binary"),
            QStringLiteral("OperationCompleted")}));
    EXPECT_EQ(readFile(target), binary);
    EXPECT_EQ(log.progress.last(), double(binary.size()));

    EXPECT_EQ(lastOf(run([&] { socket.DownloadFile(base + QStringLiteral("/notes ü.txt"), QString(), false, false); })),
        QStringLiteral("OperationCompleted"));
    EXPECT_EQ(log.lastData, QByteArray("one\ntwo\n"));

    // A resumed download appends what the local file lacks.
    const QString partial = local.filePath(QStringLiteral("partial.bin"));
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
    EXPECT_TRUE(run([&] { socket.Delete(renamed, false); }).value(0).startsWith(QStringLiteral("ProtocolError 550")));
    EXPECT_TRUE(socket.IsConnected());
}

TEST_P(RealSession, RawCommandAndDirectoryMoves)
{
    EXPECT_TRUE(run([&] { socket.SendCommand(QStringLiteral("NOOP"), QString(), QString()); })
                    .value(0)
                    .startsWith(QStringLiteral("CustomSuccess 200")));
    EXPECT_EQ(run([&] { socket.ChangeDirectory(base); }),
        QStringList(
            {QStringLiteral("ChangedDirectory ") + base + QLatin1Char(' '), QStringLiteral("OperationCompleted")}));
    EXPECT_EQ(run([&] { socket.GetDirectory(); }),
        QStringList({QStringLiteral("GotDirectory ") + base, QStringLiteral("OperationCompleted")}));
    EXPECT_EQ(lastOf(run([&] { socket.ChangeToParent(); })), QStringLiteral("OperationCompleted"));
    EXPECT_TRUE(FTPModule::MatchDirectory(socket.CurrentDirectory(), server->remoteRoot()));
}

TEST_P(RealSession, ActiveModeTransfers)
{
    // The server connects to a port we listen on (PORT); with TLS we are
    // still the TLS client on that connection.
    socket.setUsePassive(false);
    EXPECT_EQ(lastOf(run([&] { socket.UploadData("active\n", base, QStringLiteral("a.txt"), false, false); })),
        QStringLiteral("OperationCompleted"));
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

void makeTree(const QString &root)
{
    QDir().mkpath(root);
    for (const auto &entry : kTree) {
        const QString path = QDir(root).filePath(QString::fromUtf8(entry[0]));
        if (!entry[1]) {
            QDir().mkpath(path);
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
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
        if (QFileInfo(path).isDir())
            out << relative + QLatin1Char('/');
        else
            out << relative + QStringLiteral(" = ") + QString::fromLatin1(readFile(path).toHex());
    }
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
    EXPECT_EQ(log.events.value(0), QStringLiteral("DirectoryComplete ") + remote + QStringLiteral(" up"));

    const QString copy = local.filePath(QStringLiteral("copy"));
    EXPECT_EQ(run([&] { socket.DownloadDirectory(remote, copy, false, false); }),
        QStringList({QStringLiteral("DirectoryComplete ") + remote + QStringLiteral(" down"),
            QStringLiteral("OperationCompleted")}));
    EXPECT_EQ(describeTree(copy), describeTree(source));

    EXPECT_EQ(run([&] { socket.Delete(remote, true); }),
        QStringList({QStringLiteral("DeleteSuccess ") + remote + QStringLiteral(" dir"),
            QStringLiteral("OperationCompleted")}));
    EXPECT_FALSE(QFileInfo::exists(server->root() + remote.mid(server->remoteRoot().size())));
    EXPECT_EQ(socket.CurrentDirectory(), server->remoteRoot());
}

INSTANTIATE_TEST_SUITE_P(Peers, RealSession, testing::Values(false, true),
    [](const testing::TestParamInfo<bool> &param) { return param.param ? "Tls" : "Plain"; });

class TlsRefusal : public testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        server = RealServer::server(true, &why);
        if (!server)
            GTEST_SKIP() << "No FTP server for these tests: " << why.toStdString();
    }
    LoopbackFtpServer *server = nullptr;
};

TEST_F(TlsRefusal, UntrustedCertificateAndWrongHostNameEndTheLogin)
{
    struct Case {
        const char *host;
        bool trusted;
    };
    for (const Case c : {Case {"localhost", false}, Case {"127.0.0.1", true}}) {
        FTPSocket socket;
        EventLog log(socket);
        socket.setConnectionType(3);
        if (c.trusted)
            socket.setSslConfiguration(RealServer::trust(*server));
        socket.Login(QString::fromUtf8(c.host), server->port(), server->user(), server->password());
        ASSERT_TRUE(TestSupport::waitFor([&] { return log.has(QStringLiteral("Disconnected")); })) << c.host;
        EXPECT_EQ(log.events,
            QStringList({QStringLiteral("Disconnected"),
                QStringLiteral("TCPError %1").arg(int(QAbstractSocket::SslHandshakeFailedError))}))
            << c.host;
        EXPECT_FALSE(socket.IsLoggedIn());
    }
}
} // namespace
