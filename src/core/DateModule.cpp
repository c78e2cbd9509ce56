#include "DateModule.h"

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
        if (TextCompare::equals(word.left(3), day))
            return true;
    }
    return false;
}

// RFC 9110: a two-digit year more than 50 years ahead belongs to the past century.
int fullYear(int twoDigits)
{
    const int thisYear = QDate::currentDate().year();
    int year = thisYear - thisYear % 100 + twoDigits;
    if (year > thisYear + 50)
        year -= 100;
    return year;
}

QDate dateOf(int year, int month, int day)
{
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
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
    if (text.size() > kMaxDateText)
        return {};
    // weekday? , ? day month year  (IMF-fixdate; also without comma)
    static const QRegularExpression imf(QStringLiteral(
        R"re(^\s*(?:([A-Za-z]+)\s*,?\s+)?(\d{1,2})\s+([A-Za-z]+)\s+(\d{4})(?:\s+\d{1,2}:\d{2}(?::\d{2})?)?(?:\s+\S+)?\s*$)re"));
    // weekday , day-month-yy  (RFC 850)
    static const QRegularExpression rfc850(QStringLiteral(
        R"re(^\s*(?:([A-Za-z]+)\s*,?\s*)?(\d{1,2})-([A-Za-z]+)-(\d{2}|\d{4})(?:\s+\d{1,2}:\d{2}(?::\d{2})?)?(?:\s+\S+)?\s*$)re"));
    // weekday month day time year  (asctime)
    static const QRegularExpression asctime(
        QStringLiteral(R"re(^\s*(?:([A-Za-z]+)\s+)?([A-Za-z]+)\s+(\d{1,2})\s+\d{1,2}:\d{2}:\d{2}\s+(\d{4})\s*$)re"));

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
        return dateOf(year.size() == 2 ? fullYear(year.toInt()) : year.toInt(), month, m.capturedView(2).toInt());
    }
    m = asctime.match(text);
    if (m.hasMatch() && weekdayOk(m)) {
        const int month = monthNumber(m.capturedView(2));
        if (month == 0)
            return {};
        return dateOf(m.capturedView(4).toInt(), month, m.capturedView(3).toInt());
    }
    return {};
}
} // namespace DateModule
