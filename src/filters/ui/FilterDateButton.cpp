/*
 * Keeps an optional date and a caption that shows it: a click runs Event_Action, which asks
 * `pickDate` for a day, while SetDate fills both from code.
 */
#include "FilterDateButton.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLocale>
#include <QVBoxLayout>

#include "filters/FilterEditorRules.h"

FilterDateButton::FilterDateButton(QWidget *parent) : QPushButton(QStringLiteral("Enter Date"), parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    pickDate = [this](const QDate &start) { return pickFromCalendar(start); };
    connect(this, &QPushButton::clicked, this, &FilterDateButton::Event_Action);
}

QString FilterDateButton::FormattedDate() const
{
    return FilterEditorRules::formatDate(DateModified);
}

void FilterDateButton::SetDate(const QDate &date)
{
    if (!date.isValid())
        return;
    setText(QLocale().toString(date, QLocale::ShortFormat));
    DateModified = date;
}

void FilterDateButton::Event_Action()
{
    // Today is both the calendar's starting day and the result when nothing valid is picked.
    DateModified = QDate::currentDate();
    if (pickDate) {
        if (const std::optional<QDate> picked = pickDate(*DateModified); picked && picked->isValid())
            DateModified = picked;
    }
    setText(FormattedDate());
}

std::optional<QDate> FilterDateButton::pickFromCalendar(const QDate &start)
{
    QDialog popup(this, Qt::Popup);
    auto *calendar = new QCalendarWidget(&popup);
    calendar->setSelectedDate(start);
    auto *layout = new QVBoxLayout(&popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar);
    // The two handlers below write to this local by reference, which holds because exec() returns
    // only after the popup has closed. It stays empty when the popup is dismissed without a
    // choice.
    std::optional<QDate> picked;
    connect(calendar, &QCalendarWidget::clicked, &popup, [&](const QDate &date) {
        picked = date;
        popup.accept();
    });
    connect(calendar, &QCalendarWidget::activated, &popup, [&](const QDate &date) {
        picked = date;
        popup.accept();
    });
    // The point (0, height()) is the button's lower left corner, turned into screen coordinates
    // because the popup is a window of its own.
    popup.move(mapToGlobal(QPoint(0, height())));
    popup.exec();
    return picked;
}
