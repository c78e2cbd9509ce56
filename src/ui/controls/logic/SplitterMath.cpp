/*
 * Limits one drag step of a bar and applies the step to a neighbour's span.
 */
#include "SplitterMath.h"

namespace SplitterMath
{
qint64 clampDistance(
    qint64 distance, qint64 barStart, qint64 barThickness, qint64 windowSize, qint64 minimum, qint64 maximum)
{
    if (barStart + distance < minimum)
        distance = minimum - barStart;
    // With window 500, maximum 50 and a bar 10 thick at 400, a step of 60 is cut to 40.
    if (windowSize - maximum < barStart + barThickness + distance)
        distance = windowSize - maximum - barStart - barThickness;
    return distance;
}

Span split(Span control, qint64 barStart, qint64 distance, bool keepSize)
{
    if (control.start > barStart) {
        // Start 210 and size 100 become 225 and 85 after a step of 15.
        if (!keepSize)
            control.size -= distance;
        control.start += distance;
    } else {
        control.size += distance;
    }
    return control;
}

qint64 transparentStart(qint64 start, qint64 thickness)
{
    return qint64(double(start) + double(thickness) / 2);
}
} // namespace SplitterMath
