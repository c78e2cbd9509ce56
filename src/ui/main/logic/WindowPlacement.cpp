#include "WindowPlacement.h"

namespace WindowPlacement
{
QRect clampToScreens(const QRect &frame, const QList<QRect> &available, QSize minimum)
{
    if (available.isEmpty())
        return frame;
    // The screen the frame overlaps most, else the first.
    QRect screen = available.first();
    qint64 best = -1;
    for (const QRect &area : available) {
        const QRect common = area.intersected(frame);
        const qint64 overlap = common.isValid() ? qint64(common.width()) * common.height() : 0;
        if (overlap > best) {
            best = overlap;
            screen = area;
        }
    }
    QSize size = frame.size().boundedTo(screen.size()).expandedTo(minimum);
    QRect placed(frame.topLeft(), size);
    if (placed.right() > screen.right())
        placed.moveRight(screen.right());
    if (placed.bottom() > screen.bottom())
        placed.moveBottom(screen.bottom());
    if (placed.left() < screen.left())
        placed.moveLeft(screen.left());
    if (placed.top() < screen.top())
        placed.moveTop(screen.top());
    return placed;
}
} // namespace WindowPlacement
