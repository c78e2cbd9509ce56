/*
 * Paints a gradient and a black line into an opaque mask, then turns the mask's grey levels into
 * the alpha of the returned strip.
 */
#include "ShadowStrip.h"

#include <QPainter>

#include "mGraphics.h"

namespace ShadowStrip
{
QImage build(int size, int height)
{
    if (size < 1 || height < 1)
        return {};
    // The mask: grey level 0 opaque, 255 clear.
    QImage mask(size, height, QImage::Format_RGB32);
    mask.fill(Qt::white);
    {
        // The inner block ends the painter before the mask's pixels are read below.
        QPainter g(&mask);
        mGraphics::gradient(&g, 0, size, 0, height, 0xEEEEEE, 0xFFFFFF, false);
        g.setPen(QPen(Qt::black, 1));
        g.drawLine(1, 0, 1, height);
    }
    QImage strip(size, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(strip.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Level 0xEE gives alpha 17, white gives 0, and the black line gives 255.
            const int alpha = 255 - qRed(m[x]);
            line[x] = x == 1 ? qRgba(0x7D, 0x7E, 0x80, alpha) : qRgba(0, 0, 0, alpha);
        }
    }
    return strip;
}
} // namespace ShadowStrip
