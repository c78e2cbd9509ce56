#pragma once

// Colour arithmetic of the drawn lists. Colours are written &hRRGGBB as in
// the rest of the program; every channel result is clamped to 0..255. The
// framework's alpha counts transparency (0 = opaque), Qt's opacity.

#include <QColor>

namespace ListColors
{
// &hRRGGBB as an opaque colour.
QColor rgb(quint32 value);
int clampChannel(double value);
// A framework colour with its alpha (0 opaque, 255 transparent).
QColor frameworkColor(int red, int green, int blue, int alpha);
// Line i of a vertical gradient of h + 1 lines from start (line 0) to end
// (line h), each channel truncated toward zero.
QColor gradientLine(const QColor &start, const QColor &end, int i, int h);
} // namespace ListColors
