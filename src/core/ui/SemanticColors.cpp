/*
 * Answers Windows system colour indexes from the current Qt palette and derives the program's
 * named colours from them. GetWindowsSysColor looks an index up in a fixed table of palette groups
 * and roles; the named functions return such a colour directly or mix two of them with blend. The
 * palette is read at every call, so a colour fetched after a theme change follows the new theme,
 * while one kept by a caller does not.
 */
#include "SemanticColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace
{
// Ties one system colour index to the palette group and role that supply it.
struct RoleOf {
    // Stored explicitly because the table skips 25, so an entry's position does not always equal
    // its index.
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// GetSysColor indexes (COLOR_*) and the palette roles that play their part.
constexpr RoleOf kRoles[] = {
    {0, QPalette::Active, QPalette::Button}, // SCROLLBAR
    {1, QPalette::Active, QPalette::Window}, // BACKGROUND (desktop)
    {2, QPalette::Active, QPalette::Highlight}, // ACTIVECAPTION
    {3, QPalette::Inactive, QPalette::Highlight}, // INACTIVECAPTION
    {4, QPalette::Active, QPalette::Window}, // MENU
    {5, QPalette::Active, QPalette::Base}, // WINDOW
    {6, QPalette::Active, QPalette::Shadow}, // WINDOWFRAME
    {7, QPalette::Active, QPalette::WindowText}, // MENUTEXT
    {8, QPalette::Active, QPalette::Text}, // WINDOWTEXT
    {9, QPalette::Active, QPalette::WindowText}, // CAPTIONTEXT
    {10, QPalette::Active, QPalette::Mid}, // ACTIVEBORDER
    {11, QPalette::Inactive, QPalette::Mid}, // INACTIVEBORDER
    {12, QPalette::Active, QPalette::Dark}, // APPWORKSPACE
    {13, QPalette::Active, QPalette::Highlight}, // HIGHLIGHT
    {14, QPalette::Active, QPalette::HighlightedText}, // HIGHLIGHTTEXT
    {15, QPalette::Active, QPalette::Button}, // BTNFACE
    {16, QPalette::Active, QPalette::Dark}, // BTNSHADOW
    {17, QPalette::Disabled, QPalette::Text}, // GRAYTEXT
    {18, QPalette::Active, QPalette::ButtonText}, // BTNTEXT
    {19, QPalette::Disabled, QPalette::WindowText}, // INACTIVECAPTIONTEXT
    {20, QPalette::Active, QPalette::Light}, // BTNHIGHLIGHT
    {21, QPalette::Active, QPalette::Shadow}, // 3DDKSHADOW
    {22, QPalette::Active, QPalette::Midlight}, // 3DLIGHT
    {23, QPalette::Active, QPalette::ToolTipText}, // INFOTEXT
    {24, QPalette::Active, QPalette::ToolTipBase}, // INFOBK
    {26, QPalette::Active, QPalette::Link}, // HOTLIGHT
    {27, QPalette::Active, QPalette::Highlight}, // GRADIENTACTIVECAPTION
    {28, QPalette::Inactive, QPalette::Highlight}, // GRADIENTINACTIVECAPTION
    {29, QPalette::Active, QPalette::Highlight}, // MENUHILIGHT
    {30, QPalette::Active, QPalette::Window}, // MENUBAR
};
} // namespace

namespace SemanticColors
{
// Searches by the index field; using the index as an array position would return the wrong entry
// from 25 on.
QColor GetWindowsSysColor(int index)
{
    for (const RoleOf &r : kRoles) {
        if (r.index == index) {
            QColor color = QGuiApplication::palette().color(r.group, r.role);
            // Palette colours may be translucent, whereas callers get an opaque one.
            color.setAlpha(255);
            return color;
        }
    }
    // An index outside the table, such as -1, 25 or 31, gives opaque black.
    return QColor(0, 0, 0);
}

// Amount 0 gives from and 1 gives to; the alpha of both is ignored and the result is opaque.
QColor blend(const QColor &from, const QColor &to, double amount)
{
    // Adding 0.5 before the cut to int rounds to nearest: 240 to 0 at 0.3 is 168.5, cut to 168.
    // The bounds matter for amounts outside 0..1.
    const auto mix = [amount](int a, int b) { return qBound(0, int(a + (b - a) * amount + 0.5), 255); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

QColor controlBackgroundColor()
{
    return GetWindowsSysColor(15);
}

// Moves the button face 30 percent toward the button text, so it darkens on a light theme and
// lightens on a dark one.
QColor controlDarkShadowColor()
{
    return blend(GetWindowsSysColor(15), GetWindowsSysColor(18), 0.3);
}

// Uses index 9, the WindowText role, not index 8, which maps to Text.
QColor textColor()
{
    return GetWindowsSysColor(9);
}

QColor controlTextColor()
{
    return GetWindowsSysColor(9);
}

// Takes WindowText from the Disabled group, so the theme decides how faint it is.
QColor disabledControlTextColor()
{
    return GetWindowsSysColor(19);
}

// With a white base and black text this gives 219, a light grey line.
QColor gridColor()
{
    return blend(GetWindowsSysColor(5), GetWindowsSysColor(8), 0.14);
}

// The highlight role from the Inactive group, as used for a selection without focus.
QColor unemphasizedSelectedContentBackgroundColor()
{
    return GetWindowsSysColor(3);
}

// Mixes the same two colours as barColor but more strongly: for 240 and 0 this gives 180.
QColor windowFrameColor()
{
    return blend(GetWindowsSysColor(4), GetWindowsSysColor(7), 0.25);
}

// At 8 percent the bar stays close to the window colour: for 240 and 0 it is 221.
QColor barColor()
{
    return blend(GetWindowsSysColor(4), GetWindowsSysColor(7), 0.08);
}
} // namespace SemanticColors
