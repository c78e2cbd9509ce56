#pragma once

// The drawn bevel button's decisions, apart from the painting: the face and
// outline colours by state and appearance, the style-3 grey, the gradient's
// line colours, the circle of styles 5 and 6, the caption's fitting and
// place, the icon's place, and the click's inside test and Value change.
//
// Channels that lighten or darken push past 0..255 are clamped, so that
// lightening never gives a darker channel. A caption that does not fit even
// as the ellipsis alone is drawn empty: the fitting ends there.

#include <functional>
#include <optional>

#include <QColor>
#include <QPointF>
#include <QString>

namespace BevelButtonLook
{
struct State {
    bool disabled = false; // the button or its direct container is disabled
    bool pressed = false;
    bool on = false; // Value
    bool dark = false;
    bool hasBackColor = false;
    QColor backColor;
};

QColor lighten(const QColor &colour, int amount);
QColor darken(const QColor &colour);
// `unemphasized` is the system's inactive-caption colour, `controlBackground`
// its button face.
QColor faceColor(const State &state, const QColor &unemphasized, const QColor &controlBackground);
// `darkShadow` the button shadow, `grid` the active border.
QColor outlineColor(const State &state, const QColor &darkShadow, const QColor &grid);
// Style 3's grey; `dimmed` when the window is inactive or the button itself
// is disabled.
QColor style3Grey(bool pressedOrOn, bool dimmed);
// Colour of line k of a blend of n steps from start to end; n <= 0 gives
// the start colour.
QColor blendLine(const QColor &start, const QColor &end, qint64 k, qint64 n);
// Top-left of the 19-point circle of styles 5 and 6.
QPointF circleOrigin(double width, double height);

// 10 on buttons wider than 70, else 2.
qint64 margin(qint64 buttonWidth);
// The caption shortened in its middle until it and twice the margin fit the
// room; empty when not even the ellipsis fits.
QString fitCaption(
    const QString &caption, qint64 room, qint64 margin, const std::function<double(const QString &)> &measure);
// Caption x by alignment (0 left, 1 right, 2 left with a wider gap, other
// centred); iconWidth < 0 means no icon.
qint64 captionX(
    qint64 align, double contextWidth, qint64 buttonWidth, double textWidth, qint64 margin, double iconWidth);
// The icon's top-left by alignment, none for the alignments that draw none.
std::optional<QPointF> iconPlace(
    qint64 align, double buttonWidth, double buttonHeight, double contextHeight, double iconWidth, double iconHeight);

// A release counts inside for 0 < x <= width and 0 < y <= height.
bool releaseInside(qint64 x, qint64 y, qint64 width, qint64 height);
// Value after a release inside: type 1 toggles, 2 sticks, others keep.
bool valueAfterClick(qint64 buttonType, bool value);
} // namespace BevelButtonLook
