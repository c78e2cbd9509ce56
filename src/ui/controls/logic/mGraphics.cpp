/*
 * Turns colours, boxes and text into lines, text positions and pixels. The arithmetic sits in
 * functions that need no painter, and the drawing routines call them. The short gradient works out
 * the device's width and hands over to the long one. CenterText measures with the painter's font,
 * has the text broken and placed, then draws the resulting lines in order. Nothing is kept between
 * calls.
 */
#include "mGraphics.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>

namespace mGraphics
{
namespace
{
int channel(quint32 colour, int shift)
{
    return int((colour >> shift) & 0xFF);
}

int blend(quint32 start, quint32 end, int shift, double e, double b)
{
    const double value = channel(end, shift) * e + channel(start, shift) * b;
    return std::clamp(int(std::trunc(value)), 0, 255);
}

// The platform's line break; a CR LF from elsewhere counts as one.
const QString kBreak = QStringLiteral("\n");
} // namespace

QColor gradientColour(quint32 start, quint32 end, qint64 offset, qint64 n)
{
    if (n == 0)
        return QColor(channel(start, 16), channel(start, 8), channel(start, 0));
    // The two weights add up to 1. From 0x000000 to 0xFFFFFF with offset 1 of 4, e is 0.25 and b
    // is 0.75, so each channel comes to 63.75 and is cut to 63.
    const double e = double(offset) / double(n);
    const double b = double(n - offset) / double(n);
    return QColor(blend(start, end, 16, e, b), blend(start, end, 8, e, b), blend(start, end, 0, e, b));
}

void gradient(QPainter *g, qint64 a, qint64 b, qint64 c, qint64 d, quint32 start, quint32 end, bool vertical)
{
    if (!g)
        return;
    const qint64 s = vertical ? c : a;
    const qint64 n = vertical ? d : b;
    QPen pen = g->pen();
    // Both ends are drawn, so n steps give n + 1 lines: n = 4 draws offsets 0 to 4, the last in
    // the end colour. The painter is left with the pen of the last line.
    for (qint64 p = s; p <= s + n; ++p) {
        pen.setColor(gradientColour(start, end, p - s, n));
        g->setPen(pen);
        if (vertical)
            g->drawLine(QLineF(double(a), double(p), double(b), double(p)));
        else
            g->drawLine(QLineF(double(p), double(c), double(p), double(d)));
    }
}

qint64 shortFormRightEdge(double width)
{
    return qint64(std::trunc(width + 5.0));
}

void gradient(QPainter *g, qint64 y, qint64 steps, quint32 start, quint32 end)
{
    if (!g || !g->device())
        return;
    const QPaintDevice *device = g->device();
    // A picture reports its width in pixels while the painter works in points: 200 pixels at ratio
    // 2 are 100 points, and the lines then end at 105.
    const double width = device->width() / device->devicePixelRatioF();
    gradient(g, -1, shortFormRightEdge(width), y, steps, start, end, true);
}

TextPlacement placeCenterText(const QString &text, qint64 left, qint64 top, qint64 width, qint64 height, qint64 hAlign,
    qint64 vAlign, const QString &separator, const TextMeasure &measure)
{
    TextPlacement placement;
    if (width <= 0 || !measure.width)
        return placement;
    const QString sep = separator.isEmpty() ? QStringLiteral(" ") : separator;
    QString prepared = text;
    prepared.replace(QStringLiteral("\r\n"), kBreak);
    // The added blank makes a break end its word when the separator is a blank: "one\ntwo" becomes
    // "one\n two" and splits into "one\n" and "two".
    prepared.replace(kBreak, kBreak + u' ');
    const QStringList words = prepared.split(sep);

    QStringList lines;
    QString current;
    qint64 running = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString word = words.at(i);
        const bool last = i == words.size() - 1;
        // A break closes the current line with this word on it, and the next word starts again
        // from width 0.
        if (word.contains(kBreak)) {
            word.remove(word.indexOf(kBreak), kBreak.size());
            lines.append(current + word);
            current.clear();
            running = 0;
            continue;
        }
        // A word is measured with the separator that follows it and rounded up; the last word has
        // none. In a box of 100, words of 40.2, 30 and 35 run to 41, 71 and 106, so the third
        // opens a new line with a running width of 35.
        const qint64 wordWidth = qint64(std::ceil(measure.width(last ? word : word + sep)));
        running += wordWidth;
        if (running >= width) {
            lines.append(current);
            current.clear();
            running = wordWidth;
        }
        current += last ? word : word + sep;
    }
    // Text that ends in a break leaves an empty last word, which adds no further line.
    if (!current.isEmpty())
        lines.append(current);

    // Centring needs the final line count: three lines of 20 in a box 100 high at top 10 start at
    // (100 - 60) / 2 + 10 = 30. Lines too tall for the box start above its top.
    const double h = measure.height;
    qint64 lineTop = 0;
    if (vAlign == 0)
        lineTop = top;
    else if (vAlign == 1)
        lineTop = qint64(std::trunc((double(height) - double(lines.size()) * h) / 2.0 + double(top)));
    for (const QString &line : std::as_const(lines)) {
        PlacedLine placed;
        placed.text = line;
        placed.top = lineTop;
        // A wrapped line still ends in its separator, which counts in this width. With left 10,
        // box width 100 and w 59.5, a centred line starts at 10 + 40 / 2 = 30 and a right-aligned
        // one at 50.5.
        const double w = measure.width(line);
        if (hAlign == 0)
            placed.x = double(left);
        else if (hAlign == 1)
            placed.x = double(left + qint64(std::trunc(double(width) - w)) / 2);
        else if (hAlign == 2)
            placed.x = double(width) - w + double(left);
        else
            placed.drawn = false;
        placement.lines.append(placed);
        // Tops are cut to whole points at each step, so a height of 14.6 from 0 gives 14, 28, 42.
        // A line that is not drawn still takes its height.
        lineTop = qint64(std::trunc(double(lineTop) + h));
    }
    placement.heightUsed = lineTop - top;
    return placement;
}

void CenterText(QPainter *g, const QString &text, qint64 left, qint64 top, qint64 width, qint64 height,
    qint64 &heightUsed, qint64 hAlign, qint64 vAlign, const QString &separator)
{
    heightUsed = 0;
    if (!g)
        return;
    // Measuring for the painter's own device keeps the widths in step with what is drawn there.
    const QFontMetricsF metrics(g->font(), g->device());
    TextMeasure measure;
    measure.width = [&metrics](const QString &t) { return metrics.horizontalAdvance(t); };
    measure.height = metrics.height();
    measure.ascent = metrics.ascent();
    const TextPlacement placement = placeCenterText(text, left, top, width, height, hAlign, vAlign, separator, measure);
    for (const PlacedLine &line : placement.lines) {
        // drawText takes the baseline, so the ascent is added to the line's top.
        if (line.drawn)
            g->drawText(QPointF(line.x, double(line.top) + measure.ascent), line.text);
    }
    heightUsed = placement.heightUsed;
}

int reflectionLevel(int row, int rows)
{
    // Also keeps the division below from dividing by zero.
    if (rows <= 1)
        return 0;
    return int(std::lround(double(row) / double(rows - 1) * 255.0));
}

QImage GetOnlyReflection2(const QImage &picture, float fraction)
{
    if (picture.isNull())
        return {};
    const int w = picture.width();
    // The row count is cut, not rounded: a picture 10 high at 0.25 gives 2 rows.
    const int r = int(std::trunc(double(picture.height()) * double(fraction)));
    if (w < 1 || r < 1)
        return {};
    // This format stores colours unmultiplied, so the transparency can change below without
    // touching them. After the flip, row 0 is the picture's bottom row.
    QImage mirrored = picture.convertToFormat(QImage::Format_ARGB32).mirrored(false, true);
    QImage reflection = mirrored.copy(0, 0, w, std::min(r, mirrored.height()));
    for (int y = 0; y < reflection.height(); ++y) {
        // The fade runs over r rows, even when a fraction above 1 leaves fewer rows to fill. With
        // r = 3 the rows get 255, 127 and 0.
        const int alpha = 255 - reflectionLevel(y, r);
        auto *line = reinterpret_cast<QRgb *>(reflection.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) == 255)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
    }
    return reflection;
}
} // namespace mGraphics
