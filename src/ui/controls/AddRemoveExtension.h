#pragma once

// A button drawn wholly from pictures: normal, pressed and disabled, each in
// a single- or double-density set. A click released inside raises Action,
// and the window can press it from code with Push.

#include <QPixmap>
#include <QWidget>

class AddRemoveExtension : public QWidget
{
    Q_OBJECT
public:
    explicit AddRemoveExtension(QWidget *parent = nullptr);

    // The opening, once: Open, then the height follows the pictures.
    void open();
    void Update(QPainter &g);
    void Push();

    // The pointer handling, in the button's coordinates.
    void Event_MouseDown(qint64 x, qint64 y);
    void Event_MouseDrag(qint64 x, qint64 y);
    void Event_MouseUp(qint64 x, qint64 y);

    QPixmap ImageEnabled;
    QPixmap ImageDisabled;
    QPixmap ImagePressed;
    qint64 state() const { return mState; }

Q_SIGNALS:
    void Action();
    void Open();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool inside(qint64 x, qint64 y) const;

    qint64 mState = 0;
    bool m_opened = false;
};
