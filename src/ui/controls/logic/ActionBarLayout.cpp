/*
 * Works out positions and widths for a bar from plain numbers. The functions hold no state: the
 * left edges from buttonLefts can be handed to hitButton, and the only thing carried from one drag
 * step to the next is the caller's lastX.
 */
#include "ActionBarLayout.h"

#include <cstdlib>

namespace ActionBarLayout
{
QList<qint64> buttonLefts(
    const QList<ButtonSlot> &buttons, qint64 startLeft, qint64 buffer, qint64 barWidth, bool includeResizer)
{
    QList<qint64> lefts;
    lefts.reserve(buttons.size());
    qint64 x = startLeft;
    qint64 right = includeResizer ? barWidth - kGripWidth : barWidth;
    for (const ButtonSlot &button : buttons) {
        if (button.align == 0) {
            // With no buffer, two 30-wide buttons from 0 get lefts 0 and 29.
            lefts.append(x);
            // Neighbours share one column unless the buffer parts them.
            x = x + button.width - 1 + buffer;
        } else {
            right = right - button.width + buffer;
            lefts.append(right);
        }
    }
    return lefts;
}

qint64 hitButton(qint64 x, const QList<qint64> &lefts, const QList<qint64> &widths)
{
    for (qsizetype i = 0; i < lefts.size() && i < widths.size(); ++i) {
        // Both ends are inclusive, so a column shared by two buttons goes to the earlier one.
        if (lefts.at(i) <= x && x <= lefts.at(i) + widths.at(i))
            return i;
    }
    return -1;
}

bool isClick(qint64 pressX, qint64 pressY, qint64 x, qint64 y)
{
    return std::llabs(x - pressX) < kClickSlop && std::llabs(y - pressY) < kClickSlop;
}

bool inGrip(qint64 x, qint64 barWidth)
{
    return x > barWidth - kGripWidth;
}

qint64 resizeStep(qint64 x, qint64 &lastX, qint64 barWidth, qint64 minimum, qint64 maximum)
{
    if (x == lastX)
        return 0;
    qint64 delta = x - lastX;
    // Updated before the checks below, so a refused step is dropped and not added to the next one.
    lastX = x;
    // Narrow only with the pointer at or left of 8 points inside the right
    // edge, widen only at or right of it.
    const qint64 edge = barWidth - 8;
    if ((delta < 0 && x > edge) || (delta > 0 && x < edge))
        return 0;
    // Cuts the step to end exactly on a limit: at width 200 with maximum 210, a delta of 20
    // becomes 10.
    if (barWidth + delta >= maximum)
        delta = maximum - barWidth;
    else if (barWidth + delta <= minimum)
        delta = minimum - barWidth;
    return delta;
}

Placement followBar(Placement control, qint64 barLeft, qint64 barWidth, qint64 delta, bool keepCenter, bool adjustWidth)
{
    if (control.left < barLeft + barWidth) {
        control.width += delta;
    } else if (keepCenter) {
        control.left += delta / 2;
    } else if (adjustWidth) {
        // The right edge stays put: left 210 and width 100 with delta 10 become 220 and 90, still
        // ending at 310.
        control.left += delta;
        control.width -= delta;
    } else {
        control.left += delta;
    }
    return control;
}

qint64 buttonWidth(qint64 pixelWidth, double scaleFactor)
{
    if (scaleFactor > 1.0)
        return qint64(double(pixelWidth) / scaleFactor);
    return pixelWidth;
}

qint64 standardButtonWidth(qint64 width, qint64 imageWidth)
{
    return width >= 1 ? width : imageWidth + 10;
}
} // namespace ActionBarLayout
