#pragma once

// Stateless drawing routines shared by the drawn controls: a two-colour
// gradient drawn as a run of lines, word-wrapped text placed in a box, and
// the faded reflection of a picture.
//
// Colours are 32-bit values: red in bits 16-23, green 8-15, blue 0-7 and
// transparency in 24-31 (ignored here: every line is opaque). Channel sums
// are clamped to 0..255. A null painter draws nothing; so does a gradient
// with a negative number of steps or CenterText with a box of no width.

#include <functional>

#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>

class QColor;
class QPainter;

namespace mGraphics
{
// The colour of the line `offset` steps into an `n`-step blend. With n = 0
// the single line takes the start colour.
QColor gradientColour(quint32 start, quint32 end, qint64 offset, qint64 n);

// Vertical blend: lines from (a, p) to (b, p) for p = c .. c + d.
// Horizontal blend: lines from (p, c) to (p, d) for p = a .. a + b.
void gradient(QPainter *g, qint64 a, qint64 b, qint64 c, qint64 d, quint32 start, quint32 end, bool vertical);
// A vertical blend across the whole width of the painter's device, from one
// point left of it to about five points past its right edge.
void gradient(QPainter *g, qint64 y, qint64 steps, quint32 start, quint32 end);
// The right end of the short form's lines for a device `width` points wide.
qint64 shortFormRightEdge(double width);

// What CenterText needs of a font.
struct TextMeasure {
    std::function<double(const QString &)> width;
    double height = 0;
    double ascent = 0;
};
struct PlacedLine {
    QString text;
    double x = 0;
    qint64 top = 0;
    // False for a horizontal alignment other than 0, 1 or 2.
    bool drawn = true;
};
struct TextPlacement {
    QList<PlacedLine> lines;
    qint64 heightUsed = 0;
};
// Breaks the text into lines narrower than the box (a word wider than the box
// stands alone), at line breaks too, and places them: horizontal alignment
// 0 left, 1 centred, 2 right; vertical 0 top, 1 centred. An empty separator
// counts as a blank.
TextPlacement placeCenterText(const QString &text, qint64 left, qint64 top, qint64 width, qint64 height, qint64 hAlign,
    qint64 vAlign, const QString &separator, const TextMeasure &measure);
// Draws those lines in the painter's font and pen; `heightUsed` gets the
// height the lines took (0 when nothing could be drawn).
void CenterText(QPainter *g, const QString &text, qint64 left, qint64 top, qint64 width, qint64 height,
    qint64 &heightUsed, qint64 hAlign, qint64 vAlign, const QString &separator);

// The lowest `fraction` of the picture upside down, its transparency fading
// from opaque at the top row to clear at the bottom row; points that were
// already partly transparent keep their level. A null image when the
// reflection would be less than one row high.
QImage GetOnlyReflection2(const QImage &picture, float fraction);
// The transparency level (0 opaque, 255 clear) of row `row` of a reflection
// `rows` high; a reflection of one row stays opaque.
int reflectionLevel(int row, int rows);
} // namespace mGraphics
