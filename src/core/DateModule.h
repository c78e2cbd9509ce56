#pragma once

// The calendar date of an HTTP date text (a Last-Modified header).
//
// Reads all three forms that RFC 9110 section 5.6.7 lets a recipient meet:
// IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT"), the obsolete RFC 850 form
// ("Sunday, 06-Nov-94 08:49:37 GMT") and asctime ("Sun Nov  6 08:49:37 1994").
// Leniencies kept from the program's older reader: the comma after the
// weekday may be missing, the month may be written in full and in any case,
// and the day may have one digit. A text that is none of these gives no date
// (an invalid QDate), never a made-up one. Only the date is read: the time
// and zone are not, so no zone conversion moves the day.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace DateModule
{
// "Jan" ... "Dec". Kept for the start-up step that fills it; the reader uses
// its own constant table, so it works before Init too.
const QStringList &ShortMonths();
void Init();

// The date written in text, or an invalid QDate when there is none.
QDate ParseHTTPDate(const QString &text);

// The clock as the settings file keeps it ("Last_Update_Check"): seconds
// since 1 January 1904, 00:00, counted on the local wall clock.
double SecondsSince1904(const QDateTime &local = QDateTime::currentDateTime());
} // namespace DateModule
