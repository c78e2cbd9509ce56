#pragma once

// The date button: a drawn bevel button that holds one date. A click opens
// the calendar pop-up just below the button, always on today; the picked
// day becomes the button's date and its caption, as YYYY-MM-DD. SetDate
// gives it a date from outside, shown in the locale's short date form.
// The button handles its own Action; placing windows read the date.

#include <optional>

#include <QDateTime>

#include "ui/controls/bevelButtonReplacement.h"

class SelectDateBevel final : public bevelButtonReplacement
{
    Q_OBJECT
public:
    explicit SelectDateBevel(QWidget *parent = nullptr);

    // None until the first click or SetDate with a date.
    const std::optional<QDateTime> &DateModified() const { return m_date; }
    // The date as YYYY-MM-DD, or "" without one.
    QString FormattedDate() const;
    // A copy of `d` becomes the date; none changes nothing.
    void SetDate(const std::optional<QDateTime> &d);

    // The click: opens the pop-up and takes its answer.
    void Event_Action();
    // Where the pop-up's content opens for a pointer at `pointer` (screen).
    QPoint popupPosition(const QPoint &pointer) const;

private:
    std::optional<QDateTime> m_date;
};
