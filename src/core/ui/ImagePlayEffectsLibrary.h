#pragma once

// The vertical bevel gradient behind the drawn bevel button: a light band in
// the upper third that darkens by 15 levels, a step down, and a lower part
// that brightens toward a paler, full-brightness tint of the base colour.
// Components are clamped to 0..255; nothing is drawn for a null painter or an
// empty rectangle.

#include <QColor>
#include <QImage>

class QPainter;

namespace ImagePlayEffectsLibrary
{
void FillBevelRect(QPainter *g, int x, int y, int w, int h, const QColor &colour);
// The one-pixel-wide column that FillBevelRect stretches across the width;
// a null image for h < 1.
QImage BevelColumn(int h, const QColor &colour);
} // namespace ImagePlayEffectsLibrary
