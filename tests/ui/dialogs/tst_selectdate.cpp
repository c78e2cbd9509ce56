#include <gtest/gtest.h>

#include <optional>

#include <QCalendarWidget>
#include <QCursor>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>

#include "DarkPalette.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "ui/dialogs/SelectDateBevel.h"
#include "ui/dialogs/WNDSelectDate.h"

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

bool popupGone()
{
    return TestSupport::waitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return WNDSelectDate::current() == nullptr;
    });
}

// The centre of the calendar's cell that shows this day of the shown month.
QPoint dayCell(QCalendarWidget *calendar, int day)
{
    auto *view = calendar->findChild<QTableView *>(s("qt_calendar_calendarview"));
    if (!view)
        return {};
    QAbstractItemModel *model = view->model();
    // Days 15 and 16 stand only once in the grid, in the shown month.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (model->data(index).toString() == QString::number(day))
                return view->visualRect(index).center();
        }
    return {};
}

QWidget *calendarViewport(QCalendarWidget *calendar)
{
    return calendar->findChild<QTableView *>(s("qt_calendar_calendarview"))->viewport();
}

class SelectDateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(100, 100, 300, 200);
        button = new SelectDateBevel(&window);
        button->setGeometry(40, 30, 132, 22);
        button->setCaption(s("Enter Date"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { EXPECT_TRUE(popupGone()); }

    // Clicks the button; `inside` runs while the pop-up waits.
    void clickWith(const std::function<void(WNDSelectDate *)> &inside)
    {
        QTimer::singleShot(0, [inside] {
            WNDSelectDate *popup = WNDSelectDate::current();
            ASSERT_NE(popup, nullptr);
            inside(popup);
            // Whatever the step did, the test must not hang in the wait.
            if (WNDSelectDate::current() && WNDSelectDate::current()->isVisible())
                WNDSelectDate::current()->hide();
        });
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    }

    QWidget window;
    SelectDateBevel *button = nullptr;
};

TEST_F(SelectDateTest, SetDateCopiesTheMomentAndShowsTheLocaleForm)
{
    EXPECT_EQ(button->FormattedDate(), QString());
    button->SetDate(std::nullopt);
    EXPECT_EQ(button->Caption(), s("Enter Date"));
    EXPECT_FALSE(button->DateModified().has_value());

    QDateTime given(QDate(2021, 3, 4), QTime(10, 0));
    button->SetDate(given);
    given = given.addDays(7);
    EXPECT_EQ(button->FormattedDate(), s("2021-03-04"));
    EXPECT_EQ(button->Caption(), QLocale().toString(QDate(2021, 3, 4), QLocale::ShortFormat));

    button->SetDate(std::nullopt);
    EXPECT_EQ(button->FormattedDate(), s("2021-03-04"));
}

TEST_F(SelectDateTest, ADoubleClickedDayBecomesTheDate)
{
    button->SetDate(QDateTime(QDate(2001, 1, 1), QTime()));
    const std::optional<QDateTime> before = button->DateModified();
    const QDate today = QDate::currentDate();
    const int day = today.day() == 15 ? 16 : 15;
    const QPoint pointer = QCursor::pos();
    bool stayedOpen = false;
    QPoint placed;
    QDate openedOn;
    clickWith([&](WNDSelectDate *popup) {
        placed = popup->geometry().topLeft();
        openedOn = popup->CalendarControl1()->selectedDate();
        const QPoint cell = dayCell(popup->CalendarControl1(), day);
        QTest::mouseClick(calendarViewport(popup->CalendarControl1()), Qt::LeftButton, {}, cell);
        stayedOpen = popup->isVisible();
        QTest::mouseDClick(calendarViewport(popup->CalendarControl1()), Qt::LeftButton, {}, cell);
    });
    EXPECT_EQ(openedOn, today) << "the calendar opens on today, not on the date the button held";
    EXPECT_EQ(placed, QPoint(pointer.x() + 10, button->mapToGlobal(QPoint(0, button->height())).y()));
    EXPECT_TRUE(stayedOpen) << "a single click on a day ends the pick";
    const QDate picked(today.year(), today.month(), day);
    EXPECT_EQ(button->FormattedDate(), picked.toString(s("yyyy-MM-dd")));
    EXPECT_EQ(button->Caption(), picked.toString(s("yyyy-MM-dd")));
    EXPECT_EQ(before->date(), QDate(2001, 1, 1)) << "a date read earlier keeps its value";
}

TEST_F(SelectDateTest, EveryOtherEndingKeepsTheSelectedDay)
{
    const QString today = QDate::currentDate().toString(s("yyyy-MM-dd"));
    struct Ending {
        const char *what;
        std::function<void(WNDSelectDate *)> end;
    } endings[] = {
        {"the small button", [](WNDSelectDate *p) { QTest::mouseClick(p->BevelButton5(), Qt::LeftButton); }},
        {"losing activation",
            [](WNDSelectDate *p) {
                QEvent activate(QEvent::WindowActivate);
                QCoreApplication::sendEvent(p, &activate);
                QEvent deactivate(QEvent::WindowDeactivate);
                QCoreApplication::sendEvent(p, &deactivate);
            }},
        {"closed outright", [](WNDSelectDate *p) { p->close(); }},
    };
    for (const Ending &ending : endings) {
        button->setCaption(s("Enter Date"));
        bool pressedIn = false;
        bool fresh = false;
        clickWith([&](WNDSelectDate *popup) {
            pressedIn = popup->BevelButton5()->isChecked();
            fresh = !popup->TheDate.has_value();
            ending.end(popup);
        });
        EXPECT_TRUE(pressedIn) << ending.what;
        EXPECT_TRUE(fresh) << ending.what << ": the pop-up is made afresh for each click";
        EXPECT_EQ(button->Caption(), today) << ending.what;
        EXPECT_TRUE(popupGone()) << ending.what;
    }
}

// Keys on the calendar: Return takes the day chosen, Esc cancels.
TEST_F(SelectDateTest, ReturnTakesTheDayAndEscCancels)
{
    const QDate today = QDate::currentDate();
    const QDate other = today.day() == 15 ? today.addDays(1) : today.addDays(15 - today.day());
    button->setCaption(s("Enter Date"));
    clickWith([&](WNDSelectDate *popup) {
        popup->CalendarControl1()->setSelectedDate(other);
        QTest::keyClick(calendarViewport(popup->CalendarControl1())->parentWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(button->FormattedDate(), other.toString(s("yyyy-MM-dd")));
    EXPECT_TRUE(popupGone());

    const QString before = button->FormattedDate();
    clickWith([&](WNDSelectDate *popup) {
        popup->CalendarControl1()->setSelectedDate(today.addDays(-40));
        QTest::keyClick(calendarViewport(popup->CalendarControl1())->parentWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(button->FormattedDate(), before) << "Esc keeps the date the button had";
}

TEST(SelectDateLook, WeekendsReadableOnLightAndDark)
{
    // The light look keeps its pure red; on a dark base that red reads worse
    // than its ratio says, so a dark desktop asks for the text minimum.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const double wanted = dark ? 4.5 : 3.9;
        std::optional<DarkPalette::Scoped> darkPalette;
        if (dark)
            darkPalette.emplace();
        QPointer<WNDSelectDate> popup = WNDSelectDate::instance();
        const QCalendarWidget *calendar = popup->CalendarControl1();
        const QColor base = calendar->palette().color(QPalette::Base);
        for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
            const QColor colour = calendar->weekdayTextFormat(day).foreground().color();
            EXPECT_GE(DarkPalette::contrast(colour, base), wanted) << day << " " << qPrintable(colour.name());
            EXPECT_GT(colour.hsvSaturation(), 80) << "weekends stay red";
        }
        delete popup;
    }
}

TEST(SelectDateLayout, PopupFits)
{
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDSelectDate::instance(); }), QStringList());
}
} // namespace
