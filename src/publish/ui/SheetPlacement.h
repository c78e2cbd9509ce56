#pragma once

// The browser's sheets are window-modal dialogs shown without blocking.
// Qt centres a dialog over its parent; one taller than the parent (a long
// error, the certificate question at a large scale) would then put its
// title bar above the screen. This shows the sheet and keeps its frame on
// the parent's screen.

class QDialog;

namespace SheetPlacement
{
void openSheet(QDialog *sheet);
} // namespace SheetPlacement
