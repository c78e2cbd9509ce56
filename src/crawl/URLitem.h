#pragma once

// One page's sitemap attributes as the URL editor edits them, with the
// modification date both as a date and as SQL date text (yyyy-MM-dd).

#include <optional>

#include <QDate>
#include <QString>

class URLitem
{
public:
    QString Frequency;
    qint64 ID = 0;
    std::optional<QDate> InternalDate;
    QString ModifiedDate;
    QString Priority;
    QString referringURL;
    QString URL;

    QString GetModifiedString() const { return ModifiedDate; }
    // Sets both date fields; an absent or invalid date changes nothing.
    void Modified(const std::optional<QDate> &date);
    // Reads "year-month-day..." as the list shows it; empty text, "0", text
    // that does not start with a number or a year below 1000 give today.
    void SetModifiedFromString(const QString &text);
};
