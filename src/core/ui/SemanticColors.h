#pragma once

// Named interface colours for the drawn controls. The Windows system colour
// indexes of GetSysColor map to roles of the application's QPalette, read at
// each call, so a palette change shows at the next paint. Lines and frames
// are blended from a background and its text: many dark palettes set only
// those roles and leave the shadow roles at their light defaults.

#include <QColor>

namespace SemanticColors
{
QColor controlBackgroundColor();
QColor controlDarkShadowColor();
QColor textColor();
QColor controlTextColor();
QColor disabledControlTextColor();
QColor gridColor();
QColor unemphasizedSelectedContentBackgroundColor();
QColor windowFrameColor();
// A bar set a little apart from the window background, as the action bar.
QColor barColor();

// `amount` (0..1) of the way from `from` to `to`, opaque.
QColor blend(const QColor &from, const QColor &to, double amount);

// The colour of a GetSysColor index, opaque; black for an unknown index.
QColor GetWindowsSysColor(int index);
} // namespace SemanticColors
