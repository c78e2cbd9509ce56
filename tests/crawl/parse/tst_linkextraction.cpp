#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "core/GLOBALS.h"
#include "crawl/LinkExtraction.h"

using LinkExtraction::FindLinks;
using LinkExtraction::PageLinks;
using LinkExtraction::TagTable;

namespace
{
using TestSupport::s;

// The tag table the application fills at start-up.
const TagTable &startupTags()
{
    static const TagTable table(GLOBALS::TagsToScan());
    return table;
}

const QString kPage = QStringLiteral("http://example.com/dir/page.html");

QStringList urls(const PageLinks &links)
{
    QStringList list;
    for (const LinkExtraction::FoundLink &link : links.links)
        list << link.url;
    return list;
}
} // namespace

TEST(LinkExtraction, FindsTheLinksOfAPage)
{
    struct Case {
        const char *name;
        const char16_t *html;
        QStringList expected;
        qint64 counted;
    };
    const Case cases[] = {
        {"unquoted value that runs on", u"<a href=page.html class=x>",
            {QStringLiteral("http://example.com/dir/page.html")}, 1},
        {"= without ? nor blank stays whole", u"<a href=\"a=b\">", {QStringLiteral("http://example.com/dir/a=b")}, 1},
        {"&amp; in a query", u"<a href=\"list.php?a=1&amp;b=2\">",
            {QStringLiteral("http://example.com/dir/list.php?a=1&b=2")}, 1},
        {"anchor counted, not inserted", u"<a href=\"#top\">", {}, 1},
        {"$ link dropped and not counted", u"<a href=\"$var\">", {}, 0},
        {"tags without attributes and unknown tags", u"<br><div>x</div><img src=\"a.png\"><p class=x>", {}, 0},
        {"upper-case tag names and line ends", u"<A\r\nHREF='Up.html'>\n<Frame src=\"f.html\">",
            {QStringLiteral("http://example.com/dir/Up.html"), QStringLiteral("http://example.com/dir/f.html")}, 2},
        {"a less-than sign that opens no tag", u"<script>if (a < b) x();</script><a href=\"after.html\">",
            {QStringLiteral("http://example.com/dir/after.html")}, 1},
        {"alternate link", u"<link rel=\"alternate\" href=\"/feed.xml\"/>",
            {QStringLiteral("http://example.com/feed.xml")}, 1},
        {"area and iframe", u"<area shape=rect href=\"/map\"><iframe src=\"//cdn.example.org/x\">",
            {QStringLiteral("http://example.com/map"), QStringLiteral("http://cdn.example.org/x")}, 2},
        {"base tag", u"<base href=\"http://other.example.com/root/\"><a href=\"x.html\">",
            {QStringLiteral("http://other.example.com/root/x.html")}, 1},
        {"relative base", u"<base href=\"/root/\"><a href=\"x.html\">",
            {QStringLiteral("http://example.com/root/x.html")}, 1},
        {"base of a single slash is none", u"<base href=\"/\"><a href=\"x.html\">",
            {QStringLiteral("http://example.com/dir/x.html")}, 1},
        {"blank-padded link trimmed", u"<a href=\" /a b.html \">", {QStringLiteral("http://example.com/a b.html")}, 1},
        {"no closing > ends the walk", u"<a href=\"one.html\"><a href=\"two.html\"",
            {QStringLiteral("http://example.com/dir/one.html")}, 1},
    };
    for (const Case &c : cases) {
        const PageLinks links = FindLinks(QString::fromUtf16(c.html), kPage, startupTags());
        EXPECT_EQ(urls(links), c.expected) << c.name;
        EXPECT_EQ(links.counted, c.counted) << c.name;
        EXPECT_FALSE(links.refresh) << c.name;
    }
}

TEST(LinkExtraction, PositionIsTheTagsStart)
{
    const PageLinks links = FindLinks(QStringLiteral("xx<a href=\"a.html\">"), kPage, startupTags());
    ASSERT_EQ(links.links.size(), 1);
    EXPECT_EQ(links.links[0].position, 3);
}

TEST(LinkExtraction, MetaRefreshEndsThePage)
{
    const PageLinks links = FindLinks(QStringLiteral("<a href=\"first.html\">"
                                                     "<meta http-equiv=\"Refresh\" content=\"0;url=next.html\">"
                                                     "<a href=\"later.html\">"),
        kPage, startupTags());
    EXPECT_TRUE(links.refresh);
    EXPECT_EQ(s(links.refreshTarget), "http://example.com/dir/next.html");
    EXPECT_EQ(urls(links),
        QStringList(
            {QStringLiteral("http://example.com/dir/first.html"), QStringLiteral("http://example.com/dir/next.html")}));
    EXPECT_EQ(links.counted, 2);

    // A meta tag with a url but no refresh is an ordinary link.
    const PageLinks plain = FindLinks(
        QStringLiteral("<meta name=\"x\" content=\"a;url=b.html\"><a href=\"c.html\">"), kPage, startupTags());
    EXPECT_FALSE(plain.refresh);
    EXPECT_EQ(plain.links.size(), 2);
}

TEST(LinkExtraction, StopFlagEndsTheWalk)
{
    std::atomic<bool> stop {true};
    const PageLinks links = FindLinks(QStringLiteral("<a href=\"a.html\">"), kPage, startupTags(), &stop);
    EXPECT_TRUE(links.stopped);
    EXPECT_TRUE(links.links.isEmpty());
}

TEST(LinkExtraction, EmptyPageAndInvalidExpressions)
{
    EXPECT_EQ(FindLinks(QString(), kPage, startupTags()).counted, 0);
    TagTable table;
    table.add(QStringLiteral("a"), QStringLiteral("(unclosed"));
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(FindLinks(QStringLiteral("<a href=\"x\">"), kPage, table).links.isEmpty());
    EXPECT_EQ(s(LinkExtraction::pageAddress(QString(), kPage)), s(kPage));
    EXPECT_EQ(s(LinkExtraction::pageAddress(QStringLiteral("http://b.com/"), kPage)), "http://b.com/");
}

TEST(LinkExtraction, LargePageIsWalkedOnce)
{
    // A page of 200,000 links and a tag that holds many "content=" and no url.
    QString html;
    html.reserve(8'000'000);
    for (int i = 0; i < 200000; ++i)
        html += u"<p><a href=\"/p" + QString::number(i) + u".html\">x</a></p>\n";
    html += u"<meta " + QStringLiteral("content= ").repeated(100000) + u">";
    const PageLinks links = FindLinks(html, kPage, startupTags());
    EXPECT_EQ(links.links.size(), 200000);
    EXPECT_EQ(s(links.links.last().url), "http://example.com/p199999.html");
}
