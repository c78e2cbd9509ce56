/*
 * Checks how HTTPCookie parses header text and how CookieList stores, replaces, filters and
 * expires cookies. Header tests go through the parser with a default host and path, while list
 * tests build cookies field by field, so parsing can't influence them. Inside a list test the
 * steps run on one list, and each result depends on the edits before it.
 */
#include <gtest/gtest.h>

#include "platform/RuntimeException.h"
#include "net/http/CookieList.h"
#include "net/http/HTTPCookie.h"

namespace
{
// The cookie comes back even when Parse refuses the header, so a caller that cares about
// acceptance has to pass ok; with null the verdict is dropped.
std::shared_ptr<HTTPCookie> parsed(const QString &header, const QString &host = u".example.com"_qs,
    const QString &defaultPath = u"/dir/"_qs, const QString &requestPath = u"/dir/page.html"_qs, bool *ok = nullptr)
{
    auto cookie = std::make_shared<HTTPCookie>();
    const bool result = cookie->Parse(header, host, defaultPath, requestPath);
    if (ok)
        *ok = result;
    return cookie;
}

std::shared_ptr<HTTPCookie> make(const QString &name, const QString &value, const QString &path = u"/"_qs)
{
    auto c = std::make_shared<HTTPCookie>();
    c->Name = name;
    c->Value = value;
    c->Domain = u".example.com"_qs;
    c->Path = path;
    return c;
}
} // namespace

TEST(HTTPCookie, ParseFullHeader)
{
    bool ok = false;
    const auto c = parsed(u"lang=en; path=/; expires=Wed, 09-Jun-2038 10:18:14 GMT"_qs, u".example.com"_qs, u"/dir/"_qs,
        u"/dir/page.html"_qs, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c->Name, u"lang");
    EXPECT_EQ(c->Value, u"en");
    EXPECT_EQ(c->Domain, u".example.com");
    EXPECT_EQ(c->Path, u"/");
    ASSERT_TRUE(c->Expires.has_value());
    EXPECT_EQ(*c->Expires, QDateTime(QDate(2038, 6, 9), QTime(10, 18, 14)));
    EXPECT_FALSE(c->Expired());
}

TEST(HTTPCookie, AttributesAndTheirEdges)
{
    // Without a path attribute the default path applies minus its trailing slash, so /dir/ becomes
    // /dir, and an empty default becomes the root.
    EXPECT_EQ(parsed(u"a=1"_qs)->Path, u"/dir");
    EXPECT_EQ(parsed(u"a=1"_qs, u".example.com"_qs, QString())->Path, u"/");
    EXPECT_EQ(parsed(u"a=1; PATH=/x"_qs)->Path, u"/x");
    // Attribute names match in any case but not with a space before the equals sign, so this path
    // is ignored and the default stays.
    EXPECT_EQ(parsed(u"a=1; path = /x"_qs)->Path, u"/dir");
    EXPECT_TRUE(parsed(u"a=1; secure"_qs)->Secure);
    EXPECT_TRUE(parsed(u"a=1; secure=1"_qs)->Secure);
    EXPECT_EQ(parsed(u"\"a b\""_qs)->Name, u"a b");
    const auto quoted = parsed(u"k=\"a b\""_qs);
    EXPECT_EQ(quoted->Value, u"a b");
    const auto flag = parsed(u"flag"_qs);
    EXPECT_EQ(flag->Name, u"flag");
    EXPECT_TRUE(flag->Value.isEmpty());
    EXPECT_EQ(parsed(u"k=v=w"_qs)->Value, u"v=w");

    // An explicit domain needs a leading dot and more than the bare .com, and a subdomain host may
    // use its parent. Dates need hyphens and a four-digit year, and a past date refuses the cookie
    // even beside a positive max-age.
    const struct {
        const char16_t *header;
        const char16_t *host;
        bool valid;
    } domains[] = {
        {u"a=1; domain=example.com", u".example.com", false},
        {u"a=1; domain=.example.com", u".example.com", true},
        {u"a=1; domain=.example.com", u"shop.example.com", true},
        {u"a=1; domain=.com", u"shop.com", false},
        {u"a=1; max-age=0", u".example.com", false},
        {u"a=1; max-age=3600", u".example.com", true},
        {u"a=1; expires=Wed, 09 Jun 2038 10:18:14 GMT", u".example.com", false},
        {u"a=1; expires=Wed, 09-Jun-38 10:18:14 GMT", u".example.com", false},
        {u"a=1; max-age=3600; expires=Wed, 09-Jun-2021 10:18:14 GMT", u".example.com", false},
    };
    for (const auto &d : domains) {
        bool ok = false;
        parsed(QString::fromUtf16(d.header), QString::fromUtf16(d.host), u"/"_qs, u"/"_qs, &ok);
        EXPECT_EQ(ok, d.valid) << QString::fromUtf16(d.header).toStdString();
    }
}

TEST(HTTPCookie, CleanPathAndCompare)
{
    HTTPCookie c;
    EXPECT_EQ(c.CleanPath(u"  /a/b/  "_qs), u"/a/b");
    EXPECT_EQ(c.CleanPath(u"a"_qs), u"/a");
    EXPECT_EQ(c.CleanPath(QString()), u"/");
    EXPECT_EQ(c.CleanPath(u"/"_qs), u"/");
    // Just one trailing slash is cut, so two leave one behind.
    EXPECT_EQ(c.CleanPath(u"/a//"_qs), u"/a/");
    auto a = make(u"a"_qs, u"1"_qs);
    auto b = make(u"a"_qs, u"2"_qs);
    b->Domain = u".Example.com"_qs;
    EXPECT_TRUE(a->Compare(*b));
}

TEST(CookieList, AddReplacesAndExpiredDeletes)
{
    CookieList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Data(), u"");
    list.Add(make(u"a"_qs, u"1"_qs));
    list.Add(make(u"b"_qs, u"2"_qs));
    EXPECT_EQ(list.Data(), u"a=1;b=2");
    list.Add(make(u"c"_qs, u"3"_qs));
    list.Add(make(u"a"_qs, u"9"_qs));
    // Adding a again drops the old entry and appends the new one, which moves it from first to
    // last.
    EXPECT_EQ(list.Data(), u"b=2;c=3;a=9");

    auto gone = make(u"a"_qs, u"0"_qs);
    // An expired cookie works as a delete order: Add removes a=9 and stores nothing in its place.
    gone->SetDate(u"0"_qs, true);
    list.Add(gone);
    EXPECT_EQ(list.Data(), u"b=2;c=3");

    list.Remove(1);
    EXPECT_EQ(list.Data(), u"c=3");
    EXPECT_THROW(list.Remove(5), OutOfBoundsException);
    EXPECT_THROW(list.Add(nullptr), NilObjectException);
}

TEST(CookieList, FilterSharesMatchingCookies)
{
    CookieList list;
    list.Add(make(u"root"_qs, u"1"_qs, u"/"_qs));
    list.Add(make(u"other"_qs, u"2"_qs, u"/y"_qs));
    const auto filtered = list.Filter(u".example.com"_qs, u"/x"_qs);
    ASSERT_EQ(filtered->Count(), 1);
    // Comparing pointers shows that the filtered list holds the same cookie object, so a change
    // made through one list is visible in the other.
    EXPECT_EQ(filtered->Cookie(1), list.Cookie(1));

    CookieList more;
    more.AddList(list);
    EXPECT_EQ(more.Data(), u"root=1;other=2");
    list.Cookie(1)->Expires = QDateTime::currentDateTime().addSecs(-5);
    list.ClearExpired();
    EXPECT_EQ(list.Data(), u"other=2");
}
