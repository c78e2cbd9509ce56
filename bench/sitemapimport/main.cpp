// Benchmark of opening a sitemap file as a new site, as File > Open does: the
// reader takes the file, then the site database stores its pages. By default
// it writes a sitemap of about N MB (every URL with lastmod, changefreq and
// priority) into a temporary folder; --file reads a given file instead.
// Prints one JSON line: bytes, URLs read and kept, the seconds of each step
// and the peak RSS of each (reset through /proc/self/clear_refs before it).

#include <sys/resource.h>

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "../ProcStatus.h"
#include "crawl/SitemapParser.h"
#include "crawl/SiteURLS.h"

namespace
{

bool writeSitemap(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n");
    const qint64 target = megabytes * 1024 * 1024;
    QByteArray block;
    for (qint64 i = 0; file.size() + block.size() < target; ++i) {
        block += "\t<url>\n\t\t<loc>https://www.example.com/section" + QByteArray::number(i % 97) + "/page-" +
            QByteArray::number(i) + ".html</loc>\n\t\t<lastmod>2024-0" + QByteArray::number(i % 9 + 1) +
            "-15</lastmod>\n\t\t<changefreq>weekly</changefreq>\n\t\t<priority>0.5</priority>\n\t</url>\n";
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    file.write("</urlset>\n");
    return file.error() == QFileDevice::NoError;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("mb"), QStringLiteral("Size of the sitemap to write."), QStringLiteral("n"),
        QStringLiteral("50")});
    parser.addOption({QStringLiteral("file"), QStringLiteral("Read this file instead."), QStringLiteral("path")});
    parser.process(app);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QString file = parser.value(QStringLiteral("file"));
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("sitemap.xml"));
        if (!writeSitemap(file, parser.value(QStringLiteral("mb")).toLongLong())) {
            std::fprintf(stderr, "sitemapimport: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }

    ProcStatus::resetPeak();
    const qint64 startKiB = ProcStatus::kib("VmHWM:");
    QElapsedTimer timer;
    timer.start();
    SitemapParser reader;
    reader.LoadFile(file);
    const double readSeconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 readPeakKiB = ProcStatus::kib("VmHWM:");
    if (reader.LastError != 0) {
        std::fprintf(stderr, "sitemapimport: %s\n", qPrintable(reader.LastErrorMessage));
        return 1;
    }

    timer.restart();
    SiteURLS db;
    db.NewDB(QStringLiteral("example.com"), dir.path());
    const cDB::ImportCounts counts = db.LoadSitemap(reader);
    db.CloseDB();
    const double importSeconds = double(timer.nsecsElapsed()) / 1e9;

    QJsonObject figures;
    figures[QStringLiteral("bytes")] = QFile(file).size();
    figures[QStringLiteral("urls")] = reader.Count();
    figures[QStringLiteral("kept")] = counts.kept;
    figures[QStringLiteral("read_seconds")] = readSeconds;
    figures[QStringLiteral("import_seconds")] = importSeconds;
    figures[QStringLiteral("start_rss_kib")] = startKiB;
    figures[QStringLiteral("read_peak_rss_kib")] = readPeakKiB;
    figures[QStringLiteral("peak_rss_kib")] = ProcStatus::kib("VmHWM:");
    std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    return counts.kept == reader.Count() ? 0 : 1;
}
