// bench/upload: uploads --files N files of --size bytes to a vsftpd started
// on loopback for the run (anonymous uploads as the launching user), first
// with the upload engine (two transfers at a time, as the publishing window
// asks), then with curl -T, one file after another in one curl run. Checks
// that every file arrived whole and prints one JSON line.

#include <cstdio>
#include <memory>

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include "publish/curlFTPManager.h"

namespace
{
quint16 freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

bool portAnswers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

int fail(const char *why)
{
    std::fprintf(stderr, "bench/upload: %s\n", why);
    return 1;
}

// Every file holds different bytes, so no layer can cache one for another.
bool makeFiles(const QString &dir, int count, qint64 size, QStringList &out)
{
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); i += 4)
        *reinterpret_cast<quint32 *>(block.data() + i) = QRandomGenerator::global()->generate();
    for (int f = 0; f < count; ++f) {
        const QString path = dir + QStringLiteral("/sitemap%1.xml").arg(f + 1);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        qint64 left = size;
        qint64 chunk = 0;
        while (left > 0) {
            block[0] = char(f);
            block[1] = char(chunk++);
            const qint64 n = qMin<qint64>(left, block.size());
            if (file.write(block.constData(), n) != n)
                return false;
            left -= n;
        }
        out.append(path);
    }
    return true;
}

bool allArrived(const QString &dir, const QStringList &files, qint64 size)
{
    for (const QString &file : files) {
        if (QFileInfo(dir + QLatin1Char('/') + QFileInfo(file).fileName()).size() != size)
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("files"), QStringLiteral("Number of files."), QStringLiteral("n"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Bytes per file."), QStringLiteral("bytes"),
        QString::number(10 * 1024 * 1024)});
    parser.addHelpOption();
    parser.process(app);
    const int count = parser.value(QStringLiteral("files")).toInt();
    const qint64 size = parser.value(QStringLiteral("size")).toLongLong();
    if (count <= 0 || size <= 0)
        return fail("--files and --size must be above 0");

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/velmora-bench-upload-XXXXXX"));
    const QString local = work.filePath(QStringLiteral("site"));
    const QString root = work.filePath(QStringLiteral("server"));
    QDir().mkpath(local);
    QDir().mkpath(root + QStringLiteral("/engine"));
    QDir().mkpath(root + QStringLiteral("/curl"));
    QStringList files;
    if (!makeFiles(local, count, size, files))
        return fail("could not write the files");

    const quint16 port = freePort();
    QFile conf(work.filePath(QStringLiteral("vsftpd.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return fail("could not write the server's configuration");
    conf.write("listen=YES\nlisten_address=127.0.0.1\nbackground=NO\nseccomp_sandbox=NO\nxferlog_enable=NO\n"
               "run_as_launching_user=YES\nanonymous_enable=YES\nno_anon_password=YES\nlocal_enable=NO\n"
               "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\nanon_umask=022\n"
               "anon_other_write_enable=YES\n");
    conf.write("listen_port=" + QByteArray::number(port) + "\nanon_root=" + QFile::encodeName(root) +
        "\nsecure_chroot_dir=" + QFile::encodeName(work.path()) + '\n');
    conf.close();
    QProcess server;
    // Ended on every way out of main, also after a failure.
    const std::unique_ptr<QProcess, void (*)(QProcess *)> stopServer(&server, [](QProcess *p) {
        p->terminate();
        p->waitForFinished(5000);
    });
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("/usr/sbin/vsftpd"), {conf.fileName()});
    if (!server.waitForStarted(5000))
        return fail("vsftpd did not start");
    for (int i = 0; i < 100 && !portAnswers(port); ++i)
        QThread::msleep(20);

    // The engine, as the publishing window drives it.
    curlFTPManager manager;
    bool ended = false;
    bool complete = false;
    QObject::connect(&manager, &curlFTPManager::FinishedPublishing, [&] { ended = complete = true; });
    QObject::connect(&manager, &curlFTPManager::PublishingIncomplete, [&] { ended = true; });
    QObject::connect(&manager, &curlFTPManager::ProtocolError, [&](qint64 code, const QString &text) {
        std::fprintf(stderr, "bench/upload: error %lld: %s\n", static_cast<long long>(code), qPrintable(text));
        ended = true;
    });
    QObject::connect(
        &manager, &curlFTPManager::UploadFailed, [](qint64 id, const QString &, qint64 code, const QString &text) {
            std::fprintf(stderr, "bench/upload: file %lld failed with %lld: %s\n", static_cast<long long>(id),
                static_cast<long long>(code), qPrintable(text));
        });
    QObject::connect(&manager, &curlFTPManager::RetryFTPUpload, [](qint64 id, const QString &, qint64 code) {
        std::fprintf(stderr, "bench/upload: file %lld is tried again after %lld\n", static_cast<long long>(id),
            static_cast<long long>(code));
    });
    QObject::connect(&manager, &curlFTPManager::LoginFailed, [&] { ended = true; });
    manager.Reset();
    manager.Server = QStringLiteral("127.0.0.1");
    manager.Port = port;
    manager.LoginName = QStringLiteral("anonymous");
    manager.Password = QStringLiteral("bench@example.org");
    manager.DefaultPath = QStringLiteral("engine");
    manager.UsePassive = true;
    // Each run starts with nothing waiting to be written back to disk.
    ::sync();
    QElapsedTimer timer;
    timer.start();
    manager.UploadFiles(files, QUrl::fromLocalFile(local).path() + QLatin1Char('/'), 2);
    while (!ended)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!complete || !allArrived(root + QStringLiteral("/engine"), files, size))
        return fail("the engine's upload did not complete");

    // The engine's copies go before curl's arrive: the disk need not hold both.
    QDir(root + QStringLiteral("/engine")).removeRecursively();

    // curl, one file after another on one connection.
    QStringList names;
    for (const QString &file : std::as_const(files))
        names.append(QFileInfo(file).fileName());
    QProcess curl;
    curl.setWorkingDirectory(local);
    curl.setProcessChannelMode(QProcess::ForwardedChannels);
    ::sync();
    timer.restart();
    curl.start(QStringLiteral("curl"),
        {QStringLiteral("-sS"), QStringLiteral("-T"),
            QLatin1Char('{') + names.join(QLatin1Char(',')) + QLatin1Char('}'),
            QStringLiteral("ftp://anonymous:bench@127.0.0.1:%1/curl/").arg(port)});
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
        return fail("curl -T failed");
    const double curlSeconds = double(timer.nsecsElapsed()) / 1e9;
    if (!allArrived(root + QStringLiteral("/curl"), files, size))
        return fail("curl's upload did not complete");

    std::printf("{\"files\": %d, \"bytes\": %lld, \"seconds\": %.3f, \"curl_seconds\": %.3f}\n", count,
        static_cast<long long>(size) * count, seconds, curlSeconds);
    return 0;
}
