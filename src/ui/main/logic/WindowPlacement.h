#pragma once

// Where a restored window may stand: stored settings can come from another
// set of screens, so the frame is moved (and if need be shrunk, never below
// the minimum) until it lies on one of the available screen areas.

#include <QList>
#include <QRect>
#include <QSize>

namespace WindowPlacement
{
QRect clampToScreens(const QRect &frame, const QList<QRect> &available, QSize minimum);
// A first place: the designed size where it fits the available area (less
// the title bar and frame the window manager adds), else as much as fits,
// centred on that area.
QRect firstPlace(QSize designed, const QRect &available, QSize frame);
// The largest minimum the available area takes, with the frame around it.
QSize minimumOnScreen(QSize designedMinimum, const QRect &available, QSize frame);
} // namespace WindowPlacement
