#include "SelectDateBevel.h"

#include <QCursor>
#include <QLocale>
#include <QPointer>

#include "WNDSelectDate.h"

SelectDateBevel::SelectDateBevel(QWidget *parent) : bevelButtonReplacement(parent)
{
    setObjectName(QStringLiteral("SelectDateBevel"));
    // The date must read on dark backgrounds too.
    setUseSystemTextColor(true);
    connect(this, &bevelButtonReplacement::Action, this, &SelectDateBevel::Event_Action);
}

QString SelectDateBevel::FormattedDate() const
{
    if (!m_date || !m_date->isValid())
        return {};
    return m_date->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void SelectDateBevel::SetDate(const std::optional<QDateTime> &d)
{
    if (!d)
        return;
    setCaption(QLocale().toString(d->date(), QLocale::ShortFormat));
    m_date = *d;
}

QPoint SelectDateBevel::popupPosition(const QPoint &pointer) const
{
    // Left of the pointer by 10, top at the button's bottom edge; nothing
    // keeps it on the screen.
    return {pointer.x() + 10, mapToGlobal(QPoint(0, height())).y()};
}

void SelectDateBevel::Event_Action()
{
    // The calendar always opens on today, whatever the button held.
    const std::optional<QDateTime> before = m_date;
    m_date = QDateTime::currentDateTime();
    const QPoint at = popupPosition(QCursor::pos());
    QPointer<WNDSelectDate> popup = WNDSelectDate::instance();
    popup->GetDate(at.x(), at.y(), m_date);
    // A pop-up closed outright answers nothing: the button keeps today.
    if (popup && popup->wasCancelled())
        m_date = before;
    else if (popup && popup->TheDate)
        m_date = *popup->TheDate;
    if (popup)
        popup->close();
    setCaption(FormattedDate());
}
