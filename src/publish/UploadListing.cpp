/*
 * Turns the text of a directory listing into entries, one line at a time. parse tries the Unix
 * pattern with a group column, then the one without it, then the DOS pattern; the first match
 * decides whether fromUnix or fromDos builds the entry. Both builders read captures by number, so
 * the two Unix patterns must keep the same five groups in the same order.
 */
#include "UploadListing.h"

#include <QRegularExpression>

namespace UploadListing
{
namespace
{
int monthNumber(const QString &name)
{
    static const QStringList kMonths =
        QStringLiteral("jan feb mar apr may jun jul aug sep oct nov dec").split(QLatin1Char(' '));
    // An unknown name gives -1 + 1 = 0, which makes the date built from it invalid; "May" is at
    // index 4 and gives 5.
    return int(kMonths.indexOf(name.left(3).toLower())) + 1;
}

// Permissions, links, owner, group, size, month, day, time or year, name.
const QRegularExpression &unixLine()
{
    // Captures: 1 size, 2 month, 3 day, 4 time or year, 5 name. Just one blank is taken before the
    // name, so further leading blanks stay part of it.
    static const QRegularExpression re(QStringLiteral(
        R"(^[-dlbcps][-rwxsStTl]{9}[+@.]?\s+\d+\s+\S+\s+\S+\s+(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    return re;
}

// An SFTP server may leave out the group column.
const QRegularExpression &unixLineNoGroup()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^[-dlbcps][-rwxsStTl]{9}[+@.]?\s+\d+\s+\S+\s+(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    return re;
}

const QRegularExpression &dosLine()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{2})-(\d{2})-(\d{2,4})\s+(\d{1,2}):(\d{2})([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    return re;
}

Entry fromUnix(const QRegularExpressionMatch &m, const QDateTime &now)
{
    Entry entry;
    entry.name = m.captured(5);
    // A link shows "name -> target".
    const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
    if (arrow > 0)
        entry.name.truncate(arrow);
    const int month = monthNumber(m.captured(2));
    const int day = m.captured(3).toInt();
    const QString timeOrYear = m.captured(4);
    if (timeOrYear.contains(QLatin1Char(':'))) {
        // "HH" needs two digits, so "1:02" is padded to "01:02" first.
        const QTime time = QTime::fromString(timeOrYear.rightJustified(5, QLatin1Char('0')), QStringLiteral("HH:mm"));
        // Without a year the date lies within the last twelve months (a day of slack for clocks).
        QDate date(now.date().year(), month, day);
        // With now at 5 January 2026, "Dec 18" first reads as 18 December 2026, lies in the future
        // and becomes 18 December 2025.
        if (date.isValid() && date > now.date().addDays(1))
            date = date.addYears(-1);
        entry.lastModified = QDateTime(date, time);
    } else {
        entry.lastModified = QDateTime(QDate(timeOrYear.toInt(), month, day), QTime(0, 0));
    }
    return entry;
}

Entry fromDos(const QRegularExpressionMatch &m)
{
    Entry entry;
    entry.name = m.captured(8);
    int year = m.captured(3).toInt();
    // Two-digit years split at 70: 26 becomes 2026, 70 becomes 1970.
    if (year < 100)
        year += year < 70 ? 2000 : 1900;
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toLower();
    // 01 PM becomes 13, 12 PM stays 12 and 12 AM becomes 0; without a suffix the hour is taken as
    // 24-hour time.
    if (half == QLatin1String("pm") && hour < 12)
        hour += 12;
    else if (half == QLatin1String("am") && hour == 12)
        hour = 0;
    entry.lastModified =
        QDateTime(QDate(year, m.captured(1).toInt(), m.captured(2).toInt()), QTime(hour, m.captured(5).toInt()));
    return entry;
}
} // namespace

QList<Entry> parse(const QString &text, const QDateTime &now)
{
    QList<Entry> entries;
    QString unified = text;
    // A carriage return left at the end of a line would be captured as part of the name.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = unified.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        QRegularExpressionMatch m = unixLine().match(line);
        if (!m.hasMatch())
            m = unixLineNoGroup().match(line);
        if (m.hasMatch()) {
            Entry entry = fromUnix(m, now);
            if (!entry.lastModified.isValid())
                entry.lastModified = QDateTime();
            entries.append(entry);
            continue;
        }
        m = dosLine().match(line);
        if (m.hasMatch())
            entries.append(fromDos(m));
    }
    return entries;
}
} // namespace UploadListing
