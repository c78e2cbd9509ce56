/*
 * Runs a table of date texts through DateModule::ParseHTTPDate and compares the calendar date that
 * comes back, so the time of day plays no part. An empty QDate in the table stands for a text that
 * must be refused.
 */
#include <gtest/gtest.h>

#include "core/DateModule.h"

TEST(DateModule, ReadsTheThreeHttpForms)
{
    // Integer division drops the last two digits, so 2026 gives 2000. The expected year of the
    // 01-Jan-30 row is built on it and comes out as 2030 throughout that century.
    const int century = QDate::currentDate().year() / 100 * 100;
    struct Case {
        const char *text;
        QDate date;
    };
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", {1994, 11, 6}},
        {"Sun 06 Nov 1994 08:49:37 GMT", {1994, 11, 6}},
        {"Sunday, 06-Nov-94 08:49:37 GMT", {1994, 11, 6}},
        {"Sun Nov  6 08:49:37 1994", {1994, 11, 6}},
        {"Mon, 1 Jan 2001 00:00:00 GMT", {2001, 1, 1}},
        {"Wed, 30 nov 2011 10:00:00 GMT", {2011, 11, 30}},
        {"Thu, 30 April 2015 10:00:00 GMT", {2015, 4, 30}},
        {"Fri, 31 Dec 1999 23:30:00 GMT", {1999, 12, 31}},
        {"Friday, 31-Dec-1999 23:30:00 GMT", {1999, 12, 31}},
        {"Tuesday, 01-Jan-30 00:00:00 GMT",
            {century + 30 > QDate::currentDate().year() + 50 ? century - 70 : century + 30, 1, 1}},
        // None of the forms: no date.
        {"", {}},
        {"yesterday", {}},
        {"2015-04-30", {}},
        {"Sun, 06 Foo 1994 08:49:37 GMT", {}},
        {"Sun, 31 Apr 2015 08:49:37 GMT", {}},
        {"Sun, 06 Nov 1994 08:49:37 GMT and then some", {}},
        {"Xyz, 06 Nov 1994 08:49:37 GMT", {}},
        {"Sun, 06 Marble 1994 08:49:37 GMT", {}},
    };
    for (const Case &c : cases) {
        const QDate got = DateModule::ParseHTTPDate(QString::fromUtf8(c.text));
        EXPECT_EQ(got, c.date) << c.text << " gave " << got.toString(Qt::ISODate).toStdString();
    }
    DateModule::Init();
    EXPECT_EQ(DateModule::ShortMonths().size(), 12);
    // A hundred thousand spaces in front of an otherwise readable date must end in an invalid
    // result.
    EXPECT_FALSE(DateModule::ParseHTTPDate(QString(100000, u' ') + QStringLiteral("06 Nov 1994")).isValid());
}
