#pragma once

// The designed popups are 20 pixels high and as wide as another system's
// font needed; here a popup may need more. This grows every popup among a
// container's controls (and those in its group boxes) to its rows' text:
// taller first, together with the controls of the same row and height,
// moving whatever stands below down; then wider, moving whatever stands to
// its right on the same row. One-line labels widen the same way (a word
// cannot wrap). Group boxes grow around what they hold.

#include <QSize>

class QWidget;

namespace PopupFit
{
// Returns how much the container's content grew (width, height).
QSize fitPopups(QWidget *container);
} // namespace PopupFit
