/*
 * Computes a button's colours, positions and caption text from values passed in, without painting
 * or keeping state. Colour results go through one clamp where they are calculated, and the text
 * width comes from a callback, so the caller must measure with the font it draws with. The same
 * margin value should go to fitCaption and captionX, since one reserves the space that the other
 * places the text in.
 */
#include "BevelButtonLook.h"

#include <cmath>

namespace
{
int channel(double v)
{
    // Drops the fraction, then clamps; an out-of-range channel would make the QColor invalid.
    return qBound(0, int(v), 255);
}

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

const QString kEllipsis = QStringLiteral("\u2026");
} // namespace

namespace BevelButtonLook
{
// A negative amount darkens, which is how darken works. Channels stop at the limits, so 250 plus
// 30 gives 255, and the result is opaque whatever alpha came in.
QColor lighten(const QColor &colour, int amount)
{
    return rgb(channel(colour.red() + amount), channel(colour.green() + amount), channel(colour.blue() + amount));
}

QColor darken(const QColor &colour)
{
    return lighten(colour, -10);
}

QColor faceColor(const State &state, const QColor &unemphasized, const QColor &controlBackground)
{
    const bool pressedOrOn = state.pressed || state.on;
    // The order decides: disabled beats everything, then a pressed or on button with its own
    // colour shades that colour, and only without one do the system colours apply.
    if (state.disabled)
        return state.dark ? rgb(59, 59, 59) : rgb(244, 244, 244);
    if (state.hasBackColor && pressedOrOn)
        return state.dark ? lighten(state.backColor, 30) : darken(state.backColor);
    if (state.pressed && state.on)
        return darken(unemphasized);
    if (pressedOrOn)
        return unemphasized;
    if (state.hasBackColor)
        return state.backColor;
    return state.dark ? controlBackground : rgb(235, 235, 235);
}

QColor outlineColor(const State &state, const QColor &darkShadow, const QColor &grid)
{
    const bool pressedOrOn = state.pressed || state.on;
    if (!state.dark)
        return pressedOrOn ? rgb(187, 187, 187) : rgb(170, 170, 170);
    if (state.disabled)
        return rgb(67, 67, 67);
    return pressedOrOn ? grid : darkShadow;
}

QColor style3Grey(bool pressedOrOn, bool dimmed)
{
    if (dimmed)
        return rgb(45, 46, 47);
    return pressedOrOn ? rgb(111, 112, 114) : rgb(88, 88, 88);
}

QColor blendLine(const QColor &start, const QColor &end, qint64 k, qint64 n)
{
    if (n <= 0)
        return start;
    const double s = double(n - k) / double(n);
    const double t = double(k) / double(n);
    return rgb(channel(end.red() * t + start.red() * s), channel(end.green() * t + start.green() * s),
        channel(end.blue() * t + start.blue() * s));
}

QPointF circleOrigin(double width, double height)
{
    // Truncating twice keeps the circle on whole points: width 25 gives 12, then 2.5, then 2.
    return QPointF(std::trunc(std::trunc(width / 2) - 9.5), std::trunc(std::trunc(height / 2) - 9.5));
}

qint64 margin(qint64 buttonWidth)
{
    return buttonWidth > 70 ? 10 : 2;
}

QString fitCaption(
    const QString &caption, qint64 room, qint64 margin, const std::function<double(const QString &)> &measure)
{
    const qsizetype k = caption.size() / 2;
    QString left = caption.left(k);
    QString right = caption.mid(k);
    QString middle;
    // Each pass takes one character from either side of the middle, and the first also puts in the
    // ellipsis: "Download" becomes "Dow…oad", then "Do…ad". Once both sides are empty the ellipsis
    // is measured alone, and the next pass ends the loop.
    while (measure(left + middle + right) + 2.0 * double(margin) > double(room)) {
        if (left.isEmpty() && right.isEmpty() && !middle.isEmpty())
            return QString(); // not even the ellipsis fits
        left.chop(1);
        right.remove(0, 1);
        if (middle.isEmpty())
            middle = kEllipsis;
    }
    return left + middle + right;
}

qint64 captionX(
    qint64 align, double contextWidth, qint64 buttonWidth, double textWidth, qint64 margin, double iconWidth)
{
    // A width of 0 still counts as an icon and keeps its gaps; only a negative width means none.
    const bool icon = iconWidth >= 0;
    const double m = double(margin);
    double x = 0;
    switch (align) {
    case 0:
        x = icon ? iconWidth + m + 4 : m;
        break;
    case 1:
        // With width 200, margin 10, icon 16 and text 60, x is 106, which leaves the icon's space
        // at the right.
        x = icon ? contextWidth - m - iconWidth - 8 - textWidth : contextWidth - m - textWidth;
        break;
    case 2:
        x = icon ? iconWidth + m + 8 : m;
        break;
    default:
        if (icon)
            x = contextWidth / 2 - textWidth / 2 + (iconWidth + 4) / 2;
        else if (buttonWidth > 50)
            x = (contextWidth - m) / 2 - textWidth / 2;
        else
            x = contextWidth / 2 - textWidth / 2;
        break;
    }
    return qint64(x);
}

std::optional<QPointF> iconPlace(
    qint64 align, double buttonWidth, double buttonHeight, double contextHeight, double iconWidth, double iconHeight)
{
    // These codes differ from captionX's: 1 centres the icon here but right-aligns the caption
    // there.
    switch (align) {
    case 0:
    case 2:
        return QPointF(4, (buttonHeight - iconHeight) / 2);
    case 1:
        return QPointF((buttonWidth - iconWidth) / 2, (buttonHeight - iconHeight) / 2);
    case 3:
        return QPointF((buttonWidth - 4) - iconWidth, (buttonHeight - iconHeight) / 2);
    case 4:
        return QPointF((buttonWidth - iconWidth) / 2, 4);
    case 5:
        // Only this bottom placement measures from the context's height instead of the button's.
        return QPointF((buttonWidth - iconWidth) / 2, contextHeight - 4 - iconHeight);
    default:
        return std::nullopt;
    }
}

bool releaseInside(qint64 x, qint64 y, qint64 width, qint64 height)
{
    return 0 < x && x <= width && 0 < y && y <= height;
}

bool valueAfterClick(qint64 buttonType, bool value)
{
    if (buttonType == 1)
        return !value;
    if (buttonType == 2)
        return true;
    return value;
}
} // namespace BevelButtonLook
