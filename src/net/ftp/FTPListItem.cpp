/*
 * Reads one line of a directory listing into name, path, type, size, owner and date. Parse clears
 * the text fields, picks a layout by the line's first character and hands over to UnixListing or
 * DOSListing, which fill in the columns and the date. Both end in Finish, which resolves the paths
 * against the base and is the place where an entry becomes valid. A line that is given up earlier
 * keeps its text and base but stays invalid, and FTPListing sorts it out by that.
 */
#include "net/ftp/FTPListItem.h"

#include <QRegularExpression>
#include <QStringList>

#include "net/ftp/FTPModule.h"
#include "platform/TextCompare.h"

namespace
{
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Trailing text is ignored and text without a number gives 0, so "05" is 5 and "30PM" is 30.
// Callers therefore clamp the result instead of checking for errors.
int leadingInt(const QString &text)
{
    return int(FTPModule::LeadingNumber(text));
}

// Builds a date from parts; a day beyond the month's end is pulled back to
// its last day instead of rolling into the next month. Kept as date and time
// fields: a QDateTime in local time asks the system's time zone each time it
// is made, which a listing of many lines cannot afford.
QDate makeDay(int year, int month, int day)
{
    // The month is clamped first because the length of the month depends on it: day 31 in month 4
    // becomes 30. Year 0 does not exist for QDate, so the date stays invalid and LastModified()
    // falls back to the current time.
    month = qBound(1, month, 12);
    const QDate first(year, month, 1);
    day = qBound(1, day, first.isValid() ? first.daysInMonth() : 28);
    return QDate(year, month, day);
}

QTime makeTime(int hour, int minute, int second)
{
    return QTime(qBound(0, hour, 23), qBound(0, minute, 59), second);
}

// Accepts ASCII digits only, with no sign, point or blank, so that an owner such as "7up" is not
// taken for a link count.
bool isWholeNumber(const QString &field)
{
    if (field.isEmpty())
        return false;
    for (const QChar c : field) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return true;
}
} // namespace

FTPListItem::FTPListItem() = default;

QDateTime FTPListItem::LastModified() const
{
    // Without a date of its own an entry counts as made now.
    return myDay.isValid() ? QDateTime(myDay, myClock) : QDateTime::currentDateTime();
}

FTPListItem::FTPListItem(const QString &line, const QString &base, const QDateTime &now) : FTPListItem()
{
    Parse(line, base, now);
}

// The type is plain text set by the parsers. Devices, pipes and sockets leave it empty, so
// IsDirectory, IsFile and IsLink are all false for them.
bool FTPListItem::IsDirectory() const
{
    return myType == QLatin1String("Directory");
}

bool FTPListItem::IsFile() const
{
    return myType == QLatin1String("File");
}

bool FTPListItem::IsLink() const
{
    return myType == QLatin1String("Link");
}

void FTPListItem::ClearProperties()
{
    myPath.clear();
    myName.clear();
    myOwner.clear();
    myGroup.clear();
    mySize = 0;
    myPermissions.clear();
    myCount = 0;
    myValid = false;
    myType.clear();
    myText.clear();
    myBase.clear();
    myLink.clear();
}

void FTPListItem::Parse(const QString &line, const QString &base, const QDateTime &now)
{
    ClearProperties();
    myBase = base;
    myText = line;
    if (line.isEmpty())
        return;
    // A Unix line opens with the type letter of its permission column, a DOS line with the first
    // digit of a two-digit month, which can only be 0 or 1.
    switch (line.at(0).toLower().unicode()) {
    case 'b':
    case 'c':
    case 'd':
    case 'l':
    case 'p':
    case 's':
    case '-':
        UnixListing(now);
        break;
    case '0':
    case '1':
        DOSListing(now);
        break;
    default:
        break;
    }
}

void FTPListItem::UnixListing(const QDateTime &now)
{
    // Split at every blank: two blanks give an empty field, so the name's own
    // runs of blanks survive the rejoin below.
    const QStringList fields = myText.split(QLatin1Char(' '));
    // The first field that names a month.
    qsizetype monthColumn = -1;
    int month = 0;
    for (qsizetype i = 0; i < fields.size() && monthColumn < 0; ++i) {
        if (fields.at(i).size() != 3)
            continue;
        for (int m = 0; m < 12; ++m) {
            if (fields.at(i).compare(QLatin1String(kMonths[m]), Qt::CaseInsensitive) == 0) {
                monthColumn = i;
                month = m + 1;
                break;
            }
        }
    }
    // The size is read from the field before the month, so a month in the very first field leaves
    // nothing to read and the line is given up, as it is without a month.
    if (monthColumn <= 0)
        return;

    mySize = FTPModule::LeadingNumber(fields.at(monthColumn - 1));
    // Walks the columns before the size. In "-rw-r--r-- 1 joe staff 1234 Jan 5 12:00 a.txt" state
    // 0 takes the permissions, state 1 the count 1, state 2 the owner joe and state 3 the group
    // staff. With more columns than that, the last one before the size ends up as the group.
    int state = 0;
    for (qsizetype i = 0; i < monthColumn - 1; ++i) {
        const QString &field = fields.at(i);
        if (field.isEmpty())
            continue;
        switch (state) {
        case 0:
            myPermissions = field;
            switch (field.at(0).toLower().unicode()) {
            case '-':
                myType = QStringLiteral("File");
                break;
            case 'd':
                myType = QStringLiteral("Directory");
                break;
            case 'l':
                myType = QStringLiteral("Link");
                break;
            default:
                break;
            }
            state = 1;
            break;
        case 1:
            // The count column may be missing: a word here is then already the owner. "folder" or
            // a field starting with "[" is skipped, and the owner is expected next.
            if (isWholeNumber(field)) {
                myCount = field.toLongLong();
                state = 2;
            } else if (field.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0 ||
                field.startsWith(QLatin1Char('['))) {
                state = 2;
            } else {
                myOwner = field;
                state = 3;
            }
            break;
        case 2:
            myOwner = field;
            state = 3;
            break;
        default:
            myGroup = field;
            break;
        }
    }

    int day = now.date().day();
    int hour = now.time().hour();
    int minute = now.time().minute();
    int year = now.date().year();
    bool withoutYear = false;
    int read = 0; // month, day, time-or-year read so far
    QStringList nameParts;
    for (qsizetype i = monthColumn; i < fields.size(); ++i) {
        const QString &field = fields.at(i);
        if (read < 3) {
            // Padding such as the double blank in "Jan  5" is skipped only until month, day and
            // time or year are read. Later empty fields belong to the name and are kept.
            if (field.isEmpty())
                continue;
            if (read == 1) {
                day = leadingInt(field);
            } else if (read == 2) {
                const qsizetype colon = field.indexOf(QLatin1Char(':'));
                if (colon >= 0) {
                    hour = leadingInt(field.left(colon));
                    minute = leadingInt(field.mid(colon + 1));
                    withoutYear = true;
                } else {
                    year = leadingInt(field);
                    hour = 0;
                    minute = 0;
                }
            }
            ++read;
            continue;
        }
        nameParts.append(field);
    }
    myDay = makeDay(year, month, day);
    myClock = makeTime(hour, minute, now.time().second());
    // A date shown without a year lies within the last twelve months. A day
    // of slack keeps a server clock or zone a few hours ahead in this year.
    const QDate limit = now.date().addDays(1);
    // Read on 10 March 2024, "Dec 20 14:00" would lie ahead and so becomes 20 December 2023. The
    // date is rebuilt from the day as read, not from myDay, so a 29 February cut to 28 in a common
    // year is 29 again if the year before was a leap year.
    if (withoutYear && (myDay > limit || (myDay == limit && myClock > now.time())))
        myDay = makeDay(year - 1, month, day);
    myName = nameParts.join(QLatin1Char(' '));
    const qsizetype arrow = myName.indexOf(QLatin1String(" -> "), 0, Qt::CaseInsensitive);
    if (arrow >= 0) {
        myLink = myName.mid(arrow + 4);
        myName = myName.left(arrow);
    }
    Finish();
}

void FTPListItem::DOSListing(const QDateTime &now)
{
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    // The columns are read from a copy with its blanks collapsed; myText stays untouched because
    // the name is cut from it later.
    const QString simple = QString(myText).replace(kBlanks, QStringLiteral(" ")).trimmed();
    const QStringList fields = simple.split(QLatin1Char(' '));
    // Columns count from 1, and a missing one reads as empty, so short lines need no checks of
    // their own.
    auto field = [&fields](int n) { return n <= fields.size() ? fields.at(n - 1) : QString(); };

    if (simple.indexOf(QLatin1String("<DIR>"), 0, Qt::CaseInsensitive) >= 0) {
        myType = QStringLiteral("Directory");
    } else {
        // IIS groups the digits of a size: "1,234,567".
        mySize = FTPModule::LeadingNumber(field(3).remove(QLatin1Char(',')));
        myType = QStringLiteral("File");
    }

    // The name is the rest of the line after the third column, blanks and all.
    static const QRegularExpression kNameStart(QStringLiteral("^\\s*\\S+\\s+\\S+\\s+\\S+\\s"));
    const QRegularExpressionMatch start = kNameStart.match(myText);
    myName = start.hasMatch() ? myText.mid(start.capturedEnd()).trimmed() : QString();

    const QStringList dateParts = field(1).split(QLatin1Char('-'));
    auto datePart = [&dateParts](int n) { return n < dateParts.size() ? leadingInt(dateParts.at(n)) : 0; };
    // Two-digit years split at 50: 24 becomes 2024 and 99 becomes 1999, while a four-digit year
    // passes both tests unchanged.
    int year = datePart(2);
    if (year < 50)
        year += 2000;
    if (year < 1000)
        year += 1900;

    QString time = field(2);
    const QString marker = time.right(2);
    if (!marker.isEmpty())
        time = TextCompare::replaceFirst(time, marker, QString());
    const qsizetype colon = time.indexOf(QLatin1Char(':'));
    int hour = leadingInt(colon >= 0 ? time.left(colon) : time);
    const int minute = colon >= 0 ? leadingInt(time.mid(colon + 1)) : 0;
    // Converts the 12-hour clock: 02:30PM becomes 14:30, 12:15PM stays as it is and 12:15AM
    // becomes 0:15.
    if (marker.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) {
        if (hour >= 1 && hour <= 11)
            hour += 12;
    } else if (hour == 12) {
        hour = 0;
    }
    myDay = makeDay(year, datePart(0), datePart(1));
    myClock = makeTime(hour, minute, now.time().second());
    Finish();
}

void FTPListItem::Finish()
{
    // Without a name the entry stays invalid. Otherwise a relative link target is joined to the
    // base just like the name, while an absolute one is kept.
    if (myName.isEmpty())
        return;
    if (!myLink.isEmpty())
        myLink = FTPModule::RelativeToAbsolute(myBase, myLink);
    myPath = FTPModule::RelativeToAbsolute(myBase, myName);
    myValid = true;
}
