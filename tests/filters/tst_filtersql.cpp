#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "crawl/cDB.h"
#include "filters/FilterSql.h"
#include "platform/SqliteDb.h"

using TestSupport::s;

namespace
{
LinkFilterPtr makeFilter(
    qint64 action, qint64 condition, const QString &value, const char *column, const char *actionSQL = "checked = -1")
{
    auto filter = std::make_shared<LinkFilter>();
    filter->AddFilter(action, condition, value, s(column), s(actionSQL));
    return filter;
}

LinkFilterPtr makeFilter(
    qint64 action, qint64 condition, const char *value, const char *column, const char *actionSQL = "checked = -1")
{
    return makeFilter(action, condition, s(value), column, actionSQL);
}

// A site database with a few fetched pages; links are named by their file.
class SiteDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        site.NewDB(s("example.com"), home.documents());
        ASSERT_TRUE(site.LinksDb && site.LinksDb->isOpen());
        const char *pages[][2] = {
            {"http://example.com/index.html", "index.html"},
            {"http://example.com/blog/it's.html", "it's.html"},
            {"http://example.com/blog/50%off.html", "50%off.html"},
            {"http://example.com/news/a.html", "a.html"},
            {"http://example.com/x' OR '1'='1", "x' OR '1'='1"},
        };
        for (const auto &page : pages) {
            Sqlite::Statement insert = db().prepare(s(
                "INSERT INTO linksinfo (link, filename, parentdir, checked, resultcode, priority, frequency, modified) "
                "VALUES (?, ?, '', 2, 200, '0.5', 'weekly', '')"));
            // Stored as the crawl stores a link: apostrophes as backslashes.
            insert.bind(1, cDB::storedLink(s(page[0]))).bind(2, s(page[1]));
            ASSERT_TRUE(insert.exec());
        }
    }

    Sqlite::Database &db() { return *site.LinksDb; }

    // The links as the list shows them, without "http://example.com/".
    QStringList linksWhere(const char *where)
    {
        QStringList links;
        Sqlite::Statement query =
            db().prepare(s("SELECT link FROM linksinfo WHERE ") + s(where) + s(" ORDER BY _rowid"));
        while (query.step())
            links.append(query.text(0).replace(u'\\', u'\'').section(u'/', 3));
        return links;
    }

    TestSupport::PrivateHome home;
    cDB site;
};

TEST_F(SiteDatabase, ExclusionValuesMatchLiterally)
{
    const QStringList all {
        s("index.html"), s("blog/it's.html"), s("blog/50%off.html"), s("news/a.html"), s("x' OR '1'='1")};
    struct Case {
        qint64 condition;
        const char *column;
        QString value;
        QStringList excluded;
    } cases[] = {
        {1, "filename", s("x' OR '1'='1"), {s("x' OR '1'='1")}},
        {3, "link", s("' OR 1=1 --"), {}},
        {6, "filename", s(".html; DROP TABLE linksinfo"), {}},
        // The address as the user sees it, apostrophes and all.
        {3, "link", s("it's"), {s("blog/it's.html")}},
        {1, "link", s("http://example.com/blog/it's.html"), {s("blog/it's.html")}},
        {4, "link", s("'"), {s("index.html"), s("blog/50%off.html"), s("news/a.html")}},
        {3, "link", s("\\"), {}},
        // "%" and "_" are what the user typed, not wildcards.
        {3, "link", s("50%off"), {s("blog/50%off.html")}},
        {3, "link", s("%"), {s("blog/50%off.html")}},
        {3, "link", s("_"), {}},
        {5, "link", s("http://example.com/_log/"), {}},
        {6, "filename", s("%.html"), {}},
        {2, "filename", s("index.html"),
            {s("blog/it's.html"), s("blog/50%off.html"), s("news/a.html"), s("x' OR '1'='1")}},
        {4, "link", s("blog"), {s("index.html"), s("news/a.html"), s("x' OR '1'='1")}},
    };
    for (const Case &c : cases) {
        FilterSet set;
        set.AddFilter(makeFilter(1, c.condition, c.value, c.column));
        FilterSql::Refusals refused;
        QString error;
        ASSERT_TRUE(FilterSql::reapply(db(), &set, &refused, &error)) << qPrintable(error);
        EXPECT_TRUE(refused.isEmpty()) << qPrintable(c.value);
        EXPECT_EQ(linksWhere("checked = -1"), c.excluded) << qPrintable(c.value);
    }
    EXPECT_EQ(linksWhere("1"), all);
}

TEST_F(SiteDatabase, ValuesThatCannotBeComparedAreRefusedByNameAndTheRestApply)
{
    struct Case {
        const char *name;
        QString value;
        const char *reason;
    } cases[] = {
        // SQLite would read the pattern only up to the NUL and match every link.
        {"NUL", s("blog") + QChar(0) + s("x"), "NUL"},
        {"lone NUL", QString(QChar(0)), "NUL"},
        // SQLite refuses a LIKE pattern this long ("too complex").
        {"100 KB", QString(100 * 1024, u'a'), "longer than"},
    };
    for (const Case &c : cases) {
        FilterSet set;
        set.AddFilter(makeFilter(1, 3, c.value, "link"));
        set.AddFilter(makeFilter(1, 3, "news", "link"));
        set.AddFilter(makeFilter(2, 3, c.value, "link", "priority = '0.9'"));
        set.AddFilter(makeFilter(3, 3, "index", "link", "frequency = 'daily'"));
        FilterSql::Refusals refused;
        QString error;
        ASSERT_TRUE(FilterSql::reapply(db(), &set, &refused, &error)) << c.name << qPrintable(error);
        EXPECT_EQ(linksWhere("checked = -1"), QStringList {s("news/a.html")}) << c.name;
        EXPECT_EQ(linksWhere("priority = '0.9'"), QStringList {}) << c.name;
        EXPECT_EQ(linksWhere("frequency = 'daily'"), QStringList {s("index.html")}) << c.name;
        ASSERT_EQ(refused.size(), 2) << c.name;
        for (const FilterSql::Refusal &r : refused) {
            EXPECT_TRUE(r.filter.startsWith(s("Full URL contains: "))) << c.name;
            EXPECT_TRUE(r.reason.contains(s(c.reason))) << c.name << qPrintable(r.reason);
        }
        // The scan's exclusion leaves them out the same way.
        EXPECT_EQ(FilterSql::exclusionConditions(&set).size(), 1) << c.name;
        // A value with a NUL is not saved back into the site file.
        ASSERT_TRUE(FilterSql::saveFilters(db(), set, &error)) << qPrintable(error);
        Sqlite::Statement count = db().prepare(s("SELECT count(*) FROM filters"));
        ASSERT_TRUE(count.step());
        EXPECT_EQ(count.integer(0), s(c.reason) == s("NUL") ? 2 : 4) << c.name;
    }
}

TEST_F(SiteDatabase, ActionValuesAreThoseOfThePageEditor)
{
    struct Case {
        qint64 action;
        const char *assignment;
        const char *stored; // nullptr: refused
    } cases[] = {
        {2, "priority = '7.5'", nullptr},
        {2, "priority = 'high'", nullptr},
        {2, "priority = '-0.1'", nullptr},
        {2, "priority = '1'", "1.0"},
        {2, "priority = ' .80 '", "0.8"},
        {3, "frequency = 'sometimes'", nullptr},
        {3, "frequency = 'Weekly'", "weekly"},
        {4, "modified = 'not a date'", nullptr},
        {4, "modified = '2024-02-30'", nullptr},
        {4, "modified = '2024-02-29'", "2024-02-29"},
        // No date chosen: the date is cleared, as the editor writes it.
        {4, "modified = ''", ""},
    };
    for (const Case &c : cases) {
        FilterSet set;
        set.AddFilter(makeFilter(c.action, 3, "news", "link", c.assignment));
        FilterSql::Refusals refused;
        QString error;
        ASSERT_TRUE(FilterSql::reapply(db(), &set, &refused, &error)) << c.assignment << qPrintable(error);
        const char *column = c.action == 2 ? "priority" : c.action == 3 ? "frequency" : "modified";
        Sqlite::Statement query =
            db().prepare(s("SELECT ") + s(column) + s(" FROM linksinfo WHERE filename = 'a.html'"));
        ASSERT_TRUE(query.step());
        if (c.stored) {
            EXPECT_TRUE(refused.isEmpty()) << c.assignment;
            EXPECT_EQ(query.text(0), s(c.stored)) << c.assignment;
        } else {
            ASSERT_EQ(refused.size(), 1) << c.assignment;
            EXPECT_EQ(refused.first().filter, s("Full URL contains: news"));
            EXPECT_TRUE(refused.first().reason.contains(LinkFilter::assignedValue(s(c.assignment))))
                << qPrintable(refused.first().reason);
            EXPECT_NE(query.text(0), LinkFilter::assignedValue(s(c.assignment))) << c.assignment;
        }
    }
}

TEST_F(SiteDatabase, UnknownActionCodesAreRefusedByName)
{
    FilterSet set;
    for (const qint64 action : {qint64(0), qint64(-1), qint64(5)})
        set.AddFilter(makeFilter(action, 3, "news", "link", "checked = -1"));
    FilterSql::Refusals refused;
    QString error;
    ASSERT_TRUE(FilterSql::reapply(db(), &set, &refused, &error)) << qPrintable(error);
    ASSERT_EQ(refused.size(), 3);
    EXPECT_TRUE(refused.at(0).reason.contains(s("action 0")));
    EXPECT_TRUE(refused.at(1).reason.contains(s("action -1")));
    EXPECT_TRUE(refused.at(2).reason.contains(s("action 5")));
    EXPECT_EQ(linksWhere("checked = -1"), QStringList {});
}

TEST_F(SiteDatabase, ActionsRunInSetOrderAndUnknownOnesAreRefusedByName)
{
    FilterSet set;
    set.AddFilter(makeFilter(2, 3, "/blog/", "link", "priority = '0.9'"));
    set.AddFilter(makeFilter(2, 1, "it's.html", "filename", "priority = '0.1'"));
    set.AddFilter(makeFilter(3, 5, "http://example.com/news", "link", "frequency = 'daily'"));
    set.AddFilter(makeFilter(4, 3, "index", "link", "modified = '2024-02-29'"));
    // Stored SQL a hand-edited file could carry: none of it may run.
    set.AddFilter(makeFilter(2, 3, "/news/", "link", "priority = '1.0', checked = -1"));
    set.AddFilter(makeFilter(2, 3, "example", "link; DELETE FROM linksinfo", "priority = '0.0'"));
    set.AddFilter(makeFilter(2, 3, "example", "link", "checked = '-1'"));
    set.AddFilter(makeFilter(9, 3, "example", "link", "priority = '0.0'"));

    FilterSql::Refusals refused;
    QString error;
    ASSERT_TRUE(FilterSql::reapply(db(), &set, &refused, &error)) << qPrintable(error);
    EXPECT_EQ(linksWhere("priority = '0.9'"), (QStringList {s("blog/50%off.html")}));
    EXPECT_EQ(linksWhere("priority = '0.1'"), (QStringList {s("blog/it's.html")}));
    EXPECT_EQ(linksWhere("frequency = 'daily'"), (QStringList {s("news/a.html")}));
    EXPECT_EQ(linksWhere("checked = 2").size(), 5);
    EXPECT_EQ(linksWhere("modified = '2024-02-29'"), (QStringList {s("index.html")}));
    EXPECT_EQ(linksWhere("checked = 2").size(), 5);
    EXPECT_EQ(linksWhere("1").size(), 5);

    // An assignment with more in it sets its own column to its first quoted
    // value and nothing else.
    EXPECT_EQ(linksWhere("priority = '1.0'"), (QStringList {s("news/a.html")}));
    EXPECT_EQ(linksWhere("priority = '0.0'"), (QStringList {}));
    ASSERT_EQ(refused.size(), 3);
    EXPECT_TRUE(refused.at(0).filter.contains(s("link; DELETE")));
    EXPECT_TRUE(FilterSql::refusalMessage(refused).contains(s("was not applied")));
}

TEST_F(SiteDatabase, LowestPriorityKeepsItsShownForm)
{
    // "0" marks an unset priority for the defaults; a filter's 0.0 must stay
    // 0.0 so that it is not taken for unset at the next listing.
    FilterSet set;
    set.AddFilter(makeFilter(2, 3, "news", "link", "priority = '0.0'"));
    set.AddFilter(makeFilter(2, 3, "index", "link", "priority = '1.0'"));
    QString error;
    ASSERT_TRUE(FilterSql::reapply(db(), &set, nullptr, &error)) << qPrintable(error);
    EXPECT_EQ(linksWhere("priority = '0.0'"), (QStringList {s("news/a.html")}));
    EXPECT_EQ(linksWhere("priority = '1.0'"), (QStringList {s("index.html")}));
    EXPECT_EQ(linksWhere("priority = '0' AND link LIKE '%news%'"), (QStringList {}));
}

TEST_F(SiteDatabase, ReapplyIsAllOrNothing)
{
    // Excluded pages come back on a re-application; a failing action filter
    // must take that back too.
    ASSERT_TRUE(db().exec(s("UPDATE linksinfo SET checked = -1 WHERE filename = 'a.html'")));
    ASSERT_TRUE(db().exec(s("CREATE TRIGGER refuse BEFORE UPDATE OF frequency ON linksinfo "
                            "WHEN NEW.frequency = 'never' BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END")));
    FilterSet set;
    set.AddFilter(makeFilter(1, 3, "index", "link"));
    set.AddFilter(makeFilter(2, 3, "blog", "link", "priority = '0.9'"));
    set.AddFilter(makeFilter(3, 3, "blog", "link", "frequency = 'never'"));
    QString error;
    EXPECT_FALSE(FilterSql::reapply(db(), &set, nullptr, &error));
    EXPECT_TRUE(error.contains(s("refused by trigger"))) << qPrintable(error);
    EXPECT_EQ(linksWhere("checked = -1"), (QStringList {s("news/a.html")}));
    EXPECT_EQ(linksWhere("priority = '0.9'"), (QStringList {}));

    // Inside the connection's own open transaction the same holds.
    ASSERT_TRUE(db().begin());
    EXPECT_FALSE(FilterSql::reapply(db(), &set, nullptr, &error));
    EXPECT_TRUE(db().inTransaction());
    ASSERT_TRUE(db().commit());
    EXPECT_EQ(linksWhere("checked = -1"), (QStringList {s("news/a.html")}));
}

TEST_F(SiteDatabase, SavedFiltersReplaceTheOldRowsOrNone)
{
    FilterSet first;
    first.AddFilter(makeFilter(1, 3, "it's", "link"));
    first.AddFilter(makeFilter(2, 5, "/blog", "parentdir", "priority = '0.8'"));
    QString error;
    ASSERT_TRUE(FilterSql::saveFilters(db(), first, &error)) << qPrintable(error);

    Sqlite::Statement read = db().prepare(
        s("SELECT actionID, filterID, filterString, columnName, actionString FROM filters ORDER BY _rowid"));
    QList<FilterRow> rows;
    while (read.step())
        rows.append({read.integer(0), read.integer(1), read.text(2), read.text(3), read.text(4)});
    ASSERT_EQ(rows.size(), 2);
    const FilterSetPtr back = FilterSql::setFromRows(rows);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->Item(0)->SQLExtension, first.Item(0)->SQLExtension);
    EXPECT_EQ(FilterSql::toRow(*back->Item(1)), FilterSql::toRow(*first.Item(1)));

    ASSERT_TRUE(db().exec(s("CREATE TRIGGER refuse BEFORE INSERT ON filters WHEN NEW.filterString = 'bad' "
                            "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END")));
    FilterSet second;
    second.AddFilter(makeFilter(1, 1, "fine", "link"));
    second.AddFilter(makeFilter(1, 1, "bad", "link"));
    EXPECT_FALSE(FilterSql::saveFilters(db(), second, &error));
    Sqlite::Statement count = db().prepare(s("SELECT count(*) FROM filters"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 2);
}
} // namespace
