#pragma once

// What the two update windows share: the program's icon, and the desktop
// services (boxes, browser, file manager) they install.

class QWidget;
class cAppIconAnySize;

namespace UpdateWindowParts
{
// The program's icon at the designed place, transparent and without focus.
cAppIconAnySize *makeAppIcon(QWidget *parent, int left, int top, int size);
// Puts the desktop's message box, question box, browser, file manager and
// the new-version window into the update services.
void installDesktopServices();
} // namespace UpdateWindowParts
