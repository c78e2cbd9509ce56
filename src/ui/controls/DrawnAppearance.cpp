/*
 * Answers whether the dark look is on, from an installed query asked anew at each call or else
 * from one kept palette comparison, and picks a line colour by that answer.
 */
#include "DrawnAppearance.h"

#include <QGuiApplication>
#include <QPalette>

#include "core/ui/SemanticColors.h"

namespace
{
std::function<bool()> &query()
{
    static std::function<bool()> q;
    return q;
}

bool paletteIsDark()
{
    static const bool dark = [] {
        const QPalette palette = QGuiApplication::palette();
        // A window of lightness 50 behind text of 220 counts as dark; equal values count as light.
        return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    }();
    return dark;
}
} // namespace

namespace DrawnAppearance
{
bool isDark()
{
    return query() ? query()() : paletteIsDark();
}

QColor lineColor(const QColor &light)
{
    return isDark() ? SemanticColors::windowFrameColor() : light;
}

void setDarkModeQuery(std::function<bool()> q)
{
    query() = std::move(q);
}
} // namespace DrawnAppearance
