#pragma once

// The arithmetic of the action bar under the website list: where a paint
// puts its picture buttons, which button a press hits, when a release counts
// as a click, the width grip's drag steps with their two limits, and how the
// registered neighbours follow a change of the bar's width.

#include <QList>
#include <QtGlobal>

namespace ActionBarLayout
{
// The grip strip at the right edge; a press right of width - 16 resizes.
constexpr qint64 kGripWidth = 16;
// A release this far or further from its press in x or y is no click.
constexpr qint64 kClickSlop = 6;

struct ButtonSlot {
    qint64 width = 0; // in points
    qint64 align = 0; // 0: from the left; any other: from the right edge
};

// Each button's left as a paint lays the buttons out.
QList<qint64> buttonLefts(
    const QList<ButtonSlot> &buttons, qint64 startLeft, qint64 buffer, qint64 barWidth, bool includeResizer);
// The first button with left <= x <= left + width, or -1.
qint64 hitButton(qint64 x, const QList<qint64> &lefts, const QList<qint64> &widths);
bool isClick(qint64 pressX, qint64 pressY, qint64 x, qint64 y);
bool inGrip(qint64 x, qint64 barWidth);

// One drag step of the grip: the change of the bar's width it asks for (0
// for none). lastX is the last pointer x taken in and is updated.
qint64 resizeStep(qint64 x, qint64 &lastX, qint64 barWidth, qint64 minimum, qint64 maximum);

struct Placement {
    qint64 left = 0;
    qint64 width = 0;
    bool operator==(const Placement &) const = default;
};
// Where a registered control goes when the bar's width changes by delta:
// a control starting left of the bar's right edge grows; one right of it
// moves by half (keep centre), moves and gives up width (adjust width), or
// moves.
Placement followBar(
    Placement control, qint64 barLeft, qint64 barWidth, qint64 delta, bool keepCenter, bool adjustWidth);

// A button's width in points: pixels divided by the scale above 1.
qint64 buttonWidth(qint64 pixelWidth, double scaleFactor);
// The standard button's picture width: the given width, or the image's with
// 5 pixels either side.
qint64 standardButtonWidth(qint64 width, qint64 imageWidth);
} // namespace ActionBarLayout
