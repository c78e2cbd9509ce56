/*
 * Checks how HTMLParse splits a single tag into its name and a dictionary of attributes, and what
 * it notes about the tag on the way. ParseTag returns the dictionary and leaves the name and flags
 * such as IsEndingTag or useSingleQuote in the parser, where the tests read them afterwards; each
 * parsed tag gets a fresh parser. RecreateTag goes the other way and needs both the dictionary and
 * what the last ParseTag left behind.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "crawl/HTMLParse.h"

namespace
{
using TestSupport::s;

// "name=value|name=value" in the dictionary's order.
QString flatten(const HTMLParse::Dictionary &dictionary)
{
    // The order of the pairs is compared too: the expected strings list the attributes as they
    // stand in the tag.
    QStringList pairs;
    for (const auto &[key, value] : dictionary.items())
        pairs << key + u'=' + value;
    return pairs.join(u'|');
}
} // namespace

TEST(HTMLParse, ReadsAttributesOfATag)
{
    struct Case {
        const char16_t *tag;
        const char16_t *tagName;
        const char16_t *attributes;
    };
    // A word without "=" becomes an empty attribute when another attribute follows, as with
    // "disabled", but is dropped at the end of the tag, as with "selected". When a name comes
    // twice, the first spelling and the last value stay: "href" with "y". A value whose quote is
    // never closed runs up to the end of the tag.
    const Case cases[] = {
        {u"<A HREF='Page.html'>", u"A", u"HREF=Page.html"},
        {u"<a href=page.html title='two words'>", u"a", u"href=page.html|title=two words"},
        {u"<meta http-equiv = 'refresh' content = '5; url=next.html'>", u"meta",
            u"http-equiv=refresh|content=5; url=next.html"},
        {u"<meta content = text/html;charset=utf-8>", u"meta", u"content=text/html;charset=utf-8"},
        {u"<input disabled name=q>", u"input", u"disabled=|name=q"},
        {u"<option value=1 selected>", u"option", u"value=1"},
        {u"<a\r\nhref=\"x.html\"\tclass=\"c\">", u"a", u"href=x.html|class=c"},
        {u"<a title=\"it's\" href='a\"b'>", u"a", u"title=it's|href=a\"b"},
        {u"<a href=\"x\" HREF=\"y\">", u"a", u"href=y"},
        {u"<a href=\"never closed>", u"a", u"href=never closed"},
        {u"<a href=\"<?php echo \"x\" ?>.html\" id=k>", u"a", u"href=<?php echo \"x\" ?>.html|id=k"},
        {u"a href=x.html>", u"a", u"href=x.html"},
        {u"</a>", u"/a", u""},
        {u"<br/>", u"br", u""},
        {u"<a href=>", u"a", u"href="},
    };
    for (const Case &c : cases) {
        HTMLParse parser;
        const HTMLParse::Dictionary dictionary = parser.ParseTag(QString::fromUtf16(c.tag));
        EXPECT_EQ(s(parser.TagName), s(QString::fromUtf16(c.tagName))) << s(QString::fromUtf16(c.tag));
        EXPECT_EQ(s(flatten(dictionary)), s(QString::fromUtf16(c.attributes))) << s(QString::fromUtf16(c.tag));
    }
}

TEST(HTMLParse, LookupsIgnoreCase)
{
    HTMLParse parser;
    const HTMLParse::Dictionary dictionary = parser.ParseTag(QStringLiteral("<A HREF='Page.html'>"));
    // The attribute was written as HREF; the lookup ignores case while the value keeps its own.
    EXPECT_EQ(s(dictionary.value(u"href")), "Page.html");
    EXPECT_EQ(s(HTMLParse::DictVal(dictionary, QStringLiteral("missing"), QStringLiteral("none"))), "none");
    EXPECT_TRUE(parser.useSingleQuote);
}

TEST(HTMLParse, KindsOfTags)
{
    {
        HTMLParse parser;
        EXPECT_TRUE(parser.ParseTag(QStringLiteral("</a>")).isEmpty());
        EXPECT_TRUE(parser.IsEndingTag);
        // ActualTagName comes without the slash, while TagName keeps it, as "/a" in the table
        // above shows.
        EXPECT_EQ(s(parser.ActualTagName), "a");
    }
    {
        HTMLParse parser;
        EXPECT_EQ(s(flatten(parser.ParseTag(QStringLiteral("<img src='x.png' />")))), "src=x.png");
        EXPECT_TRUE(parser.IsXHTMLTag);
        EXPECT_TRUE(parser.useSingleQuote);
    }
    {
        HTMLParse parser;
        // The "href=x" inside a comment must not turn into an attribute.
        EXPECT_TRUE(parser.ParseTag(QStringLiteral("<!-- note href=x -->")).isEmpty());
        EXPECT_TRUE(parser.IsComment);
        // TagName stops at the first blank; ActualTagName holds the whole comment between the
        // angle brackets.
        EXPECT_EQ(s(parser.TagName), "!--");
        EXPECT_EQ(s(parser.ActualTagName), "!-- note href=x --");
    }
    {
        HTMLParse parser;
        EXPECT_EQ(s(flatten(parser.ParseTag(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")))),
            "version=1.0|encoding=UTF-8");
        EXPECT_TRUE(parser.IsXMLDeclarationTag);
        EXPECT_FALSE(parser.useSingleQuote);
    }
}

TEST(HTMLParse, RecreatesATag)
{
    HTMLParse parser;
    const HTMLParse::Dictionary dictionary = parser.ParseTag(QStringLiteral("<img src='a.png'/>"));
    // The dictionary holds only src. The tag name, the single quotes and the closing slash come
    // from the parser's state, so another ParseTag in between would change the result.
    EXPECT_EQ(s(parser.RecreateTag(dictionary)), "<img src='a.png' />");

    // Blanks around names and values are trimmed, the empty part between two semicolons is
    // skipped, and a value ends at a second colon: "font:a:b" gives "a".
    EXPECT_EQ(
        s(flatten(parser.ParseCSS(QStringLiteral("color: red; margin : 0 ;;font:a:b")))), "color=red|margin=0|font=a");
    // Positions count from 1 and 0 means not found. In "ab>c d" the ">" is third and the blank
    // fifth, so a search from 4 gives 5.
    EXPECT_EQ(HTMLParse::FindEither(1, QStringLiteral("ab>c d"), QStringLiteral(" "), QStringLiteral(">")), 3);
    EXPECT_EQ(HTMLParse::FindEither(4, QStringLiteral("ab>c d"), QStringLiteral(" "), QStringLiteral(">")), 5);
    EXPECT_EQ(HTMLParse::FindEither(1, QStringLiteral("abc"), QStringLiteral(" "), QStringLiteral(">")), 0);
    // The nearest character of the set wins, whatever its place in the set: the first "l" of
    // "hello" is at 3, before the "o" at 5.
    EXPECT_EQ(HTMLParse::FindCharInSet(1, QStringLiteral("hello"), QStringLiteral("ol")), 3);
}

TEST(HTMLParse, ManyAttributesStayFast)
{
    // Words without "=" before a final attribute: each is read once.
    QString tag = QStringLiteral("<input");
    for (int i = 0; i < 20000; ++i)
        tag += QStringLiteral(" w") + QString::number(i);
    tag += QStringLiteral(" name=q>");
    HTMLParse parser;
    const HTMLParse::Dictionary dictionary = parser.ParseTag(tag);
    // The 20,000 bare words each count as an empty attribute because "name=q" follows them.
    EXPECT_EQ(dictionary.size(), 20001);
    EXPECT_EQ(s(dictionary.value(u"name")), "q");
}
