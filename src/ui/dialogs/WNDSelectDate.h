#pragma once

// The calendar pop-up of the date button: a month calendar that opens on a
// given date and is dismissed by a double-click on a day, Return, the small
// button in its corner or by switching to another window; whatever the
// calendar selects at that moment is the answer. Esc cancels: no date.

#include <optional>

#include <QDateTime>
#include <QPointer>

#include "platform/gui/WindowMenuWindow.h"

class QCalendarWidget;
class QPushButton;

class WNDSelectDate final : public WindowMenuWindow
{
    Q_OBJECT
public:
    // The open pop-up, or a new one.
    static WNDSelectDate *instance();
    // The open pop-up, or nullptr; never creates one.
    static WNDSelectDate *current();
    ~WNDSelectDate() override;

    // Places the content's top-left corner at (x, y) on the screen, opens on
    // `d` when given, and waits until the pop-up is dismissed.
    void GetDate(int x, int y, const std::optional<QDateTime> &d);
    // The picked moment, set by GetDate; none until then.
    std::optional<QDateTime> TheDate;
    // Esc ended the pick: nothing is to change.
    bool wasCancelled() const { return m_cancelled; }

    QPushButton *BevelButton5() const { return m_button; }
    QCalendarWidget *CalendarControl1() const { return m_calendar; }

    void BevelButton5_Action();
    void CalendarControl1_DayDoubleClicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    WNDSelectDate();
    void Layout();
    void CreateControls();

    QPushButton *m_button = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    bool m_wasActive = false;
    bool m_cancelled = false;
};
