#include "URLitem.h"

#include <QStringList>

namespace
{
// The whole number a field begins with; 0 when it begins with none.
int leadingNumber(const QString &field)
{
    qsizetype end = 0;
    if (end < field.size() && (field[end] == u'-' || field[end] == u'+'))
        ++end;
    while (end < field.size() && field[end].isDigit())
        ++end;
    bool ok = false;
    const int value = field.left(end).toInt(&ok);
    return ok ? value : 0;
}
} // namespace

void URLitem::Modified(const std::optional<QDate> &date)
{
    if (!date || !date->isValid())
        return;
    InternalDate = date;
    ModifiedDate = date->toString(QStringLiteral("yyyy-MM-dd"));
}

void URLitem::SetModifiedFromString(const QString &text)
{
    QDate date = QDate::currentDate();
    if (!text.isEmpty()) {
        const QStringList fields = text.split(QLatin1Char('-'));
        const int year = leadingNumber(fields.value(0));
        const int month = leadingNumber(fields.value(1));
        const int day = leadingNumber(fields.value(2));
        if (year >= 1000) {
            // Out-of-range months and days roll over, as a calendar date
            // built from year, month 1 and day 1 plus offsets would.
            date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
        }
    }
    InternalDate = date;
    ModifiedDate = date.toString(QStringLiteral("yyyy-MM-dd"));
}
