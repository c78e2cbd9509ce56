#pragma once

// Named interface colours for the drawn controls. The Windows system colour
// indexes of GetSysColor map to roles of the application's QPalette, read at
// each call, so a palette change shows at the next paint.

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

// The colour of a GetSysColor index, opaque; black for an unknown index.
QColor GetWindowsSysColor(int index);
} // namespace SemanticColors
