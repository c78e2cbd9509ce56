/*
 * Fits window rectangles to screen areas by QRect arithmetic, with no state kept between calls.
 * clampToScreens corrects a frame that already has a place, while firstPlace and minimumOnScreen
 * take the window manager's frame off the available area before they bound a content size.
 */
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
        // Because best starts at -1, the first area wins even with no overlap; on equal overlaps
        // the earlier one stays.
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
    // Left and top come last: where the minimum is larger than the screen, the excess hangs out
    // right and below and the top left corner stays visible.
    if (placed.left() < screen.left())
        placed.moveLeft(screen.left());
    if (placed.top() < screen.top())
        placed.moveTop(screen.top());
    return placed;
}

QRect firstPlace(QSize designed, const QRect &available, QSize frame)
{
    const QSize size = designed.boundedTo((available.size() - frame).expandedTo(QSize(1, 1)));
    // The whole frame centred; the title bar above the content, the side
    // borders half the extra width each.
    QRect outer(QPoint(), size + frame);
    outer.moveCenter(available.center());
    // A frame of 10 by 35 gives a side of 5 and puts the content 30 below the outer top, leaving 5
    // for the bottom border.
    const int side = frame.width() / 2;
    return QRect(outer.topLeft() + QPoint(side, frame.height() - side), size);
}

QSize minimumOnScreen(QSize designedMinimum, const QRect &available, QSize frame)
{
    return designedMinimum.boundedTo((available.size() - frame).expandedTo(QSize(1, 1)));
}
} // namespace WindowPlacement
