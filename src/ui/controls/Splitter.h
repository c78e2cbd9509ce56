#pragma once

// A thin drawn drag bar that shares space between the controls on either
// side: each drag step moves the bar by the pointer's travel, held between a
// minimum (a window coordinate) and a maximum (a margin from the window's
// far edge), grows the controls before it, moves and shrinks those after it,
// and reports the distance through Split. Which controls it affects is
// worked out afresh at every step from the window's registered controls.

#include <QList>
#include <QPointer>
#include <QWidget>

class Splitter : public QWidget
{
    Q_OBJECT
public:
    explicit Splitter(QWidget *parent = nullptr);

    // The opening, once; the first show runs it when the host did not.
    void open();

    // Moves the bar's left edge to a window x, within the limits, without
    // raising Split.
    virtual void AbsoluteVerticalSplit(qint64 position);
    virtual bool IsAvoidControl(const QWidget *control) const;

    // One drag step with the pointer at (x, y) in the bar's coordinates.
    bool Event_MouseDown(qint64 x, qint64 y);
    void Event_MouseDrag(qint64 x, qint64 y);

    QList<QPointer<QWidget>> AddMovableItem;
    QList<QPointer<QWidget>> AvoidControls;
    bool DrawTransparent = false;
    qint64 Maximum = 0;
    qint64 Minimum = 0;

Q_SIGNALS:
    void AdjustMinMax(qint64 x, qint64 y);
    void CustomPaint(QPainter *g);
    void Open();
    void Split(qint64 distance);

protected:
    virtual void DrawHandlePoint(QPainter &g, qint64 x, qint64 y);
    virtual void HorizontalSplit(qint64 distance);
    virtual bool IsVertical() const;
    virtual void PickCursor();
    virtual void VerticalSplit(qint64 distance);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool IsMovableControl(const QWidget *control) const;
    void splitAlong(bool alongX, qint64 distance);

    qint64 mXAnchor = 0;
    qint64 mYAnchor = 0;
    bool m_opened = false;
};
