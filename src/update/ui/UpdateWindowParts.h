#pragma once

// What the two update windows share: the program's icon, the design's
// smaller and larger fonts measured against this desktop's font, and the
// desktop services (boxes, browser, file manager) they install.

#include <QFont>

class QWidget;
class cAppIconAnySize;

namespace UpdateWindowParts
{
// The design's point size against its 13 point system font, on this desktop's
// font; never more than a point below it, so it stays readable.
QFont designFont(const QWidget *widget, int designedPoints, bool bold = false);
// The program's icon at the designed place, transparent and without focus.
cAppIconAnySize *makeAppIcon(QWidget *parent, int left, int top, int size);
// Puts the desktop's message box, question box, browser, file manager and
// the new-version window into the update services.
void installDesktopServices();
} // namespace UpdateWindowParts
