/*
 * Shows one of three pictures and raises Action when the mouse is released inside. mState is 1
 * while a held pointer is inside and 0 otherwise: press and drag set it, the release clears it and
 * Update reads it. The height set by open matters later, since Update compares it with the picture
 * to find the density.
 */
#include "AddRemoveExtension.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/ui/GeneralAppMethods.h"
#include "platform/gui/AnchorLayout.h"

AddRemoveExtension::AddRemoveExtension(QWidget *parent) : QWidget(parent)
{
    AnchorLayout::registerControl(this, ControlKind::Canvas);
}

void AddRemoveExtension::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void AddRemoveExtension::open()
{
    if (m_opened)
        return;
    m_opened = true;
    // Placed by now: make sure the window lists it.
    AnchorLayout::registerControl(this, ControlKind::Canvas, AnchorLayout::page(this));
    Q_EMIT Open();
    // Tested after Open, so its handler can still supply the pictures. Without an enabled picture
    // the height stays and Update draws nothing.
    if (ImageEnabled.isNull())
        return;
    const bool doubleDensity = GeneralAppMethods::ScalingFactor(window()) > 1.0f;
    const int height = doubleDensity ? ImageEnabled.height() / 2 : ImageEnabled.height();
    AnchorLayout::setWindowHeight(this, height);
}

bool AddRemoveExtension::inside(qint64 x, qint64 y) const
{
    // The border values are outside: a width of 20 takes x from 1 to 19. A disabled button has no
    // inside, so it raises no Action on release.
    return 0 < x && x < width() && 0 < y && y < height() && isEnabled();
}

void AddRemoveExtension::Push()
{
    // Raised without a look at the enabled state.
    Q_EMIT Action();
}

void AddRemoveExtension::Event_MouseDown(qint64 x, qint64 y)
{
    mState = inside(x, y) ? 1 : 0;
    update();
}

void AddRemoveExtension::Event_MouseDrag(qint64 x, qint64 y)
{
    mState = inside(x, y) ? 1 : 0;
    update();
}

void AddRemoveExtension::Event_MouseUp(qint64 x, qint64 y)
{
    if (inside(x, y))
        Q_EMIT Action();
    mState = 0;
    update();
}

void AddRemoveExtension::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Event_MouseDown(p.x(), p.y());
}

void AddRemoveExtension::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    const QPoint p = event->position().toPoint();
    Event_MouseDrag(p.x(), p.y());
}

void AddRemoveExtension::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Event_MouseUp(p.x(), p.y());
}

void AddRemoveExtension::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    Update(g);
}

void AddRemoveExtension::Update(QPainter &g)
{
    if (ImageEnabled.isNull())
        return;
    // Disabled comes before pressed, so a button disabled during a press loses its pressed look.
    const QPixmap &picture = !isEnabled() ? ImageDisabled : (mState != 0 ? ImagePressed : ImageEnabled);
    if (picture.isNull())
        return;
    // The enabled picture's height tells the density of the whole set.
    const double scale = height() + 10 < ImageEnabled.height() ? 0.5 : 1.0;
    // A 44 pixel picture in a height of 22 is halved, as 32 < 44; in a height of 44 it keeps its
    // size.
    g.drawPixmap(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture,
        QRectF(0, 0, picture.width(), picture.height()));
}
