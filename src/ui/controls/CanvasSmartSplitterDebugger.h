#pragma once

// A developer overlay for windows with smart splitters: it covers the whole
// window and shows what a splitter in debug mode knows: its frame, the span
// between its limits with their values, lines at its limit offsets, and a
// frame around each control it moves, crossed out while the control is
// hidden. It lets the pointer through to the controls below.

#include <QImage>
#include <QWidget>

class SmartSplitter;

class CanvasSmartSplitterDebugger : public QWidget
{
    Q_OBJECT
public:
    explicit CanvasSmartSplitterDebugger(QWidget *parent = nullptr);

    // Places the overlay over the whole window, locked to every edge.
    void open();

    void clearP();
    // True when there is no picture afterwards.
    bool createP();
    void drawBox(const QWidget *control);
    void drawBoxedString(const QString &text, qint64 x, qint64 y, qint64 alignment);
    void drawLine(qint64 x1, qint64 y1, qint64 x2, qint64 y2);
    void drawRect(qint64 x, qint64 y, qint64 width, qint64 height);
    void drawX(const QWidget *control);
    void markControl(const QWidget *control);
    void markSplitter(const SmartSplitter *splitter, qint64 minLimit, qint64 maxLimit, bool isVertical);

    bool debug = false;
    // The picture that receives every mark; null until first needed.
    QImage p;

    // The drawn box: the rectangles drawn since the last clear.
    QRect drawnBox() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Follows the window's size, as its four edge locks ask.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool alreadyWarned = false;
    qint64 boxHeight = 0;
    qint64 lastHeight = 0;
    qint64 lastWidth = 0;
    qint64 maxXdrawn = 0;
    qint64 maxYdrawn = 0;
    qint64 minXdrawn = 0;
    qint64 minYdrawn = 0;
    QColor m_colour;
    bool m_opened = false;
};
