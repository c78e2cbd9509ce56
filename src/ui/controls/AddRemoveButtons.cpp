/*
 * Draws the two halves and turns presses, drags and releases into signals. During a press mButton
 * holds the half under the pointer; Update reads it to choose the pictures, and the release clears
 * it. The hit tests are given both enabled flags, which start false and are turned on by open.
 */
#include "AddRemoveButtons.h"

#include <QMouseEvent>
#include <QPainter>

#include "ControlPictures.h"
#include "core/ui/GeneralAppMethods.h"
#include "logic/AddRemoveHitTest.h"

using namespace AddRemoveHitTest;

AddRemoveButtons::AddRemoveButtons(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void AddRemoveButtons::open()
{
    if (m_opened)
        return;
    m_opened = true;
    // This overwrites what the setters did earlier, so a half that should start disabled has to be
    // disabled in a handler of Open or later.
    mAddEnabled = true;
    mRemoveEnabled = true;
    setFixedSize(kWidth, kHeight);
    Q_EMIT Open();
}

void AddRemoveButtons::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void AddRemoveButtons::setAddEnabled(bool on)
{
    mAddEnabled = on;
    update();
}

void AddRemoveButtons::setRemoveEnabled(bool on)
{
    mRemoveEnabled = on;
    update();
}

void AddRemoveButtons::PushAdd()
{
    Q_EMIT Add();
}

void AddRemoveButtons::PushRemove()
{
    Q_EMIT Remove();
}

void AddRemoveButtons::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    Update(g);
}

void AddRemoveButtons::Update(QPainter &g)
{
    const bool retina = GeneralAppMethods::ScalingFactor(window()) > 1.0f;
    const auto draw = [&](const QPixmap &picture, bool addHalf) {
        if (picture.isNull())
            return;
        if (retina) {
            const int left = addHalf ? 0 : kRemoveBoxLeft2x;
            // Squeezes a double-size picture into a box of half its width and height, which keeps
            // its full detail on a screen scaled by 2.
            g.drawPixmap(QRect(left, 0, kBoxWidth, kHeight), picture, QRect(0, 0, 2 * kBoxWidth, 2 * kHeight));
        } else {
            g.drawPixmap(addHalf ? 0 : kRemoveLeft, 0, picture);
        }
    };
    // A disabled widget shows both halves disabled, whatever their own flags say.
    const bool enabled = isEnabled();
    // The pressed half is skipped here and drawn at the end with its pressed picture instead.
    if (mButton != AddHalf) {
        const bool on = mAddEnabled && enabled;
        draw(retina ? (on ? ControlPictures::PicAdd2X() : ControlPictures::PicAdddisabled2X())
                    : (on ? ControlPictures::PicAdd() : ControlPictures::PicAddDisabled()),
            true);
    }
    if (mButton != RemoveHalf) {
        const bool on = mRemoveEnabled && enabled;
        draw(retina ? (on ? ControlPictures::PicRemove2x() : ControlPictures::PicRemoveDisabled2x())
                    : (on ? ControlPictures::PicRemove() : ControlPictures::PicRemoveDisabled()),
            false);
    }
    if (mButton == AddHalf)
        draw(retina ? ControlPictures::PicAdddown2X() : ControlPictures::PicAddPressed(), true);
    if (mButton == RemoveHalf)
        draw(retina ? ControlPictures::PicRemovedown2X() : ControlPictures::PicRemovePressed(), false);
}

void AddRemoveButtons::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A press is tested by x alone, while drags and the release also test y.
    mButton = halfAtX(at.x(), width(), mAddEnabled, mRemoveEnabled);
    update();
    Q_EMIT MouseDown(at.x(), at.y(), mButton);
    // Accepted even off both halves, so the drags and the release come here.
    event->accept();
}

void AddRemoveButtons::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // Worked out anew on each move, so the pressed look follows the pointer to the other half.
    mButton = halfAt(at.x(), at.y(), width(), height(), mAddEnabled, mRemoveEnabled);
    update();
}

void AddRemoveButtons::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Decided before any signal, so a handler that changes the enabled flags does not alter this
    // click.
    const Half half = halfAt(at.x(), at.y(), width(), height(), mAddEnabled, mRemoveEnabled);
    // The pressed look stays while the owner's handler runs.
    if (half == AddHalf)
        Q_EMIT Add();
    else if (half == RemoveHalf)
        Q_EMIT Remove();
    mButton = None;
    update();
}
