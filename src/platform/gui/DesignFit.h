#pragma once

// Designed windows place controls at fixed positions and sizes, measured for
// the fonts they were designed with. Other fonts (a Linux desktop's, a larger
// one, a scale factor) may need more room: these helpers grow a control to
// its measured text and move whatever stands below it (or, for a row of
// buttons, beside it) out of the way, so the design stays the intent and the
// text always fits. Nothing ever shrinks.

#include <QColor>
#include <QFont>

class QLabel;
class QPalette;
class QRect;
class QString;
class QWidget;

namespace DesignFit
{
// Grows the text controls among the direct children of `container` (and of
// the tab pages and group boxes in it) to their text, moving the controls
// below down and buttons in a row aside. Returns how much taller the
// container's content became, in pixels.
int growToText(QWidget *container);

// growToText() on `content` and, when it grew, makes `window` that much
// taller (keeping a fixed size fixed). WindowMenuWindow runs it when a window
// opens, unless controls are locked to edges with an AnchorLayout: such a
// window calls growToText() itself before it records its anchors.
void fitWindow(QWidget *window, QWidget *content);

// A link-like colour that reads well on the palette's window background, in
// light and dark themes alike: the palette's link colour, lightened or
// darkened when it stands too close to the background.
QColor readableLinkColour(const QPalette &palette);

// The widget's font at a designed point size, measured against the 13 point
// system font the designs were made with, but never more than a point below
// the widget's own font, so it stays readable on small desktops.
QFont designFont(const QWidget *widget, int designedPoints, bool bold = false);

// A label at its designed place that wraps and never reads its text as markup.
QLabel *plainLabel(QWidget *parent, const QString &text, const QRect &geometry, const QFont &font);
} // namespace DesignFit
