#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "ui/main/logic/PageEdits.h"

using PageEdits::Page;

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

class PageEditsTest : public ::testing::Test
{
protected:
    SiteFixture fx;
};
} // namespace

// A picked option is stored in its column; the priority keeps its first word.
TEST_F(PageEditsTest, OptionCellsStoreTheirColumn)
{
    struct Case {
        int column;
        const char *picked;
        int storedAt; // index in SiteFixture::row
        const char *stored;
    };
    const Case cases[] = {
        {PageEdits::PriorityColumn, "1.0 (highest)", 3, "1.0"},
        {PageEdits::PriorityColumn, "0.0 (lowest)", 3, "0.0"},
        {PageEdits::PriorityColumn, "0.7", 3, "0.7"},
        {PageEdits::FrequencyColumn, "never", 2, "never"},
        {PageEdits::FrequencyColumn, "weekly", 2, "weekly"},
        {PageEdits::ModifiedColumn, "2024-02-29", 1, "2024-02-29"},
    };
    for (const Case &c : cases) {
        const qint64 id = fx.page(s("https://example.com/a.html"));
        const PageEdits::Outcome outcome = PageEdits::setValue(fx.site, id, c.column, s(c.picked));
        ASSERT_TRUE(outcome.ok) << c.picked << " " << qPrintable(outcome.error);
        const QStringList row = fx.row(id);
        EXPECT_EQ(row.value(c.storedAt), s(c.stored)) << c.picked;
        // The other attributes are untouched.
        for (int i = 1; i <= 3; ++i) {
            if (i != c.storedAt) {
                EXPECT_EQ(row.value(i), s("0")) << c.picked << " column " << i;
            }
        }
    }
}

// Values a sitemap cannot hold are refused before anything runs; the row stays.
TEST_F(PageEditsTest, RefusedValuesChangeNothing)
{
    const qint64 id = fx.page(s("https://example.com/a.html"), s("2020-01-01"), s("daily"), s("0.4"));
    const QStringList before = fx.row(id);
    struct Case {
        int column;
        const char *text;
        const char *errorHas;
    };
    const Case cells[] = {
        {PageEdits::PriorityColumn, "1.5", "1.5"},
        {PageEdits::FrequencyColumn, "sometimes", "sometimes"},
        {PageEdits::ModifiedColumn, "yesterday", "yesterday"},
        {PageEdits::LinkColumn, "https://example.com/b.html", "cannot be changed"},
        {PageEdits::IdColumn, "7", "cannot be changed"},
    };
    for (const Case &c : cells) {
        const PageEdits::Outcome outcome = PageEdits::setValue(fx.site, id, c.column, s(c.text));
        EXPECT_FALSE(outcome.ok) << c.text;
        EXPECT_TRUE(outcome.error.contains(s(c.errorHas))) << qPrintable(outcome.error);
    }
    const PageEdits::Outcome badLink = PageEdits::edit(fx.site, id, Page {s("ftp://example.com/a"), {}, {}, {}});
    EXPECT_FALSE(badLink.ok);
    EXPECT_TRUE(badLink.error.contains(s("not an http or https address"))) << qPrintable(badLink.error);
    EXPECT_EQ(fx.row(id), before);
}

// One page edited: one bound statement; an apostrophe is stored as the crawl
// stores it (a backslash) and shown as typed; "<" or a blank cannot change SQL.
TEST_F(PageEditsTest, EditStoresTheCrawlsLinkForm)
{
    const qint64 id = fx.page(s("https://example.com/a.html"));
    const qint64 other = fx.page(s("https://example.com/b.html"));
    const PageEdits::Outcome outcome = PageEdits::edit(fx.site, id,
        Page {s("https://example.com/it's'; DROP TABLE linksinfo; --.html"), s("2024-03-01"), s("Monthly"), s(".5")});
    ASSERT_TRUE(outcome.ok) << qPrintable(outcome.error);
    EXPECT_EQ(outcome.shown.link, s("https://example.com/it's';%20DROP%20TABLE%20linksinfo;%20--.html"));
    EXPECT_EQ(outcome.shown.frequency, s("monthly"));
    EXPECT_EQ(outcome.shown.priority, s("0.5"));
    EXPECT_EQ(fx.row(id),
        (QStringList {s("https://example.com/it\\s\\;%20DROP%20TABLE%20linksinfo;%20--.html"), s("2024-03-01"),
            s("monthly"), s("0.5")}));
    EXPECT_EQ(fx.row(other).value(0), s("https://example.com/b.html"));
}

// Several pages: the same date, frequency and priority for all, links kept;
// one failing row leaves every row as it was and says why.
TEST_F(PageEditsTest, EditSeveralIsAllOrNothing)
{
    const qint64 a = fx.page(s("https://example.com/a.html"));
    const qint64 b = fx.page(s("https://example.com/b.html"));
    const PageEdits::Outcome ok =
        PageEdits::editSeveral(fx.site, {a, b}, Page {s("ignored"), s("2024-01-02"), s("yearly"), s("0.3")});
    ASSERT_TRUE(ok.ok) << qPrintable(ok.error);
    EXPECT_EQ(fx.row(a), (QStringList {s("https://example.com/a.html"), s("2024-01-02"), s("yearly"), s("0.3")}));
    EXPECT_EQ(fx.row(b), (QStringList {s("https://example.com/b.html"), s("2024-01-02"), s("yearly"), s("0.3")}));

    const qint64 c = fx.page(s("https://example.com/fail.html"));
    fx.failUpdatesOf(s("fail"));
    const QStringList aBefore = fx.row(a);
    const PageEdits::Outcome failed =
        PageEdits::editSeveral(fx.site, {a, c, b}, Page {{}, s("2025-05-05"), s("hourly"), s("0.9")});
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(s("disk I/O error (test)"))) << qPrintable(failed.error);
    EXPECT_EQ(fx.row(a), aBefore);
    EXPECT_EQ(fx.row(c).value(2), s("0"));
}

// A failing statement: the row stays, the answer says why, later edits work.
TEST_F(PageEditsTest, FailedStatementLeavesTheRow)
{
    const qint64 id = fx.page(s("https://example.com/fail.html"), s("2020-01-01"), s("daily"), s("0.4"));
    const qint64 fine = fx.page(s("https://example.com/fine.html"));
    fx.failUpdatesOf(s("fail"));
    const QStringList before = fx.row(id);

    const PageEdits::Outcome cell = PageEdits::setValue(fx.site, id, PageEdits::PriorityColumn, s("0.9"));
    const PageEdits::Outcome page =
        PageEdits::edit(fx.site, id, Page {s("https://example.com/new.html"), {}, s("never"), s("0.1")});
    const PageEdits::Outcome removal = PageEdits::remove(fx.site, {fine, id});
    for (const PageEdits::Outcome &outcome : {cell, page, removal}) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.contains(s("disk I/O error (test)"))) << qPrintable(outcome.error);
    }
    EXPECT_EQ(fx.row(id), before);
    EXPECT_FALSE(fx.row(fine).isEmpty()) << "a removal that failed part-way removed nothing";

    EXPECT_TRUE(PageEdits::setValue(fx.site, fine, PageEdits::FrequencyColumn, s("daily")).ok);
    EXPECT_EQ(fx.row(fine).value(2), s("daily"));
    // A row that is gone is a failure too, not a silent success.
    const PageEdits::Outcome gone = PageEdits::setValue(fx.site, 999, PageEdits::FrequencyColumn, s("daily"));
    EXPECT_FALSE(gone.ok);
    EXPECT_TRUE(gone.error.contains(s("no longer"))) << qPrintable(gone.error);
}

// Added pages are kept pages, committed at once; removed ones are gone on disk.
TEST_F(PageEditsTest, AddAndRemoveAreCommitted)
{
    const qint64 keep = fx.page(s("https://example.com/keep.html"));
    const PageEdits::Outcome added = PageEdits::add(fx.site, Page {s("https://example.com/new page.html"), {}, {}, {}});
    ASSERT_TRUE(added.ok) << qPrintable(added.error);
    EXPECT_GT(added.rowId, keep);
    EXPECT_EQ(added.shown.link, s("https://example.com/new%20page.html"));
    EXPECT_EQ(fx.row(added.rowId), (QStringList {s("https://example.com/new%20page.html"), {}, {}, {}}));
    Sqlite::Database reader;
    ASSERT_TRUE(reader.open(fx.file, false));
    Sqlite::Statement query = reader.prepare(s("SELECT resultcode, typeid, checked FROM linksinfo WHERE _rowid=?"));
    query.bind(1, added.rowId);
    ASSERT_TRUE(query.step());
    EXPECT_EQ(query.integer(0), 200);
    EXPECT_EQ(query.integer(1), 1);
    EXPECT_EQ(query.integer(2), 2);

    EXPECT_FALSE(PageEdits::add(fx.site, Page {s("example.com/x"), {}, {}, {}}).ok);

    const qint64 a = fx.page(s("https://example.com/a.html"));
    const qint64 b = fx.page(s("https://example.com/b.html"));
    ASSERT_TRUE(PageEdits::remove(fx.site, {a, b}).ok);
    EXPECT_TRUE(fx.row(a).isEmpty());
    EXPECT_TRUE(fx.row(b).isEmpty());
    EXPECT_FALSE(fx.row(keep).isEmpty());
    EXPECT_EQ(PageEdits::referringURL(fx.site, keep), s("https://example.com/"));
}

// An address a page of this site cannot have is refused with the reason, and
// the one it may have is stored in its normal form.
TEST_F(PageEditsTest, AddressesArePagesOfThisSiteOnce)
{
    fx.site.AddOption(s("CurrentURL"), s("https://example.com/"));
    const qint64 a = fx.page(s("https://example.com/a.html"));
    const qint64 b = fx.page(s("https://example.com/b.html"));
    fx.page(s("https://example.com/it's.html"));
    struct Case {
        const char *link;
        const char *errorHas; // nullptr: stored as `stored`
        const char *stored;
    } cases[] = {
        {"https://user:secret@example.com/c.html", "user name or password", nullptr},
        {"https://www.other.org/c.html", "not inside the site", nullptr},
        {"https://example.com/a.html", "already a page", nullptr},
        {"HTTPS://EXAMPLE.com/a.html", "already a page", nullptr},
        {"https://example.com/it's.html", "already a page", nullptr},
        {"HTTP://Example.COM/New.html", nullptr, "http://example.com/New.html"},
        // Paths do not ignore case: this is another page.
        {"https://example.com/A.html", nullptr, "https://example.com/A.html"},
    };
    for (const Case &c : cases) {
        const PageEdits::Outcome added = PageEdits::add(fx.site, Page {s(c.link), {}, {}, {}});
        if (c.errorHas) {
            EXPECT_FALSE(added.ok) << c.link;
            EXPECT_TRUE(added.error.contains(s(c.errorHas))) << c.link << ": " << qPrintable(added.error);
            EXPECT_FALSE(added.error.contains(s("secret"))) << c.link;
        } else {
            ASSERT_TRUE(added.ok) << c.link << ": " << qPrintable(added.error);
            EXPECT_EQ(added.shown.link, s(c.stored));
            EXPECT_EQ(fx.row(added.rowId).value(0), s(c.stored));
        }
    }
    // Editing: to another row's address is refused, to its own is not.
    const PageEdits::Outcome clash = PageEdits::edit(fx.site, b, Page {s("https://example.com/a.html"), {}, {}, {}});
    EXPECT_FALSE(clash.ok);
    EXPECT_TRUE(clash.error.contains(s("already a page"))) << qPrintable(clash.error);
    EXPECT_EQ(fx.row(b).value(0), s("https://example.com/b.html"));
    EXPECT_TRUE(PageEdits::edit(fx.site, a, Page {s("https://example.com/a.html"), {}, s("daily"), {}}).ok);
    EXPECT_EQ(PageEdits::rowHolding(fx.site, s("https://EXAMPLE.com/a.html"), 0), a);
    EXPECT_EQ(PageEdits::rowHolding(fx.site, s("https://example.com/a.html"), a), 0);
}
