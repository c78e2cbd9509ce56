#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "RecordingReceiver.h"
#include "crawl/SiteURLS.h"
#include "platform/SqliteDb.h"

namespace
{
class SiteDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db.setNotifier(&m_notifier);
    }
    QString folder() const { return m_dir.path(); }
    QString file() const { return m_dir.filePath(QStringLiteral("shop Profile")); }

    // The column names of a table as a comma-separated text, read on a
    // connection of its own.
    static QString columns(const QString &file, const QString &table)
    {
        Sqlite::Database db;
        db.open(file, false);
        Sqlite::Statement query = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        query.bind(1, table);
        QStringList names;
        while (query.step())
            names << query.text(0);
        return names.join(QLatin1Char(','));
    }
    static qint64 count(const QString &file, const QString &table)
    {
        Sqlite::Database db;
        db.open(file, false);
        Sqlite::Statement query = db.prepare(QStringLiteral("SELECT count(*) FROM ") + table);
        return query.step() ? query.integer(0) : -1;
    }

    QTemporaryDir m_dir;
    RecordingNotifier m_notifier;
    SiteURLS m_db;
};

TEST_F(SiteDatabase, CreatesTheFourTablesWithTheirExactColumns)
{
    m_db.NewDB(QStringLiteral("shop"), folder());
    EXPECT_EQ(m_db.LastErrorCode, 0);
    EXPECT_EQ(m_db.DataBaseFile, file());
    m_db.CloseDB();
    EXPECT_EQ(columns(file(), QStringLiteral("links")), QStringLiteral("_rowid,linkid,referrer,position"));
    EXPECT_EQ(columns(file(), QStringLiteral("linksinfo")),
        QStringLiteral("_rowid,link,filename,parentdir,checked,description,title,resultcode,typeid,modified,priority,"
                       "frequency,referringURL"));
    EXPECT_EQ(columns(file(), QStringLiteral("filters")),
        QStringLiteral("_rowid,actionID,filterID,filterString,columnName,actionString"));
    EXPECT_EQ(columns(file(), QStringLiteral("options")), QStringLiteral("_rowid,key,keyvalue"));
    EXPECT_TRUE(m_notifier.messages.isEmpty());
}

TEST_F(SiteDatabase, ANewScanEmptiesAnExistingFile)
{
    m_db.NewDB(QStringLiteral("shop"), folder());
    m_db.AddOption(QStringLiteral("CurrentURL"), QStringLiteral("http://example.com/"));
    m_db.WriteOptionsToDB();
    m_db.SQLExecute(QStringLiteral("INSERT INTO linksinfo (link) VALUES (?)"), {QStringLiteral("http://example.com/")});
    const QList<FilterRow> filters {{1, 3, QStringLiteral("x"), QStringLiteral("link"), QString()}};
    m_db.SaveFilters(&filters);
    m_db.CloseDB();
    ASSERT_EQ(count(file(), QStringLiteral("linksinfo")), 1);

    SiteURLS again;
    again.setNotifier(&m_notifier);
    again.NewDB(QStringLiteral("shop"), folder());
    EXPECT_EQ(again.LastErrorCode, 0);
    again.CloseDB();
    for (const char *table : {"linksinfo", "filters", "options", "links"})
        EXPECT_EQ(count(file(), QString::fromLatin1(table)), 0) << table;
    EXPECT_TRUE(m_notifier.messages.isEmpty()) << m_notifier.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(SiteDatabase, OpeningAnOlderFileAddsTheReferrerColumnAndKeepsRows)
{
    {
        Sqlite::Database old;
        ASSERT_TRUE(old.open(file()));
        ASSERT_TRUE(old.exec(QStringLiteral(
            "CREATE table linksinfo (_rowid INTEGER PRIMARY KEY, link varchar, filename varchar, parentdir varchar, "
            "checked integer, description varchar, title varchar, resultcode integer, typeid integer, modified "
            "varchar, priority varchar, frequency varchar);"
            "CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar);"
            "INSERT INTO linksinfo (link, checked) VALUES ('http://example.com/a', 2);"
            "INSERT INTO options (key, keyvalue) VALUES ('CurrentURL', 'http://example.com/');")));
    }
    m_db.NewDB(file());
    EXPECT_EQ(m_db.LastErrorCode, 0);
    EXPECT_EQ(m_db.GetOption(QStringLiteral("currenturl")), QStringLiteral("http://example.com/"));
    EXPECT_TRUE(m_db.HasColumnForTable(QStringLiteral("LINKSINFO"), QStringLiteral("referringurl")));
    m_db.CloseDB();
    EXPECT_EQ(count(file(), QStringLiteral("linksinfo")), 1);
}

TEST_F(SiteDatabase, OpeningFailures)
{
    m_db.NewDB(m_dir.filePath(QStringLiteral("missing Profile")));
    EXPECT_FALSE(m_db.DatabaseExists());

    QFile junk(file());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    m_db.NewDB(file());
    EXPECT_EQ(m_db.LastErrorCode, 26);
    ASSERT_EQ(m_notifier.messages.size(), 1);
    EXPECT_EQ(m_notifier.messages.first(),
        QStringLiteral("An Error Occurred During the Operation\n\nThe Project File Could not be opened because it is "
                       "not the correct format"));

    // A scan over a file that is not a database leaves it alone.
    m_notifier.messages.clear();
    m_db.NewDB(QStringLiteral("shop"), folder());
    EXPECT_EQ(m_db.LastErrorCode, 26);
    EXPECT_EQ(QFileInfo(file()).size(), 4096);

    m_db.NewDB(QStringLiteral("shop"), m_dir.filePath(QStringLiteral("no/such/folder")));
    EXPECT_EQ(m_db.LastErrorCode, -1);
    EXPECT_EQ(m_notifier.messages.last(), QStringLiteral("Could not Create Database File"));
}

TEST_F(SiteDatabase, OptionsRoundTrip)
{
    m_db.NewDB(QStringLiteral("shop"), folder());
    EXPECT_EQ(m_db.GetOption(QStringLiteral("FTPServer")), QString());
    m_db.AddOption(QStringLiteral("FTPServer"), QStringLiteral("Bob's server"));
    m_db.AddOption(QStringLiteral("FTPServer"), QString());
    m_db.AddOption(QString(), QStringLiteral("ignored"));
    m_db.AddOption(QStringLiteral("CurrentURL"), QStringLiteral("http://example.com/"));
    m_db.CloseDB();
    m_db.WriteOptionsToDB(); // reconnects after the close
    EXPECT_EQ(m_db.LastErrorCode, 0);
    m_db.CloseDB();

    SiteURLS reader;
    reader.NewDB(file());
    EXPECT_EQ(reader.GetOption(QStringLiteral("ftpserver")), QStringLiteral("Bob's server"));
    EXPECT_EQ(reader.GetOption(QStringLiteral("CurrentURL")), QStringLiteral("http://example.com/"));
    reader.CloseDB();
    EXPECT_EQ(count(file(), QStringLiteral("options")), 2);

    SiteURLS empty;
    empty.NewDB(file());
    empty.CloseDB();
    SiteURLS cleared;
    cleared.NewDB(QStringLiteral("shop"), folder());
    cleared.WriteOptionsToDB();
    cleared.CloseDB();
    EXPECT_EQ(count(file(), QStringLiteral("options")), 0);
}

TEST_F(SiteDatabase, EveryStatementSetsTheErrorCode)
{
    m_db.NewDB(QStringLiteral("shop"), folder());
    m_db.SQLExecute(QStringLiteral("INSERT INTO nosuchtable VALUES (1)"));
    EXPECT_NE(m_db.LastErrorCode, 0);
    ASSERT_EQ(m_notifier.messages.size(), 1);
    EXPECT_TRUE(m_notifier.messages.first().startsWith(QStringLiteral("An Error Occurred During the Operation\n\n")));
    m_db.InsertRecord(QStringLiteral("linksinfo"), {{QStringLiteral("link"), QStringLiteral("http://example.com/")}});
    EXPECT_EQ(m_db.LastErrorCode, 0);
    EXPECT_GT(m_db.LastRowID(), 0);
    EXPECT_TRUE(m_db.HasTable(QStringLiteral("LINKSINFO")));
    EXPECT_FALSE(m_db.HasTable(QStringLiteral("nosuchtable")));
}

TEST_F(SiteDatabase, AFailedCommitIsNeverSilent)
{
    m_db.NewDB(QStringLiteral("shop"), folder());
    ASSERT_EQ(m_db.LastErrorCode, 0);
    m_db.SQLExecute(QStringLiteral("INSERT INTO linksinfo (link) VALUES (?)"), {QStringLiteral("http://e.com/")});
    // Every commit of this connection is turned into a rollback from here on.
    sqlite3_commit_hook(
        m_db.LinksDb->handle(), [](void *) { return 1; }, nullptr);
    EXPECT_FALSE(m_db.CommitDB());
    EXPECT_NE(m_db.LastErrorCode, 0);
    EXPECT_TRUE(m_db.commitFailure().startsWith(
        QStringLiteral("The changes could not be saved to ") + QDir::toNativeSeparators(file())));
    EXPECT_TRUE(m_notifier.messages.isEmpty());
    m_db.SQLExecute(QStringLiteral("INSERT INTO linksinfo (link) VALUES (?)"), {QStringLiteral("http://e.com/a")});
    EXPECT_FALSE(m_db.CloseDB());
    ASSERT_EQ(m_notifier.messages.size(), 1);
    EXPECT_TRUE(m_notifier.messages[0].contains(QDir::toNativeSeparators(file())))
        << m_notifier.messages[0].toStdString();
    EXPECT_EQ(count(file(), QStringLiteral("linksinfo")), 0);
}
} // namespace
