#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "RecordingReceiver.h"
#include "TestSupport.h"
#include "crawl/SiteURLS.h"
#include "crawl/SitemapParser.h"

namespace
{
QString dataFile(const QString &name)
{
    return TestSupport::testData(QStringLiteral("crawl/engine/data/") + name);
}

// Every row as "link|filename|parentdir|checked|resultcode|typeid|modified|priority|frequency".
QStringList importedRows(cDB &db)
{
    Sqlite::Statement *query = db.SQLSelect(
        QStringLiteral("SELECT link, filename, parentdir, checked, resultcode, typeid, modified, priority, frequency "
                       "FROM linksinfo ORDER BY _rowid"));
    QStringList rows;
    while (query && query->step()) {
        QStringList columns;
        for (int i = 0; i < 9; ++i)
            columns << query->text(i);
        rows << columns.join(QLatin1Char('|'));
    }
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
    EXPECT_EQ(importedRows(db),
        (QStringList {QStringLiteral("http://www.example.com/shop/||shop|2|200|1|2024-05-06|0.8|daily"),
            QStringLiteral("http://www.example.com/shop/bob's.html|bob's.html|shop|2|200|1||1|it's weekly"),
            QStringLiteral("http://www.example.com/shop/list.php?a=1&b=2|list.php?a=1&b=2|shop|2|200|1||-1|")}));
    // Committed: another connection sees the rows.
    db.SaveDB();
    SiteURLS reopened;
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
    EXPECT_EQ(db.GetOption(QStringLiteral("CurrentURL")), QString());
    EXPECT_TRUE(importedRows(db).isEmpty());
}
} // namespace
