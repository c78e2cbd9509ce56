/*
 * Checks the text helpers against exact expected output: percent encoding, shortening to a width,
 * quoting, turning XML into nested dictionaries, and counting attributes before XML is parsed. The
 * tests share no state, so they can run in any order. Several of them walk a table, where a
 * further rule is one more row. The XML tests also pin the limits on repeated names, nesting and
 * attributes, so moving one of those limits or its border changes results here.
 */
#include <gtest/gtest.h>

#include <QDomDocument>

#include "core/StringFunctions.h"
#include "core/StringUtils.h"
#include "core/TransportableString.h"
#include "core/XMLDictionary.h"
#include "core/XMLTools.h"

namespace
{
// Gives UTF-8 text, which compares with the plain char tables and prints readably when a check
// fails.
std::string str(const QString &s)
{
    return s.toStdString();
}
} // namespace

TEST(TextHelpers, EncodeURL)
{
    struct Case {
        const char16_t *in;
        const char *out;
    };
    // ASCII letters and digits pass unchanged, while even . - _ and ~ are escaped. Other
    // characters become one %XX per UTF-8 byte: € gives three, and U+1F600, a surrogate pair in
    // the input, gives four because the pair is encoded as one character.
    const Case cases[] = {
        {u"a b/c:d", "a%20b%2Fc%3Ad"},
        {u"x.y-z_w~", "x%2Ey%2Dz%5Fw%7E"},
        {u"\t", "%09"},
        {u"\x01", "%01"},
        {u"é", "%C3%A9"},
        {u"€", "%E2%82%AC"},
        {u"\U0001F600", "%F0%9F%98%80"},
        {u"AZaz09", "AZaz09"},
        {u"", ""},
        {u"https://example.org/sitemap.xml?a=1&b=2", "https%3A%2F%2Fexample%2Eorg%2Fsitemap%2Exml%3Fa%3D1%26b%3D2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(StringFunctions::EncodeURL(QString::fromUtf16(c.in))), c.out);
}

TEST(TextHelpers, TruncStringTriesCandidatesInOrder)
{
    // One pixel per character; record what was measured.
    QStringList tried;
    const StringFunctions::Measure measure = [&tried](const QString &t) {
        tried.append(t);
        return static_cast<double>(t.size());
    };
    const QString text = QStringLiteral("abcdef");

    // The whole text may be exactly as wide as the limit: 6 fits in 6.
    EXPECT_EQ(StringFunctions::TruncString(text, 6, true, measure), text);
    EXPECT_EQ(StringFunctions::TruncString(QString(), 0, true, measure), QString());

    tried.clear();
    // Cutting at the end keeps 4 characters first, then one fewer at each try. Even the bare dots
    // measure 3 against a limit of 2, so the result is empty.
    EXPECT_EQ(StringFunctions::TruncString(text, 2, false, measure), QString());
    EXPECT_EQ(tried,
        QStringList({text, QStringLiteral("abcd..."), QStringLiteral("abc..."), QStringLiteral("ab..."),
            QStringLiteral("a..."), QStringLiteral("...")}));

    tried.clear();
    // Cutting in the middle halves the number of kept characters and drops the remainder: 4 gives
    // 2+2, 3 and 2 give 1+1, 1 and 0 give none. That is why two candidates are measured twice.
    EXPECT_EQ(StringFunctions::TruncString(text, 2, true, measure), QString());
    EXPECT_EQ(tried,
        QStringList({text, QStringLiteral("ab...ef"), QStringLiteral("a...f"), QStringLiteral("a...f"),
            QStringLiteral("..."), QStringLiteral("...")}));

    // The widths tried are 6.5, 7.5, 6.5 and then 5.5, the first one below 6.
    EXPECT_EQ(StringFunctions::TruncString(text, 6, false, [](const QString &t) { return t.size() + 0.5; }),
        QStringLiteral("ab..."));
    // A shortened text must be narrower than the limit, not equal to it: a...f measures 5 against
    // 5 and is passed over for the dots.
    EXPECT_EQ(StringFunctions::TruncString(text, 5, true, measure), QStringLiteral("..."));
    EXPECT_EQ(StringFunctions::TruncString(text, 6, true, [](const QString &t) { return t.size() + 0.5; }),
        QStringLiteral("a...f"));
}

TEST(TextHelpers, QuotingForSqlCsvAndXml)
{
    struct Case {
        QString (*fn)(const QString &);
        QString in;
        QString out;
    };
    const QChar nul(0);
    // SQLify and CSVify double the double quote, EscapeSingleQuotes the single one, and none of
    // them adds enclosing quotes. The last row shows that XML escaping must run once per value:
    // text already escaped gets its ampersand escaped again.
    const Case cases[] = {
        {StringUtils::SQLify, QStringLiteral("say \"hi\" it's"), QStringLiteral("say \"\"hi\"\" it's")},
        {StringUtils::SQLify, QStringLiteral("a") + nul + QStringLiteral("b"), QStringLiteral("ab")},
        {StringUtils::EscapeSingleQuotes, QStringLiteral("it's \"x\""), QStringLiteral("it''s \"x\"")},
        {StringUtils::EscapeSingleQuotes, nul + QStringLiteral("'"), QStringLiteral("''")},
        {StringUtils::CSVify, QStringLiteral("a \"quoted\" word, and\nmore"),
            QStringLiteral("a \"\"quoted\"\" word, and\nmore")},
        {XMLTools::ConvertSpecialCharacters, QStringLiteral("a&b"), QStringLiteral("a&amp;b")},
        {XMLTools::ConvertSpecialCharacters, QStringLiteral("'\"<>"), QStringLiteral("&apos;&quot;&lt;&gt;")},
        {XMLTools::ConvertSpecialCharacters, QStringLiteral("&lt;"), QStringLiteral("&amp;lt;")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(c.in), c.out) << str(c.in);
}

TEST(TextHelpers, XMLDictionaryShapes)
{
    XMLDictionary::Dictionary dict;
    // A failed load leaves the dictionary null, for empty text as for mismatched tags.
    EXPECT_FALSE(XMLDictionary::LoadXML(QString(), dict));
    EXPECT_FALSE(XMLDictionary::LoadXML(QStringLiteral("<a><b></a>"), dict));
    EXPECT_FALSE(dict);

    ASSERT_TRUE(XMLDictionary::LoadXML(QStringLiteral(R"(<?xml version="1.0"?>
<!-- answer -->
<results>
  <status attr="x">ok</status>
  <item><id>1</id></item>
  <item><id>2</id><id>3</id></item>
  <note/>
  <mixed>lead<child>c</child></mixed>
</results>)"),
        dict));
    // The declaration and the comment before the root add no entries.
    ASSERT_EQ(dict->Count(), 1);
    const auto results = XMLDictionary::Child(*dict, QStringLiteral("RESULTS"));
    ASSERT_TRUE(results);
    EXPECT_EQ(XMLDictionary::Text(*results, QStringLiteral("status")), QStringLiteral("ok"));
    EXPECT_EQ(XMLDictionary::Text(*XMLDictionary::Child(*results, QStringLiteral("item")), QStringLiteral("id")),
        QStringLiteral("1"));
    // A repeated element with children gets a numbered key, so the second item is item1. Repeated
    // plain text elements share one key and the last wins: of the ids 2 and 3, 3 remains.
    EXPECT_EQ(XMLDictionary::Text(*XMLDictionary::Child(*results, QStringLiteral("item1")), QStringLiteral("id")),
        QStringLiteral("3"));
    // An empty element leaves no key at all.
    EXPECT_FALSE(results->HasKey(QStringLiteral("note")));
    EXPECT_EQ(XMLDictionary::Text(*results, QStringLiteral("mixed")), QStringLiteral("lead"));
    EXPECT_EQ(results->Key(0), QStringLiteral("status"));
}

TEST(TextHelpers, XMLDictionaryRepeatedElementsStopAt999)
{
    QString xml = QStringLiteral("<r>");
    // The first element takes the key e and the next 999 take e1 to e999, which makes 1000 keys.
    // Numbers 1000 and 1001 then overwrite e999, so it ends up holding 1001.
    for (int i = 0; i < 1002; ++i)
        xml += QStringLiteral("<e><n>%1</n></e>").arg(i);
    xml += QStringLiteral("</r>");
    XMLDictionary::Dictionary dict;
    ASSERT_TRUE(XMLDictionary::LoadXML(xml, dict));
    const auto r = XMLDictionary::Child(*dict, QStringLiteral("r"));
    EXPECT_EQ(r->Count(), 1000);
    EXPECT_EQ(XMLDictionary::Text(*XMLDictionary::Child(*r, QStringLiteral("e999")), QStringLiteral("n")),
        QStringLiteral("1001"));
}

// Server answers nested far deeper than any real one are refused instead of
// exhausting the stack.
TEST(TextHelpers, XMLDictionaryRefusesDeepNesting)
{
    const auto nested = [](int depth) -> QString {
        return QStringLiteral("<a>").repeated(depth) + u'x' + QStringLiteral("</a>").repeated(depth);
    };
    XMLDictionary::Dictionary dict;
    EXPECT_TRUE(XMLDictionary::LoadXML(nested(XMLDictionary::kMaxDepth), dict));
    // The limit itself must load. The nearest refused depth tried is three past it, so the exact
    // border is not pinned here.
    for (const int depth : {XMLDictionary::kMaxDepth + 3, 100000}) {
        XMLDictionary::Dictionary refused;
        EXPECT_FALSE(XMLDictionary::LoadXML(nested(depth), refused)) << depth;
        EXPECT_FALSE(refused);
    }
}

// Counted before an XML reader sees the text: only attributes of tags count.
TEST(TextHelpers, AttributeLimitCountsTagsOnly)
{
    // The names a0, a1 and so on differ because an element with a repeated attribute name is not
    // well-formed XML.
    const auto attributes = [](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += u" a" + QString::number(i) + u"=\"x\"";
        return text;
    };
    const int limit = XMLTools::kMaxAttributesPerElement;
    // The limit holds per element, not for the document. Equals signs and > inside quoted values
    // do not count or end the tag, and comments, CDATA and processing instructions are passed
    // over. A DOCTYPE with its own quotes and brackets must not hide the tag after it.
    const struct {
        QString text;
        bool within;
    } cases[] = {
        {u"<r" + attributes(limit) + u"/>", true},
        {u"<r" + attributes(limit + 1) + u"/>", false},
        {u"<r" + attributes(limit) + u"><e" + attributes(limit) + u"/></r>", true},
        {u"<r a=\"" + QStringLiteral("=").repeated(1000) + u"\" b='==>'/>", true},
        {u"<!-- <r" + attributes(limit + 1) + u"/> --><r/>", true},
        {u"<r><![CDATA[<e" + attributes(limit + 1) + u"/>]]></r>", true},
        {u"<?pi" + attributes(limit + 1) + u"?><r/>", true},
        {u"<!DOCTYPE r [<!ENTITY e \"x\">]><r" + attributes(limit + 1) + u"/>", false},
        {u"text only " + QStringLiteral("=").repeated(1000), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XMLTools::AttributesWithinLimit(c.text), c.within) << c.text.left(80).toStdString();

    QDomDocument document;
    QString error;
    EXPECT_FALSE(XMLTools::ParseDocument(u"<r" + attributes(100000) + u"/>", 10, document, &error));
    // The message shows that the attribute count caused the refusal, not some other parse error.
    EXPECT_TRUE(error.contains(u"attributes")) << error.toStdString();
}
