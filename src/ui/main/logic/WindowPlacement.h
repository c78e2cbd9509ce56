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
} // namespace WindowPlacement
