/*
 * Paints the program's icon as a square as wide as the widget. The first show fixes whether the
 * screen is scaled, wantedSize turns that into a pixel edge, and each paint fetches and scales a
 * picture to it.
 */
#include "cAppIconAnySize.h"

#include <QPainter>

#include "ControlPictures.h"
#include "core/ui/GeneralAppMethods.h"

namespace
{
// The icon sits this far below the canvas's top.
constexpr int kTopOffset = 2;
} // namespace

cAppIconAnySize::cAppIconAnySize(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void cAppIconAnySize::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_isRetina = GeneralAppMethods::ScalingFactor(window()) > 1.0f;
}

void cAppIconAnySize::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void cAppIconAnySize::paintEvent(QPaintEvent *)
{
    const int wanted = wantedSize();
    if (wanted < 1)
        return;
    const QPixmap source = ControlPictures::AppIconForSize(wanted);
    if (source.isNull())
        return;
    const QPixmap icon = source.scaled(wanted, wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter g(this);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target is in points: at width 64 a 128-pixel picture fills 64 points and keeps its
    // detail.
    g.drawPixmap(QRect(0, kTopOffset, width(), width()), icon, icon.rect());
}
