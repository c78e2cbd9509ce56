#include <gtest/gtest.h>

#include "platform/TextCompare.h"

TEST(TextCompare, EqualsAndCompareIgnoreCase)
{
    EXPECT_TRUE(TextCompare::equals(u"GotRobots", u"gotrobots"));
    EXPECT_TRUE(TextCompare::equals(u"ÄRGER", u"ärger"));
    EXPECT_FALSE(TextCompare::equals(u"abc", u"abcd"));
    EXPECT_EQ(TextCompare::compare(u"abc", u"ABC"), 0);
    EXPECT_LT(TextCompare::compare(u"abc", u"ABD"), 0);
}

TEST(TextCompare, FindAndReplace)
{
    struct Case {
        const char16_t *haystack, *needle;
        qsizetype from, expected;
    };
    const Case cases[] = {
        {u"Hello World", u"world", 0, 6},
        {u"Hello World", u"o", 5, 7},
        {u"Hello", u"", 0, -1},
        {u"Hello", u"x", 0, -1},
        {u"Hello", u"l", 99, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextCompare::find(c.haystack, c.needle, c.from), c.expected)
            << QString::fromUtf16(c.haystack).toStdString() << " " << QString::fromUtf16(c.needle).toStdString();

    EXPECT_EQ(TextCompare::replaceFirst(QStringLiteral("a-B-b"), u"b", u"x"), QStringLiteral("a-x-b"));
    EXPECT_EQ(TextCompare::replaceFirst(QStringLiteral("abc"), u"z", u"x"), QStringLiteral("abc"));
    EXPECT_EQ(TextCompare::replaceAll(QStringLiteral("a-B-b"), u"b", u"x"), QStringLiteral("a-x-x"));
}
