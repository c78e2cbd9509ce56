/*
 * Checks tables of URLs and expected results against the mURLs functions that resolve links, name
 * their type, take URLs apart, strip query variables and compare addresses. A test holds its rows
 * in a local array of UTF-16 literals, turns them into QString in a loop and prints the input when
 * a row fails, so a new case is usually one new row. The functions work on plain text, so no
 * network or page is needed. The one piece of state the tests touch is the list kept by
 * setOurVarsToStrip, which outlives the test that sets it.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "crawl/mURLs.h"

namespace
{
// One input and the text it must turn into. The members point at string literals, which last as
// long as the program, so rows can be built without owning anything.
struct TextCase {
    const char16_t *input;
    const char16_t *expected;
};

using TestSupport::s;
} // namespace

TEST(mURLs, ResolvesLikeRfc3986)
{
    struct Case {
        // An empty base does not mean resolving against nothing: the loop puts the default page in
        // its place.
        const char16_t *link, *base, *expected;
    };
    // The default base has two directories, a file name and a query. That lets rows show which of
    // these a link keeps: "?page=2" replaces just the query, an empty link keeps everything, and
    // "../../../x.html" climbs one level more than there is.
    const QString page = QStringLiteral("http://example.com/docs/guide/page.html?id=3");
    const Case cases[] = {
        {u"intro.html", u"", u"http://example.com/docs/guide/intro.html"},
        {u"/about/", u"", u"http://example.com/about/"},
        {u"../img/a.png", u"", u"http://example.com/docs/img/a.png"},
        // Excess "../" are dropped, the others applied.
        {u"../../../x.html", u"", u"http://example.com/x.html"},
        {u"../../x/../y.html", u"http://example.com/a.html", u"http://example.com/y.html"},
        {u"./a/./b/../c.html", u"", u"http://example.com/docs/guide/a/c.html"},
        // A query-only reference keeps the page's path.
        {u"?page=2", u"", u"http://example.com/docs/guide/page.html?page=2"},
        {u"//cdn.example.org/lib.js", u"", u"http://cdn.example.org/lib.js"},
        {u"", u"", u"http://example.com/docs/guide/page.html?id=3"},
        // Dot segments are removed from the path only, never from the query.
        {u"list.php?next=../a/./b", u"", u"http://example.com/docs/guide/list.php?next=../a/./b"},
        {u"a/b/..", u"http://example.com/d/", u"http://example.com/d/a/"},
        {u"a/..", u"http://example.com/d/", u"http://example.com/d/"},
        {u"..", u"http://example.com/d/e/", u"http://example.com/d/"},
        {u"x.html", u"http://example.com", u"http://example.com/x.html"},
        {u"/x.html", u"http://example.com", u"http://example.com/x.html"},
        {u"//cdn.example.org/x", u"https://example.com", u"https://cdn.example.org/x"},
        // A host without a dot has a root too.
        {u"/x.html", u"http://intranet/a/b.html", u"http://intranet/x.html"},
        {u"../../../y", u"http://localhost:8080/a/b/c", u"http://localhost:8080/y"},
        {u"c.html#part", u"http://example.com/a/b.html#top", u"http://example.com/a/c.html#part"},
        // Absolute links come back unchanged but for the dot segments of a web
        // address, which a server resolves (also written "%2e").
        {u"https://other.org/a/../b", u"", u"https://other.org/b"},
        {u"http://h/weird/../weird2/x.html?q=/../", u"", u"http://h/weird2/x.html?q=/../"},
        {u"HTTP://h/w/%2E%2e/%2e%2E/secret.html", u"", u"HTTP://h/secret.html"},
        {u"www.h.com/a/./b/%2e/c", u"", u"www.h.com/a/b/c"},
        {u"https://h/a%2ehtml", u"", u"https://h/a%2ehtml"},
        {u"/weird/%2e%2e/%2e%2e/secret.html", u"http://h/weird/", u"http://h/secret.html"},
        {u"%2e%2e/x.html", u"http://h/a/b/", u"http://h/a/x.html"},
        {u"ftp://h/a/../b", u"", u"ftp://h/a/../b"},
        {u"mailto:me@example.com", u"", u"mailto:me@example.com"},
        {u"javascript:void(0)", u"", u"javascript:void(0)"},
        {u"www.example.com/page", u"", u"www.example.com/page"},
        // A colon after the first segment is no scheme.
        {u"a/b:c.html", u"http://example.com/d/", u"http://example.com/d/a/b:c.html"},
        {u"?u=http://x.org/", u"", u"http://example.com/docs/guide/page.html?u=http://x.org/"},
    };
    for (const Case &c : cases) {
        // Looks at the first character of the literal; a terminating zero there means the row left
        // its base empty.
        const QString base = *c.base ? QString::fromUtf16(c.base) : page;
        EXPECT_EQ(s(mURLs::ResolveRelativeURL(QString::fromUtf16(c.link), base)), s(QString::fromUtf16(c.expected)))
            << s(QString::fromUtf16(c.link)) << " against " << s(base);
    }
}

TEST(mURLs, LinkTypesAndAbsoluteness)
{
    struct Case {
        const char16_t *url;
        // The numbers are written out rather than taken from constants, so renumbering the types
        // in mURLs makes these rows fail.
        qint64 type;
        bool full, remote;
    };
    const Case cases[] = {
        {u"http://example.com/", 1, true, true},
        {u"HTTPS://example.com/", 1, true, true},
        {u"mailto:a@b.c", 2, true, false},
        {u"JavaScript:go()", 3, true, false},
        {u"news:comp.lang", 4, true, false},
        {u"gopher://x", 5, true, true},
        {u"ftp://example.com/a", 6, true, true},
        {u"file:///tmp/a.html", 7, true, false},
        {u"tel:123", 0, true, false},
        {u"itms://app", 0, true, true},
        {u"page.php?u=a:b", 1, false, false},
        {u"www.example.com/a", 1, true, true},
        {u"", 1, false, false},
        {u"a/b.html", 1, false, false},
    };
    for (const Case &c : cases) {
        const QString url = QString::fromUtf16(c.url);
        EXPECT_EQ(mURLs::GetURLTypeID(url), c.type) << s(url);
        EXPECT_EQ(mURLs::isFullURL(url), c.full) << s(url);
        EXPECT_EQ(mURLs::IsRemoteAddress(url), c.remote) << s(url);
    }
}

// Functions that take just a URL share one table through a function pointer; those with a second
// argument are called one by one after the loop.
TEST(mURLs, TakingUrlsApart)
{
    using Fn = QString (*)(const QString &);
    struct Case {
        // A function pointer prints as nothing useful, so the name is repeated as text for the
        // failure message. It must be kept in step with fn by hand.
        const char *name;
        Fn fn;
        const char16_t *input, *expected;
    };
    const Case cases[] = {
        {"GoToRoot", mURLs::GoToRoot, u"http://example.com/a/b.html?x=/y", u"http://example.com/"},
        {"GoToRoot", mURLs::GoToRoot, u"http://example.com", u"http://example.com/"},
        {"GoToRoot", mURLs::GoToRoot, u"https://example.com?x=1", u"https://example.com/"},
        {"GoToRoot", mURLs::GoToRoot, u"www.example.com", u"www.example.com/"},
        {"RequestForm", mURLs::RequestForm, u"http://example.com", u"http://example.com/"},
        {"RequestForm", mURLs::RequestForm, u"http://example.com?q=1#top", u"http://example.com/?q=1#top"},
        {"RequestForm", mURLs::RequestForm, u"https://user@example.com:8080", u"https://example.com:8080/"},
        {"RequestForm", mURLs::RequestForm, u"http://example.com/a/../", u"http://example.com/"},
        {"RequestForm", mURLs::RequestForm, u"mailto:a@example.com", u"mailto:a@example.com"},
        {"GetDomainName", mURLs::GetDomainName, u"http://www.example.com", u"example.com"},
        {"GoToRoot", mURLs::GoToRoot, u"http://intranet/a.b/c.html", u"http://intranet/"},
        {"GoToRoot", mURLs::GoToRoot, u"www.example.com/a/b", u"www.example.com/"},
        {"GoToRoot", mURLs::GoToRoot, u"file:///home/a.html", u""},
        {"ReplaceWholeBase", mURLs::ReplaceWholeBase, u"https://example.com/a/", u"https://"},
        {"GetDomainName", mURLs::GetDomainName, u"http://www.example.com/a/b.html", u"example.com"},
        {"GetDomainName", mURLs::GetDomainName, u"example.com/a", u"example.com"},
        {"GetDomainName", mURLs::GetDomainName, u"https://shop.example.com", u"shop.example.com"},
        {"GetDomainName", mURLs::GetDomainName, u"file:///a/b", u""},
        {"GetBaseName", mURLs::GetBaseName, u"http://www.example.com:8080/a", u"example.com:8080"},
        {"GetBaseName", mURLs::GetBaseName, u"https://wwwx.example.com/", u"wwwx.example.com"},
        {"GetCurrentDirectoryPath", mURLs::GetCurrentDirectoryPath, u"http://example.com/shop/index.html", u"/shop/"},
        {"GetCurrentDirectoryPath", mURLs::GetCurrentDirectoryPath, u"http://example.com/", u""},
        {"GetCurrentDirectoryPath", mURLs::GetCurrentDirectoryPath, u"http://example.com", u""},
        {"GetFileExtension", mURLs::GetFileExtension, u"http://example.com/a/Page.HTML?x=1.5", u".HTML"},
        {"GetFileExtension", mURLs::GetFileExtension, u"http://example.com/a/", u""},
        {"GetFileExtension", mURLs::GetFileExtension, u"http://example.com", u""},
        {"GetFileExtension", mURLs::GetFileExtension, u"http://example.com/file.", u""},
        {"GetFileExtension", mURLs::GetFileExtension, u"docs/a.tar.gz", u".gz"},
        {"StripURLPrefix", mURLs::StripURLPrefix, u"https://WWW.example.com/a", u"example.com/a"},
        {"GetURLFileName", mURLs::GetURLFileName, u"http://www.example.com", u"example.com"},
        {"GetURLFileName", mURLs::GetURLFileName, u"http://example.com/a/", u""},
        {"GetURLFileName", mURLs::GetURLFileName, u"http://example.com/a/b.php?x=1", u"b.php?x=1"},
        {"GetURLParentDir", mURLs::GetURLParentDir, u"http://example.com/a/b/c.html?x=/y", u"b"},
        {"GetURLParentDir", mURLs::GetURLParentDir, u"http://example.com/c.html", u"example.com"},
        {"GetURLParentDir", mURLs::GetURLParentDir, u"http://www.example.com/c.html", u""},
        {"StripAnchors", mURLs::StripAnchors, u"http://example.com/a#b#c", u"http://example.com/a"},
        {"StripAllVariables", mURLs::StripAllVariables, u"http://example.com/a?b?c", u"http://example.com/a"},
        {"AddWWWToURL", mURLs::AddWWWToURL, u"example.com/a", u"http://example.com/a"},
        {"AddWWWToURL", mURLs::AddWWWToURL, u"https://example.com/a", u"https://example.com/a"},
        {"RemoveFileNameFromURL", mURLs::RemoveFileNameFromURL, u"http://example.com/a/b.html",
            u"http://example.com/a/"},
        {"RemoveFileNameFromURL", mURLs::RemoveFileNameFromURL, u"http://example.com/a/", u""},
        {"GetCurrentDirectoryName", mURLs::GetCurrentDirectoryName, u"a/b/c.html", u"c.html"},
        {"GetCurrentDirectoryName", mURLs::GetCurrentDirectoryName, u"a/b/", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(c.fn(QString::fromUtf16(c.input))), s(QString::fromUtf16(c.expected)))
            << c.name << "(" << s(QString::fromUtf16(c.input)) << ")";

    // The second argument decides about the query: false keeps "?c=d", true drops it. The fragment
    // "#e" goes in both cases.
    EXPECT_EQ(s(mURLs::GetURLPath(QStringLiteral("http://example.com/a/b?c=d#e"), false)), "/a/b?c=d");
    EXPECT_EQ(s(mURLs::GetURLPath(QStringLiteral("http://example.com/a/b?c=d#e"), true)), "/a/b");
    // The root has an empty path here, not "/", so a caller that needs a slash has to add it.
    EXPECT_EQ(s(mURLs::GetURLPath(QStringLiteral("http://example.com/"), false)), "");
    // From a file the step up leads to its own directory; from a URL ending in a slash it leads to
    // the parent.
    EXPECT_EQ(s(mURLs::GoUpDirectory(QStringLiteral("http://example.com/a/b.html"), false)), "http://example.com/a/");
    EXPECT_EQ(s(mURLs::GoUpDirectory(QStringLiteral("http://example.com/a/"), false)), "http://example.com/");
    EXPECT_EQ(s(mURLs::GoUpDirectory(QStringLiteral("http://example.com/"), false)), "http://");
    EXPECT_EQ(s(mURLs::GoUpDirectory(QStringLiteral("http://example.com/"), true)), "http://example.com/");
    // The two calls give the same result, since a slash is put in between just when the URL does
    // not end in one.
    EXPECT_EQ(s(mURLs::AddToURL(QStringLiteral("http://a.com/d"), QStringLiteral("e"))), "http://a.com/d/e");
    EXPECT_EQ(s(mURLs::AddToURL(QStringLiteral("http://a.com/d/"), QStringLiteral("e"))), "http://a.com/d/e");
}

// A listed name matches in either case and must be the whole name, so "SID" goes and "xsid" stays.
// Without a "=" the variable is kept. A value ends at a comma as well as at "&", which is why
// "sid=ab,cd" leaves ",cd" behind. The separators are tidied up: "?pid=1&sid=2&x=3&sid=4" becomes
// "?x=3", and when no variable is left the "?" goes too.
TEST(mURLs, StripsListedQueryVariables)
{
    const QStringList names {QStringLiteral("sid"), QStringLiteral("pid"), QStringLiteral("a.b")};
    const TextCase cases[] = {
        {u"http://e.com/p?a=1&SID=x9&b=2", u"http://e.com/p?a=1&b=2"},
        {u"http://e.com/p?sid=x9", u"http://e.com/p"},
        {u"http://e.com/p?sid&a=1", u"http://e.com/p?sid&a=1"},
        {u"http://e.com/p?sid=ab,cd&b=2", u"http://e.com/p?,cd&b=2"},
        {u"http://e.com/p?pid=1&sid=2&x=3&sid=4", u"http://e.com/p?x=3"},
        {u"http://e.com/p?xsid=1", u"http://e.com/p?xsid=1"},
        // Names match literally: the "." is no wildcard.
        {u"http://e.com/p?aXb=1&a.b=2", u"http://e.com/p?aXb=1"},
        {u"http://e.com/p", u"http://e.com/p"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(s(mURLs::StripVariables(QString::fromUtf16(c.input), names)), s(QString::fromUtf16(c.expected)))
            << s(QString::fromUtf16(c.input));

    // StripVariables got the names as an argument above; this is the separate stored list, checked
    // for coming back with the same names in the same order.
    mURLs::setOurVarsToStrip(names);
    EXPECT_EQ(mURLs::ourVarsToStrip(), names);
    // Tests of one run share the process, so the names would otherwise still be set in whichever
    // test comes next.
    mURLs::setOurVarsToStrip({});
}

TEST(mURLs, TestsAndComparisons)
{
    // Case is ignored over the whole URL, path included, so "/A" equals "/a". A URL without a
    // scheme equals its "http" form, while two different schemes keep URLs apart.
    EXPECT_TRUE(mURLs::IsSameURL(QStringLiteral("http://Example.com/A"), QStringLiteral("example.com/a")));
    EXPECT_FALSE(mURLs::IsSameURL(QStringLiteral("https://example.com/a"), QStringLiteral("http://example.com/a")));
    // 0 counts as working, and so does the range up to 399. The next loop takes the values just
    // outside, 199 and 400, along with a negative code and one far above the range.
    for (qint64 code : {0, 200, 301, 399})
        EXPECT_TRUE(mURLs::WorkingSite(code)) << code;
    for (qint64 code : {199, 400, 404, -4, 10002})
        EXPECT_FALSE(mURLs::WorkingSite(code)) << code;
    // No scheme is needed to pass, but a space inside the text or a null string fails.
    EXPECT_TRUE(mURLs::ProperURL(QStringLiteral("example.com")));
    EXPECT_TRUE(mURLs::ProperURL(QStringLiteral("file:///a")));
    EXPECT_FALSE(mURLs::ProperURL(QStringLiteral("example com")));
    EXPECT_FALSE(mURLs::ProperURL(QString()));
    EXPECT_TRUE(mURLs::isProperFullURL(QStringLiteral("example.com/a")));
    EXPECT_FALSE(mURLs::isProperFullURL(QStringLiteral("http://a.com/http://b.com")));
    EXPECT_FALSE(mURLs::isProperFullURL(QStringLiteral("http://a.com/\r\nx")));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(mURLs::isSecureURL(QStringLiteral("HTTPS://a.com")));
    EXPECT_FALSE(mURLs::isSecureURL(QStringLiteral("http://a.com")));
}
