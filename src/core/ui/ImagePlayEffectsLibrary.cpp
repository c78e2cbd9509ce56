/*
 * Computes a bevel gradient one pixel wide and lets QPainter stretch it across the target
 * rectangle. BevelColumn writes every row, in two loops that meet at the split row, and
 * FillBevelRect draws the result.
 */
#include "ImagePlayEffectsLibrary.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

namespace
{
constexpr double kUpperBandShare = 2.8; // the light band takes h / 2.8 rows
constexpr double kUpperBandDarkening = 15.0;
constexpr int kLowerBandStep = 30;
constexpr float kLowerTintDesaturation = 0.2f;

// Drops the fraction and clamps only the written value, so the running sums in BevelColumn may
// leave 0..255.
int component(double value)
{
    return std::clamp(static_cast<int>(std::trunc(value)), 0, 255);
}
} // namespace

namespace ImagePlayEffectsLibrary
{
QImage BevelColumn(int h, const QColor &colour)
{
    if (h < 1)
        return {};
    QImage column(1, h, QImage::Format_ARGB32);
    // For h = 30 the split is 10 and the step 1.5: rows 0 to 10 are the light band, and row 10 is
    // 15 levels darker.
    const int split = static_cast<int>(h / kUpperBandShare);
    const double step = split > 0 ? kUpperBandDarkening / split : 0.0;

    double r = colour.red();
    double g = colour.green();
    double b = colour.blue();
    for (int row = 0; row <= split && row < h; ++row) {
        column.setPixel(0, row, qRgb(component(r), component(g), component(b)));
        r -= step;
        g -= step;
        b -= step;
    }

    // Qt reports hue -1 for greys; raising it to 0 keeps fromHsvF valid, and the zero saturation
    // then gives white.
    const float hue = std::max(0.0f, colour.hsvHueF());
    const float saturation = std::clamp(colour.hsvSaturationF() - kLowerTintDesaturation, 0.0f, 1.0f);
    const QColor target = QColor::fromHsvF(hue, saturation, 1.0f);
    r = colour.red() - kLowerBandStep;
    g = colour.green() - kLowerBandStep;
    b = colour.blue() - kLowerBandStep;
    // At least 1, because split is below h. For h = 30, n is 20 and rows 11 to 29 take 18 steps,
    // ending just short of the target.
    const int n = h - split;
    const double dr = (target.red() - r) / n;
    const double dg = (target.green() - g) / n;
    const double db = (target.blue() - b) / n;
    for (int row = split + 1; row < h; ++row) {
        column.setPixel(0, row, qRgb(component(r), component(g), component(b)));
        r += dr;
        g += dg;
        b += db;
    }
    return column;
}

void FillBevelRect(QPainter *g, int x, int y, int w, int h, const QColor &colour)
{
    if (!g || w <= 0 || h <= 0)
        return;
    g->drawImage(QRect(x, y, w, h), BevelColumn(h, colour), QRect(0, 0, 1, h));
}
} // namespace ImagePlayEffectsLibrary
