#pragma once

// The date chooser of the filter editor: a button captioned "Enter Date"
// that opens a month calendar below itself and shows the chosen date. It
// holds no date until one is chosen or set. The calendar is reached through
// `pickDate`, which tests replace.

#include <functional>
#include <optional>

#include <QDate>
#include <QPushButton>

class FilterDateButton : public QPushButton
{
    Q_OBJECT
public:
    explicit FilterDateButton(QWidget *parent = nullptr);

    std::optional<QDate> DateModified;

    // The chosen date as YYYY-MM-DD; empty while none is chosen.
    QString FormattedDate() const;
    // Shows and keeps the date; an invalid date changes nothing.
    void SetDate(const QDate &date);

    // Opens the calendar with `start` selected and answers the date picked,
    // none when the calendar was left without one.
    std::function<std::optional<QDate>(const QDate &start)> pickDate;

    void Event_Action();

private:
    std::optional<QDate> pickFromCalendar(const QDate &start);
};
