/*
 * Checks that FindLinks walks a page tag by tag and returns its links in page order, resolved
 * against the page's address or its base tag. The expressions that pick a link out of a tag come
 * from a TagTable; the tests share the start-up table, except where an invalid or a runaway
 * expression is wanted. Besides the links, the result tells how many were counted, whether a meta
 * refresh ended the page and whether the walk was stopped. The later tests use huge or malformed
 * pages, where repeated searches or unlimited matching would show as a very long run.
 */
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
    // Built at the first call and shared by the tests after that, so the expressions are prepared
    // once; callers get it as const.
    static const TagTable table(GLOBALS::TagsToScan());
    return table;
}

const QString kPage = QStringLiteral("http://example.com/dir/page.html");

// Reduces the result to its addresses in the order found, which is part of what the tests compare.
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
        // Not always the size of expected: "#top" is counted but gives no link, while "$var" is
        // left out of both.
        qint64 counted;
    };
    // A quote matters only directly after "=". In "title=it's" the apostrophe opens nothing, so
    // the tag ends at its own ">" and the next link is still found. A quoted value may hold ">",
    // but if its quote is never closed the tag falls back to the first ">". A less-than sign
    // followed by a blank, as in "a < b", opens no tag.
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
        // Values are read as HTML quotes them: the other quote belongs to the value.
        {"double-quoted value with an apostrophe", u"<a href=\"it's.html\">",
            {QStringLiteral("http://example.com/dir/it's.html")}, 1},
        {"single-quoted value with double quotes", u"<a href='say \"hi\".html'>",
            {QStringLiteral("http://example.com/dir/say \"hi\".html")}, 1},
        {"frame source with an apostrophe", u"<frame src=\"bob's/f.html\">",
            {QStringLiteral("http://example.com/dir/bob's/f.html")}, 1},
        {"unquoted value with a query ends at the blank", u"<a href=list.php?a=1 class=x>",
            {QStringLiteral("http://example.com/dir/list.php?a=1")}, 1},
        {"no closing > ends the walk", u"<a href=\"one.html\"><a href=\"two.html\"",
            {QStringLiteral("http://example.com/dir/one.html")}, 1},
        // A tag ends at the first ">" outside a quoted value.
        {"> inside a quoted value", u"<a href=\"/weird/x>y.html\">",
            {QStringLiteral("http://example.com/weird/x>y.html")}, 1},
        {"> inside a single-quoted value before the link", u"<a title = 'a > b' href=\"c.html\">",
            {QStringLiteral("http://example.com/dir/c.html")}, 1},
        {"an apostrophe that opens no value", u"<a title=it's href=\"c.html\"><a href=\"d.html\">",
            {QStringLiteral("http://example.com/dir/c.html"), QStringLiteral("http://example.com/dir/d.html")}, 2},
        {"base with > in its value", u"<base href=\"/a>b/\"><a href=\"x.html\">",
            {QStringLiteral("http://example.com/a>b/x.html")}, 1},
        {"a quote never closed ends its tag at the first >", u"<a href=\"x.html><p>no more quotes on this page</p>",
            {QStringLiteral("http://example.com/dir/x.html")}, 1},
        // Comments hide what they hold, and nothing after them.
        {"a comment hides its links", u"<!-- <a href=\"old.html\"> --><a href=\"new.html\">",
            {QStringLiteral("http://example.com/dir/new.html")}, 1},
        {"a comment holding > hides its links", u"<!-- a > b <a href=\"old.html\"> --><a href=\"new.html\">",
            {QStringLiteral("http://example.com/dir/new.html")}, 1},
        {"an unclosed comment hides nothing", u"<!-- note <a href=\"next.html\"><a href=\"last.html\">",
            {QStringLiteral("http://example.com/dir/next.html"), QStringLiteral("http://example.com/dir/last.html")},
            2},
    };
    for (const Case &c : cases) {
        const PageLinks links = FindLinks(QString::fromUtf16(c.html), kPage, startupTags());
        EXPECT_EQ(urls(links), c.expected) << c.name;
        EXPECT_EQ(links.counted, c.counted) << c.name;
        // None of the cases holds a meta tag, so the flag must stay off throughout.
        EXPECT_FALSE(links.refresh) << c.name;
    }
}

TEST(LinkExtraction, PositionIsTheTagsStart)
{
    const PageLinks links = FindLinks(QStringLiteral("xx<a href=\"a.html\">"), kPage, startupTags());
    ASSERT_EQ(links.links.size(), 1);
    // Positions count from 1: after "xx" the tag starts at the third character.
    EXPECT_EQ(links.links[0].position, 3);
}

TEST(LinkExtraction, MetaRefreshEndsThePage)
{
    // The link before the meta tag is kept and the one after it is never reached. The refresh
    // target appears twice in the result, in refreshTarget and as the last entry of links, and it
    // is included in the count of 2.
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
    // Both b.html from the meta tag and c.html after it are found: without a refresh the walk goes
    // on.
    EXPECT_EQ(plain.links.size(), 2);
}

TEST(LinkExtraction, StopFlagEndsTheWalk)
{
    // The flag is already set when the walk begins, so not even the first tag gives a link. Calls
    // that leave the pointer out cannot be stopped.
    std::atomic<bool> stop {true};
    const PageLinks links = FindLinks(QStringLiteral("<a href=\"a.html\">"), kPage, startupTags(), &stop);
    EXPECT_TRUE(links.stopped);
    EXPECT_TRUE(links.links.isEmpty());
}

TEST(LinkExtraction, EmptyPageAndInvalidExpressions)
{
    EXPECT_EQ(FindLinks(QString(), kPage, startupTags()).counted, 0);
    TagTable table;
    // The open bracket makes the expression invalid. It is not added, which leaves the table empty
    // and the page without links.
    table.add(QStringLiteral("a"), QStringLiteral("(unclosed"));
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(FindLinks(QStringLiteral("<a href=\"x\">"), kPage, table).links.isEmpty());
    // The first argument is the address of the base tag; when it is empty, the page's own address
    // is used.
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
    // The long meta tag at the end adds no link and must not disturb those found before it.
    EXPECT_EQ(links.links.size(), 200000);
    // The last entry is the last link of the page, so nothing was cut off on the way.
    EXPECT_EQ(s(links.links.last().url), "http://example.com/p199999.html");
}

TEST(LinkExtraction, StrayQuotesAndCommentsKeepTheWalkLinear)
{
    // Each "<!--" and each value quote without its end would cost a search to
    // the page's end if it were searched for again at every tag.
    QString html;
    html.reserve(4'000'000);
    // No comment here is ever closed, so none hides anything and each of the 100,000 links has to
    // be found.
    for (int i = 0; i < 100000; ++i)
        html += u"<!-- <a href=\"/p" + QString::number(i) + u".html\">\n";
    html += QStringLiteral("<a title='x>").repeated(100000) + u"<a href=\"/last.html\">";
    const PageLinks links = FindLinks(html, kPage, startupTags());
    // The tags with a title have no href. Only the final link is added to the 100,000 from the
    // first loop.
    EXPECT_EQ(links.links.size(), 100001);
    EXPECT_EQ(s(links.links.last().url), "http://example.com/last.html");
}

TEST(LinkExtraction, LongTagsStillMatchInEveryLengthClass)
{
    // Tags just inside and just past each class of the step limit, and one cut
    // at the longest length read: each still gives its link.
    for (qsizetype length = TagTable::kShortestClass / 2; length <= LinkExtraction::kMaxTagLength * 2; length *= 2) {
        for (const qsizetype padding : {length - 1, length, length + 1}) {
            const QString tag = u"<a title=\"" + QString(padding, u'x') + u"\" href=\"far.html\">";
            const QString meta = u"<meta name=\"" + QString(padding, u'x') + u"\" content=\"5; url=m.html\">";
            // The href stands behind the padding, so in a tag longer than kMaxTagLength it lies
            // past the cut and no link is found. This is worked out for the link tag but used for
            // the meta tag too, which is ten characters longer: 38 around the padding against 28.
            // The two agree as long as no padding puts the limit between their lengths.
            const bool inReach = tag.size() <= LinkExtraction::kMaxTagLength;
            EXPECT_EQ(urls(FindLinks(tag, kPage, startupTags())),
                inReach ? QStringList {QStringLiteral("http://example.com/dir/far.html")} : QStringList())
                << padding;
            EXPECT_EQ(urls(FindLinks(meta, kPage, startupTags())).size(), inReach ? 1 : 0) << padding;
        }
    }
}

TEST(LinkExtraction, HostileMetaTagsEndAndTheWalkGoesOn)
{
    // Long meta tags full of "content=url=" with nothing to match: the meta
    // expression gives up on each within its step limit, and the links after
    // them are found.
    const QString hostile = u"<meta " + QStringLiteral("content=url=").repeated(2000) + u">";
    const QString html = hostile.repeated(20) + u"<a href=\"after.html\">";
    const PageLinks links = FindLinks(html, kPage, startupTags());
    // Only the last link is compared, so the test says nothing about what the meta tags themselves
    // may give.
    EXPECT_EQ(urls(links).last(), QStringLiteral("http://example.com/dir/after.html"));
}

TEST(LinkExtraction, AnExpressionThatWouldBacktrackWithoutEndIsAbandoned)
{
    // Every way of splitting the run of "x" is tried before the "b" stops
    // it: billions of steps for a tag of 2,000 characters (seconds), where
    // such a tag may take 16 a character. A short tag of the same shape
    // still gives its link.
    TagTable table;
    // Both groups accept the same letters, so a run can be divided between them at any place, and
    // each division is tried when no "!" follows.
    table.add(QStringLiteral("a"), QStringLiteral("((?:x|y)+)((?:x|y)+)!"));
    ASSERT_FALSE(table.isEmpty());
    // The return type is written out because adding Qt strings may give a builder object that
    // refers to its parts, and those are gone when the lambda returns.
    const auto tag = [](qsizetype run) -> QString { return u"<a " + QString(run, u'x') + u"bxx!>"; };
    // The match is the "xx!" after the "b": each group takes one "x", which gives the link "x".
    EXPECT_EQ(urls(FindLinks(tag(20), kPage, table)), QStringList {QStringLiteral("http://example.com/dir/x")});
    // The same "xx!" stands at the end of this tag, so an empty result means that the step limit
    // was reached, not that there was nothing to match.
    EXPECT_TRUE(FindLinks(tag(2000), kPage, table).links.isEmpty());
}
