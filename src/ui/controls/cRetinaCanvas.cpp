/*
 * Draws one of two pictures set by the caller, chosen by a flag fixed at the first show or an
 * earlier open call. Both pictures are plain fields, so assigning one does not repaint; the caller
 * must call update.
 */
#include "cRetinaCanvas.h"

#include <QPainter>

#include "core/ui/GeneralAppMethods.h"

cRetinaCanvas::cRetinaCanvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void cRetinaCanvas::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_isRetina = double(GeneralAppMethods::ScalingFactor(window())) > 1.0;
}

void cRetinaCanvas::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void cRetinaCanvas::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    if (m_isRetina) {
        if (picRetina.isNull())
            return;
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        // A 100 x 60 pixel picture covers 50 x 30 points.
        const QRectF target(0, 0, picRetina.width() * 0.5, picRetina.height() * 0.5);
        g.drawPixmap(target, picRetina, QRectF(picRetina.rect()));
    } else if (!picNormal.isNull()) {
        g.drawPixmap(0, 0, picNormal);
    }
}
