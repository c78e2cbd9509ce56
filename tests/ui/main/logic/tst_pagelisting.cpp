#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "core/Preferences.h"
#include "crawl/MetaStorage.h"
#include "filters/FilterSet.h"
#include "filters/FilterSql.h"
#include "platform/SqliteDb.h"
#include "ui/main/logic/PageListing.h"

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

LinkFilterPtr makeFilter(qint64 action, qint64 condition, const char *value, const char *actionSQL)
{
    auto filter = std::make_shared<LinkFilter>();
    filter->AddFilter(action, condition, s(value), s("link"), s(actionSQL));
    return filter;
}

class PageListingTest : public ::testing::Test
{
protected:
    // The rows of the filters table, read through a second connection.
    int storedFilters()
    {
        Sqlite::Database reader;
        if (!reader.open(fx.file, false))
            return -1;
        Sqlite::Statement query = reader.prepare(s("SELECT count(*) FROM filters"));
        return query.step() ? int(query.integer(0)) : -1;
    }

    SiteFixture fx;
};
} // namespace

// After a scan: excluded pages come back, the filters run in set order, the
// defaults fill what is unset, the set is saved, and all of it is on disk.
TEST_F(PageListingTest, ReapplyFiltersAndDefaults)
{
    const qint64 blog = fx.page(s("https://example.com/blog/it's.html"));
    const qint64 old = fx.page(s("https://example.com/old.html"), s("2021-05-05"), s("daily"), s("0.8"), -1);
    const qint64 tmp = fx.page(s("https://example.com/tmp/x.html"));
    fx.page(s("https://example.com/missing.html"), s("0"), s("0"), s("0"), 2, 404);
    fx.page(s("https://example.com/queued.html"), s("0"), s("0"), s("0"), 0, 0);

    FilterSet set;
    set.AddFilter(makeFilter(1, 3, "/tmp/", "checked = -1"));
    set.AddFilter(makeFilter(2, 3, "/blog/", "priority = '0.9'"));
    set.AddFilter(makeFilter(3, 3, "/blog/", "frequency = 'weekly'"));
    set.AddFilter(makeFilter(3, 3, "it", "frequency = 'daily'"));
    PageListing::Defaults defaults;
    defaults.priority = s("0.4");
    defaults.frequency = s("monthly");

    const PageListing::Result result = PageListing::list(fx.site, true, &set, defaults, nullptr);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_TRUE(result.refused.isEmpty());
    const QList<QStringList> expected = {
        {QString::number(blog), s("https://example.com/blog/it's.html"), {}, s("daily"), s("0.9")},
        {QString::number(old), s("https://example.com/old.html"), s("2021-05-05"), s("daily"), s("0.8")},
    };
    EXPECT_EQ(result.rows, expected);
    EXPECT_EQ(fx.row(tmp), (QStringList {s("https://example.com/tmp/x.html"), {}, s("monthly"), s("0.4")}));
    EXPECT_EQ(storedFilters(), 4);
    EXPECT_EQ(PageListing::countText(result.rows.size()), s("2 Links Found"));

    // Without re-application nothing is touched and "0" shows as stored.
    fx.page(s("https://example.com/late.html"));
    const PageListing::Result plain = PageListing::list(fx.site, false, &set, defaults, nullptr);
    ASSERT_TRUE(plain.ok);
    ASSERT_EQ(plain.rows.size(), 3);
    EXPECT_EQ(plain.rows.last().mid(1), (QStringList {s("https://example.com/late.html"), s("0"), s("0"), s("0")}));
}

// A failing statement during the re-application changes nothing at all and
// says why; the list is not given rows it could not trust.
TEST_F(PageListingTest, FailedReapplicationChangesNothing)
{
    fx.page(s("https://example.com/a.html"));
    const qint64 excluded = fx.page(s("https://example.com/fail.html"), s("0"), s("0"), s("0"), -1);
    fx.failUpdatesOf(s("fail"));
    FilterSet set;
    set.AddFilter(makeFilter(2, 3, "example", "priority = '0.9'"));

    const PageListing::Result result = PageListing::list(fx.site, true, &set, {}, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(s("disk I/O error (test)"))) << qPrintable(result.error);
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_EQ(storedFilters(), 0);
    fx.reopen();
    const PageListing::Result after = PageListing::list(fx.site, false, nullptr, {}, nullptr);
    ASSERT_TRUE(after.ok);
    ASSERT_EQ(after.rows.size(), 1);
    EXPECT_EQ(after.rows.first().value(4), s("0")) << "no action filter ran";
    EXPECT_EQ(fx.row(excluded).value(0), s("https://example.com/fail.html"));
}

TEST_F(PageListingTest, DefaultsFromSettings)
{
    EXPECT_EQ(PageListing::Defaults::fromSettings().priority, s("0.5"));
    Preferences::SetDoubleValue(s("Default_Priority"), 1.0);
    Preferences::SetStringValue(s("Default_Frequency"), s("weekly"));
    Preferences::SetStringValue(s("Default_Date"), s("2023-01-01"));
    const PageListing::Defaults defaults = PageListing::Defaults::fromSettings();
    Preferences::ResetForTesting();
    EXPECT_EQ(defaults.priority, s("1"));
    EXPECT_EQ(defaults.frequency, s("weekly"));
    EXPECT_EQ(defaults.date, s("2023-01-01"));
}

// Remembered page attributes survive a rescan: a frequency and a priority
// always, a date only where the rescan left none; each entry is used once.
TEST_F(PageListingTest, RememberedAttributesAcrossARescan)
{
    const QList<QStringList> listed = {
        {s("1"), s("https://example.com/it's.html"), s("2020-02-02"), s("never"), s("0.1")},
        {s("2"), s("https://example.com/b.html"), s("2020-03-03"), s("hourly"), s("")},
        {s("3"), s("https://example.com/gone.html"), s("2020-04-04"), s("daily"), s("0.7")},
    };
    EXPECT_FALSE(PageListing::worthRemembering(1));
    EXPECT_TRUE(PageListing::worthRemembering(2));
    MetaStorage remembered = PageListing::remember(listed);
    ASSERT_EQ(remembered.count(), 3);

    // The rescan: a fresh table; one page now has a date of its own.
    fx.site.NewDB(s("example.com"), fx.home.documents());
    const qint64 quote = fx.page(s("https://example.com/it's.html"), s("0"));
    const qint64 b = fx.page(s("https://example.com/b.html"), s("2024-12-12"));
    const qint64 twin = fx.page(s("https://example.com/b.html"), s("0"));

    const PageListing::Result result = PageListing::list(fx.site, true, nullptr, {}, &remembered);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.remembered, 2);
    EXPECT_EQ(remembered.count(), 0) << "entries no page used are dropped";
    EXPECT_EQ(
        fx.row(quote), (QStringList {s("https://example.com/it\\s.html"), s("2020-02-02"), s("never"), s("0.1")}));
    EXPECT_EQ(fx.row(b), (QStringList {s("https://example.com/b.html"), s("2024-12-12"), s("hourly"), s("0")}));
    EXPECT_EQ(fx.row(twin), (QStringList {s("https://example.com/b.html"), {}, {}, s("0.5")}));
    ASSERT_EQ(result.rows.size(), 3);
    EXPECT_EQ(result.rows.at(0).mid(2), (QStringList {s("2020-02-02"), s("never"), s("0.1")}));
}
