#include "SheetPlacement.h"

#include <QDialog>
#include <QScreen>

namespace SheetPlacement
{
void openSheet(QDialog *sheet)
{
    sheet->open();
    const QScreen *screen = sheet->parentWidget() ? sheet->parentWidget()->screen() : sheet->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = sheet->frameGeometry();
    // The title bar first: it is what the user moves the sheet by.
    int left = qMin(frame.left(), available.right() + 1 - frame.width());
    int top = qMin(frame.top(), available.bottom() + 1 - frame.height());
    left = qMax(left, available.left());
    top = qMax(top, available.top());
    if (left != frame.left() || top != frame.top())
        sheet->move(sheet->pos() + QPoint(left - frame.left(), top - frame.top()));
}
} // namespace SheetPlacement
