/*
 * Measures and shortens text by the advance widths of a font chosen by name. Both measuring
 * functions get their font from NamedFont. TruncString hands a width function to the overload that
 * does the cutting, while GetStringWidth adds style and letter spacing before it measures.
 */
#include "StringMeasure.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "platform/TextCompare.h"

namespace StringFunctions
{
QFont NamedFont(const QString &fontName, int fontSize)
{
    QFont font;
    if (fontName.isEmpty() || TextCompare::equals(fontName, u"System"))
        font = QGuiApplication::font();
    else if (TextCompare::equals(fontName, u"smallSystem"))
        font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    else
        font = QFont(fontName);
    // Zero or a negative size leaves the chosen font's size alone; setPointSize accepts only
    // positive values.
    if (fontSize > 0)
        font.setPointSize(fontSize);
    return font;
}

QString TruncString(const QString &text, int width, bool middle, const QString &fontName, int fontSize)
{
    const QFontMetricsF metrics(NamedFont(fontName, fontSize));
    return TruncString(text, width, middle, [&metrics](const QString &t) { return metrics.horizontalAdvance(t); });
}

double GetStringWidth(
    const QString &text, const QString &fontName, int fontSize, int characterSpacing, bool bold, bool italic)
{
    QFont font = NamedFont(fontName, fontSize);
    font.setBold(bold);
    font.setItalic(italic);
    // Absolute spacing is counted in pixels per character, and a negative value draws the letters
    // closer together.
    if (characterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, characterSpacing);
    return QFontMetricsF(font).horizontalAdvance(text);
}
} // namespace StringFunctions
