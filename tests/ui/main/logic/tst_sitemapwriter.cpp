#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/SqliteDb.h"
#include "ui/main/logic/SitemapReporter.h"
#include "crawl/SitemapValues.h"
#include "ui/main/logic/SitemapWriter.h"

namespace
{
const QString kSchemaDir = TestSupport::testData(QStringLiteral("data/schemas"));
const QString kDataDir = TestSupport::testData(QStringLiteral("ui/main/logic/data"));
const QString kSiteURL = QStringLiteral("https://www.example.com/shop/index.html?sid=12");

// The site database's tables, as a scan creates them.
const char *const kSchema[] = {
    "CREATE table links (_rowid INTEGER PRIMARY KEY, linkid integer, referrer varchar, position integer)",
    "CREATE table linksinfo (_rowid INTEGER PRIMARY KEY, link varchar, filename varchar, parentdir varchar, checked "
    "integer, description varchar, title varchar, resultcode integer, typeid integer, modified varchar, priority "
    "varchar, frequency varchar, referringURL varchar)",
    "CREATE TABLE filters (_rowid INTEGER PRIMARY KEY, actionID Integer, filterID integer, filterString varchar, "
    "columnName varchar, actionString varchar )",
    "CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)",
};

// A row of linksinfo; by default a kept page (checked 2, result 200).
struct Page {
    Page(const QString &link_, const QString &modified_ = {}, const QString &frequency_ = {},
        const QString &priority_ = {}, qint64 checked_ = 2, qint64 resultcode_ = 200)
        : link(link_)
        , modified(modified_)
        , frequency(frequency_)
        , priority(priority_)
        , checked(checked_)
        , resultcode(resultcode_)
    {
    }
    QString link;
    QString modified;
    QString frequency;
    QString priority;
    qint64 checked;
    qint64 resultcode;
};

struct Message {
    QString title;
    QString explanation;
    bool beep = false;
};

class RecordingReporter final : public SitemapReporter
{
public:
    void showSitemapMessage(const QString &title, const QString &explanation, bool beep) override
    {
        messages.append({title, explanation, beep});
    }
    QList<Message> messages;
};

using TestSupport::readFile;
using TestSupport::writeFile;

// Runs xmllint on a file, against a schema when one is named. Empty when the
// file is valid, else what xmllint said.
QString xmllintErrors(const QString &file, const QString &schema = {})
{
    const QString xmllint = TestSupport::findProgram(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return TestSupport::missingProgram(QStringLiteral("xmllint"), QStringLiteral("libxml2-utils"));
    QStringList arguments {QStringLiteral("--noout")};
    if (!schema.isEmpty()) {
        const QString xsd = kSchemaDir + u'/' + schema;
        if (!QFileInfo::exists(xsd))
            return u"Sitemaps schema missing: " + xsd;
        arguments << QStringLiteral("--schema") << xsd;
    }
    arguments << file;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xmllint, arguments);
    if (!process.waitForFinished(120000))
        return QStringLiteral("xmllint did not finish");
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return QString::fromLocal8Bit(process.readAll());
}

class SitemapWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.filePath(QStringLiteral("example.com"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_databaseFile = m_folder + QStringLiteral("/example.com Profile");
        ASSERT_TRUE(m_database.open(m_databaseFile));
        for (const char *statement : kSchema)
            ASSERT_TRUE(m_database.exec(QString::fromUtf8(statement))) << qPrintable(m_database.lastError());
        m_insert = m_database.prepare(
            QStringLiteral("INSERT INTO linksinfo (link, checked, resultcode, modified, frequency, priority) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
        ASSERT_TRUE(m_insert.isValid());
        m_writer.setSiteMapFolder(m_folder);
        m_writer.setDatabaseFile(m_databaseFile);
        m_writer.setCurrentURL(kSiteURL);
        m_writer.setShortVersion(QStringLiteral("9.8.7"));
    }

    void add(const Page &page)
    {
        m_insert.bind(1, page.link)
            .bind(2, page.checked)
            .bind(3, page.resultcode)
            .bind(4, page.modified)
            .bind(5, page.frequency)
            .bind(6, page.priority);
        ASSERT_TRUE(m_insert.exec()) << qPrintable(m_database.lastError());
    }

    // count plain pages with every attribute set, numbered from first.
    void addPages(int count, int first = 1)
    {
        ASSERT_TRUE(m_database.begin());
        for (int i = first; i < first + count; ++i)
            add({u"https://www.example.com/shop/page" + QString::number(i) + u".html", QStringLiteral("2024-05-01"),
                QStringLiteral("weekly"), QStringLiteral("0.5")});
        ASSERT_TRUE(m_database.commit());
    }

    SitemapWriter::Result generate() { return m_writer.GenerateXML(&m_reporter); }

    QString path(const QString &name) const { return m_folder + u'/' + name; }
    QByteArray file(const QString &name) const { return readFile(path(name)); }
    QStringList folderFiles() const
    {
        QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QFileInfo(m_databaseFile).fileName());
        names.sort();
        return names;
    }

    void expectGolden(const QString &name, const QString &golden) const
    {
        const QByteArray expected = readFile(kDataDir + u'/' + golden);
        ASSERT_FALSE(expected.isEmpty()) << "missing golden file " << qPrintable(golden);
        EXPECT_EQ(file(name).toStdString(), expected.toStdString()) << qPrintable(name);
    }

    void expectValid(const QString &name, const QString &schema) const
    {
        EXPECT_EQ(xmllintErrors(path(name), schema).toStdString(), std::string()) << qPrintable(name);
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_databaseFile;
    Sqlite::Database m_database;
    Sqlite::Statement m_insert;
    SitemapWriter m_writer;
    RecordingReporter m_reporter;
};

TEST(SitemapSchemas, AreInTheRepository)
{
    for (const char *name : {"sitemap.xsd", "siteindex.xsd"})
        EXPECT_TRUE(QFileInfo::exists(kSchemaDir + u'/' + QLatin1String(name)))
            << "missing " << qPrintable(kSchemaDir) << "/" << name
            << ": the schemas are test data under tests/data/schemas";
}

// One file: which rows go in and in what order, which elements each gets, and
// the exact bytes (no BOM, LF joins, tabs, no final line end).
TEST_F(SitemapWriterTest, OneFileMatchesGoldenAndValidates)
{
    add({QStringLiteral("https://www.example.com/shop/"), QStringLiteral("2024-05-01"), QStringLiteral("weekly"),
        QStringLiteral("0.8")});
    add({QStringLiteral("https://www.example.com/shop/excluded.html"), {}, {}, {}, -1, 200});
    add({QStringLiteral("https://www.example.com/shop/a.php?x=1&y=2"), QStringLiteral("0"), QStringLiteral("0"),
        QStringLiteral("0.0")});
    add({QStringLiteral("https://www.example.com/shop/missing.html"), {}, {}, {}, 2, 404});
    add({QStringLiteral("https://www.example.com/shop/it\\s-new.html"), {}, {}, {}});
    add({QStringLiteral("https://www.example.com/shop/info.html"), {}, {}, {}, 2, 199});
    add({QStringLiteral("https://www.example.com/shop/moved.html"), {}, {}, {}, 2, 300});
    add({QStringLiteral("https://www.example.com/shop/queued.html"), {}, {}, {}, 1, 200});
    add({QStringLiteral("https://www.example.com/shop/imported.html"), QStringLiteral("2024-05-02T10:00:00+00:00"),
        QStringLiteral("daily"), QStringLiteral("-1")});
    add({{}, QStringLiteral("2024-05-03"), QStringLiteral("daily"), QStringLiteral("0.3")}); // blank imported line
    add({QStringLiteral("https://www.example.com/shop/caf\u00e9.html"), QStringLiteral("2024-05-04"),
        QStringLiteral("monthly"), QStringLiteral("1")});
    add({QStringLiteral("https://www.example.com/shop/created.html"), {}, {}, QStringLiteral("0.25")});

    const SitemapWriter::Result result = generate();
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(m_reporter.messages.isEmpty());
    EXPECT_EQ(result.urls, 6);
    EXPECT_EQ(folderFiles(), QStringList {QStringLiteral("sitemap.xml")});
    EXPECT_EQ(result.siteMapFile, path(QStringLiteral("sitemap.xml")));
    EXPECT_EQ(m_writer.SiteMapFile(), path(QStringLiteral("sitemap.xml")));
    EXPECT_EQ(m_writer.GetSiteMapURL(), QStringLiteral("https://www.example.com/shop/sitemap.xml"));
    expectGolden(QStringLiteral("sitemap.xml"), QStringLiteral("one_file/sitemap.xml"));
    expectValid(QStringLiteral("sitemap.xml"), QStringLiteral("sitemap.xsd"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("sitemap.xml"))).permissions().testFlag(QFile::ReadOther));
}

// Small limits stand in for the 50,000 of the protocol: files split there,
// the index lists them, and a count that fills the last file exactly leaves
// no empty file behind.
TEST_F(SitemapWriterTest, FilesSplitAtTheLimit)
{
    struct Case {
        int pages;
        QStringList files;
        QList<int> urlsPerFile;
    };
    const QString one = QStringLiteral("sitemap.xml");
    const QString two = QStringLiteral("sitemap2.xml");
    const QString three = QStringLiteral("sitemap3.xml");
    const QString index = QStringLiteral("sitemap_index.xml");
    const QList<Case> cases = {
        {1, {one}, {1}},
        {2, {one}, {2}},
        {3, {one, two, index}, {2, 1}},
        {4, {one, two, index}, {2, 2}},
        {5, {one, two, three, index}, {2, 2, 1}},
    };
    int added = 0;
    m_writer.setLimits(2, SitemapWriter::kMaxBytesPerFile);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pages);
        addPages(c.pages - added, added + 1);
        added = c.pages;
        const SitemapWriter::Result result = generate();
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.urls, c.pages);
        QStringList sorted = c.files;
        sorted.sort();
        EXPECT_EQ(folderFiles(), sorted);
        const QString standsFor = c.files.size() > 1 ? index : one;
        EXPECT_EQ(m_writer.SiteMapFile(), path(standsFor));
        EXPECT_EQ(m_writer.GetSiteMapURL(), u"https://www.example.com/shop/" + standsFor);
        for (int i = 0; i < c.urlsPerFile.size(); ++i) {
            const QByteArray text = file(c.files.at(i));
            EXPECT_EQ(text.count("<url>"), c.urlsPerFile.at(i)) << qPrintable(c.files.at(i));
            EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset "));
            EXPECT_TRUE(text.endsWith("-->\n</urlset>"));
        }
        if (c.files.size() > 1) {
            EXPECT_EQ(file(index).count("<sitemap>"), c.urlsPerFile.size());
        }
    }
}

TEST_F(SitemapWriterTest, IndexCaseMatchesGoldenAndValidates)
{
    m_writer.setLimits(2, SitemapWriter::kMaxBytesPerFile);
    add({QStringLiteral("https://www.example.com/shop/"), QStringLiteral("2024-05-01"), QStringLiteral("weekly"),
        QStringLiteral("0.8")});
    add({QStringLiteral("https://www.example.com/shop/a.html"), {}, {}, QStringLiteral("0.5")});
    add({QStringLiteral("https://www.example.com/shop/b.html"), QStringLiteral("2024-05-02"), {}, {}});

    const SitemapWriter::Result result = generate();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.files,
        QStringList({path(QStringLiteral("sitemap.xml")), path(QStringLiteral("sitemap2.xml")),
            path(QStringLiteral("sitemap_index.xml"))}));
    EXPECT_EQ(m_writer.GetSiteMapURL(), QStringLiteral("https://www.example.com/shop/sitemap_index.xml"));
    for (const char *name : {"sitemap.xml", "sitemap2.xml", "sitemap_index.xml"})
        expectGolden(QLatin1String(name), u"index/" + QLatin1String(name));
    expectValid(QStringLiteral("sitemap.xml"), QStringLiteral("sitemap.xsd"));
    expectValid(QStringLiteral("sitemap2.xml"), QStringLiteral("sitemap.xsd"));
    expectValid(QStringLiteral("sitemap_index.xml"), QStringLiteral("siteindex.xsd"));
}

// The protocol's own limit, at full size.
TEST_F(SitemapWriterTest, FiftyThousandPagesFillOneFileAndOneMoreStartsTheIndex)
{
    addPages(SitemapWriter::kMaxUrlsPerFile);
    SitemapWriter::Result result = generate();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(folderFiles(), QStringList {QStringLiteral("sitemap.xml")});
    EXPECT_EQ(file(QStringLiteral("sitemap.xml")).count("<url>"), SitemapWriter::kMaxUrlsPerFile);
    expectValid(QStringLiteral("sitemap.xml"), QStringLiteral("sitemap.xsd"));

    addPages(1, SitemapWriter::kMaxUrlsPerFile + 1);
    result = generate();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(folderFiles(),
        QStringList(
            {QStringLiteral("sitemap.xml"), QStringLiteral("sitemap2.xml"), QStringLiteral("sitemap_index.xml")}));
    EXPECT_EQ(file(QStringLiteral("sitemap.xml")).count("<url>"), SitemapWriter::kMaxUrlsPerFile);
    EXPECT_EQ(file(QStringLiteral("sitemap2.xml")),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                   "<!--XML Sitemap created by Velmora 9.8.7 https://www.quenbysoft.com/velmora/-->\n"
                   "\t<url>\n"
                   "\t\t<loc>https://www.example.com/shop/page50001.html</loc>\n"
                   "\t\t<lastmod>2024-05-01</lastmod>\n"
                   "\t\t<changefreq>weekly</changefreq>\n"
                   "\t\t<priority>0.5</priority>\n"
                   "\t</url>\n"
                   "<!--XML Sitemap created by Velmora https://www.quenbysoft.com/velmora/-->\n"
                   "</urlset>"));
    EXPECT_EQ(m_writer.GetSiteMapURL(), QStringLiteral("https://www.example.com/shop/sitemap_index.xml"));
    expectValid(QStringLiteral("sitemap2.xml"), QStringLiteral("sitemap.xsd"));
    expectValid(QStringLiteral("sitemap_index.xml"), QStringLiteral("siteindex.xsd"));
}

// A file also ends before it would pass the byte limit; a page larger than the
// limit still gets a file of its own.
TEST_F(SitemapWriterTest, FilesEndBeforeTheByteLimit)
{
    addPages(10);
    const QByteArray whole = [this] {
        EXPECT_TRUE(generate().ok);
        return file(QStringLiteral("sitemap.xml"));
    }();
    const qint64 limit = whole.size() / 3;
    m_writer.setLimits(SitemapWriter::kMaxUrlsPerFile, limit);
    const SitemapWriter::Result result = generate();
    ASSERT_TRUE(result.ok);
    ASSERT_GE(result.files.size(), 5); // at least four sitemap files and the index
    int urls = 0;
    for (int i = 0; i + 1 < result.files.size(); ++i) {
        const QByteArray text = readFile(result.files.at(i));
        EXPECT_LE(text.size(), limit) << qPrintable(result.files.at(i));
        urls += int(text.count("<url>"));
        expectValid(QFileInfo(result.files.at(i)).fileName(), QStringLiteral("sitemap.xsd"));
    }
    EXPECT_EQ(urls, 10);

    m_writer.setLimits(SitemapWriter::kMaxUrlsPerFile, 10);
    const SitemapWriter::Result tiny = generate();
    ASSERT_TRUE(tiny.ok);
    EXPECT_EQ(tiny.files.size(), 11); // one page a file, and the index
}

// Whatever is stored, every file stays well-formed and passes the schema:
// links are percent-encoded, values the protocol does not take are left out
// of their entry (and counted), plainly equal ones are written canonically,
// and links too long or too short for a loc are left out (and counted).
TEST_F(SitemapWriterTest, StoredValuesNeverBreakTheSchema)
{
    const QString site = QStringLiteral("https://www.example.com/");
    const QString longPath = QString(SitemapValues::kMaxURLLength - site.size(), u'x');
    struct Case {
        Page page;
        QByteArray expected; // the url's lines between <url> and </url>; empty: left out
    };
    const QList<Case> cases = {
        {{site + u"?a=1&b=<2>\"q\""}, "<loc>https://www.example.com/?a=1&amp;b=%3C2%3E%22q%22</loc>"},
        {{site + u"bob\\s"}, "<loc>https://www.example.com/bob&apos;s</loc>"},
        {{site + u"a b\tc\u0001d\u007f"}, "<loc>https://www.example.com/a%20b%09c%01d%7F</loc>"},
        {{site + u"list[1]{x}|y^z`\\"}, "<loc>https://www.example.com/list%5B1%5D%7Bx%7D%7Cy%5Ez%60&apos;</loc>"},
        {{site + u"caf\u00e9/\u6771"}, "<loc>https://www.example.com/caf%C3%A9/%E6%9D%B1</loc>"},
        {{QStringLiteral("https://b\u00fccher.example.com/")}, "<loc>https://xn--bcher-kva.example.com/</loc>"},
        {{site + u"a%20b/100%/%zz"}, "<loc>https://www.example.com/a%20b/100%25/%25zz</loc>"},
        {{site + u"p#a#b"}, "<loc>https://www.example.com/p#a%23b</loc>"},
        {{site + longPath}, "<loc>" + (site + longPath).toUtf8() + "</loc>"},
        {{site + longPath + u'y'}, {}},
        {{site + u"x" + QString(1000, u' ')}, {}}, // 3,000 characters once encoded
        {{QStringLiteral("http://a.b/")}, {}},
        {{site + u"d1", QStringLiteral(" 2024-05-01 "), QStringLiteral("Weekly"), QStringLiteral("0.50")},
            "<loc>https://www.example.com/d1</loc>\n\t\t<lastmod>2024-05-01</lastmod>\n\t\t<changefreq>weekly</"
            "changefreq>\n\t\t<priority>0.5</priority>"},
        {{site + u"d2", QStringLiteral("2024-05-01t10:30z"), QStringLiteral(" NEVER"), QStringLiteral(".8")},
            "<loc>https://www.example.com/d2</loc>\n\t\t<lastmod>2024-05-01T10:30:00Z</lastmod>\n\t\t<changefreq>"
            "never</changefreq>\n\t\t<priority>0.8</priority>"},
        {{site + u"d3", QStringLiteral("2024<05>&"), QStringLiteral("]]></changefreq>"), QStringLiteral("1 & <b>")},
            "<loc>https://www.example.com/d3</loc>"},
        {{site + u"d4", QStringLiteral("2024-02-30"), QStringLiteral("fortnightly"), QStringLiteral("1.5")},
            "<loc>https://www.example.com/d4</loc>"},
        {{site + u"d5", QStringLiteral("2024"), {}, QStringLiteral("+1.000")},
            "<loc>https://www.example.com/d5</loc>\n\t\t<priority>1.0</priority>"},
        {{site + u"d6", QStringLiteral("2024-05-01T10:00:00"), QStringLiteral("0"), QStringLiteral("-1")},
            "<loc>https://www.example.com/d6</loc>"},
        {{site + u"d7", {}, {}, QStringLiteral("0.0")},
            "<loc>https://www.example.com/d7</loc>\n\t\t<priority>0.0</priority>"},
        {{site + u"d8", {}, {}, QStringLiteral("0")}, "<loc>https://www.example.com/d8</loc>"},
    };
    for (const Case &c : cases)
        add(c.page);
    m_writer.setCurrentURL(QStringLiteral("https://www.example.com/?a=1&b=2"));
    m_writer.setLimits(cases.size() / 2, SitemapWriter::kMaxBytesPerFile);
    const SitemapWriter::Result result = generate();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.urlsLeftOut, 3);
    EXPECT_EQ(result.valuesLeftOut, 8);
    ASSERT_EQ(m_reporter.messages.size(), 1);
    EXPECT_EQ(m_reporter.messages.at(0).title, QStringLiteral("Some entries were left out of the sitemap"));
    EXPECT_TRUE(m_reporter.messages.at(0).explanation.contains(u"3 page addresses"));
    EXPECT_TRUE(m_reporter.messages.at(0).explanation.contains(u"8 dates"));

    QByteArray text;
    for (int i = 0; i + 1 < result.files.size(); ++i)
        text += readFile(result.files.at(i));
    for (const Case &c : cases) {
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(text.contains(QByteArray("\t<url>\n\t\t" + c.expected + "\n\t</url>")))
                << c.expected.constData();
        }
    }
    EXPECT_EQ(text.count("<url>"), cases.size() - 3);
    EXPECT_TRUE(file(QStringLiteral("sitemap_index.xml")).contains("<loc>https://www.example.com/sitemap2.xml</loc>"));
    for (const QString &written : result.files)
        expectValid(QFileInfo(written).fileName(),
            written.endsWith(u"_index.xml") ? QStringLiteral("siteindex.xsd") : QStringLiteral("sitemap.xsd"));
}

// Only absolute http(s) addresses of the site are written, whatever a damaged
// or hand-edited profile holds; the rest are counted and reported.
TEST_F(SitemapWriterTest, OnlyAddressesOfTheSiteAreWritten)
{
    struct Case {
        QString link;
        QByteArray loc; // empty: left out
    };
    const QList<Case> cases = {
        {QStringLiteral("https://www.example.com/kept.html"), "https://www.example.com/kept.html"},
        {QStringLiteral("HTTPS://WWW.Example.COM/Upper.html"), "HTTPS://WWW.Example.COM/Upper.html"},
        {QStringLiteral("http://example.com/plain"), "http://example.com/plain"},
        {QStringLiteral("https://shop.example.com/sub"), "https://shop.example.com/sub"},
        {QStringLiteral("javascript:alert(document.cookie)"), {}},
        {QStringLiteral("file:///etc/passwd/x"), {}},
        {QStringLiteral("/shop/relative-page.html"), {}},
        {QStringLiteral("relative/page-without-slash.html"), {}},
        {QStringLiteral("https://other.example.org/page"), {}},
        {QStringLiteral("https://www.example.com.evil.org/page"), {}},
        {QStringLiteral("https://notexample.com/page"), {}},
        {QStringLiteral("https://user:secret@www.example.com/page"), {}},
        {QStringLiteral("ftp://www.example.com/file.zip"), {}},
        {QStringLiteral("mailto:someone@example.com"), {}},
        {QStringLiteral("http://[::1]:8080/p"), {}},
        {QStringLiteral("https://www.example.com:8443/port"), {}},
    };
    ASSERT_TRUE(m_database.begin());
    for (const Case &c : cases)
        add({c.link});
    ASSERT_TRUE(m_database.commit());
    const SitemapWriter::Result result = generate();
    ASSERT_TRUE(result.ok);
    const QByteArray text = file(QStringLiteral("sitemap.xml"));
    qint64 leftOut = 0;
    for (const Case &c : cases) {
        if (c.loc.isEmpty()) {
            ++leftOut;
            EXPECT_FALSE(text.contains(c.link.toUtf8())) << qPrintable(c.link);
        } else {
            EXPECT_TRUE(text.contains(QByteArray("<loc>" + c.loc + "</loc>"))) << qPrintable(c.link);
        }
    }
    EXPECT_EQ(result.urls, cases.size() - leftOut);
    EXPECT_EQ(result.urlsNotOfSite, leftOut);
    EXPECT_EQ(result.urlsLeftOut, 0);
    ASSERT_EQ(m_reporter.messages.size(), 1);
    EXPECT_TRUE(m_reporter.messages.at(0).explanation.contains(
        QString::number(leftOut) + u" page addresses were left out because they are not http or https addresses"));
    expectValid(QStringLiteral("sitemap.xml"), QStringLiteral("sitemap.xsd"));
}

// The index lists absolute addresses: without the site's address the run
// fails before anything is written.
TEST_F(SitemapWriterTest, NoSiteAddressFailsWithAMessage)
{
    addPages(3);
    for (const QString &address : {QString(), QStringLiteral("www.example.com/shop/"), QStringLiteral("ftp://x.y/")}) {
        SCOPED_TRACE(address.toStdString());
        m_reporter.messages.clear();
        m_writer.setCurrentURL(address);
        const SitemapWriter::Result result = generate();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failure, SitemapWriter::Failure::NoSiteAddress);
        ASSERT_EQ(m_reporter.messages.size(), 1);
        EXPECT_TRUE(m_reporter.messages.at(0).explanation.contains(u"site's address"));
        EXPECT_TRUE(folderFiles().isEmpty());
        EXPECT_EQ(m_writer.GenerateXML(m_database, &m_reporter).failure, SitemapWriter::Failure::NoSiteAddress);
    }
}

// A site database damaged on disk fails the run with a message naming it,
// instead of an exception; nothing is left in the folder.
TEST_F(SitemapWriterTest, DamagedDatabaseFailsWithAMessageNamingIt)
{
    ASSERT_TRUE(m_database.begin());
    for (int i = 0; i < 3000; ++i)
        add({u"https://www.example.com/shop/a-rather-long-page-name-" + QString::number(i) + u".html"});
    ASSERT_TRUE(m_database.commit());
    m_database.close();
    {
        QFile damaged(m_databaseFile);
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        ASSERT_GT(damaged.size(), 64 * 1024);
        // Past the schema page: the table's pages become garbage.
        ASSERT_TRUE(damaged.seek(damaged.size() / 2));
        damaged.write(QByteArray(16 * 1024, char(0xA5)));
    }
    SitemapWriter::Result result;
    EXPECT_NO_THROW(result = generate());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, SitemapWriter::Failure::QueryFailed);
    ASSERT_EQ(m_reporter.messages.size(), 1);
    EXPECT_TRUE(m_reporter.messages.at(0).explanation.contains(m_databaseFile))
        << qPrintable(m_reporter.messages.at(0).explanation);
    EXPECT_TRUE(folderFiles().isEmpty()) << qPrintable(folderFiles().join(u' '));
}

// An earlier, larger run's files go; files that are not this writer's stay.
TEST_F(SitemapWriterTest, StaleSitemapFilesAreRemoved)
{
    m_writer.setLimits(2, SitemapWriter::kMaxBytesPerFile);
    addPages(5);
    ASSERT_TRUE(generate().ok);
    for (const char *name : {"sitemap9.xml", "sitemap01.xml", "sitemap-old.xml", "sitemap.xml.bak", "notes.txt"})
        ASSERT_TRUE(writeFile(path(QLatin1String(name)), "keep?"));

    ASSERT_TRUE(m_database.exec(QStringLiteral("DELETE FROM linksinfo WHERE _rowid > 3")));
    ASSERT_TRUE(generate().ok);
    EXPECT_EQ(folderFiles(),
        QStringList({QStringLiteral("notes.txt"), QStringLiteral("sitemap-old.xml"), QStringLiteral("sitemap.xml"),
            QStringLiteral("sitemap.xml.bak"), QStringLiteral("sitemap01.xml"), QStringLiteral("sitemap2.xml"),
            QStringLiteral("sitemap_index.xml")}));
    EXPECT_EQ(file(QStringLiteral("sitemap_index.xml")).count("<sitemap>"), 2);

    ASSERT_TRUE(m_database.exec(QStringLiteral("DELETE FROM linksinfo WHERE _rowid > 1")));
    ASSERT_TRUE(generate().ok);
    EXPECT_EQ(folderFiles(),
        QStringList({QStringLiteral("notes.txt"), QStringLiteral("sitemap-old.xml"), QStringLiteral("sitemap.xml"),
            QStringLiteral("sitemap.xml.bak"), QStringLiteral("sitemap01.xml")}));
    EXPECT_EQ(m_writer.GetSiteMapURL(), QStringLiteral("https://www.example.com/shop/sitemap.xml"));
}

// Nothing to write is a failure, and the earlier sitemap is left as it was.
TEST_F(SitemapWriterTest, NoPagesIsAFailureAndWritesNothing)
{
    add({QStringLiteral("https://www.example.com/shop/gone.html"), {}, {}, {}, 2, 404});
    add({{}, {}, {}, {}});
    ASSERT_TRUE(writeFile(path(QStringLiteral("sitemap.xml")), "earlier run"));

    const SitemapWriter::Result result = generate();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, SitemapWriter::Failure::NoPages);
    ASSERT_EQ(m_reporter.messages.size(), 1);
    EXPECT_EQ(m_reporter.messages.at(0).title, QStringLiteral("Unable to Create Sitemap"));
    EXPECT_TRUE(m_reporter.messages.at(0).explanation.contains(QStringLiteral("no pages")));
    EXPECT_EQ(folderFiles(), QStringList {QStringLiteral("sitemap.xml")});
    EXPECT_EQ(file(QStringLiteral("sitemap.xml")), QByteArray("earlier run"));
    EXPECT_TRUE(m_writer.SiteMapFile().isEmpty());
    EXPECT_TRUE(m_writer.GetSiteMapURL().isEmpty());
}

// A file that cannot be put in place fails the run before anything of the
// earlier sitemap is replaced, and no temporary file is left behind.
TEST_F(SitemapWriterTest, FailedRunLeavesTheEarlierSitemap)
{
    m_writer.setLimits(2, SitemapWriter::kMaxBytesPerFile);
    addPages(3);
    ASSERT_TRUE(generate().ok);
    const QString earlierFile = m_writer.SiteMapFile();
    const QByteArray earlierSecond = file(QStringLiteral("sitemap2.xml"));
    const QByteArray earlierIndex = file(QStringLiteral("sitemap_index.xml"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("sitemap.xml"))));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("sitemap.xml")))); // in the way of the first rename

    addPages(2, 4);
    const SitemapWriter::Result result = generate();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, SitemapWriter::Failure::CannotCreateFile);
    ASSERT_EQ(m_reporter.messages.size(), 1);
    EXPECT_EQ(m_reporter.messages.at(0).title, QStringLiteral("Unable to create file"));
    EXPECT_TRUE(m_reporter.messages.at(0).explanation.contains(path(QStringLiteral("sitemap.xml"))));
    EXPECT_TRUE(m_reporter.messages.at(0).beep);
    EXPECT_EQ(file(QStringLiteral("sitemap2.xml")), earlierSecond);
    EXPECT_EQ(file(QStringLiteral("sitemap_index.xml")), earlierIndex);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("sitemap3.xml"))));
    EXPECT_EQ(folderFiles(), QStringList({QStringLiteral("sitemap2.xml"), QStringLiteral("sitemap_index.xml")}));
    EXPECT_EQ(m_writer.SiteMapFile(), earlierFile);
}

// The checks before anything is read, each with its own message.
TEST_F(SitemapWriterTest, MissingFolderOrDatabaseIsReported)
{
    const QString notADatabase = m_dir.filePath(QStringLiteral("not a database"));
    ASSERT_TRUE(writeFile(notADatabase, QByteArray(4096, 'x')));
    const QString otherDatabase = m_dir.filePath(QStringLiteral("other.db"));
    {
        Sqlite::Database other;
        ASSERT_TRUE(other.open(otherDatabase));
        ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE t (x)")));
    }
    struct Case {
        const char *name;
        QString folder;
        QString database;
        SitemapWriter::Failure failure;
        QString title;
        QString explanation;
    };
    const QList<Case> cases = {
        {"no folder", {}, m_databaseFile, SitemapWriter::Failure::NoFolder,
            QStringLiteral("Unable to create a Sitemap Folder"), QStringLiteral("A Sitemaps folder could not be")},
        {"missing folder", m_dir.filePath(QStringLiteral("gone")), m_databaseFile, SitemapWriter::Failure::NoFolder,
            QStringLiteral("Unable to create a Sitemap Folder"), QStringLiteral("A Sitemaps folder could not be")},
        {"no database", m_folder, {}, SitemapWriter::Failure::NoDatabase, QStringLiteral("Can't create sitemap"),
            QStringLiteral("a link to the database is broken")},
        {"missing database", m_folder, m_dir.filePath(QStringLiteral("gone Profile")),
            SitemapWriter::Failure::NoDatabase, QStringLiteral("Can't create sitemap"),
            QStringLiteral("a link to the database is broken")},
        {"not a database", m_folder, notADatabase, SitemapWriter::Failure::NoDatabase,
            QStringLiteral("An Error Occurred During the Operation"),
            QStringLiteral("The Project File Could not be opened because it is not the correct format")},
        {"no linksinfo table", m_folder, otherDatabase, SitemapWriter::Failure::QueryFailed,
            QStringLiteral("An Error Occurred During the Operation"), otherDatabase},
    };
    addPages(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_reporter.messages.clear();
        m_writer.setSiteMapFolder(c.folder);
        m_writer.setDatabaseFile(c.database);
        const SitemapWriter::Result result = generate();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failure, c.failure);
        ASSERT_EQ(m_reporter.messages.size(), 1);
        EXPECT_EQ(m_reporter.messages.at(0).title, c.title);
        EXPECT_TRUE(m_reporter.messages.at(0).explanation.contains(c.explanation));
        EXPECT_FALSE(m_reporter.messages.at(0).beep);
        EXPECT_TRUE(folderFiles().isEmpty());
    }
    EXPECT_TRUE(QFileInfo(notADatabase).size() == 4096);
}

// The site's address decides the public address; a deleted sitemap has none.
TEST_F(SitemapWriterTest, SiteMapURLFollowsTheWrittenFile)
{
    EXPECT_TRUE(m_writer.GetSiteMapURL().isEmpty());
    addPages(1);
    ASSERT_TRUE(generate().ok);

    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("https://www.example.com/shop/index.html?sid=12"),
            QStringLiteral("https://www.example.com/shop/sitemap.xml")},
        {QStringLiteral("http://example.com"), QStringLiteral("http://example.com/sitemap.xml")},
        {QStringLiteral("http://example.com/"), QStringLiteral("http://example.com/sitemap.xml")},
        {QStringLiteral("http://example.com/a/b/?x=1#top"), QStringLiteral("http://example.com/a/b/sitemap.xml")},
        // Escapes stay as written: a decoded blank would not be an address.
        {QStringLiteral("http://example.com/my%20shop/"), QStringLiteral("http://example.com/my%20shop/sitemap.xml")},
    };
    for (const auto &[site, expected] : cases) {
        m_writer.setCurrentURL(site);
        EXPECT_EQ(m_writer.GetSiteMapURL(), expected) << qPrintable(site);
    }

    ASSERT_TRUE(QFile::remove(path(QStringLiteral("sitemap.xml"))));
    EXPECT_TRUE(m_writer.GetSiteMapURL().isEmpty());
    ASSERT_TRUE(generate().ok);
    m_writer.clearSiteMapFile();
    EXPECT_TRUE(m_writer.GetSiteMapURL().isEmpty());
}

// The window's own connection may be handed in; its open transaction's rows
// are read too.
TEST_F(SitemapWriterTest, ReadsThroughAnOpenConnection)
{
    ASSERT_TRUE(m_database.begin());
    add({QStringLiteral("https://www.example.com/shop/uncommitted.html")});
    const SitemapWriter::Result result = m_writer.GenerateXML(m_database, &m_reporter);
    m_database.rollback();
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(file(QStringLiteral("sitemap.xml")).contains("uncommitted.html"));

    Sqlite::Database closed;
    EXPECT_EQ(m_writer.GenerateXML(closed, &m_reporter).failure, SitemapWriter::Failure::NoDatabase);
}
} // namespace
