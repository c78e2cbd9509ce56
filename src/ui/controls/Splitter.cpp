/*
 * Draws a drag bar and turns pointer travel into new sizes and places for the controls beside it.
 * A press stores the anchor, each move with a button down becomes a clamped distance, and
 * splitAlong applies it to the matching controls and then to the bar. Orientation is not stored
 * but read from the bar's own shape, so resizing the bar can change its axis, cursor and handle.
 */
#include "Splitter.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/gui/AnchorLayout.h"
#include "ui/controls/logic/BevelButtonLook.h"
#include "ui/controls/logic/SplitterMath.h"

namespace
{
const QColor kShadeTop(250, 250, 250);
const QColor kShadeBottom(223, 223, 223);
const QColor kEdge(165, 165, 165);
const QColor kPointDark(51, 51, 51);

// Rows start..start + length shaded across the whole width.
void shade(QPainter &g, qint64 width, qint64 start, qint64 length, const QColor &first, const QColor &second)
{
    // Both ends are included: a bar 20 high is shaded with start 1 and length 18, so rows 1 to 19
    // are drawn, and the edge line then covers row 19.
    for (qint64 i = start; i <= start + length; ++i) {
        g.setPen(BevelButtonLook::blendLine(first, second, i - start, length));
        g.drawLine(-1, int(i), int(width + 5), int(i));
    }
}
} // namespace

Splitter::Splitter(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    AnchorLayout::registerControl(this, ControlKind::Splitter);
}

void Splitter::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void Splitter::open()
{
    if (m_opened)
        return;
    // Set before the work below, so a slot on Open that shows the bar or calls open() again
    // returns at once.
    m_opened = true;
    // Placed by now: make sure the window lists it.
    AnchorLayout::registerControl(this, ControlKind::Splitter, AnchorLayout::page(this));
    if (DrawTransparent) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setAttribute(Qt::WA_NoSystemBackground);
        WindowRect r = AnchorLayout::windowRect(this);
        if (r.width < r.height) {
            r.left = SplitterMath::transparentStart(r.left, r.width);
            r.width = 1;
        } else {
            r.top = SplitterMath::transparentStart(r.top, r.height);
            r.height = 1;
        }
        AnchorLayout::setWindowRect(this, r);
    }
    PickCursor();
    Q_EMIT Open();
}

bool Splitter::IsVertical() const
{
    // A square bar counts as horizontal.
    return width() < height();
}

void Splitter::PickCursor()
{
    setCursor(IsVertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void Splitter::enterEvent(QEnterEvent *event)
{
    PickCursor();
    QWidget::enterEvent(event);
}

bool Splitter::IsAvoidControl(const QWidget *control) const
{
    for (const QPointer<QWidget> &entry : AvoidControls) {
        if (entry == control)
            return true;
    }
    return false;
}

bool Splitter::IsMovableControl(const QWidget *control) const
{
    for (const QPointer<QWidget> &entry : AddMovableItem) {
        if (entry == control)
            return true;
    }
    return false;
}

void Splitter::splitAlong(bool alongX, qint64 distance)
{
    const WindowRect bar = AnchorLayout::windowRect(this);
    const QWidget *box = AnchorLayout::container(this);
    const int page = AnchorLayout::page(this);
    for (QWidget *control : AnchorLayout::controls(window())) {
        if (control == this)
            continue;
        const WindowRect r = AnchorLayout::windowRect(control);
        // The span lies across the direction of movement.
        const bool inSpan = alongX ? (r.top >= bar.top && r.bottom() <= bar.bottom())
                                   : (r.left >= bar.left && r.right() <= bar.right());
        // A control must lie wholly within the bar's length: for a bar from 50 to 250, one from 60
        // to 200 counts and one from 40 to 200 does not. AddMovableItem lifts this test for
        // sideways moves, but not the container, page and avoid tests below.
        if (!inSpan && !(alongX && IsMovableControl(control)))
            continue;
        if (AnchorLayout::container(control) != box || AnchorLayout::page(control) != page)
            continue;
        if (IsAvoidControl(control))
            continue;
        const bool wheel = !alongX && AnchorLayout::kind(control) == ControlKind::ProgressWheel;
        const SplitterMath::Span before {r.start(alongX), r.size(alongX)};
        const SplitterMath::Span after = SplitterMath::split(before, bar.start(alongX), distance, wheel);
        if (after.size != before.size)
            AnchorLayout::setWindowSize(control, alongX, after.size);
        if (after.start != before.start)
            AnchorLayout::setWindowStart(control, alongX, after.start);
    }
    // The bar goes last, from the position read at the start, which each control was split
    // against. The distance is applied as given; clamping is left to the callers.
    AnchorLayout::setWindowStart(this, alongX, bar.start(alongX) + distance);
}

void Splitter::VerticalSplit(qint64 distance)
{
    splitAlong(true, distance);
}

void Splitter::HorizontalSplit(qint64 distance)
{
    splitAlong(false, distance);
}

void Splitter::AbsoluteVerticalSplit(qint64 position)
{
    const WindowRect bar = AnchorLayout::windowRect(this);
    // For a bar at 200 and a position of 260 the wanted distance is 60, before clamping.
    const qint64 distance =
        SplitterMath::clampDistance(position - bar.left, bar.left, bar.width, window()->width(), Minimum, Maximum);
    VerticalSplit(distance);
}

bool Splitter::Event_MouseDown(qint64 x, qint64 y)
{
    mXAnchor = x;
    mYAnchor = y;
    // A directly connected slot can set Minimum and Maximum here, before the first drag step reads
    // them.
    Q_EMIT AdjustMinMax(x, y);
    return true;
}

void Splitter::Event_MouseDrag(qint64 x, qint64 y)
{
    const bool vertical = IsVertical();
    const WindowRect bar = AnchorLayout::windowRect(this);
    const qint64 windowSize = vertical ? window()->width() : window()->height();
    // The anchor is in the bar's own coordinates and stays fixed, because the bar follows the
    // pointer. Pressed at 3 and now at 10 gives 7; after an unclamped move the pointer is over 3
    // again, so the next step starts from 0.
    const qint64 distance = SplitterMath::clampDistance(
        vertical ? x - mXAnchor : y - mYAnchor, bar.start(vertical), bar.size(vertical), windowSize, Minimum, Maximum);
    vertical ? VerticalSplit(distance) : HorizontalSplit(distance);
    Q_EMIT Split(distance);
}

void Splitter::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Event_MouseDown(p.x(), p.y());
}

void Splitter::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking on, moves also arrive while no button is held.
    if (event->buttons() == Qt::NoButton)
        return;
    const QPoint p = event->position().toPoint();
    Event_MouseDrag(p.x(), p.y());
}

void Splitter::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    if (!DrawTransparent) {
        shade(g, width(), 1, height() - 2, kShadeTop, kShadeBottom);
        g.setPen(kEdge);
        g.drawLine(0, 0, width(), 0);
        g.drawLine(0, height() - 1, width(), height() - 1);
        if (isActiveWindow() && isEnabled()) {
            const qint64 cx = width() / 2;
            const qint64 cy = height() / 2;
            DrawHandlePoint(g, cx, cy);
            const int offsets[] = {-4, -8, 4, 8};
            // Together with the middle point this gives five points, 4 pixels apart, along the
            // bar's length.
            for (int d : offsets)
                IsVertical() ? DrawHandlePoint(g, cx, cy + d) : DrawHandlePoint(g, cx - d, cy);
        }
    }
    Q_EMIT CustomPaint(&g);
}

void Splitter::DrawHandlePoint(QPainter &g, qint64 x, qint64 y)
{
    if (y >= height() || x >= width())
        return;
    g.setPen(kPointDark);
    g.drawPoint(int(x), int(y));
    g.setPen(Qt::white);
    g.drawPoint(int(x + 1), int(y + 1));
}
