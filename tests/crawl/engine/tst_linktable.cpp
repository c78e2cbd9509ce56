#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "RecordingReceiver.h"
#include "crawl/SiteURLS.h"

namespace
{
class LinkTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db.setNotifier(&m_notifier);
        m_db.mMessage = &m_receiver;
        m_db.NewDB(QStringLiteral("site"), m_dir.path());
        ASSERT_EQ(m_db.LastErrorCode, 0);
    }
    void start(const QString &url, bool www = false)
    {
        m_db.SetWWWOption(www);
        m_db.AddBaseURL(url);
        m_receiver.take();
    }
    QStringList add(const QString &url, const QString &referrer = QStringLiteral("http://example.com/ref.html"))
    {
        m_db.AddURLToCheck(url, referrer, 0);
        return m_receiver.take();
    }
    // One row's columns as text: link|checked|resultcode|modified.
    QString row(const QString &storedLink)
    {
        Sqlite::Statement *query = m_db.SQLSelect(
            QStringLiteral("SELECT link, checked, resultcode, modified, filename, parentdir, typeid FROM linksinfo "
                           "WHERE link = ?"),
            {storedLink});
        if (!query || !query->step())
            return QStringLiteral("(none)");
        const QString text = QStringList {query->text(0), query->text(1),
            query->isNull(2) ? QStringLiteral("NULL") : query->text(2), query->text(3)}
                                 .join(QLatin1Char('|'));
        query->reset();
        return text;
    }
    qint64 rows()
    {
        Sqlite::Statement *query = m_db.SQLSelect(QStringLiteral("SELECT count(*) FROM linksinfo"));
        const qint64 n = query->step() ? query->integer(0) : -1;
        query->reset();
        return n;
    }

    QTemporaryDir m_dir;
    RecordingNotifier m_notifier;
    RecordingReceiver m_receiver;
    SiteURLS m_db;
};

TEST_F(LinkTable, TheStartURLIsStoredAndQueued)
{
    m_db.AddBaseURL(QStringLiteral("www.example.com/shop/index.html"));
    EXPECT_EQ(m_db.Domain, QStringLiteral("example.com"));
    EXPECT_EQ(m_db.DomainFilter, QStringLiteral("example.com/shop/"));
    EXPECT_EQ(m_receiver.take(),
        (QStringList {QStringLiteral("UniqueURLAdded http://example.com/shop/index.html"),
            QStringLiteral("URLAdded http://example.com/shop/index.html")}));
    EXPECT_EQ(row(QStringLiteral("http://example.com/shop/index.html")),
        QStringLiteral("http://example.com/shop/index.html|0|NULL|0"));
}

struct LinkCase {
    const char *link;
    // The reports, separated by "; ", for a site started at
    // http://www.example.com/shop/index.html.
    const char *reports;
};

TEST_F(LinkTable, WhichLinksAreKeptAndHowTheyAreReported)
{
    start(QStringLiteral("http://www.example.com/shop/index.html"));
    const LinkCase cases[] = {
        {"https://example.com/shop/a.html",
            "UniqueURLAdded https://example.com/shop/a.html; URLAdded https://example.com/shop/a.html"},
        // Known in any scheme, with or without www, with an anchor, or with its
        // scheme and host in another case; a path in another case is another page.
        {"http://www.example.com/shop/a.html",
            "URLChecked http://www.example.com/shop/a.html; URLAdded http://www.example.com/shop/a.html"},
        {"HTTP://Example.COM/shop/a.html#top",
            "URLChecked HTTP://Example.COM/shop/a.html; URLAdded HTTP://Example.COM/shop/a.html"},
        {"http://example.com/shop/A.html#top",
            "UniqueURLAdded http://example.com/shop/A.html; URLAdded http://example.com/shop/A.html"},
        // Subdomains belong to the site; look-alike hosts and other folders do not.
        {"http://m.example.com/shop/b.html",
            "UniqueURLAdded http://m.example.com/shop/b.html; URLAdded http://m.example.com/shop/b.html"},
        {"http://a.b.example.com/shop/c.html",
            "UniqueURLAdded http://a.b.example.com/shop/c.html; URLAdded http://a.b.example.com/shop/c.html"},
        {"http://myexample.com/shop/a.html", ""},
        {"http://example.com.evil.org/shop/a.html", ""},
        {"http://example.com/other.html", ""},
        {"http://example.org/shop/", ""},
        {"mailto:someone@example.com", ""},
        // Another scheme is never stored; it counts as known only when the same address is stored.
        {"ftp://example.com/shop/a.html", "URLChecked ftp://example.com/shop/a.html"},
        {"ftp://example.com/shop/z.html", ""},
        // A session variable is dropped before the test.
        {"http://example.com/shop/list.php?a=1&sid=99",
            "UniqueURLAdded http://example.com/shop/list.php?a=1; URLAdded http://example.com/shop/list.php?a=1"},
        {"http://example.com/shop/list.php?a=1&sid=42",
            "URLChecked http://example.com/shop/list.php?a=1; URLAdded http://example.com/shop/list.php?a=1"},
        // Tested and stored as requested: no dot segments (also written
        // "%2e"), so none climbs out of the start folder; no user name or password.
        {"http://example.com/shop/%2e%2e/%2E%2e/secret.html", ""},
        {"http://example.com/shop/../shop2/x.html", ""},
        {"http://example.com/shop/old/../d.html",
            "UniqueURLAdded http://example.com/shop/d.html; URLAdded http://example.com/shop/d.html"},
        {"http://user:s3cret@example.com/shop/e.html",
            "UniqueURLAdded http://example.com/shop/e.html; URLAdded http://example.com/shop/e.html"},
        {"https://a:b@c@m.example.com/shop/f.html",
            "UniqueURLAdded https://m.example.com/shop/f.html; URLAdded https://m.example.com/shop/f.html"},
        {"http://example.com/shop/g.html?next=http://u:p@x.org/",
            "UniqueURLAdded http://example.com/shop/g.html?next=http://u:p@x.org/; "
            "URLAdded http://example.com/shop/g.html?next=http://u:p@x.org/"},
    };
    m_db.VarsToStrip = {QStringLiteral("sid")};
    for (const LinkCase &c : cases) {
        const QString expected = QString::fromUtf8(c.reports);
        EXPECT_EQ(add(QString::fromUtf8(c.link)).join(QStringLiteral("; ")), expected) << c.link;
    }
}

// The duplicate test runs in memory on a table the object made itself and in
// SQL on a file it opened; both must agree.
class DuplicateTest : public LinkTable, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DuplicateTest, DuplicatesAreExactNotPatterns)
{
    start(QStringLiteral("http://example.com/"));
    add(QStringLiteral("http://m.example.com/a"));
    add(QStringLiteral("http://example.com/100%25_off"));
    add(QStringLiteral("https://www.example.com/Known.html"));
    if (GetParam()) {
        m_db.CloseDB();
        m_db.NewDB(m_db.DataBaseFile);
        m_db.AddBaseURL(QStringLiteral("http://example.com/"));
        m_receiver.take();
    }
    const struct {
        const char *link;
        const char *report;
    } cases[] = {
        // Scheme and host are not case-sensitive.
        {"http://EXAMPLE.com/Known.html", "URLChecked http://EXAMPLE.com/Known.html"},
        {"HTTPS://Www.Example.COM/Known.html", "URLChecked HTTPS://Www.Example.COM/Known.html"},
        // The path is: these are other pages, each stored once.
        {"http://example.com/known.html", "UniqueURLAdded http://example.com/known.html"},
        {"http://example.com/KNOWN.HTML", "UniqueURLAdded http://example.com/KNOWN.HTML"},
        {"http://EXAMPLE.COM/known.html", "URLChecked http://EXAMPLE.COM/known.html"},
        {"http://example.com/Known.html?Q=1", "UniqueURLAdded http://example.com/Known.html?Q=1"},
        {"http://example.com/Known.html?q=1", "UniqueURLAdded http://example.com/Known.html?q=1"},
        // A stored link that merely ends with the new one, or matches it as a
        // LIKE pattern, is no duplicate.
        {"http://example.com/a", "UniqueURLAdded http://example.com/a"},
        {"http://example.com/100%25xoff", "UniqueURLAdded http://example.com/100%25xoff"},
        {"http://example.com/%", "UniqueURLAdded http://example.com/%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(add(QString::fromUtf8(c.link)).value(0), QString::fromUtf8(c.report)) << c.link;
    // Long links (which the in-memory test keeps as their row) follow the same rules.
    const QString path = QStringLiteral("/long/") + QString(400, u'p') + QStringLiteral("/it's.html");
    const QString links[][2] = {
        {u"http://example.com" + path, u"UniqueURLAdded http://example.com" + path},
        {u"https://WWW.EXAMPLE.com" + path, u"URLChecked https://WWW.EXAMPLE.com" + path},
        {u"http://example.com" + path.toUpper(), u"UniqueURLAdded http://example.com" + path.toUpper()},
        {u"http://example.com" + path + u'x', u"UniqueURLAdded http://example.com" + path + u'x'},
    };
    for (const auto &link : links)
        EXPECT_EQ(add(link[0]).value(0), link[1]) << qPrintable(link[0]);
    EXPECT_EQ(rows(), 14);
    // Removing a page removes that page, not the one whose path differs in case.
    m_db.RemoveURL(QStringLiteral("http://example.com/KNOWN.HTML"));
    EXPECT_EQ(row(QStringLiteral("http://example.com/KNOWN.HTML")), QStringLiteral("(none)"));
    EXPECT_NE(row(QStringLiteral("http://example.com/known.html")), QStringLiteral("(none)"));
    EXPECT_EQ(rows(), 13);
}

INSTANTIATE_TEST_SUITE_P(InMemoryAndInSQL, DuplicateTest, ::testing::Bool());

TEST_F(LinkTable, ApostrophesAreStoredAsBackslashes)
{
    start(QStringLiteral("http://example.com/"));
    EXPECT_EQ(add(QStringLiteral("http://example.com/bob's.html")).value(0),
        QStringLiteral("UniqueURLAdded http://example.com/bob's.html"));
    EXPECT_EQ(add(QStringLiteral("http://example.com/bob's.html")).value(0),
        QStringLiteral("URLChecked http://example.com/bob's.html"));
    m_db.SETCheckedURL(QStringLiteral("http://example.com/bob's.html"), 200, QString());
    EXPECT_EQ(row(QStringLiteral("http://example.com/bob\\s.html")),
        QStringLiteral("http://example.com/bob\\s.html|2|200|0"));
}

TEST_F(LinkTable, LengthLimitCountsUTF8Bytes)
{
    start(QStringLiteral("http://example.com/"));
    const QString prefix = QStringLiteral("http://example.com/");
    const QString fits = prefix + QString(2048 - prefix.size(), QLatin1Char('a'));
    EXPECT_EQ(add(fits).value(0), QStringLiteral("UniqueURLAdded ") + fits);
    const QString tooLong = fits + QLatin1Char('b');
    EXPECT_EQ(add(tooLong, QStringLiteral("http://example.com/r")),
        QStringList {QStringLiteral("Error 10004 %1 <http://example.com/r> Long URL").arg(tooLong)});
    const QString wide = prefix + QString(1100, QChar(0x00e9));
    EXPECT_EQ(add(wide).value(0).left(11), QStringLiteral("Error 10004"));
}

TEST_F(LinkTable, WwwOptionPutsWwwBeforeTheSiteHostOnly)
{
    start(QStringLiteral("https://www.example.com/"), true);
    const LinkCase cases[] = {
        {"http://example.com/a", "UniqueURLAdded http://www.example.com/a; URLAdded http://www.example.com/a"},
        {"https://EXAMPLE.com/b", "UniqueURLAdded https://www.EXAMPLE.com/b; URLAdded https://www.EXAMPLE.com/b"},
        // A subdomain keeps its own host.
        {"http://blog.example.com/x", "UniqueURLAdded http://blog.example.com/x; URLAdded http://blog.example.com/x"},
        {"http://www.blog.example.com/y",
            "UniqueURLAdded http://blog.example.com/y; URLAdded http://blog.example.com/y"},
        {"http://blog.example.com/x#a", "URLChecked http://blog.example.com/x; URLAdded http://blog.example.com/x"},
    };
    for (const LinkCase &c : cases)
        EXPECT_EQ(add(QString::fromUtf8(c.link)).join(QStringLiteral("; ")), QString::fromUtf8(c.reports)) << c.link;
    EXPECT_EQ(row(QStringLiteral("http://blog.example.com/x")), QStringLiteral("http://blog.example.com/x|0|NULL|0"));
}

TEST_F(LinkTable, ARawNulIsStoredAsItIsRequested)
{
    start(QStringLiteral("http://example.com/"));
    const QString withNul = QStringLiteral("http://example.com/a") + QChar(0) + QStringLiteral("b.html");
    EXPECT_EQ(add(withNul).value(0), QStringLiteral("UniqueURLAdded http://example.com/a%00b.html"));
    // The escaped form found later is the same page.
    EXPECT_EQ(add(QStringLiteral("http://example.com/a%00b.html")).value(0),
        QStringLiteral("URLChecked http://example.com/a%00b.html"));
    EXPECT_EQ(rows(), 2);
}

TEST_F(LinkTable, ExclusionFiltersMarkTheNewRowOnly)
{
    start(QStringLiteral("http://example.com/"));
    add(QStringLiteral("http://example.com/private/old.html"));
    m_db.UpdateSQLWhere = {
        LinkCondition(LinkCondition::Column::Link, LinkCondition::Operator::Contains, QStringLiteral("/private/")),
        LinkCondition(LinkCondition::Column::FileName, LinkCondition::Operator::Is,
            QStringLiteral("x'; DROP TABLE linksinfo; --"))};
    EXPECT_EQ(add(QStringLiteral("http://example.com/private/new.html"), QStringLiteral("http://example.com/")),
        (QStringList {
            QStringLiteral("Error 10002 http://example.com/private/new.html <http://example.com/> Excluded By Filter"),
            QStringLiteral("URLAdded http://example.com/private/new.html")}));
    EXPECT_EQ(row(QStringLiteral("http://example.com/private/new.html")),
        QStringLiteral("http://example.com/private/new.html|-1|200|0"));
    EXPECT_EQ(row(QStringLiteral("http://example.com/private/old.html")),
        QStringLiteral("http://example.com/private/old.html|0|NULL|0"));
    EXPECT_EQ(add(QStringLiteral("http://example.com/public.html")).value(0),
        QStringLiteral("UniqueURLAdded http://example.com/public.html"));
    EXPECT_TRUE(m_notifier.messages.isEmpty());
}

TEST_F(LinkTable, ExclusionFiltersCompareWithTheAddressAsShown)
{
    start(QStringLiteral("http://example.com/"));
    // The user's texts: an apostrophe as in the address, "_" and "%" as typed.
    m_db.UpdateSQLWhere = {
        LinkCondition(LinkCondition::Column::Link, LinkCondition::Operator::Contains, QStringLiteral("it's")),
        LinkCondition(LinkCondition::Column::Link, LinkCondition::Operator::Contains, QStringLiteral("_")),
        LinkCondition(LinkCondition::Column::Link, LinkCondition::Operator::EndsWith, QStringLiteral("%.html"))};
    const struct {
        const char *link;
        const char *checked;
    } cases[] = {
        {"http://example.com/it's.html", "-1"},
        {"http://example.com/it_s.html", "-1"},
        {"http://example.com/its.html", "0"},
        {"http://example.com/100%.html", "-1"},
        {"http://example.com/page.html", "0"},
    };
    for (const auto &c : cases) {
        add(QString::fromUtf8(c.link));
        EXPECT_EQ(row(cDB::storedLink(QString::fromUtf8(c.link))).section(u'|', 1, 1), QString::fromUtf8(c.checked))
            << c.link;
    }
    EXPECT_TRUE(m_notifier.messages.isEmpty());
}

TEST_F(LinkTable, FetchResultsAreRecordedAndReported)
{
    start(QStringLiteral("http://example.com/"));
    add(QStringLiteral("http://example.com/ok.html"));
    add(QStringLiteral("http://example.com/moved.html"));
    add(QStringLiteral("http://example.com/gone.html"), QStringLiteral("http://example.com/links.html"));
    add(QStringLiteral("http://example.com/dir"));

    m_db.SETCheckedURL(
        QStringLiteral("http://example.com/ok.html"), 200, QStringLiteral("Sun, 06 Sep 2015 07:28:00 GMT"));
    EXPECT_EQ(m_receiver.take(), QStringList {QStringLiteral("UniqueURLChecked http://example.com/ok.html")});
    EXPECT_EQ(row(QStringLiteral("http://example.com/ok.html")),
        QStringLiteral("http://example.com/ok.html|2|200|2015-09-06"));

    m_db.SETCheckedURL(QStringLiteral("http://example.com/moved.html"), 302, QStringLiteral("not a date"));
    EXPECT_TRUE(m_receiver.take().isEmpty());
    EXPECT_EQ(
        row(QStringLiteral("http://example.com/moved.html")), QStringLiteral("http://example.com/moved.html|2|302|0"));

    m_db.SETCheckedURL(QStringLiteral("http://example.com/gone.html"), 404, QString());
    EXPECT_EQ(m_receiver.take(),
        (QStringList {QStringLiteral("Error 404 http://example.com/gone.html <http://example.com/links.html> 404"),
            QStringLiteral("UniqueErrorURLChecked http://example.com/gone.html")}));

    // A result under a URL with a final slash also reaches the row without it;
    // the comparison is exact.
    m_db.SETCheckedURL(QStringLiteral("http://example.com/dir/"), 0, QString());
    EXPECT_EQ(row(QStringLiteral("http://example.com/dir")), QStringLiteral("http://example.com/dir|2|0|0"));
    m_db.SETCheckedURL(QStringLiteral("http://example.com/OK.html"), 500, QString());
    EXPECT_EQ(row(QStringLiteral("http://example.com/ok.html")),
        QStringLiteral("http://example.com/ok.html|2|200|2015-09-06"));
}

TEST_F(LinkTable, FiltersAreSavedAndReadBack)
{
    const auto empty = m_db.ReadFilters();
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(m_db.SaveFilters(nullptr));
    const QList<FilterRow> filters {
        {1, 3, QStringLiteral("it's"), QStringLiteral("link"), QStringLiteral("checked = -1")},
        {2, 5, QStringLiteral("/blog/"), QStringLiteral("filename"), QStringLiteral("priority = '0.8'")}};
    EXPECT_TRUE(m_db.SaveFilters(&filters));
    EXPECT_EQ(m_db.ReadFilters(), filters);
    const QList<FilterRow> none;
    EXPECT_TRUE(m_db.SaveFilters(&none));
    EXPECT_EQ(m_db.ReadFilters(), none);
}
} // namespace
