/*
 * Lays a transparent layer over the whole window and shows marks for controls and splitter limits
 * on it. The marks are drawn into the image p in window coordinates, and paintEvent copies the
 * part inside the box that drawRect has widened. The image is made only while debug is on, and
 * without it markControl and markSplitter do nothing. A change of size wipes the marks, so they
 * have to be made again.
 */
#include "CanvasSmartSplitterDebugger.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/gui/AnchorLayout.h"
#include "ui/controls/SmartSplitter.h"

namespace
{
const QColor kControlMark(200, 0, 0);
const QColor kSplitterMark(0, 150, 0);
const QColor kOffsetMark(0, 0, 150);
const QColor kLabelText(240, 240, 240);

QFont labelFont()
{
    QFont font(QStringLiteral("Geneva"));
    font.setPixelSize(9);
    font.setBold(true);
    return font;
}
} // namespace

CanvasSmartSplitterDebugger::CanvasSmartSplitterDebugger(QWidget *parent) : QWidget(parent)
{
    // Clicks pass through to the controls below, which the layer covers completely.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    AnchorLayout::registerControl(this, ControlKind::SmartSplitterDebugger);
}

void CanvasSmartSplitterDebugger::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void CanvasSmartSplitterDebugger::open()
{
    if (m_opened)
        return;
    m_opened = true;
    // Placed by now: make sure the window lists it.
    AnchorLayout::registerControl(this, ControlKind::SmartSplitterDebugger, AnchorLayout::page(this));
    AnchorLayout::setLocks(this, AnchorLayout::LockAll);
    AnchorLayout::setWindowRect(this, {0, 0, window()->width(), window()->height()});
    // A layer without a parent is its own window and gets no filter.
    if (window() != this)
        window()->installEventFilter(this);
    // Puts the layer above its siblings, which would otherwise hide the marks.
    raise();
    boxHeight = 11;
}

bool CanvasSmartSplitterDebugger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Resize)
        AnchorLayout::setWindowRect(this, {0, 0, window()->width(), window()->height()});
    // The resize is only observed; returning false lets the window handle it as usual.
    return false;
}

QRect CanvasSmartSplitterDebugger::drawnBox() const
{
    // Right after clearP the box is inside out: a layer of 800 by 600 gives a width of -800 and a
    // height of -600, which paintEvent takes as nothing to draw.
    return QRect(int(minXdrawn), int(minYdrawn), int(maxXdrawn - minXdrawn), int(maxYdrawn - minYdrawn));
}

void CanvasSmartSplitterDebugger::paintEvent(QPaintEvent *)
{
    const QRect box = drawnBox();
    if (debug && !p.isNull() && box.width() > 0 && box.height() > 0) {
        QPainter g(this);
        g.drawImage(box.topLeft(), p, box);
    }
    // Done after the drawing, so this paint still shows the old marks and the wiped image appears
    // with the next one. This call also creates the image when debug is on and there is none yet.
    if (width() != lastWidth || height() != lastHeight)
        clearP();
    lastWidth = width();
    lastHeight = height();
}

// Returns true when there is no image to draw on, so callers stop on true. An existing image is
// kept with its marks.
bool CanvasSmartSplitterDebugger::createP()
{
    if (!debug || !p.isNull())
        return p.isNull();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1920, 1080);
    p = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (p.isNull()) {
        // Later calls try to make the image again, but the message appears only once.
        if (!alreadyWarned) {
            alreadyWarned = true;
            SmartSplitter::showMessage(
                QStringLiteral("CanvasSmartSplitterDebugger can not be initialized.   Not enough available memory."));
        }
        return true;
    }
    // Unmarked pixels stay transparent, so only the marks show.
    p.fill(Qt::transparent);
    return false;
}

void CanvasSmartSplitterDebugger::clearP()
{
    if (createP())
        return;
    QPainter g(&p);
    // In the normal mode, filling with a transparent colour would change nothing; Clear really
    // erases the old marks.
    g.setCompositionMode(QPainter::CompositionMode_Clear);
    g.fillRect(QRect(0, 0, width(), height()), Qt::transparent);
    // The limits start reversed, so the first rectangle sets all four through qMin and qMax.
    minXdrawn = width();
    minYdrawn = height();
    maxXdrawn = 0;
    maxYdrawn = 0;
}

// Draws the outline and widens the copied box to hold it. Lines and labels do not widen the box,
// so they show only where it already reaches.
void CanvasSmartSplitterDebugger::drawRect(qint64 x, qint64 y, qint64 w, qint64 h)
{
    QPainter g(&p);
    g.setPen(QPen(m_colour, 2));
    g.drawRect(QRectF(double(x), double(y), double(w), double(h)));
    minXdrawn = qMin(minXdrawn, x);
    minYdrawn = qMin(minYdrawn, y);
    maxXdrawn = qMax(maxXdrawn, x + w);
    maxYdrawn = qMax(maxYdrawn, y + h);
}

void CanvasSmartSplitterDebugger::drawLine(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    QPainter g(&p);
    g.setPen(QPen(m_colour, 2));
    g.drawLine(QPointF(double(x1), double(y1)), QPointF(double(x2), double(y2)));
}

// Here y is the top of the box and x its left edge, its middle for alignment 1 or its right edge
// for 2. A text 48 wide makes a box of 50, so x = 100 gives a left edge of 100, 75 or 50.
void CanvasSmartSplitterDebugger::drawBoxedString(const QString &text, qint64 x, qint64 y, qint64 alignment)
{
    QPainter g(&p);
    g.setFont(labelFont());
    const qint64 w = qint64(g.fontMetrics().horizontalAdvance(text) + 2);
    qint64 left = x;
    if (alignment == 1)
        left = x - w / 2;
    else if (alignment == 2)
        left = x - w;
    g.fillRect(QRectF(double(left), double(y), double(w), double(boxHeight)), m_colour);
    g.setPen(kLabelText);
    g.drawText(QPointF(double(left + 1), double(y + 9)), text);
}

void CanvasSmartSplitterDebugger::drawX(const QWidget *control)
{
    const WindowRect r = AnchorLayout::windowRect(control);
    // The 2 taken off keeps the ends of the 2 pixel pen within the control.
    drawLine(r.left, r.top, r.left + r.width - 2, r.top + r.height - 2);
    drawLine(r.left, r.top + r.height - 2, r.left + r.width - 2, r.top);
}

void CanvasSmartSplitterDebugger::drawBox(const QWidget *control)
{
    const WindowRect r = AnchorLayout::windowRect(control);
    drawRect(r.left, r.top, r.width, r.height);
    // A hidden control is crossed out as well, to tell it from a visible one.
    if (control->isHidden())
        drawX(control);
}

void CanvasSmartSplitterDebugger::markControl(const QWidget *control)
{
    if (p.isNull())
        return;
    m_colour = kControlMark;
    drawBox(control);
}

// The limits are window coordinates along the direction of travel: y values when isVertical is
// false, x values when it is true. The offsets are drawn inwards from them.
void CanvasSmartSplitterDebugger::markSplitter(
    const SmartSplitter *s, qint64 minLimit, qint64 maxLimit, bool isVertical)
{
    if (p.isNull())
        return;
    const WindowRect r = AnchorLayout::windowRect(s);
    const qint64 L = r.left;
    const qint64 T = r.top;
    const qint64 W = r.width;
    const qint64 H = r.height;
    const qint64 oMin = s->MinLimitOffset;
    const qint64 oMax = s->MaxLimitOffset;
    const qint64 b = boxHeight;
    const auto label = [](const char *prefix, qint64 value) -> QString {
        return QLatin1String(prefix) + QString::number(value);
    };
    m_colour = kSplitterMark;
    drawBox(s);
    m_colour = kOffsetMark;
    if (!isVertical) {
        // With minLimit 100 and an offset of 20 this line lies at 120; with maxLimit 400 and an
        // offset of 30 the other lies at 370.
        drawLine(L, minLimit + oMin, L + W - 2, minLimit + oMin);
        drawBoxedString(label("minLOffset=", oMin), qint64(double(W) / 2 + double(L)), minLimit + oMin, 1);
        drawLine(L, maxLimit - oMax, L + W - 2, maxLimit - oMax);
        drawBoxedString(label("maxLOffset=", oMax), qint64(double(W) / 2 + double(L)), maxLimit - oMax - b + 2, 1);
        m_colour = kSplitterMark;
        // Spans the whole range between the limits, which brings the offset lines inside it into
        // the copied box.
        drawRect(L, minLimit, W, maxLimit - minLimit);
        drawLine(L + 20, minLimit, L + W - 22, maxLimit - 2);
        drawBoxedString(label("minLimit=", minLimit), L, minLimit, 0);
        drawBoxedString(label("maxLimit=", maxLimit), L + W, maxLimit - b, 2);
    } else {
        // The same marks with the axes swapped: the offsets become upright lines, and the range
        // runs from left to right.
        drawLine(minLimit + oMin, T, minLimit + oMin, T + H - 2);
        drawBoxedString(label("minLOffset=", oMin), minLimit + oMin, qint64(double(H) / 2 + double(T - b)), 0);
        drawLine(maxLimit - oMax, T, maxLimit - oMax, T + H - 2);
        drawBoxedString(label("maxLOffset=", oMax), maxLimit - oMax, qint64(double(H) / 2 + double(T)), 2);
        m_colour = kSplitterMark;
        drawRect(minLimit, T, maxLimit - minLimit, H);
        drawLine(minLimit + 20, T, maxLimit - 22, T + H - 2);
        drawBoxedString(label("minLimit=", minLimit), minLimit, T, 0);
        drawBoxedString(label("maxLimit=", maxLimit), maxLimit, T + H - b, 2);
    }
}
