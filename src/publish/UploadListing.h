#pragma once

// The entries of a server's directory listing that the time-offset probe
// needs: name and modification time, from Unix-style ("-rw-r--r-- 1 u g 4
// Dec 18 01:02 name") and DOS-style ("12-18-26  01:02AM  4 name") lines.
// Other lines are passed over. A pure function; dates are local time.

#include <QDateTime>
#include <QList>
#include <QString>

namespace UploadListing
{
struct Entry {
    QString name;
    QDateTime lastModified; // invalid when the line gives no date
};

// `now` decides the year of Unix lines that show a time instead of a year.
QList<Entry> parse(const QString &text, const QDateTime &now = QDateTime::currentDateTime());
} // namespace UploadListing
