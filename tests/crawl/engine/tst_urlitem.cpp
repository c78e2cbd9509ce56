/*
 * Checks that an item reads the date at the start of a list's text, falls back to today for other
 * text, and keeps its date when given none.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "crawl/URLitem.h"

namespace
{
TEST(URLitemDates, ListTextBecomesADate)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The time and the offset are ignored, so "-05:00" does not move the day. A year of three
    // digits is not taken as a date.
    const struct {
        const char *text;
        QString expected;
    } cases[] = {
        {"2024-05-06", QStringLiteral("2024-05-06")},
        {"2024-05-06T10:20:30+00:00", QStringLiteral("2024-05-06")},
        {"2024-05-06T10:20:30-05:00", QStringLiteral("2024-05-06")},
        {"", today},
        {"0", today},
        {"Wed, 21 Oct 2015 07:28:00 GMT", today},
        {"999-01-01", today},
    };
    for (const auto &c : cases) {
        URLitem item;
        item.SetModifiedFromString(QString::fromLatin1(c.text));
        EXPECT_EQ(item.GetModifiedString(), c.expected) << c.text;
        ASSERT_TRUE(item.InternalDate.has_value());
        EXPECT_EQ(item.InternalDate->toString(QStringLiteral("yyyy-MM-dd")), c.expected);
    }
}

TEST(URLitemDates, AnAbsentDateKeepsTheEarlierOne)
{
    URLitem item;
    EXPECT_EQ(item.GetModifiedString(), QString());
    item.Modified(QDate(2024, 5, 6));
    // An absent date must not clear what the line before has set.
    item.Modified(std::nullopt);
    EXPECT_EQ(item.GetModifiedString(), QStringLiteral("2024-05-06"));
}
} // namespace
