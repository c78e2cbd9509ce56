#pragma once

// The arithmetic of the plain drag bar: how far one drag step may move the
// bar between its minimum (a window coordinate) and its maximum (a margin
// from the window's far edge), and what a step does to a neighbour before or
// after the bar.

#include <QtGlobal>

namespace SplitterMath
{
// The step's distance held between the limits; when both cannot hold, the
// maximum wins.
qint64 clampDistance(
    qint64 distance, qint64 barStart, qint64 barThickness, qint64 windowSize, qint64 minimum, qint64 maximum);

struct Span {
    qint64 start = 0;
    qint64 size = 0;
    bool operator==(const Span &) const = default;
};
// A neighbour after the bar moves and shrinks (its far edge stays) unless
// keepSize (a progress wheel below a horizontal bar) holds its size; one
// before or level with the bar grows.
Span split(Span control, qint64 barStart, qint64 distance, bool keepSize);
// Where a transparent bar's one-pixel line goes: the middle of the bar.
qint64 transparentStart(qint64 start, qint64 thickness);
} // namespace SplitterMath
