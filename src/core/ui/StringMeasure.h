#pragma once

// The measuring half of StringFunctions: text widths in a named font. The
// font name "System" (or empty) is the application font and "smallSystem" the
// system's small font; a size of 0 keeps the font's own size.

#include <QString>

#include "core/StringFunctions.h"

class QFont;

namespace StringFunctions
{
QString TruncString(const QString &text, int width, bool middle, const QString &fontName, int fontSize);
double GetStringWidth(
    const QString &text, const QString &fontName, int fontSize, int characterSpacing, bool bold, bool italic);
// The font those names stand for.
QFont NamedFont(const QString &fontName, int fontSize);
} // namespace StringFunctions
