// crawl: runs one whole scan headless with the real scan engine and prints
// one JSON line with its figures.
//
//   crawl --delay MS --connections N [--robots] [--user-agent TEXT]
//         [--timeout S] [--stop-after S] --out FOLDER URL
//
// The site database is left in FOLDER (named after the folder). With
// --robots the site's /robots.txt is fetched first and obeyed. With
// --stop-after the scan is stopped as the Stop button stops it after S
// seconds (a site that never ends), and the figures add "known_urls" (rows
// of the site database) and "rss_growth_mb_per_s": how fast the resident
// size grew over the last two thirds of the scan.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include "../ProcStatus.h"
#include "crawl/CrawlSettings.h"
#include "crawl/HTTPRobots.h"
#include "crawl/ScanEngine.h"
#include "crawl/SiteURLS.h"
#include "crawl/UserNotifier.h"
#include "crawl/mURLs.h"
#include "platform/http/HttpTransfer.h"

namespace
{
class StderrNotifier final : public UserNotifier
{
public:
    void showMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

qint64 peakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double cpuSeconds(const timeval &user, const timeval &system)
{
    return double(user.tv_sec + system.tv_sec) + double(user.tv_usec + system.tv_usec) / 1e6;
}

// CPU seconds the running thread of that name has used; -1 when there is none.
double threadCpuSeconds(const QByteArray &name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the name in brackets: state, then utime and stime as the 12th and 13th fields.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    return -1;
}

// Rows the sitemap would get: fetched with a result from 200 to 299; with
// `all`, every row.
qint64 keptPages(const QString &file, bool all = false)
{
    SiteURLS db;
    db.NewDB(file);
    Sqlite::Statement *query = db.SQLSelect(all ? QStringLiteral("SELECT count(*) FROM linksinfo")
                                                : QStringLiteral("SELECT count(*) FROM linksinfo WHERE checked = 2 "
                                                                 "AND resultcode BETWEEN 200 AND 299"));
    const qint64 count = query && query->step() ? query->integer(0) : -1;
    if (query)
        query->reset();
    db.CloseDB();
    return count;
}

// The first 500 KiB of the site's robots.txt, as much as the rules read: a
// larger file is cut there, not held whole.
QString fetchRobots(const QString &siteURL, int timeoutSeconds)
{
    Http::Request request;
    request.url = QUrl(mURLs::GoToRoot(siteURL) + QStringLiteral("robots.txt"));
    request.connectTimeoutMs = timeoutSeconds * 1000;
    request.stallTimeoutSec = 30;
    Http::Transfer transfer(request);
    QString text;
    QByteArray body;
    int status = 0;
    bool done = false;
    auto finish = [&] {
        if (status == 200)
            text = QString::fromUtf8(body.left(HTTPRobots::kMaxRobotsLength));
        done = true;
        QCoreApplication::exit(0);
    };
    QObject::connect(&transfer, &Http::Transfer::headersReceived,
        [&](int code, const Http::HeaderList &, const QString &) { status = code; });
    QObject::connect(&transfer, &Http::Transfer::dataReceived, [&](const QByteArray &chunk, qint64, qint64) {
        if (done)
            return;
        body += chunk.left(HTTPRobots::kMaxRobotsLength - body.size());
        if (body.size() >= HTTPRobots::kMaxRobotsLength) {
            transfer.abort();
            finish();
        }
    });
    QObject::connect(&transfer, &Http::Transfer::finished, [&](const Http::Result &result) {
        if (!result.ok())
            status = 0;
        finish();
    });
    transfer.start();
    if (!done)
        QCoreApplication::exec();
    return text;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("delay"), QStringLiteral("Milliseconds between hand-out ticks."),
        QStringLiteral("ms"), QStringLiteral("125")});
    parser.addOption(
        {QStringLiteral("connections"), QStringLiteral("Fetch sockets."), QStringLiteral("n"), QStringLiteral("8")});
    parser.addOption({QStringLiteral("robots"), QStringLiteral("Fetch and obey robots.txt.")});
    parser.addOption({QStringLiteral("user-agent"), QStringLiteral("The robots.txt group to obey."),
        QStringLiteral("text"), QStringLiteral("Trevik")});
    parser.addOption({QStringLiteral("timeout"), QStringLiteral("Connect time-out in seconds."), QStringLiteral("s"),
        QStringLiteral("5")});
    parser.addOption(
        {QStringLiteral("stop-after"), QStringLiteral("Stop the scan after this many seconds."), QStringLiteral("s")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Folder for the site database."), QStringLiteral("folder")});
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("The start URL."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1 || !parser.isSet(QStringLiteral("out"))) {
        std::fprintf(
            stderr, "usage: crawl --delay MS --connections N [--robots] [--user-agent TEXT] --out FOLDER URL\n");
        return 2;
    }
    const QString url = parser.positionalArguments().first();
    // The engine refuses such an address with a message and starts nothing,
    // so no end of the scan would ever come.
    if (const QString refusal = ScanEngine::refusedStartURL(url); !refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
        return 2;
    }
    const QString folder = QFileInfo(parser.value(QStringLiteral("out"))).absoluteFilePath();
    QDir().mkpath(folder);

    CrawlSettings settings = CrawlSettings::defaults();
    settings.delayMs = parser.value(QStringLiteral("delay")).toLongLong();
    settings.maxConnections = parser.value(QStringLiteral("connections")).toLongLong();
    settings.userAgent = parser.value(QStringLiteral("user-agent"));
    settings.timeoutSeconds = parser.value(QStringLiteral("timeout")).toLongLong();

    QElapsedTimer wall;
    wall.start();
    const QString robots =
        parser.isSet(QStringLiteral("robots")) ? fetchRobots(url, int(settings.timeoutSeconds)) : QString();

    StderrNotifier notifier;
    ScanEngine engine(settings);
    engine.setNotifier(&notifier);
    QString databaseFile;
    QObject::connect(&engine, &ScanEngine::DBCreated, [&](const QString &file) { databaseFile = file; });
    QObject::connect(&engine, &ScanEngine::GoToNextPanel, &app, [] { QCoreApplication::exit(0); });
    double workerCpu = -1;
    engine.ListSiteDetails = [&](bool) {
        workerCpu = threadCpuSeconds("CollectURLs");
        engine.releaseWorker();
        return true;
    };
    engine.CurrentURL = url;
    engine.SiteMapFolder = folder;
    engine.StartCheck();
    QTimer::singleShot(0, &engine, [&] { engine.ReceiveMessage(QStringLiteral("GotRobots"), robots); });
    const qint64 stopAfterMs = parser.value(QStringLiteral("stop-after")).toLongLong() * 1000;
    QTimer sampler;
    qint64 firstSampleKiB = -1;
    qint64 lastSampleKiB = -1;
    double firstSampleAt = 0;
    double lastSampleAt = 0;
    if (stopAfterMs > 0) {
        QTimer::singleShot(stopAfterMs, &engine, [&] { engine.btnStop_Action(); });
        // Before the stop: what it releases is not the growth.
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const qint64 elapsed = wall.elapsed();
            if (elapsed >= stopAfterMs)
                return;
            const qint64 now = ProcStatus::kib("VmRSS:");
            if (firstSampleKiB < 0 && elapsed >= stopAfterMs / 3) {
                firstSampleKiB = now;
                firstSampleAt = double(elapsed) / 1000.0;
            }
            lastSampleKiB = now;
            lastSampleAt = double(elapsed) / 1000.0;
        });
        sampler.start(250);
    }
    app.exec();
    sampler.stop();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    rusage mainUsage {};
    getrusage(RUSAGE_THREAD, &mainUsage);

    const auto &totals = engine.totals();
    QJsonObject figures;
    figures[QStringLiteral("pages_fetched")] = totals.requests;
    figures[QStringLiteral("kept")] = databaseFile.isEmpty() ? 0 : keptPages(databaseFile);
    figures[QStringLiteral("rejected")] = totals.rejected;
    figures[QStringLiteral("wall_seconds")] = seconds;
    figures[QStringLiteral("pages_per_second")] = seconds > 0 ? double(totals.requests) / seconds : 0.0;
    figures[QStringLiteral("peak_rss_mb")] = double(peakRssKiB()) / 1024.0;
    figures[QStringLiteral("main_cpu_seconds")] = cpuSeconds(mainUsage.ru_utime, mainUsage.ru_stime);
    figures[QStringLiteral("worker_cpu_seconds")] = workerCpu;
    figures[QStringLiteral("database")] = databaseFile;
    if (stopAfterMs > 0) {
        figures[QStringLiteral("known_urls")] = databaseFile.isEmpty() ? 0 : keptPages(databaseFile, true);
        figures[QStringLiteral("rss_growth_mb_per_s")] = lastSampleAt > firstSampleAt
            ? double(lastSampleKiB - firstSampleKiB) / 1024.0 / (lastSampleAt - firstSampleAt)
            : 0.0;
    }
    std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    return databaseFile.isEmpty() ? 1 : 0;
}
