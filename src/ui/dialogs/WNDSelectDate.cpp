#include "WNDSelectDate.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QPushButton>
#include <QTextCharFormat>

#include "core/ui/SemanticColors.h"

namespace
{
// The calendar shows weekends in pure red, too dim to read on a dark base:
// there they take a red lightened towards the palette's text.
void readableWeekends(QCalendarWidget *calendar)
{
    const QPalette palette = calendar->palette();
    const QColor text = palette.color(QPalette::Text);
    if (palette.color(QPalette::Base).lightness() >= text.lightness())
        return;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        QTextCharFormat format = calendar->weekdayTextFormat(Qt::DayOfWeek(day));
        if (format.foreground().color() != QColor(Qt::red))
            continue;
        format.setForeground(SemanticColors::blend(Qt::red, text, 0.45));
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(day), format);
    }
}

QPointer<WNDSelectDate> &openPopup()
{
    static QPointer<WNDSelectDate> popup;
    return popup;
}
} // namespace

WNDSelectDate *WNDSelectDate::instance()
{
    QPointer<WNDSelectDate> &popup = openPopup();
    if (!popup)
        popup = new WNDSelectDate;
    return popup;
}

WNDSelectDate *WNDSelectDate::current()
{
    return openPopup();
}

WNDSelectDate::WNDSelectDate() : WindowMenuWindow(nullptr, WindowFrame::Modal)
{
    Layout();
    CreateControls();
}

WNDSelectDate::~WNDSelectDate() = default;

void WNDSelectDate::Layout()
{
    setObjectName(QStringLiteral("WNDSelectDate"));
    setWindowTitle(QStringLiteral("Select Date"));
    // A title only: no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
}

void WNDSelectDate::CreateControls()
{
    QWidget *content = contentArea();
    m_button = new QPushButton(content);
    m_button->setObjectName(QStringLiteral("BevelButton5"));
    m_button->setGeometry(3, 3, 10, 10);
    m_button->setCheckable(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    // Drawn pushed in from the start.
    m_button->setChecked(true);
    connect(m_button, &QPushButton::clicked, this, &WNDSelectDate::BevelButton5_Action);

    m_calendar = new QCalendarWidget(content);
    m_calendar->setObjectName(QStringLiteral("CalendarControl1"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    readableWeekends(m_calendar);
    // The designed 135 x 143 was made for a smaller calendar: this one fills
    // the window below the small button, and the window grows if it asks
    // for more.
    const QSize wanted = m_calendar->sizeHint().expandedTo(QSize(260, 214));
    m_calendar->setGeometry(0, 20, wanted.width(), wanted.height());
    connect(m_calendar, &QCalendarWidget::activated, this, &WNDSelectDate::CalendarControl1_DayDoubleClicked);
    // Esc and Return wherever the focus is in the calendar.
    for (QWidget *part : m_calendar->findChildren<QWidget *>())
        part->installEventFilter(this);
    m_calendar->installEventFilter(this);

    setFixedSize(qMax(260, wanted.width()), qMax(234, 20 + wanted.height()));
}

void WNDSelectDate::GetDate(int x, int y, const std::optional<QDateTime> &d)
{
    QRect area = geometry();
    area.moveTop(y);
    area.moveLeft(x);
    setGeometry(area);
    if (d && d->isValid())
        m_calendar->setSelectedDate(d->date());
    QPointer<WNDSelectDate> self(this);
    m_cancelled = false;
    showModal();
    if (!self || m_cancelled)
        return;
    const QDate picked = m_calendar->selectedDate();
    if (picked.isValid())
        TheDate = picked.startOfDay();
}

void WNDSelectDate::BevelButton5_Action()
{
    hide();
}

void WNDSelectDate::CalendarControl1_DayDoubleClicked()
{
    hide();
}

bool WNDSelectDate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            m_cancelled = true;
            hide();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            hide();
            return true;
        }
    }
    return WindowMenuWindow::eventFilter(watched, event);
}

bool WNDSelectDate::event(QEvent *event)
{
    // Losing activation (another window comes to the front) ends the pick;
    // the deactivation that precedes the first activation does not.
    if (event->type() == QEvent::WindowActivate)
        m_wasActive = true;
    else if (event->type() == QEvent::WindowDeactivate && m_wasActive && isVisible())
        hide();
    return WindowMenuWindow::event(event);
}

void WNDSelectDate::closeEvent(QCloseEvent *event)
{
    if (openPopup() == this)
        openPopup() = nullptr;
    WindowMenuWindow::closeEvent(event);
}
