#pragma once

// The graphics a list hands to its paint passes for one cell: origin at the
// cell's top-left corner, a current drawing colour, pen width, bold and font
// settings, and the few drawing calls the lists use. `foreColorSet()` tells
// the list whether a pass chose the text colour.

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QPolygonF>
#include <QString>

class QPainter;
class QPixmap;

class ListGraphics final
{
public:
    // `clearColor` is what ClearRect paints (the list's own background).
    ListGraphics(QPainter *painter, int width, int height, const QFont &font, const QColor &clearColor);
    ~ListGraphics();
    ListGraphics(const ListGraphics &) = delete;
    ListGraphics &operator=(const ListGraphics &) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    QPainter *painter() const { return m_painter; }

    QColor ForeColor() const { return m_color; }
    void setForeColor(const QColor &color);
    bool foreColorSet() const { return m_colorSet; }
    // Puts back a colour remembered with ForeColor() and foreColorSet().
    void restoreForeColor(const QColor &color, bool wasSet)
    {
        m_color = color;
        m_colorSet = wasSet;
    }
    void setPenWidth(int width) { m_penWidth = std::max(1, width); }
    int PenWidth() const { return m_penWidth; }
    bool Bold() const { return m_font.bold(); }
    void setBold(bool bold) { m_font.setBold(bold); }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

    void FillRect(double x, double y, double w, double h);
    void ClearRect(double x, double y, double w, double h);
    void DrawLine(double x1, double y1, double x2, double y2);
    void FillRoundRect(double x, double y, double w, double h, double dw, double dh);
    void DrawRoundRect(double x, double y, double w, double h, double dw, double dh);
    void FillPolygon(const QPolygonF &points);
    // Text on a baseline; with a width above 0 cut to that width with "...".
    void DrawString(const QString &text, double x, double y, int width = 0);
    void DrawPicture(const QPixmap &picture, double x, double y, double w, double h);

    int TextAscent() const;
    int TextHeight() const;
    double StringWidth(const QString &text) const;

private:
    QPainter *m_painter;
    int m_width;
    int m_height;
    QFont m_font;
    QColor m_clear;
    QColor m_color = Qt::black;
    bool m_colorSet = false;
    int m_penWidth = 1;
};
