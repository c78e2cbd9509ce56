/*
 * Draws one cell's content on a borrowed QPainter. The constructor saves the painter's state and
 * the destructor restores it, so pens, brushes and hints set here end with the object; objects on
 * the same painter must therefore be destroyed in reverse order. Colour, pen width and font are
 * kept in the object and reach the painter only in the call that uses them.
 */
#include "ListGraphics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

ListGraphics::ListGraphics(QPainter *painter, int width, int height, const QFont &font, const QColor &clearColor)
    : m_painter(painter), m_width(width), m_height(height), m_font(font), m_clear(clearColor)
{
    m_painter->save();
}

ListGraphics::~ListGraphics()
{
    m_painter->restore();
}

void ListGraphics::setForeColor(const QColor &color)
{
    m_color = color;
    m_colorSet = true;
}

void ListGraphics::FillRect(double x, double y, double w, double h)
{
    m_painter->fillRect(QRectF(x, y, w, h), m_color);
}

void ListGraphics::ClearRect(double x, double y, double w, double h)
{
    m_painter->fillRect(QRectF(x, y, w, h), m_clear);
}

void ListGraphics::DrawLine(double x1, double y1, double x2, double y2)
{
    // The framework's lines cover whole pixels starting at the given point.
    if (y1 == y2 && m_penWidth == 1) {
        // The end pixel counts too, hence the + 1: a line from x 2 to 5 fills the four pixels 2,
        // 3, 4 and 5.
        m_painter->fillRect(QRectF(std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1), m_color);
        return;
    }
    m_painter->setPen(QPen(m_color, m_penWidth));
    // Half a pixel moves the line from the pixel's corner to its centre.
    m_painter->drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
}

void ListGraphics::FillRoundRect(double x, double y, double w, double h, double dw, double dh)
{
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(m_color);
    // dw and dh are the full width and height of the corner ellipse, while Qt wants radii, so 8
    // becomes 4.
    m_painter->drawRoundedRect(QRectF(x, y, w, h), dw / 2, dh / 2);
    m_painter->setBrush(Qt::NoBrush);
}

void ListGraphics::DrawRoundRect(double x, double y, double w, double h, double dw, double dh)
{
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setPen(QPen(m_color, m_penWidth));
    m_painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves inwards by half the pen to keep the stroke
    // inside. With w 20 and a pen of 2 the path runs from 1 to 19 and the ink from 0 to 20.
    const double inset = m_penWidth / 2.0;
    m_painter->drawRoundedRect(QRectF(x + inset, y + inset, w - m_penWidth, h - m_penWidth), dw / 2, dh / 2);
}

void ListGraphics::FillPolygon(const QPolygonF &points)
{
    // Small shapes such as popup arrows stay crisp without smoothing.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(m_color);
    m_painter->drawPolygon(points);
    m_painter->setBrush(Qt::NoBrush);
}

void ListGraphics::DrawString(const QString &text, double x, double y, int width)
{
    m_painter->setFont(m_font);
    m_painter->setPen(m_color);
    QString shown = text;
    if (width > 0)
        shown = QFontMetricsF(m_font).elidedText(text, Qt::ElideRight, width);
    m_painter->drawText(QPointF(x, y), shown);
}

void ListGraphics::DrawPicture(const QPixmap &picture, double x, double y, double w, double h)
{
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter->drawPixmap(QRectF(x, y, w, h), picture, QRectF(picture.rect()));
}

int ListGraphics::TextAscent() const
{
    // The fraction is cut off, not rounded: 14.8 becomes 14.
    return int(QFontMetricsF(m_font).ascent());
}

int ListGraphics::TextHeight() const
{
    return int(QFontMetricsF(m_font).height());
}

double ListGraphics::StringWidth(const QString &text) const
{
    return QFontMetricsF(m_font).horizontalAdvance(text);
}
