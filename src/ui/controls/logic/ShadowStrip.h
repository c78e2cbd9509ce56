#pragma once

// The shadow canvas's strip picture: a one-point grey line in column 1 over a
// black shade whose transparency runs from level 238 at column 0 toward clear
// over `size` columns (the gradient of mGraphics on the strip's mask).

#include <QImage>

namespace ShadowStrip
{
// The grey of the line in column 1.
constexpr unsigned kLineColour = 0x7D7E80;
// A null image when the strip would have no area.
QImage build(int size, int height);
} // namespace ShadowStrip
