#pragma once

// The bar under the website list: a row of picture buttons that turns a
// press and release on one into ButtonAction, and a width grip at its right
// edge that makes the bar wider or narrower between two limits while the
// registered neighbours grow, move or shrink with it. It paints a background
// strip (style 0) or flat colours that follow the light or dark appearance.
//
// A bar asked for a grip without its grip picture goes on without the grip
// (and notes it in the debug log) instead of quitting the program.

#include <memory>

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "ui/controls/ActionButton.h"

class ActionBar : public QWidget
{
    Q_OBJECT
public:
    explicit ActionBar(QWidget *parent = nullptr);
    ~ActionBar() override;

    // The opening, once; the first show runs it when the host did not.
    void open();

    void AddButton(const std::shared_ptr<ActionButton> &button);
    std::shared_ptr<ActionButton> InTab(qint64 x) const;
    void DrawActionBar(QPainter &g);
    // Registers the window's controls in a band beside the bar.
    void CollectNearbyControls(qint64 top, qint64 bottom);
    void SetResizerPic(const QPixmap &picture) { ResizerImage = picture; }
    void AddControl(QWidget *control, bool adjustWidth, bool keepCenter);
    std::shared_ptr<ActionButton> GetButtonByIdentifier(const QString &identifier) const;

    // The pointer handling, in the bar's coordinates.
    bool Event_MouseDown(qint64 x, qint64 y);
    void Event_MouseUp(qint64 x, qint64 y);
    void Event_MouseDrag(qint64 x, qint64 y);
    void Event_MouseMove(qint64 x, qint64 y);
    void Event_MouseExit();

    std::shared_ptr<ActionButton> ButtonPressed;
    bool IncludeResizer = false;
    qint64 Minimum = 0;
    qint64 Maximum = 0;
    qint64 AnchorOffset = 0;
    bool DontDrawRightBorder = false;
    QPixmap ActionBarBackground;
    bool isRetina = false;
    qint64 DrawStyle = 0;
    qint64 ButtonStartLeft = 0;
    qint64 ButtonBuffer = 0;

    const QList<QPointer<QWidget>> &registeredControls() const { return ResizeControls; }

Q_SIGNALS:
    void Open();
    void ButtonAction(ActionButton *button);
    void ControlsResized(qint64 delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void resizeRegisteredControls(qint64 delta);

    QList<std::shared_ptr<ActionButton>> Buttons;
    qint64 ButtonCount = 0;
    qint64 mLastX = 0;
    qint64 mLastY = 0;
    QList<QPointer<QWidget>> ResizeControls;
    bool DoResize = false;
    qint64 mXAnchor = 0;
    QPixmap ResizerImage;
    QList<bool> AdjustControlWidth;
    QList<bool> KeepControlCenter;
    bool m_opened = false;
    bool m_pressTaken = false;
};
