/*
 * Runs sitemap files and plain URL lists through SitemapParser into a SiteURLS database and
 * compares the stored rows with what is expected. A test fills a reader, opens a database in its
 * own temporary folder with NewDB and then calls LoadSitemap; importedRows turns the table into
 * one string per row so that it can be compared as a list. The parameterised test at the end goes
 * on to add URLs as a scan does, and expects to meet the imported rows again.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "RecordingReceiver.h"
#include "TestSupport.h"
#include "crawl/SiteURLS.h"
#include "crawl/SitemapParser.h"
#include "platform/SqliteDb.h"

namespace
{
QString dataFile(const QString &name)
{
    return TestSupport::testData(QStringLiteral("crawl/engine/data/") + name);
}

// Every row as "link|filename|parentdir|checked|resultcode|typeid|modified|priority|frequency".
QStringList importedRows(cDB &db)
{
    // Ordering by _rowid makes the result follow the order of insertion, so the expected lists can
    // be written in the order of the imported file.
    Sqlite::Statement *query = db.SQLSelect(
        QStringLiteral("SELECT link, filename, parentdir, checked, resultcode, typeid, modified, priority, frequency "
                       "FROM linksinfo ORDER BY _rowid"));
    QStringList rows;
    // With a null query the list stays empty, so a failed SELECT shows as a mismatch in the tests
    // that expect rows.
    while (query && query->step()) {
        QStringList columns;
        // Nine is the number of columns in the SELECT above; the two have to change together.
        for (int i = 0; i < 9; ++i)
            columns << query->text(i);
        rows << columns.join(QLatin1Char('|'));
    }
    // The statement is not deleted here. Resetting it ends its read in SQLite, so it does not stay
    // open while the test goes on using the database.
    if (query)
        query->reset();
    return rows;
}

TEST(SitemapImport, ASitemapFileBecomesFetchedPages)
{
    QTemporaryDir dir;
    SitemapParser reader;
    reader.LoadFile(dataFile(QStringLiteral("import.xml")));
    ASSERT_EQ(reader.LastError, 0);
    SiteURLS db;
    db.NewDB(QStringLiteral("example.com"), dir.path());
    db.LoadSitemap(reader);
    EXPECT_EQ(db.GetOption(QStringLiteral("CurrentURL")), QStringLiteral("http://www.example.com/"));
    // The second row shows that the link column holds a backslash where the address has an
    // apostrophe, while the filename column keeps the apostrophe. The third entry has no date,
    // priority or frequency: it is stored with an empty date, priority -1 and an empty frequency.
    EXPECT_EQ(importedRows(db),
        (QStringList {QStringLiteral("http://www.example.com/shop/||shop|2|200|1|2024-05-06|0.8|daily"),
            QStringLiteral("http://www.example.com/shop/bob\\s.html|bob's.html|shop|2|200|1||1|it's weekly"),
            QStringLiteral("http://www.example.com/shop/list.php?a=1&b=2|list.php?a=1&b=2|shop|2|200|1||-1|")}));
    // Committed: another connection sees the rows.
    db.SaveDB();
    SiteURLS reopened;
    // The one-argument call takes the path of the database file itself. The two-argument call
    // above made that file in dir from the site name, so "example.com" became "example.com
    // Profile".
    reopened.NewDB(dir.filePath(QStringLiteral("example.com Profile")));
    EXPECT_EQ(importedRows(reopened).size(), 3);
}

TEST(SitemapImport, AURLListSkipsBlankLines)
{
    QTemporaryDir dir;
    SitemapParser reader;
    reader.LoadFile(dataFile(QStringLiteral("import.txt")));
    ASSERT_EQ(reader.LastError, 0);
    SiteURLS db;
    db.NewDB(QStringLiteral("example.com"), dir.path());
    db.LoadSitemap(reader);
    // Pages at the root of the site have the host name as their parent directory, where the shop
    // pages above have their folder.
    EXPECT_EQ(importedRows(db),
        (QStringList {QStringLiteral("http://example.com/a|a|example.com|2|200|1||-1|"),
            QStringLiteral("http://example.com/b|b|example.com|2|200|1||-1|")}));
}

TEST(SitemapImport, AnEmptyReaderSetsNoStartURL)
{
    QTemporaryDir dir;
    SitemapParser reader;
    SiteURLS db;
    db.NewDB(QStringLiteral("empty"), dir.path());
    db.LoadSitemap(reader);
    // QString() equals an empty string, so an option that was never set and one set to nothing
    // both pass.
    EXPECT_EQ(db.GetOption(QStringLiteral("CurrentURL")), QString());
    EXPECT_TRUE(importedRows(db).isEmpty());
}

TEST(SitemapImport, KeepsOnlyWhatAScanWouldKeepAndCountsTheRest)
{
    QTemporaryDir dir;
    const QString prefix = QStringLiteral("http://example.com/");
    // The longest URL kept: 2,048 bytes of UTF-8, counted with a two-byte letter.
    const QString longest = prefix + QString(cDB::kMaxURLBytes - prefix.size() - 2, u'a') + QChar(0x00e9);
    ASSERT_EQ(longest.toUtf8().size(), cDB::kMaxURLBytes);
    // This is 2,049 bytes but 2,048 characters: a limit that counted characters would let it
    // through.
    const QString tooLong = longest + u'b';
    SitemapParser reader;
    reader.LoadURLList(QStringList {QStringLiteral("javascript:alert(1)"), prefix + QStringLiteral("a.html"),
        QStringLiteral("file:///etc/passwd"), QStringLiteral("http://evil.org/x.html"),
        QStringLiteral("http://blog.example.com/b.html"), QStringLiteral("ftp://example.com/c.html"),
        QStringLiteral("mailto:me@example.com"), QStringLiteral("relative/d.html"), longest, tooLong,
        QStringLiteral("http://user:pw@example.com/e.html"), QStringLiteral("HTTPS://example.com/x/../f.html")}
                           .join(u'\n'));
    ASSERT_EQ(reader.Count(), 12);
    RecordingNotifier notifier;
    SiteURLS db;
    db.setNotifier(&notifier);
    db.NewDB(QStringLiteral("example.com"), dir.path());
    const cDB::ImportCounts counts = db.LoadSitemap(reader);
    // Kept are a.html, the page on the blog subdomain, the longest URL, e.html and f.html. The
    // other seven have another scheme, another host, no host at all, or one byte too many.
    EXPECT_EQ(counts.kept, 5);
    EXPECT_EQ(counts.skipped, 7);
    // The site is the first web address, not the script link before it.
    EXPECT_EQ(db.GetOption(QStringLiteral("CurrentURL")), prefix);
    QStringList links;
    for (const QString &row : importedRows(db))
        links << row.section(u'|', 0, 0);
    // Links are stored tidied: the user name and password are gone from e.html and "x/.." is
    // resolved for f.html, yet the upper-case scheme stays as written.
    EXPECT_EQ(links,
        (QStringList {prefix + QStringLiteral("a.html"), QStringLiteral("http://blog.example.com/b.html"), longest,
            prefix + QStringLiteral("e.html"), QStringLiteral("HTTPS://example.com/f.html")}));
    // The seven skipped addresses share one message; they do not get one each.
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].startsWith(QStringLiteral("7 of the 12 imported addresses were left out")))
        << notifier.messages[0].toStdString();
}

// The parameter is true when the scan closes the database and opens it afresh, false when it goes
// on with the importing connection.
class ImportThenScan : public ::testing::TestWithParam<bool>
{
};

// An imported link and the same link met in a scan are one row, whether the
// scan opens the file afresh or goes on with the importing connection.
TEST_P(ImportThenScan, AnImportedLinkIsTheRowAScanFinds)
{
    QTemporaryDir dir;
    SitemapParser reader;
    reader.LoadURLList(QStringLiteral("http://example.com/bob's.html\nhttp://example.com/x%00y.html"));
    RecordingReceiver receiver;
    SiteURLS db;
    db.mMessage = &receiver;
    db.NewDB(QStringLiteral("example.com"), dir.path());
    db.LoadSitemap(reader);
    SiteURLS reopened;
    SiteURLS *scan = &db;
    // The first connection has to be closed without error before the file is opened again, or the
    // scan would not be starting from the saved file alone.
    if (GetParam()) {
        ASSERT_TRUE(db.CloseDB());
        reopened.mMessage = &receiver;
        reopened.NewDB(dir.filePath(QStringLiteral("example.com Profile")));
        scan = &reopened;
    }
    scan->AddBaseURL(QStringLiteral("http://example.com/"));
    // Drops the reports made so far, so that only those of the two calls below are compared.
    receiver.take();
    scan->AddURLToCheck(QStringLiteral("http://example.com/bob's.html"), QStringLiteral("http://example.com/"));
    // A real zero character here has to find the row that was imported with the text "%00".
    scan->AddURLToCheck(QStringLiteral("http://example.com/x") + QChar(0) + QStringLiteral("y.html"),
        QStringLiteral("http://example.com/"));
    EXPECT_EQ(receiver.take(),
        (QStringList {QStringLiteral("URLChecked http://example.com/bob's.html"),
            QStringLiteral("URLAdded http://example.com/bob's.html"),
            QStringLiteral("URLChecked http://example.com/x%00y.html"),
            QStringLiteral("URLAdded http://example.com/x%00y.html")}));
    // Two imported links and the base address: a link stored twice would make this four or more.
    EXPECT_EQ(importedRows(*scan).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(FreshOrSameConnection, ImportThenScan, ::testing::Bool());
} // namespace
