/*
 * Draws the bar and turns pointer events into button clicks, width drags and help tags. Drawing is
 * also the layout step: DrawActionBar sets the scale and left edge of the buttons, and InTab later
 * reads them for hit tests, so positions are current only after a paint. A press picks a button or
 * the grip, and the drag and release handlers act on that choice. The lists of neighbouring
 * controls and their two flags run in parallel and are filled together by AddControl.
 */
#include "ActionBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/GLOBALS.h"
#include "core/ui/GeneralAppMethods.h"
#include "core/ui/HelpTags.h"
#include "core/ui/SemanticColors.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/TextCompare.h"
#include "platform/gui/AnchorLayout.h"
#include "ui/controls/DrawnAppearance.h"
#include "ui/controls/DrawnControlPictures.h"
#include "ui/controls/logic/ActionBarLayout.h"

namespace
{
const QColor kFlatFill(210, 216, 223);
const QColor kFlatLight(224, 229, 234);
const QColor kFlatTop(178, 184, 190);
const QColor kBorder(202, 202, 202);

void drawWhole(QPainter &g, const QRectF &target, const QPixmap &picture)
{
    g.drawPixmap(target, picture, QRectF(0, 0, picture.width(), picture.height()));
}
} // namespace

ActionBar::ActionBar(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    AnchorLayout::registerControl(this, ControlKind::Canvas);
}

ActionBar::~ActionBar()
{
    HelpTags::HideTag();
}

void ActionBar::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void ActionBar::open()
{
    if (m_opened)
        return;
    // Set before Open is raised, so a handler that shows the bar or calls open again does not run
    // the opening twice.
    m_opened = true;
    // Placed by now: make sure the window lists it.
    AnchorLayout::registerControl(this, ControlKind::Canvas, AnchorLayout::page(this));
    isRetina = GeneralAppMethods::ScalingFactor(window()) > 1.0f;
    ActionBarBackground = isRetina ? DrawnControlPictures::ActionBarPic2x() : DrawnControlPictures::ActionBarPic();
    Q_EMIT Open();
    // Tested after Open, so a handler of that signal can still hand in the grip picture through
    // SetResizerPic.
    if (IncludeResizer && ResizerImage.isNull()) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("ActionBar: no grip picture; the bar goes on without its grip"));
        IncludeResizer = false;
    }
}

void ActionBar::AddButton(const std::shared_ptr<ActionButton> &button)
{
    ButtonCount += 1;
    Buttons.append(button);
}

std::shared_ptr<ActionButton> ActionBar::InTab(qint64 x) const
{
    for (qint64 i = 0; i < ButtonCount && i < Buttons.size(); ++i) {
        const std::shared_ptr<ActionButton> &b = Buttons.at(i);
        // Both ends count as inside, so where buttons meet the earlier one wins: with left edges 0
        // and 29 and widths of 30, x = 29 and x = 30 both give the first button.
        if (b->Left() <= x && x <= b->Left() + b->GetWidth())
            return b;
    }
    return nullptr;
}

void ActionBar::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    DrawActionBar(g);
}

// Fills the row from both ends: buttons with Align 0 run rightwards from ButtonStartLeft, the
// others run leftwards from the grip or the right edge. The background goes first and the border
// last, so the border lies over the buttons.
void ActionBar::DrawActionBar(QPainter &g)
{
    qint64 x = ButtonStartLeft;
    const qint64 W = width();
    const double gh = height();
    if (DrawStyle == 0) {
        // Leaving here skips the layout too, so the buttons keep the left edges of the last full
        // draw.
        if (ActionBarBackground.isNull())
            return;
        for (qint64 c = 0; c <= W; ++c) {
            // The strip is repeated at each column; a double-density one puts 2 by 44 picture
            // pixels into 1 by 22 points.
            if (isRetina)
                g.drawPixmap(QRectF(double(c), 0, 1, 22), ActionBarBackground, QRectF(0, 0, 2, 44));
            else
                drawWhole(g, QRectF(double(c), 0, ActionBarBackground.width(), ActionBarBackground.height()),
                    ActionBarBackground);
        }
    } else if (!DrawnAppearance::isDark()) {
        g.fillRect(QRectF(0, 0, width(), gh), kFlatFill);
        g.setPen(kFlatLight);
        g.drawLine(0, 1, width(), 1);
        g.setPen(kFlatTop);
        g.drawLine(0, 0, width(), 0);
    } else {
        g.fillRect(QRectF(0, 0, width(), gh), SemanticColors::barColor());
        g.setPen(SemanticColors::windowFrameColor());
        g.drawLine(0, 0, width(), 0);
    }
    qint64 right = W;
    if (IncludeResizer) {
        right = W - ActionBarLayout::kGripWidth;
        const double scale = isRetina ? 0.5 : 1.0;
        drawWhole(
            g, QRectF(double(right), 0, ResizerImage.width() * scale, ResizerImage.height() * scale), ResizerImage);
    }
    for (qint64 i = 0; i < ButtonCount && i < Buttons.size(); ++i) {
        ActionButton &b = *Buttons.at(i);
        // GetWidth works from this scale, so it has to be set before the width is used below.
        b.scaleFactor = double(1 + GLOBALS::BoolToInt(isRetina));
        const QPixmap picture =
            (Buttons.at(i) == ButtonPressed || b.VALUE()) ? b.GetPictureDown() : b.GetPictureNormal();
        const double pw = picture.width();
        const double ph = picture.height();
        const double w = isRetina ? pw / 2 : pw;
        const double h = isRetina ? ph / 2 : ph;
        if (b.Align == 0) {
            // Style 0 puts the picture at the top, the flat look centres it: at double density a
            // picture 44 pixels high in a bar of 30 points starts at (30 - 22) / 2 = 4.
            const double y = DrawStyle == 0 ? 0 : (isRetina ? (gh - ph / 2) / 2 : (gh - ph) / 2);
            if (!picture.isNull())
                drawWhole(g, QRectF(double(x), y, w, h), picture);
            b.setLeft(x);
            // The 1 taken off makes neighbours share an edge column: from 0, a width of 30 with no
            // buffer puts the next button at 29.
            x = x + b.GetWidth() - 1 + ButtonBuffer;
        } else {
            // The edge moves before the button is placed, so the first one in the list ends up
            // furthest right: from 300, widths of 30 with no buffer give 270, then 240.
            right = right - b.GetWidth() + ButtonBuffer;
            b.setLeft(right);
            if (!picture.isNull())
                drawWhole(g, QRectF(double(right), 0, w, h), picture);
        }
    }
    if (!DontDrawRightBorder) {
        g.setPen(DrawnAppearance::lineColor(kBorder));
        g.drawLine(int(W - 1), 0, int(W - 1), height());
    }
}

// Returns whether the bar takes the press. Buttons are tested before the grip, so a button that
// reaches into the grip wins there.
bool ActionBar::Event_MouseDown(qint64 x, qint64 y)
{
    mLastX = x;
    mLastY = y;
    DoResize = false;
    if (const std::shared_ptr<ActionButton> b = InTab(x)) {
        ButtonPressed = b;
        // The value flips on the press already; after a click a Toggle button keeps it, while the
        // others go back to false.
        b->setVALUE(!b->VALUE());
        update();
        return true;
    }
    if (ActionBarLayout::inGrip(x, width())) {
        DoResize = true;
        mXAnchor = x;
        AnchorOffset = width() - x;
        return true;
    }
    ButtonPressed.reset();
    return false;
}

void ActionBar::Event_MouseUp(qint64 x, qint64 y)
{
    if (!ButtonPressed)
        return;
    // This copy keeps the button alive through the signal, even if a handler resets ButtonPressed
    // or starts another press.
    const std::shared_ptr<ActionButton> pressed = ButtonPressed;
    if (ActionBarLayout::isClick(mLastX, mLastY, x, y)) {
        // Raised before the value is put back, so a handler sees the flipped VALUE.
        Q_EMIT ButtonAction(pressed.get());
        if (!pressed->Toggle)
            pressed->setVALUE(false);
    } else {
        pressed->setVALUE(false);
    }
    ButtonPressed.reset();
    update();
}

void ActionBar::Event_MouseDrag(qint64 x, qint64)
{
    if (!DoResize)
        return;
    const qint64 delta = ActionBarLayout::resizeStep(x, mLastX, width(), Minimum, Maximum);
    if (delta == 0)
        return;
    // The neighbours go first, because their new places are worked out from the bar's old width;
    // the bar itself changes last.
    resizeRegisteredControls(delta);
    AnchorLayout::setWindowWidth(this, AnchorLayout::windowRect(this).width + delta);
}

void ActionBar::resizeRegisteredControls(qint64 delta)
{
    const WindowRect bar = AnchorLayout::windowRect(this);
    for (qsizetype i = 0; i < ResizeControls.size(); ++i) {
        QWidget *control = ResizeControls.at(i);
        // A destroyed control leaves a null pointer. Its entry is skipped, not removed, so the
        // indexes of the three lists still match.
        if (!control)
            continue;
        const WindowRect r = AnchorLayout::windowRect(control);
        const ActionBarLayout::Placement after = ActionBarLayout::followBar(
            {r.left, r.width}, bar.left, bar.width, delta, KeepControlCenter.at(i), AdjustControlWidth.at(i));
        if (after.width != r.width)
            AnchorLayout::setWindowWidth(control, after.width);
        if (after.left != r.left)
            AnchorLayout::setWindowLeft(control, after.left);
    }
    Q_EMIT ControlsResized(delta);
}

void ActionBar::Event_MouseMove(qint64 x, qint64)
{
    // Only the split cursor is turned back into the arrow, so another cursor set on the bar stays
    // when the pointer is off the grip.
    if (IncludeResizer && ActionBarLayout::inGrip(x, width()))
        setCursor(Qt::SplitHCursor);
    else if (cursor().shape() == Qt::SplitHCursor)
        setCursor(Qt::ArrowCursor);
    const std::shared_ptr<ActionButton> b = InTab(x);
    if (b && !b->helptag.isEmpty()) {
        const WindowRect bar = AnchorLayout::windowRect(this);
        // The tag hangs from the bar's lower edge at the button's left, shifted by the window's
        // position to give screen coordinates.
        HelpTags::ShowTag(
            int(window()->x() + bar.left + b->Left()), int(window()->y() + bar.top + bar.height), b->helptag);
    } else {
        HelpTags::HideTag();
    }
}

void ActionBar::Event_MouseExit()
{
    if (cursor().shape() == Qt::SplitHCursor)
        setCursor(Qt::ArrowCursor);
    HelpTags::HideTag();
}

void ActionBar::closeEvent(QCloseEvent *event)
{
    HelpTags::HideTag();
    QWidget::closeEvent(event);
}

void ActionBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    m_pressTaken = Event_MouseDown(p.x(), p.y());
    // An ignored press goes on to the parent widget, and m_pressTaken keeps its drag and release
    // from being handled here.
    if (!m_pressTaken)
        event->ignore();
}

void ActionBar::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (m_pressTaken)
        Event_MouseUp(p.x(), p.y());
    m_pressTaken = false;
}

void ActionBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Moves with a mouse button held are drags, so cursor and help tag stay as they are until it
    // is released.
    if (event->buttons() != Qt::NoButton) {
        if (m_pressTaken)
            Event_MouseDrag(p.x(), p.y());
    } else {
        Event_MouseMove(p.x(), p.y());
    }
}

void ActionBar::leaveEvent(QEvent *event)
{
    Event_MouseExit();
    QWidget::leaveEvent(event);
}

// Starts the registration over, so controls added earlier through AddControl are dropped and must
// be added again afterwards.
void ActionBar::CollectNearbyControls(qint64 top, qint64 bottom)
{
    ResizeControls.clear();
    AdjustControlWidth.clear();
    KeepControlCenter.clear();
    const WindowRect bar = AnchorLayout::windowRect(this);
    for (QWidget *control : AnchorLayout::controls(window())) {
        if (AnchorLayout::isKind(control, ControlKind::PagePanel) || qobject_cast<ActionBar *>(control))
            continue;
        const WindowRect r = AnchorLayout::windowRect(control);
        // A control must fit the band in height, but sideways only its left edge counts, up to 5
        // past the bar. A bar at 100 with width 200 takes left edges from 100 to 305.
        if (r.top >= top && r.bottom() <= bottom && r.left >= bar.left && r.left <= bar.left + bar.width + 5)
            AddControl(control, false, false);
    }
}

void ActionBar::AddControl(QWidget *control, bool adjustWidth, bool keepCenter)
{
    ResizeControls.append(control);
    AdjustControlWidth.append(adjustWidth);
    KeepControlCenter.append(keepCenter);
}

std::shared_ptr<ActionButton> ActionBar::GetButtonByIdentifier(const QString &identifier) const
{
    // Without this test an empty name could match a button whose Identifier was never set.
    if (identifier.isEmpty())
        return nullptr;
    for (const std::shared_ptr<ActionButton> &b : Buttons) {
        if (TextCompare::equals(b->Identifier, identifier))
            return b;
    }
    return nullptr;
}
