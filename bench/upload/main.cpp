// bench/upload: the upload engine and the FTP client against loopback
// servers. Three measures, each printing one JSON line:
//
// --files N --size BYTES: uploads N files of distinct bytes to a vsftpd
//   started for the run (anonymous uploads as the launching user, see
//   tests/support/FtpTestServers.h, into /dev/shm when it is there), first
//   with the upload engine (two transfers at a time, as the publishing window
//   asks; --connections), then with curl -T, one file after another in one
//   curl run, and checks that every file arrived whole. Meanwhile a 5 ms
//   timer on the main thread records how late each of its ticks came: the
//   event loop's lateness during the engine's run.
// --big BYTES: uploads one file of that size (sparse, so it costs no disk) to
//   a server that throws the bytes away, and reports the peak resident size.
// --listing N: lists a folder of N entries with the FTP client and reports
//   the longest the event loop was held meanwhile.
// 0 skips a measure.

#include <algorithm>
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
#include <QThread>
#include <QTimer>

#include "FakeFtpServer.h"
#include "FtpTestServers.h"
#include "net/ftp/FTPSocket.h"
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

// How late the ticks of a 5 ms timer come: the event loop's lateness.
class LatenessProbe final
{
public:
    static constexpr int kTickMs = 5;
    LatenessProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_late.append(double(now - m_last) / 1e6 - kTickMs);
            m_last = now;
        });
    }
    void start()
    {
        m_late.clear();
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double percentile(double p)
    {
        if (m_late.isEmpty())
            return 0;
        std::sort(m_late.begin(), m_late.end());
        return m_late.at(qMin(m_late.size() - 1, qsizetype(p * double(m_late.size()))));
    }
    double worst() { return m_late.isEmpty() ? 0 : *std::max_element(m_late.cbegin(), m_late.cend()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    QList<double> m_late;
};

// Waits on the event loop until `done` is true.
void runUntil(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs `make` on a thread of its own with its own event loop, so that the
// server it makes takes nothing from the main thread's.
template<typename Server>
class ServerThread final
{
public:
    template<typename Make>
    explicit ServerThread(Make make)
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_anchor, [this, make] { m_server = make(); }, Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    Server *server() const { return m_server; }

private:
    QThread m_thread;
    QObject m_anchor;
    Server *m_server = nullptr;
};

long peakRssKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int uploadMany(int count, qint64 size, int connections)
{
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/velmora-bench-upload-XXXXXX"));
    const QString local = work.filePath(QStringLiteral("site"));
    QDir().mkpath(local);
    QStringList files;
    if (!makeFiles(local, count, size, files))
        return fail("could not write the files");

    // The server writes into memory when it can: the disk behind it, shared
    // with everything else on the machine, would decide the figures.
    QTemporaryDir memory(QStringLiteral("/dev/shm/velmora-bench-upload-XXXXXX"));
    FtpTestServers::Vsftpd server;
    FtpTestServers::Vsftpd::Options options;
    options.mode = FtpTestServers::Vsftpd::Mode::Anonymous;
    if (memory.isValid()) {
        options.anonymousRoot = memory.path();
        QFile::setPermissions(memory.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                QFile::ReadOther | QFile::ExeOther);
    }
    QString why;
    if (!server.start(options, &why))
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
    QObject::connect(
        &manager, &curlFTPManager::UploadFailed, [](qint64 id, const QString &, qint64 code, const QString &text) {
            std::fprintf(stderr, "bench/upload: file %lld failed with %lld: %s\n", static_cast<long long>(id),
                static_cast<long long>(code), qPrintable(text));
        });
    QObject::connect(&manager, &curlFTPManager::RetryFTPUpload, [](qint64 id, const QString &, qint64 code) {
        std::fprintf(stderr, "bench/upload: file %lld is tried again after %lld\n", static_cast<long long>(id),
            static_cast<long long>(code));
    });
    manager.Reset();
    manager.Server = QStringLiteral("127.0.0.1");
    manager.Port = port;
    manager.LoginName = QStringLiteral("anonymous");
    manager.Password = QStringLiteral("bench@example.org");
    manager.DefaultPath = QStringLiteral("engine");
    manager.UsePassive = true;
    // Each run starts with nothing waiting to be written back to disk.
    ::sync();
    LatenessProbe lateness;
    lateness.start();
    QElapsedTimer timer;
    timer.start();
    manager.UploadFiles(files, local, connections);
    runUntil(ended);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    lateness.stop();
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

    std::printf("{\"files\": %d, \"bytes\": %lld, \"seconds\": %.3f, \"curl_seconds\": %.3f, "
                "\"speed_ratio\": %.2f, \"lateness_p99_ms\": %.2f, \"lateness_max_ms\": %.2f}\n",
        count, static_cast<long long>(size) * count, seconds, curlSeconds, curlSeconds / seconds,
        lateness.percentile(0.99), lateness.worst());
    return 0;
}

int uploadBig(qint64 size)
{
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/velmora-bench-upload-XXXXXX"));
    const QString local = work.filePath(QStringLiteral("site"));
    QDir().mkpath(local);
    const QString path = local + QStringLiteral("/big.bin");
    QFile file(path);
    // Sparse: read as zeros, held by no disk.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return fail("could not make the big file");
    file.close();

    // A server that throws every byte away.
    ServerThread<FakeFtpServer> thread([] {
        auto *fake = new FakeFtpServer;
        fake->on(QStringLiteral("STOR"), [](FakeFtpServer &s, const QString &) {
            s.reply(QStringLiteral("150 Go ahead"));
            const auto reply = s.replyLater();
            s.withData([reply](QTcpSocket *data) {
                QObject::disconnect(data, &QTcpSocket::readyRead, nullptr, nullptr);
                QObject::connect(data, &QTcpSocket::readyRead, data, [data] { data->skip(data->bytesAvailable()); });
                QObject::connect(data, &QTcpSocket::disconnected, data, [reply] { reply(QStringLiteral("226 Gone")); });
            });
        });
        return fake;
    });
    const quint16 port = thread.server()->port();

    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long startRss = peakRssKib();
    curlFTPManager manager;
    bool ended = false;
    bool complete = false;
    QObject::connect(&manager, &curlFTPManager::FinishedPublishing, [&] { ended = complete = true; });
    QObject::connect(&manager, &curlFTPManager::PublishingIncomplete, [&] { ended = true; });
    manager.Server = QStringLiteral("127.0.0.1");
    manager.Port = port;
    manager.UsePassive = true;
    QElapsedTimer timer;
    timer.start();
    manager.UploadFiles({path}, local, 2);
    runUntil(ended);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!complete)
        return fail("the big upload did not complete");
    std::printf("{\"big_bytes\": %lld, \"seconds\": %.3f, \"start_rss_kib\": %ld, \"peak_rss_kib\": %ld}\n",
        static_cast<long long>(size), seconds, startRss, peakRssKib());
    return 0;
}

int listMany(int entries)
{
    QByteArray listing;
    listing.reserve(qsizetype(entries) * 64);
    for (int i = 0; i < entries; ++i)
        listing += "-rw-r--r--    1 1000     1000        " + QByteArray::number(1000 + i) + " Mar 14 09:26 sitemap" +
            QByteArray::number(i) + ".xml\r\n";
    ServerThread<FakeFtpServer> thread([listing] {
        auto *fake = new FakeFtpServer;
        fake->listing = listing;
        return fake;
    });
    FTPSocket socket;
    bool ready = false;
    qint64 count = 0;
    QObject::connect(&socket, &FTPSocket::LoggedIn, [&] { ready = true; });
    QObject::connect(&socket, &FTPSocket::ListReceived, [&](const FTPListingPtr &list, bool) {
        count = list->Count();
        ready = true;
    });
    QObject::connect(&socket, &FTPSocket::ProtocolError, [&] { ready = true; });
    socket.Login(QStringLiteral("127.0.0.1"), thread.server()->port(), QStringLiteral("u"), QStringLiteral("p"));
    runUntil(ready);
    ready = false;
    LatenessProbe lateness;
    lateness.start();
    QElapsedTimer timer;
    timer.start();
    socket.ListFiles(false);
    runUntil(ready);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    lateness.stop();
    if (count != entries)
        return fail("the listing did not arrive whole");
    std::printf(
        "{\"entries\": %d, \"seconds\": %.3f, \"lateness_max_ms\": %.2f}\n", entries, seconds, lateness.worst());
    return 0;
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
    parser.addOption(
        {QStringLiteral("connections"), QStringLiteral("The engine's connections (2, as the publishing window)."),
            QStringLiteral("n"), QStringLiteral("2")});
    parser.addOption({QStringLiteral("big"), QStringLiteral("Bytes of the one big file."), QStringLiteral("bytes"),
        QString::number(2LL * 1024 * 1024 * 1024)});
    parser.addOption({QStringLiteral("listing"), QStringLiteral("Entries of the listing."), QStringLiteral("n"),
        QStringLiteral("100000")});
    parser.addHelpOption();
    parser.process(app);
    const int count = parser.value(QStringLiteral("files")).toInt();
    const qint64 size = parser.value(QStringLiteral("size")).toLongLong();
    const qint64 big = parser.value(QStringLiteral("big")).toLongLong();
    const int connections = qMax(1, parser.value(QStringLiteral("connections")).toInt());
    const int entries = parser.value(QStringLiteral("listing")).toInt();
    if (count < 0 || size <= 0 || big < 0 || entries < 0)
        return fail("--files, --big and --listing take 0 or more, --size more than 0");
    if (count > 0 && uploadMany(count, size, connections) != 0)
        return 1;
    if (big > 0 && uploadBig(big) != 0)
        return 1;
    if (entries > 0 && listMany(entries) != 0)
        return 1;
    return 0;
}
