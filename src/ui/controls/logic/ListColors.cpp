/*
 * Converts packed numbers, framework channels and gradient positions to QColor, clamping the
 * computed channels.
 */
#include "ListColors.h"

#include <algorithm>
#include <cmath>

namespace ListColors
{
QColor rgb(quint32 value)
{
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

int clampChannel(double value)
{
    // NaN is caught first, because clamping would let it through and converting it to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(std::trunc(value), 0.0, 255.0));
}

QColor frameworkColor(int red, int green, int blue, int alpha)
{
    return QColor(clampChannel(red), clampChannel(green), clampChannel(blue), 255 - clampChannel(alpha));
}

QColor gradientLine(const QColor &start, const QColor &end, int i, int h)
{
    if (h <= 0)
        return start;
    const auto mix = [i, h](int s, int e) { return clampChannel(double(s) * (h - i) / h + double(e) * i / h); };
    return QColor(mix(start.red(), end.red()), mix(start.green(), end.green()), mix(start.blue(), end.blue()));
}
} // namespace ListColors
