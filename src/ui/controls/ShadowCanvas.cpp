/*
 * Paints a cached strip image, rebuilt during a paint only when it is missing or too short.
 */
#include "ShadowCanvas.h"

#include <QPainter>

#include "logic/ShadowStrip.h"

ShadowCanvas::ShadowCanvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void ShadowCanvas::RedrawBackPic()
{
    m_backpic = ShadowStrip::build(int(kSize), height());
    ++m_rebuilds;
}

void ShadowCanvas::paintEvent(QPaintEvent *)
{
    // A canvas that shrinks keeps its taller picture; the surplus is clipped.
    if (m_backpic.isNull() || m_backpic.height() < height())
        RedrawBackPic();
    if (m_backpic.isNull())
        return;
    QPainter g(this);
    g.drawImage(0, 0, m_backpic);
}
