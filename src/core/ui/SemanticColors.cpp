#include "SemanticColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace
{
struct RoleOf {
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
QColor GetWindowsSysColor(int index)
{
    for (const RoleOf &r : kRoles) {
        if (r.index == index) {
            QColor color = QGuiApplication::palette().color(r.group, r.role);
            color.setAlpha(255);
            return color;
        }
    }
    return QColor(0, 0, 0);
}

QColor controlBackgroundColor()
{
    return GetWindowsSysColor(15);
}

QColor controlDarkShadowColor()
{
    return GetWindowsSysColor(16);
}

QColor textColor()
{
    return GetWindowsSysColor(9);
}

QColor controlTextColor()
{
    return GetWindowsSysColor(9);
}

QColor disabledControlTextColor()
{
    return GetWindowsSysColor(19);
}

QColor gridColor()
{
    return GetWindowsSysColor(10);
}

QColor unemphasizedSelectedContentBackgroundColor()
{
    return GetWindowsSysColor(3);
}

QColor windowFrameColor()
{
    return GetWindowsSysColor(6);
}
} // namespace SemanticColors
