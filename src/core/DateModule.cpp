/*
 * Turns an HTTP date text into a calendar date, and a local clock reading into seconds since 1904.
 * Parsing tries a fixed-position reader first and then three regular expressions in turn; the
 * first form whose shape and weekday fit decides the outcome, even when its month or day proves
 * impossible. The helpers report failure by value, as month 0 or an invalid QDate. The name tables
 * are constants, so parsing needs no initialising call.
 */
#include "DateModule.h"

#include <optional>

#include <QRegularExpression>

#include "platform/TextCompare.h"

namespace
{
const QStringList kMonths {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
    QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
    QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};

const QStringList kWeekdays {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
    QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};

// Header values are short; anything longer is not a date.
constexpr qsizetype kMaxDateText = 128;

// 1..12 for a month name or its abbreviation (any case), else 0.
int monthNumber(QStringView word)
{
    if (word.size() < 3)
        return 0;
    for (int i = 0; i < kMonths.size(); ++i) {
        if (TextCompare::equals(word.left(3), kMonths.at(i))) {
            // A longer word must be the full name's beginning, not "Marble".
            static const QStringList full {QStringLiteral("January"), QStringLiteral("February"),
                QStringLiteral("March"), QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
            // "Sept" passes as the first four letters of "September" and gives 9, while "Sepia"
            // differs from "Septe" and gives 0.
            if (word.size() > 3 &&
                !(word.size() <= full.at(i).size() &&
                    TextCompare::equals(word, QStringView(full.at(i)).left(word.size()))))
                return 0;
            return i + 1;
        }
    }
    return 0;
}

bool isWeekday(QStringView word)
{
    if (word.size() < 3)
        return false;
    for (const QString &day : kWeekdays) {
        // Three letters decide, so "Sun" and "Sunday" both count; whether the weekday fits the
        // date is not examined.
        if (TextCompare::equals(word.left(3), day))
            return true;
    }
    return false;
}

// RFC 9110: a two-digit year more than 50 years ahead belongs to the past century.
int fullYear(int twoDigits)
{
    const int thisYear = QDate::currentDate().year();
    // With 2025 as the current year, 94 first becomes 2094, which is past 2075 and so drops to
    // 1994, while 30 stays 2030.
    int year = thisYear - thisYear % 100 + twoDigits;
    if (year > thisYear + 50)
        year -= 100;
    return year;
}

QDate dateOf(int year, int month, int day)
{
    // An impossible day such as 31 February ends as a null QDate and is not shifted into March.
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}

bool isDigits(QStringView text)
{
    // Only ASCII digits pass, unlike QChar::isDigit, which also accepts those of other scripts.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The form nearly every server sends, "Sun, 06 Nov 1994 08:49:37 GMT", read
// without the expressions below; nullopt for any other text.
std::optional<QDate> imfFixdate(QStringView t)
{
    // The length test must stay first, because the indexing after it relies on there being 29
    // characters.
    if (t.size() != 29 || t[3] != u',' || t[4] != u' ' || t[7] != u' ' || t[11] != u' ' || t[16] != u' ' ||
        t[19] != u':' || t[22] != u':' || t[25] != u' ' || t.mid(26) != u"GMT")
        return std::nullopt;
    // The time fields need only be digits; their range is not tested, since the time is not used.
    if (!isDigits(t.mid(5, 2)) || !isDigits(t.mid(12, 4)) || !isDigits(t.mid(17, 2)) || !isDigits(t.mid(20, 2)) ||
        !isDigits(t.mid(23, 2)) || !isWeekday(t.left(3)))
        return std::nullopt;
    const int month = monthNumber(t.mid(8, 3));
    // This returns a filled optional holding an invalid date, not nullopt, so ParseHTTPDate stops
    // here instead of trying the expressions.
    if (month == 0)
        return QDate();
    return dateOf(t.mid(12, 4).toInt(), month, t.mid(5, 2).toInt());
}
} // namespace

namespace DateModule
{
const QStringList &ShortMonths()
{
    return kMonths;
}

void Init() { }

QDate ParseHTTPDate(const QString &text)
{
    // The limit comes before any matching, which bounds the work the expressions can be given.
    if (text.size() > kMaxDateText)
        return {};
    if (const std::optional<QDate> date = imfFixdate(text))
        return *date;
    // weekday? , ? day month year  (IMF-fixdate; also without comma)
    static const QRegularExpression imf(QStringLiteral(
        R"re(^\s*(?:([A-Za-z]+)\s*,?\s+)?(\d{1,2})\s+([A-Za-z]+)\s+(\d{4})(?:\s+\d{1,2}:\d{2}(?::\d{2})?)?(?:\s+\S+)?\s*$)re"));
    // weekday , day-month-yy  (RFC 850)
    static const QRegularExpression rfc850(QStringLiteral(
        R"re(^\s*(?:([A-Za-z]+)\s*,?\s*)?(\d{1,2})-([A-Za-z]+)-(\d{2}|\d{4})(?:\s+\d{1,2}:\d{2}(?::\d{2})?)?(?:\s+\S+)?\s*$)re"));
    // weekday month day time year  (asctime)
    static const QRegularExpression asctime(
        QStringLiteral(R"re(^\s*(?:([A-Za-z]+)\s+)?([A-Za-z]+)\s+(\d{1,2})\s+\d{1,2}:\d{2}:\d{2}\s+(\d{4})\s*$)re"));

    // The weekday is optional, but a word in its place must be a weekday, otherwise the match is
    // dropped and the next form is tried.
    const auto weekdayOk = [](const QRegularExpressionMatch &m) {
        return !m.hasCaptured(1) || m.captured(1).isEmpty() || isWeekday(m.capturedView(1));
    };

    QRegularExpressionMatch m = imf.match(text);
    if (m.hasMatch() && weekdayOk(m)) {
        const int month = monthNumber(m.capturedView(3));
        if (month == 0)
            return {};
        return dateOf(m.capturedView(4).toInt(), month, m.capturedView(2).toInt());
    }
    m = rfc850.match(text);
    if (m.hasMatch() && weekdayOk(m)) {
        const int month = monthNumber(m.capturedView(3));
        if (month == 0)
            return {};
        const QStringView year = m.capturedView(4);
        // Only a two-digit year needs its century worked out; "1994" is taken as it stands.
        return dateOf(year.size() == 2 ? fullYear(year.toInt()) : year.toInt(), month, m.capturedView(2).toInt());
    }
    m = asctime.match(text);
    if (m.hasMatch() && weekdayOk(m)) {
        const int month = monthNumber(m.capturedView(2));
        if (month == 0)
            return {};
        // In this form the month is group 2 and the day group 3, the reverse of the two forms
        // above.
        return dateOf(m.capturedView(4).toInt(), month, m.capturedView(3).toInt());
    }
    return {};
}

double SecondsSince1904(const QDateTime &local)
{
    static const QDateTime origin(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    // Both ends are labelled UTC so that no zone offset or summer-time change enters the
    // difference: a local 2 January 1904, 00:00, gives 86400 in any zone.
    return double(origin.secsTo(QDateTime(local.date(), local.time(), Qt::UTC)));
}
} // namespace DateModule
