#pragma once

// The drawn +/- pair placed under a list: an add half on the left and a
// remove half on the right, each with a normal, a disabled and a pressed
// picture (double-size ones on screens scaled above 1). A click released
// over an enabled half raises Add or Remove, wherever it was pressed. The
// control paints no background of its own.

#include <QWidget>

class QPainter;

class AddRemoveButtons : public QWidget
{
    Q_OBJECT
public:
    explicit AddRemoveButtons(QWidget *parent = nullptr);

    void open();

    void Update(QPainter &g);
    bool AddEnabled() const { return mAddEnabled; }
    bool RemoveEnabled() const { return mRemoveEnabled; }
    void setAddEnabled(bool on);
    void setRemoveEnabled(bool on);
    // Raise the events from code, with no test of the enabled states.
    void PushAdd();
    void PushRemove();

    // The half shown pressed: 0 none, 1 add, 2 remove.
    int pressedHalf() const { return mButton; }

Q_SIGNALS:
    void Add();
    void Remove();
    void Open();
    void MouseDown(int x, int y, int half);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int mButton = 0;
    bool mAddEnabled = false;
    bool mRemoveEnabled = false;
    bool m_opened = false;
};
