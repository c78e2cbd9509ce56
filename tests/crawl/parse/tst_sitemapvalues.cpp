#include <gtest/gtest.h>

#include <optional>

#include <QString>

#include "crawl/SitemapValues.h"

namespace
{
struct ValueCase {
    const char16_t *text;
    const char16_t *canonical; // nullptr: refused
};

void expectCanonical(std::optional<QString> (*check)(QStringView), const QList<ValueCase> &cases)
{
    for (const ValueCase &c : cases) {
        const std::optional<QString> result = check(QString::fromUtf16(c.text));
        if (c.canonical) {
            ASSERT_TRUE(result.has_value()) << QString::fromUtf16(c.text).toStdString();
            EXPECT_EQ(*result, QString::fromUtf16(c.canonical)) << QString::fromUtf16(c.text).toStdString();
        } else {
            EXPECT_FALSE(result.has_value())
                << QString::fromUtf16(c.text).toStdString() << " -> " << result.value_or(QString()).toStdString();
        }
    }
}
} // namespace

// Dates the schema's xsd:date or xsd:dateTime takes, in the W3C note's forms.
TEST(SitemapValues, LastmodTakesW3CDatesAndDateTimesWithAZone)
{
    expectCanonical(SitemapValues::CanonicalLastmod,
        {
            {u"2024-05-01", u"2024-05-01"},
            {u"  2024-05-01\t", u"2024-05-01"},
            {u"2024-02-29", u"2024-02-29"},
            {u"2024-05-01T10:00:00+00:00", u"2024-05-01T10:00:00+00:00"},
            {u"2024-05-01T23:59:59.125-14:00", u"2024-05-01T23:59:59.125-14:00"},
            {u"2024-05-01t10:30z", u"2024-05-01T10:30:00Z"},
            {u"2024-05-01T10:30+05:30", u"2024-05-01T10:30:00+05:30"},
            {u"2024", nullptr},
            {u"2024-05", nullptr},
            {u"2023-02-29", nullptr},
            {u"2024-13-01", nullptr},
            {u"0000-01-01", nullptr},
            {u"2024-5-1", nullptr},
            {u"2024-05-01T10:00:00", nullptr},
            {u"2024-05-01T24:00:00Z", nullptr},
            {u"2024-05-01T10:60:00Z", nullptr},
            {u"2024-05-01T10:00:00+15:00", nullptr},
            {u"2024-05-01T10:00:00.Z", nullptr},
            {u"2024-05-01 10:00:00Z", nullptr},
            {u"Wed, 01 May 2024 10:00:00 GMT", nullptr},
            {u"", nullptr},
        });
}

TEST(SitemapValues, ChangeFrequencyIsOneOfSevenWords)
{
    expectCanonical(SitemapValues::CanonicalChangeFrequency,
        {
            {u"always", u"always"},
            {u"Hourly", u"hourly"},
            {u" DAILY ", u"daily"},
            {u"weekly", u"weekly"},
            {u"monthly", u"monthly"},
            {u"yearly", u"yearly"},
            {u"never", u"never"},
            {u"fortnightly", nullptr},
            {u"week ly", nullptr},
            {u"0", nullptr},
            {u"", nullptr},
        });
    EXPECT_EQ(SitemapValues::ChangeFrequencies().size(), 7);
}

// XML Schema's canonical decimal: one digit at least on each side of the point.
TEST(SitemapValues, PriorityIsADecimalFromZeroToOne)
{
    expectCanonical(SitemapValues::CanonicalPriority,
        {
            {u"0.5", u"0.5"},
            {u"0.50", u"0.5"},
            {u".8", u"0.8"},
            {u"+0.25", u"0.25"},
            {u"1", u"1.0"},
            {u"1.000", u"1.0"},
            {u"0", u"0.0"},
            {u"-0.0", u"0.0"},
            {u" 0.1 ", u"0.1"},
            {u"00.30", u"0.3"},
            {u"0.123456789012345678901", u"0.123456789012345678901"},
            {u"1.01", nullptr},
            {u"2", nullptr},
            {u"-0.5", nullptr},
            {u"-1", nullptr},
            {u"1e-1", nullptr},
            {u"0,5", nullptr},
            {u".", nullptr},
            {u"", nullptr},
            {u"high", nullptr},
        });
}

// What the page editor accepts as a page address, and the form it stores.
TEST(SitemapValues, URLsAreEncodedAndCheckedForLength)
{
    using SitemapValues::URLProblem;
    const QString longest = u"https://example.com/"_qs + QString(SitemapValues::kMaxURLLength - 20, u'a');
    const struct {
        QString text;
        URLProblem problem;
        QString encoded;
    } cases[] = {
        {u"https://example.com/a b"_qs, URLProblem::None, u"https://example.com/a%20b"_qs},
        {u" http://example.com/<x>\u00e9 "_qs, URLProblem::None, u"http://example.com/%3Cx%3E%C3%A9"_qs},
        // Scheme and host ignore case and are written in lower case; the rest keeps its case.
        {u"HTTPS://Example.COM:8443/Path/A"_qs, URLProblem::None, u"https://example.com:8443/Path/A"_qs},
        {u"https://user:secret@example.com/"_qs, URLProblem::UserInfo, {}},
        {u"http://user@example.com/page"_qs, URLProblem::UserInfo, {}},
        {longest, URLProblem::None, longest},
        {longest + u'a', URLProblem::TooLong, longest + u'a'},
        {longest.left(40) + u' ', URLProblem::None, longest.left(40)},
        {u"https://example.com/"_qs + QString(700, u'\u00e9'), URLProblem::TooLong, {}},
        {u"http://a.b/"_qs, URLProblem::TooShort, u"http://a.b/"_qs},
        {u"   "_qs, URLProblem::Empty, {}},
        {u"example.com/page"_qs, URLProblem::NotWeb, u"example.com/page"_qs},
        {u"javascript:alert(1)"_qs, URLProblem::NotWeb, u"javascript:alert(1)"_qs},
        {u"ftp://example.com/file"_qs, URLProblem::NotWeb, u"ftp://example.com/file"_qs},
    };
    for (const auto &c : cases) {
        const SitemapValues::CheckedURL checked = SitemapValues::CheckURL(c.text);
        EXPECT_EQ(checked.problem, c.problem) << c.text.left(60).toStdString();
        if (!c.encoded.isEmpty()) {
            EXPECT_EQ(checked.encoded, c.encoded) << c.text.left(60).toStdString();
        }
    }
    EXPECT_TRUE(SitemapValues::SameAddress(u"HTTP://Example.com/a"_qs, u"http://example.COM/a"_qs));
    EXPECT_FALSE(SitemapValues::SameAddress(u"http://example.com/A"_qs, u"http://example.com/a"_qs));
    EXPECT_FALSE(SitemapValues::SameAddress(u"http://example.com/a"_qs, u"http://example.com:8080/a"_qs));
    // Encoding twice changes nothing: escapes already there stay.
    const QString once = SitemapValues::EncodeURL(u"http://example.com/a b/%zz/100%/[x]#f#g"_qs);
    EXPECT_EQ(once, u"http://example.com/a%20b/%25zz/100%25/%5Bx%5D#f%23g"_qs);
    EXPECT_EQ(SitemapValues::EncodeURL(once), once);
}
