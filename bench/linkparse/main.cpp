// linkparse: times the link extraction on ordinary HTML and on pages of long
// hostile meta tags of the same size, and robots.txt matching of a long URL
// against 500 KiB of distinct wildcard rules. Prints one JSON line.
//
//   linkparse [--megabytes MB]

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/GLOBALS.h"
#include "crawl/HTTPRobots.h"
#include "crawl/LinkExtraction.h"

namespace
{
// Best of three runs, in milliseconds.
template<typename Body>
double bestMs(Body body)
{
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        body();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}

QString repeatedTo(const QString &unit, qsizetype size)
{
    return unit.repeated(size / unit.size() + 1).left(size);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("megabytes"), QStringLiteral("Size of each page."), QStringLiteral("mb"),
        QStringLiteral("2.6")});
    parser.process(app);
    const auto size = qsizetype(parser.value(QStringLiteral("megabytes")).toDouble() * 1024 * 1024);

    const LinkExtraction::TagTable tags(GLOBALS::TagsToScan());
    const QString page = QStringLiteral("http://example.com/dir/page.html");
    const QString normal = repeatedTo(
        QStringLiteral("<p class=\"x\">Some text <a href=\"/a/page.html\">a link</a> and more.</p>\n"), size);
    // Long meta tags full of "content=url=" that the meta expression cannot match.
    const QString hostile = repeatedTo(u"<meta " + QStringLiteral("content=url=").repeated(3000) + u">\n", size);
    qsizetype found = 0;
    const double normalMs = bestMs([&] { found += LinkExtraction::FindLinks(normal, page, tags).links.size(); });
    const double hostileMs = bestMs([&] { found += LinkExtraction::FindLinks(hostile, page, tags).links.size(); });

    QString robotsText = QStringLiteral("User-agent: *\n");
    for (int n = 0; robotsText.size() < HTTPRobots::kMaxRobotsLength; ++n)
        robotsText += QStringLiteral("Disallow: /*a%1*b*c\n").arg(n);
    HTTPRobots robots;
    robots.ParseRobots(robotsText, {}, QStringLiteral("Trevik"));
    const QString url = u"http://example.com/" + QString(2000, u'a');
    bool disallowed = false;
    const double robotsMs = bestMs([&] { disallowed = robots.Disallow(url) || disallowed; });

    QJsonObject figures;
    figures[QStringLiteral("page_mb")] = double(size) / 1024 / 1024;
    figures[QStringLiteral("normal_ms")] = normalMs;
    figures[QStringLiteral("hostile_meta_ms")] = hostileMs;
    figures[QStringLiteral("hostile_to_normal")] = normalMs > 0 ? hostileMs / normalMs : 0.0;
    figures[QStringLiteral("links_found")] = qint64(found);
    figures[QStringLiteral("robots_text_kib")] = double(robotsText.size()) / 1024;
    figures[QStringLiteral("robots_match_2000_char_url_ms")] = robotsMs;
    figures[QStringLiteral("robots_disallowed")] = disallowed;
    std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    return 0;
}
