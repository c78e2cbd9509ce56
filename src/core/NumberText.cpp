/*
 * Reads a number from the front of a text in two stages: one scan marks where the number starts
 * and ends and whether it is whole, then Qt converts just that stretch. Both public readers share
 * the scan, so they agree on what counts as a number.
 */
#include "NumberText.h"

#include <cmath>
#include <limits>

#include <QByteArray>
#include <QString>

namespace
{
struct Scan {
    qsizetype start = 0; // first character of the number (after blanks)
    qsizetype end = 0; // one past the last character of the number
    bool whole = true; // no fraction and no exponent
    bool found = false;
};

// ASCII digits only; QChar::isDigit would also accept those of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

Scan scanNumber(QStringView text)
{
    Scan s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    s.start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < n && isDigit(text[j])) {
            ++j;
            ++fraction;
        }
        // A point needs a digit on at least one side: "5." and ".5" are numbers, "." is not. "5."
        // stays whole, since no fraction follows.
        if (digits + fraction > 0) {
            if (fraction > 0)
                s.whole = false;
            i = j;
            digits += fraction;
        }
    }
    // Covers empty text, blanks alone and a lone sign.
    if (digits == 0)
        return s;
    s.found = true;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
            s.whole = false;
        }
    }
    s.end = i;
    return s;
}
} // namespace

namespace NumberText
{
double leadingDouble(QStringView text)
{
    const Scan s = scanNumber(text);
    if (!s.found)
        return 0.0;
    bool ok = false;
    const double value = text.mid(s.start, s.end - s.start).toString().toDouble(&ok);
    return ok ? value : 0.0;
}

qint64 leadingInteger(QStringView text)
{
    const Scan s = scanNumber(text);
    if (!s.found)
        return 0;
    QStringView number = text.mid(s.start, s.end - s.start);
    if (s.whole) {
        // The scan keeps the point of "5.", which toLongLong would reject.
        if (number.endsWith(u'.'))
            number.chop(1);
        bool ok = false;
        const qint64 value = number.toLongLong(&ok);
        if (ok)
            return value;
        // Only sign and digits remain, so a failure here means overflow, and the sign picks the
        // limit.
        return number.startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    const double value = std::trunc(leadingDouble(text));
    if (std::isnan(value))
        return 0;
    // This is 2^63, one above the largest qint64; casting a double that large is undefined, so it
    // is caught first.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}
} // namespace NumberText
