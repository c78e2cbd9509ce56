/*
 * Derives the small font from the widget's own: 13 points give 12, 6.5 give 5.5.
 */
#include "DialogParts.h"

#include <QWidget>

namespace DialogParts
{
QFont smallFont(const QWidget *widget)
{
    QFont font = widget->font();
    const qreal size = font.pointSizeF();
    // A font sized in pixels reports -1 here and keeps its size.
    if (size > 0)
        font.setPointSizeF(qMax(size * 11 / 13, size - 1));
    return font;
}
} // namespace DialogParts
