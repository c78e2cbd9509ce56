#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/SqliteDb.h"

TEST(SqliteDb, BoundValuesNeverChangeTheStatement)
{
    QTemporaryDir dir;
    Sqlite::Database db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("t.db"))));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE links (link TEXT, checked INTEGER, priority REAL)")));

    Sqlite::Statement insert = db.prepare(QStringLiteral("INSERT INTO links VALUES (?, ?, ?)"));
    ASSERT_TRUE(insert.isValid());
    const QString hostile = QStringLiteral("x'); DROP TABLE links; --");
    EXPECT_TRUE(insert.bind(1, hostile).bind(2, 2).bind(3, 0.5).exec());
    EXPECT_TRUE(insert.bind(1, QStringLiteral("€")).bindNull(2).bind(3, 1.0).exec());

    Sqlite::Statement select = db.prepare(QStringLiteral("SELECT link, checked, priority FROM links ORDER BY rowid"));
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.text(0), hostile);
    EXPECT_EQ(select.integer(1), 2);
    EXPECT_DOUBLE_EQ(select.real(2), 0.5);
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.text(0), QStringLiteral("€"));
    EXPECT_TRUE(select.isNull(1));
    EXPECT_FALSE(select.step());
    EXPECT_TRUE(select.ok());
}

TEST(SqliteDb, ErrorsAreReportedAndClearedByTheNextStatement)
{
    QTemporaryDir dir;
    Sqlite::Database db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("t.db"))));
    EXPECT_FALSE(db.exec(QStringLiteral("SELECT * FROM missing")));
    EXPECT_NE(db.lastErrorCode(), 0);
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("missing")));
    EXPECT_FALSE(db.prepare(QStringLiteral("NOT SQL")).isValid());
    EXPECT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (a)")));
    EXPECT_EQ(db.lastErrorCode(), 0);
}

TEST(SqliteDb, TransactionsCommitAndRollBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    {
        Sqlite::Database db;
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (a)")));
        ASSERT_TRUE(db.begin());
        EXPECT_TRUE(db.inTransaction());
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
        ASSERT_TRUE(db.commit());
        ASSERT_TRUE(db.begin());
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (2)")));
        db.rollback();
    }
    Sqlite::Database db;
    ASSERT_TRUE(db.open(path, false));
    Sqlite::Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM t"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 1);
    EXPECT_FALSE(Sqlite::Database().open(dir.filePath(QStringLiteral("absent.db")), false));
}
