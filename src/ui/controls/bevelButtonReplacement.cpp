/*
 * Draws a push button with a QPainter and turns mouse and key events into Action, MenuAction and
 * MouseUp. A press records whether the action may run, and the release updates the value, runs the
 * action or the drop-down menu, and then clears the pressed look. Painting derives everything from
 * the stored properties in three steps: background and outline, menu indicator, then caption and
 * icon. Bevel 7 is a special case in which a small chevron replaces the caption, icon and
 * indicator.
 */
#include "bevelButtonReplacement.h"

#include <cmath>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/ui/ImagePlayEffectsLibrary.h"
#include "core/ui/SemanticColors.h"
#include "core/ui/StringMeasure.h"
#include "platform/RuntimeException.h"
#include "platform/gui/AnchorLayout.h"
#include "ui/controls/DrawnAppearance.h"
#include "ui/controls/logic/BevelButtonLook.h"

namespace
{
constexpr double kCorner = 9;
constexpr double kCircle = 19;
// Separators are stored as ordinary rows with this text, so they count in rowCount and in row
// indexes, and a row added with the text "-" becomes a separator too.
const QString kSeparator = QStringLiteral("-");

// Keeps the caller's anti-aliasing across a drawing step.
class AntiAliasOn final
{
public:
    // The hint is read before it is switched on, so the destructor can put back the caller's
    // setting on each way out of the drawing step.
    explicit AntiAliasOn(QPainter &g) : m_g(g), m_kept(g.testRenderHint(QPainter::Antialiasing))
    {
        g.setRenderHint(QPainter::Antialiasing, true);
    }
    ~AntiAliasOn() { m_g.setRenderHint(QPainter::Antialiasing, m_kept); }
    AntiAliasOn(const AntiAliasOn &) = delete;
    AntiAliasOn &operator=(const AntiAliasOn &) = delete;

private:
    QPainter &m_g;
    bool m_kept;
};
} // namespace

bevelButtonReplacement::bevelButtonReplacement(QWidget *parent) : QWidget(parent)
{
    // Clicking or tabbing does not bring the keyboard focus here, so with this policy the space
    // key works just when code gives the button the focus.
    setFocusPolicy(Qt::NoFocus);
    AnchorLayout::registerControl(this, ControlKind::Canvas);
}

void bevelButtonReplacement::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void bevelButtonReplacement::open()
{
    if (m_opened)
        return;
    // Set before Open is raised, so a receiver that shows or opens the button again does not start
    // a second opening.
    m_opened = true;
    // Placed by now: make sure the window lists it.
    AnchorLayout::registerControl(this, ControlKind::Canvas, AnchorLayout::page(this));
    Q_EMIT Open();
}

void bevelButtonReplacement::AddRow(const QString &text)
{
    mMenuTextRows.append(text);
}

void bevelButtonReplacement::AddSeparator()
{
    mMenuTextRows.append(kSeparator);
}

void bevelButtonReplacement::DeleteAllRows()
{
    mMenuTextRows.clear();
}

void bevelButtonReplacement::checkRow(qint64 index, const QString &caller) const
{
    // With three rows, 0 to 2 pass and 3 throws. With no rows the upper limit is -1, so no index
    // passes.
    if (index < 0 || index > mMenuTextRows.size() - 1)
        throw OutOfBoundsException(QStringLiteral("bevelButtonReplacement.%1: row %2").arg(caller).arg(index));
}

QString bevelButtonReplacement::List(qint64 index) const
{
    checkRow(index, QStringLiteral("List"));
    return mMenuTextRows.at(index);
}

void bevelButtonReplacement::RemoveRow(qint64 index)
{
    checkRow(index, QStringLiteral("RemoveRow"));
    mMenuTextRows.removeAt(index);
}

void bevelButtonReplacement::Push()
{
    // Raises Action directly: the value does not change and no menu opens, even if the button has
    // one.
    Q_EMIT Action();
}

// ---- pointer, keys and the action

void bevelButtonReplacement::Event_MouseDown(qint64 x, qint64 y)
{
    // Each press starts afresh. A true answer from the hook holds back the action on release, but
    // the pressed look and the value change of a toggle or sticky button still take place.
    mRaiseActionEvent = true;
    if (MouseDown && MouseDown(x, y))
        mRaiseActionEvent = false;
    mMouseIsDown = true;
    update();
}

void bevelButtonReplacement::Event_MouseUp(qint64 x, qint64 y)
{
    // A release outside skips the value and the action, yet MouseUp is still raised and the
    // pressed look still ends.
    const bool inside = BevelButtonLook::releaseInside(x, y, width(), height());
    if (inside) {
        // The value changes before the action runs, so receivers of Action already read the new
        // Value.
        if (mButtonType == 1 || mButtonType == 2)
            setValue(BevelButtonLook::valueAfterClick(mButtonType, mValue));
        if (mRaiseActionEvent)
            DoAction();
    }
    Q_EMIT MouseUp(x, y);
    // Cleared after DoAction, so the button stays drawn pressed while its drop-down menu is open.
    mMouseIsDown = false;
    update();
}

void bevelButtonReplacement::Event_KeyDown(const QString &key)
{
    if (KeyDown && KeyDown(key))
        return;
    // The space key runs the action without touching the value, unlike a click on a toggle or
    // sticky button.
    if (key == QStringLiteral(" "))
        DoAction();
}

void bevelButtonReplacement::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // The mouse button is not examined, so a right click acts like a left one.
    Event_MouseDown(p.x(), p.y());
}

void bevelButtonReplacement::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Event_MouseUp(p.x(), p.y());
}

void bevelButtonReplacement::keyPressEvent(QKeyEvent *event)
{
    Event_KeyDown(event->text());
    // Accepted even when nothing used the key, so it does not travel on to the parent widget.
    event->accept();
}

void bevelButtonReplacement::DoAction()
{
    // With a menu and at least one row, the menu replaces Action; closing it without a choice
    // raises nothing. A button set to have a menu but without rows behaves as a plain button.
    if ((mHasMenu == 1 || mHasMenu == 2) && !mMenuTextRows.isEmpty()) {
        QMenu menu(this);
        for (qsizetype i = 0; i < mMenuTextRows.size(); ++i) {
            if (mMenuTextRows.at(i) == kSeparator)
                menu.addSeparator();
            else
                menu.addAction(mMenuTextRows.at(i));
        }
        const QPoint at = FigureMenuPopupLocation();
        QAction *chosen = m_menuRunner ? m_menuRunner(menu, at) : menu.exec(at);
        // The chosen action belongs to the local menu, so its text is taken before the menu goes.
        // Receivers get the text alone and cannot tell two equal rows apart.
        if (chosen)
            Q_EMIT MenuAction(chosen->text());
        return;
    }
    Q_EMIT Action();
}

QPoint bevelButtonReplacement::FigureMenuPopupLocation() const
{
    const WindowRect r = AnchorLayout::windowRect(this);
    // Menu kind 1 opens below the left edge, the other kind beside the right edge. With left 20,
    // bottom 54 and a window at (200, 100), kind 1 opens at (220, 154).
    QPoint at = mHasMenu == 1 ? QPoint(int(r.left), int(r.bottom())) : QPoint(int(r.right()), int(r.top));
    return at + window()->geometry().topLeft();
}

// ---- background, bevel and menu indicator

bool bevelButtonReplacement::disabledLook() const
{
    return !isEnabled();
}

void bevelButtonReplacement::gradient(QPainter &g, qint64 top, qint64 height, const QColor &start, const QColor &end)
{
    // The lines start at -1 and end 5 past the device's width, so the colour reaches both side
    // edges.
    gradient(g, -1, qint64(double(g.device()->width()) + 5), top, height, start, end, true);
}

// The four numbers change their meaning with `vertical`. When true, the colour runs downwards: p1
// and p2 are the x ends of each line, p3 the first row and p4 the extent. When false, p1 is the
// first column, p2 the extent, and p3 and p4 the y ends.
void bevelButtonReplacement::gradient(
    QPainter &g, qint64 p1, qint64 p2, qint64 p3, qint64 p4, const QColor &start, const QColor &end, bool vertical)
{
    const qint64 first = vertical ? p3 : p1;
    const qint64 n = vertical ? p4 : p2;
    // The last step is included, so an extent of 24 draws 25 lines, with blend steps 0 to 24.
    for (qint64 i = first; i <= first + n; ++i) {
        g.setPen(BevelButtonLook::blendLine(start, end, i - first, n));
        if (vertical)
            g.drawLine(QLineF(double(p1), double(i), double(p2), double(i)));
        else
            g.drawLine(QLineF(double(i), double(p3), double(i), double(p4)));
    }
}

void bevelButtonReplacement::DrawBackAndBevel(QPainter &g)
{
    AntiAliasOn antiAlias(g);
    BevelButtonLook::State state;
    state.disabled = disabledLook();
    state.pressed = mMouseIsDown;
    state.on = mValue;
    state.dark = DrawnAppearance::isDark();
    state.hasBackColor = mHasBackColor;
    state.backColor = mBackColor;
    const QColor face = BevelButtonLook::faceColor(
        state, SemanticColors::unemphasizedSelectedContentBackgroundColor(), SemanticColors::controlBackgroundColor());
    const double W = width();
    const double H = height();
    const QRectF whole(0, 0, W, H);
    const QPointF circle = BevelButtonLook::circleOrigin(W, H);
    const QRectF circleRect(circle, QSizeF(kCircle, kCircle));
    // Centred on the height: a button 24 high puts the square at y 2 to 22.
    const QRectF square(0, H / 2 - 10, 20, 20);

    // The circle and the small square are filled and outlined alike.
    const auto drawRoundFigure = [&] {
        if (mBevel == 7)
            g.drawRoundedRect(square, kCorner / 2, kCorner / 2);
        else
            g.drawEllipse(circleRect);
    };

    g.setPen(Qt::NoPen);
    g.setBrush(face);
    switch (mBevel) {
    case 3: {
        // isEnabledTo(parent) looks at the button's own enabled state, while disabledLook() also
        // turns true when a parent is disabled.
        const bool dimmed = !isActiveWindow() || !isEnabledTo(parentWidget());
        ImagePlayEffectsLibrary::FillBevelRect(
            &g, 0, 0, qint64(W), qint64(H), BevelButtonLook::style3Grey(mMouseIsDown || mValue, dimmed));
        break;
    }
    case 4:
        g.drawRoundedRect(whole, kCorner / 2, kCorner / 2);
        break;
    case 5:
    case 6:
    case 7:
        drawRoundFigure();
        break;
    // Besides 0 to 2, this takes bevels outside the known range, which are filled here but get no
    // outline below.
    default:
        if (state.dark)
            g.fillRect(whole, face);
        else
            gradient(g, 0, qint64(H), face, BevelButtonLook::lighten(face, 30));
        break;
    }

    const QColor outline =
        BevelButtonLook::outlineColor(state, SemanticColors::controlDarkShadowColor(), SemanticColors::gridColor());
    g.setBrush(Qt::NoBrush);
    g.setPen(outline);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the line on whole
    // pixels inside the widget: a width of 100 gives edges at 0.5 and 99.5.
    const QRectF frame = whole.adjusted(0.5, 0.5, -0.5, -0.5);
    switch (mBevel) {
    case 0:
    case 1:
    case 2:
    case 4:
        g.drawRect(frame);
        break;
    case 3:
        g.drawRoundedRect(frame, kCorner / 2, kCorner / 2);
        break;
    case 5:
    case 6:
    case 7:
        drawRoundFigure();
        break;
    default:
        break;
    }
}

void bevelButtonReplacement::DrawMenuIndicator(QPainter &g)
{
    if (mBevel == 7 || (mHasMenu != 1 && mHasMenu != 2))
        return;
    AntiAliasOn antiAlias(g);
    QPainterPath figure;
    // Both triangles are drawn around the origin and then moved. On a 100 by 24 button the origin
    // lands at (90, 16), so the downward one has its tip at (90, 19) and the rightward one at (93,
    // 16).
    if (mHasMenu == 1) {
        figure.moveTo(-3, 0);
        figure.lineTo(0, 3);
        figure.lineTo(3, 0);
    } else {
        figure.moveTo(0, -3);
        figure.lineTo(0, 3);
        figure.lineTo(3, 0);
    }
    figure.closeSubpath();
    figure.translate(width() - 10, height() - 8);
    const QColor colour = textColour();
    g.setPen(QPen(colour, 1));
    g.setBrush(colour);
    g.drawPath(figure);
    g.setBrush(Qt::NoBrush);
}

// ---- caption and icon

QColor bevelButtonReplacement::textColour() const
{
    // A default QColor is invalid, so a button whose text colour was never set follows the system
    // colour.
    if (mUseSystemTextColor || !mTextColor.isValid())
        return SemanticColors::textColor();
    return mTextColor;
}

QFont bevelButtonReplacement::captionFont() const
{
    QFont font = StringFunctions::NamedFont(mTextFont, int(mTextSize));
    font.setBold(mBold);
    font.setItalic(mItalic);
    font.setUnderline(mUnderline);
    return font;
}

void bevelButtonReplacement::DrawCaption(QPainter &g)
{
    AntiAliasOn antiAlias(g);
    if (mBevel == 7) {
        g.setPen(textColour());
        g.drawLine(QLineF(6.5, 8.5, 10, 12.5));
        g.drawLine(QLineF(13.5, 8.5, 10, 12.5));
        return;
    }
    const double W = width();
    const double H = height();
    const double scale = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const bool icon = !mIcon.isNull();
    // Converts the pixmap's pixels to widget units: 32 pixels at a ratio of 2 are 16 wide. A width
    // of -1 tells captionX that there is no icon.
    const double iw = icon ? mIcon.width() / scale : -1;
    const double ih = icon ? mIcon.height() / scale : 0;
    if (!mCaption.isEmpty()) {
        const qint64 m = BevelButtonLook::margin(width());
        const QFont font = captionFont();
        g.setFont(font);
        const QFontMetricsF metrics(font, this);
        const qint64 room = qint64(W) - (icon ? mIcon.width() + 4 : 0);
        // Measured with the same font metrics that place the text below, so the fit and the
        // position agree.
        const QString fitted = BevelButtonLook::fitCaption(
            mCaption, room, m, [&metrics](const QString &t) { return metrics.horizontalAdvance(t); });
        const double textWidth = metrics.horizontalAdvance(fitted);
        const qint64 textHeight = qint64(
            metrics.boundingRect(QRectF(0, 0, W + 10, 10000), Qt::TextWordWrap, fitted.isEmpty() ? mCaption : fitted)
                .height());
        // drawText takes the baseline, not the top. With height 24, text height 16 and ascent
        // 12.6, the sum is 16.6, cut to 16.
        const qint64 baseline = qint64(metrics.ascent() + (H - double(textHeight)) / 2);
        const qint64 x = BevelButtonLook::captionX(mCaptionAlign, W, width(), textWidth, m, iw);
        QColor colour;
        if (disabledLook())
            colour = DrawnAppearance::isDark() ? SemanticColors::disabledControlTextColor()
                                               : palette().color(QPalette::Disabled, QPalette::WindowText);
        else
            colour = textColour();
        g.setPen(colour);
        g.drawText(QPointF(double(x), double(baseline)), fitted);
    }
    if (!icon)
        return;
    // No place comes back for an alignment that shows no icon, and the pixmap is then left out.
    const std::optional<QPointF> place = BevelButtonLook::iconPlace(mIconAlign, W, H, H, iw, ih);
    if (place)
        g.drawPixmap(QRectF(*place, QSizeF(iw, ih)), mIcon, QRectF(0, 0, mIcon.width(), mIcon.height()));
}

void bevelButtonReplacement::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    // The background must come first, since its fill would cover the indicator and the caption.
    DrawBackAndBevel(g);
    DrawMenuIndicator(g);
    DrawCaption(g);
}
