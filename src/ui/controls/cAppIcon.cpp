/*
 * Paints the program's picture smoothly scaled into a square of kSide at the widget's top left, or
 * nothing when the picture is null.
 */
#include "cAppIcon.h"

#include <QPainter>

#include "ControlPictures.h"

cAppIcon::cAppIcon(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void cAppIcon::paintEvent(QPaintEvent *)
{
    const QPixmap icon = ControlPictures::AppIcon();
    if (icon.isNull())
        return;
    QPainter g(this);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawPixmap(QRect(0, 0, kSide, kSide), icon, icon.rect());
}
