// bench/upload: uploads --files N files of --size bytes to a vsftpd started
// on loopback for the run (anonymous uploads as the launching user, see
// tests/support/FtpTestServers.h), first with the upload engine (two
// transfers at a time, as the publishing window asks), then with curl -T, one
// file after another in one curl run. Checks that every file arrived whole
// and prints one JSON line.

#include <cstdio>

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "FtpTestServers.h"
#include "publish/curlFTPManager.h"

namespace
{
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
    QDir().mkpath(local);
    QStringList files;
    if (!makeFiles(local, count, size, files))
        return fail("could not write the files");

    FtpTestServers::Vsftpd server;
    QString why;
    if (!server.start({FtpTestServers::Vsftpd::Mode::Anonymous}, &why))
        return fail(qPrintable(QStringLiteral("vsftpd: ") + why));
    const quint16 port = server.port();
    const QString root = server.root();
    QDir().mkpath(root + QStringLiteral("/engine"));
    QDir().mkpath(root + QStringLiteral("/curl"));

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
    manager.UploadFiles(files, local, 2);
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
