#pragma once

// Pieces the two crash windows share: the window frame without title-bar
// boxes, the program's icon and the dialog fonts.

#include <QFont>

class QLabel;
class QWidget;

namespace CrashWindowParts
{
// A movable modal dialog of fixed size with no close, minimise or maximise box.
void setupFixedDialog(QWidget *window, int width, int height);
// A label that shows the program's icon at the given size and takes no focus.
QLabel *makeAppIcon(QWidget *parent, int left, int top, int size);
// The standard dialog font in bold, and its small variant at size 11.
QFont boldFont(const QWidget *widget);
QFont smallFont(const QWidget *widget);
// A multiline label with plain text (no rich text is ever interpreted).
QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, const QFont &font);
} // namespace CrashWindowParts
