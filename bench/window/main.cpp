// window: opens the main window offscreen, scans a site through it as a user
// would (Delay 0, 8 connections, no robots.txt), and prints one JSON line:
// how late a 10 ms timer on the main thread fired (p99 and max), the wall
// time against the crawl benchmark on the same site in the same run, the
// pages kept and the peak memory.
//
//   window URL        (the crawl program is looked for beside this one, in ../crawl)

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "core/Preferences.h"
#include "ui/controls/MegaListbox.h"
#include "ui/main/WNDMain.h"

namespace
{
constexpr int kTickMs = 10;

double peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min(values.size() - 1, qsizetype(double(values.size()) * p));
    return values.at(at);
}

// The crawl benchmark on the same site: its wall time, or -1.
double crawlWallSeconds(const QString &url, const QString &folder)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../crawl/crawl"));
    QProcess crawl;
    crawl.start(program,
        {QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("--connections"), QStringLiteral("8"),
            QStringLiteral("--out"), folder, url});
    if (!crawl.waitForFinished(-1) || crawl.exitCode() != 0)
        return -1;
    const QJsonObject figures = QJsonDocument::fromJson(crawl.readAllStandardOutput().trimmed()).object();
    return figures.value(QStringLiteral("wall_seconds")).toDouble(-1);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window URL\n");
        return 2;
    }
    // A home of its own: the sites folder and settings of the run stay there.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The program's pictures, from the build tree unless given.
    if (qEnvironmentVariableIsEmpty("VELMORA_EXECUTABLE_DIR"))
        qputenv("VELMORA_EXECUTABLE_DIR",
            QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../src/app"))));
    const QString url = QString::fromLocal8Bit(argv[1]);

    const double crawlSeconds = crawlWallSeconds(url, home.filePath(QStringLiteral("crawl")));

    Preferences::TestSetup();
    Preferences::SetIntegerValue(QStringLiteral("Delay"), 0);
    Preferences::SetIntegerValue(QStringLiteral("Max_Connections"), 8);
    WNDMain::hooks().message = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    WNDMain::hooks().quit = [] {};
    WNDMain *main = WNDMain::instance();
    main->chkRespectRobotsTXTFile()->setChecked(false);
    main->txtURLToCheck()->setText(url);

    // The main thread's responsiveness: how late each 10 ms tick comes.
    QList<double> lateness;
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(kTickMs);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        lateness.append(std::max(0.0, double(sinceTick.nsecsElapsed()) / 1e6 - kTickMs));
        sinceTick.restart();
    });

    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    probe.start();
    QTimer::singleShot(0, main, [main] { main->btnScanWebSite_Action(); });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (main->TabPanel1()->currentIndex() == 2)
            QCoreApplication::exit(0);
    });
    watch.start(50);
    app.exec();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    probe.stop();

    QJsonObject figures;
    figures[QStringLiteral("latency_p99_ms")] = percentile(lateness, 0.99);
    figures[QStringLiteral("latency_max_ms")] = percentile(lateness, 1.0);
    figures[QStringLiteral("wall_seconds")] = seconds;
    figures[QStringLiteral("crawl_wall_seconds")] = crawlSeconds;
    figures[QStringLiteral("pages_kept")] = main->LBData()->ListCount();
    figures[QStringLiteral("pages_found_listed")] = main->LBUrlsFound()->ListCount();
    figures[QStringLiteral("peak_rss_mb")] = peakRssMb();
    std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    delete main;
    return 0;
}
