// Benchmark of the sitemap writer. By default it builds a site database of N
// kept pages (lastmod, changefreq and priority set) in a temporary folder and
// times the writer alone; with --db PROFILE --out FOLDER it writes the sitemap
// of an existing site database into FOLDER instead, using the profile's
// "CurrentURL" option as the site's address. Prints one JSON line: files
// written, bytes, seconds, URLs per second and the writer's peak RSS.

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "../ProcStatus.h"
#include "platform/SqliteDb.h"
#include "ui/main/logic/SitemapReporter.h"
#include "ui/main/logic/SitemapWriter.h"

namespace
{
constexpr qint64 kDefaultPages = 1000000;
const QString kSiteURL = QStringLiteral("https://www.example.com/");

class StderrReporter final : public SitemapReporter
{
public:
    void showSitemapMessage(const QString &title, const QString &explanation, bool) override
    {
        std::fprintf(stderr, "%s\n\n%s\n", qPrintable(title), qPrintable(explanation));
    }
};

bool fail(const QString &message)
{
    std::fprintf(stderr, "sitemap bench: %s\n", qPrintable(message));
    return false;
}

int usageError(const QString &message)
{
    fail(message);
    return 2;
}

// The site database's tables, as a scan creates them, filled with kept pages.
bool buildDatabase(const QString &file, qint64 pages)
{
    Sqlite::Database db;
    if (!db.open(file))
        return fail(db.lastError());
    const char *const schema[] = {
        "CREATE table links (_rowid INTEGER PRIMARY KEY, linkid integer, referrer varchar, position integer)",
        "CREATE table linksinfo (_rowid INTEGER PRIMARY KEY, link varchar, filename varchar, parentdir varchar, "
        "checked integer, description varchar, title varchar, resultcode integer, typeid integer, modified varchar, "
        "priority varchar, frequency varchar, referringURL varchar)",
        "CREATE TABLE filters (_rowid INTEGER PRIMARY KEY, actionID Integer, filterID integer, filterString varchar, "
        "columnName varchar, actionString varchar )",
        "CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)",
    };
    for (const char *statement : schema) {
        if (!db.exec(QString::fromUtf8(statement)))
            return fail(db.lastError());
    }
    if (!db.begin())
        return fail(db.lastError());
    Sqlite::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO linksinfo (link, filename, parentdir, checked, resultcode, typeid, modified, "
                       "priority, frequency, referringURL) VALUES (?1, ?2, ?3, 2, 200, 1, ?4, ?5, ?6, ?7)"));
    static const QString frequencies[] = {QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly")};
    for (qint64 i = 1; i <= pages; ++i) {
        const QString folder = u"section" + QString::number(i % 97) + u'/';
        const QString name = u"page-" + QString::number(i) + u".html";
        insert.bind(1, kSiteURL + folder + name)
            .bind(2, name)
            .bind(3, folder)
            .bind(4, QStringLiteral("2024-05-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')))
            .bind(5, QString::number(double(i % 10 + 1) / 10.0, 'f', 1))
            .bind(6, frequencies[i % 3])
            .bind(7, kSiteURL + folder);
        if (!insert.exec())
            return fail(db.lastError());
    }
    Sqlite::Statement option =
        db.prepare(QStringLiteral("INSERT INTO options (key, keyvalue) VALUES ('CurrentURL', ?1)"));
    option.bind(1, kSiteURL);
    if (!option.exec() || !db.commit())
        return fail(db.lastError());
    return true;
}

// The site's address as the profile stores it; a later row of the same key wins.
QString currentURL(const QString &profile)
{
    Sqlite::Database db;
    if (!db.open(profile, false))
        return {};
    Sqlite::Statement query = db.prepare(
        QStringLiteral("SELECT keyvalue FROM options WHERE key = ?1 COLLATE NOCASE ORDER BY _rowid DESC LIMIT 1"));
    query.bind(1, QStringLiteral("CurrentURL"));
    return query.step() ? query.text(0) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the sitemap writer."));
    parser.addHelpOption();
    const QCommandLineOption pagesOption(QStringLiteral("pages"),
        QStringLiteral("Kept pages in the generated site database (default 1000000)."), QStringLiteral("N"));
    const QCommandLineOption dbOption(
        QStringLiteral("db"), QStringLiteral("Write the sitemap of this site database."), QStringLiteral("PROFILE"));
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("Folder for the sitemap files (with --db)."), QStringLiteral("FOLDER"));
    parser.addOptions({pagesOption, dbOption, outOption});
    parser.process(app);

    QTemporaryDir scratch;
    SitemapWriter writer;
    QJsonObject figures;
    if (parser.isSet(dbOption)) {
        if (!parser.isSet(outOption))
            return usageError(QStringLiteral("--db needs --out FOLDER"));
        const QString profile = parser.value(dbOption);
        const QString out = parser.value(outOption);
        if (!QFileInfo(profile).isFile())
            return usageError(u"no site database at " + profile);
        if (!QDir().mkpath(out))
            return usageError(u"cannot make " + out);
        writer.setDatabaseFile(profile);
        writer.setSiteMapFolder(out);
        writer.setCurrentURL(currentURL(profile));
        figures.insert(QStringLiteral("mode"), QStringLiteral("db"));
        figures.insert(QStringLiteral("profile"), QFileInfo(profile).absoluteFilePath());
    } else {
        bool ok = true;
        const qint64 pages = parser.isSet(pagesOption) ? parser.value(pagesOption).toLongLong(&ok) : kDefaultPages;
        if (!ok || pages < 1)
            return usageError(QStringLiteral("--pages needs a number of 1 or more"));
        if (!scratch.isValid())
            return usageError(QStringLiteral("no temporary folder"));
        const QString site = scratch.filePath(QStringLiteral("example.com"));
        const QString profile = site + QStringLiteral("/example.com Profile");
        QElapsedTimer build;
        build.start();
        if (!QDir().mkpath(site) || !buildDatabase(profile, pages))
            return 1;
        writer.setDatabaseFile(profile);
        writer.setSiteMapFolder(site);
        writer.setCurrentURL(kSiteURL);
        figures.insert(QStringLiteral("mode"), QStringLiteral("generated"));
        figures.insert(QStringLiteral("pages"), pages);
        figures.insert(QStringLiteral("build_seconds"), double(build.nsecsElapsed()) / 1e9);
    }

    StderrReporter reporter;
    ProcStatus::resetPeak();
    const qint64 startRss = ProcStatus::kib("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const SitemapWriter::Result result = writer.GenerateXML(&reporter);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 peak = ProcStatus::kib("VmHWM:");
    if (!result.ok)
        return 1;

    figures.insert(QStringLiteral("bench"), QStringLiteral("sitemap"));
    figures.insert(QStringLiteral("urls"), result.urls);
    figures.insert(QStringLiteral("files"), result.files.size());
    figures.insert(QStringLiteral("bytes"), result.bytes);
    figures.insert(QStringLiteral("seconds"), seconds);
    figures.insert(QStringLiteral("urls_per_second"), seconds > 0 ? double(result.urls) / seconds : 0.0);
    figures.insert(QStringLiteral("start_rss_kib"), startRss);
    figures.insert(QStringLiteral("peak_rss_kib"), peak);
    std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    return 0;
}
