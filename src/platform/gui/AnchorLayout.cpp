#include "AnchorLayout.h"

#include <QEvent>
#include <QWidget>

AnchorLayout::AnchorLayout(QWidget *container) : QObject(container), m_container(container)
{
    container->installEventFilter(this);
}

AnchorLayout::~AnchorLayout() = default;

void AnchorLayout::add(QWidget *control, Locks locks)
{
    m_entries.append({control, locks, control->geometry(), m_container->size()});
}

void AnchorLayout::capture()
{
    for (Entry &entry : m_entries) {
        if (!entry.control)
            continue;
        entry.designed = entry.control->geometry();
        entry.designedSize = m_container->size();
    }
}

void AnchorLayout::apply()
{
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.control)
            entry.control->setGeometry(place(entry.designed, entry.designedSize, m_container->size(), entry.locks));
    }
}

QRect AnchorLayout::place(const QRect &designed, QSize designedSize, QSize size, Locks locks)
{
    const int dx = size.width() - designedSize.width();
    const int dy = size.height() - designedSize.height();
    QRect r = designed;
    if (locks.testFlag(LockRight)) {
        if (locks.testFlag(LockLeft))
            r.setWidth(qMax(0, designed.width() + dx));
        else
            r.moveLeft(designed.left() + dx);
    }
    if (locks.testFlag(LockBottom)) {
        if (locks.testFlag(LockTop))
            r.setHeight(qMax(0, designed.height() + dy));
        else
            r.moveTop(designed.top() + dy);
    }
    return r;
}

bool AnchorLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        apply();
    return false;
}
