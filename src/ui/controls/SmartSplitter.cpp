/*
 * Opens, draws and moves the bar. The first show or the host runs open(), which notes the designed
 * settings, lets Open() slots attach controls, attaches neighbours if none did, and then works out
 * limits and proportion. Drags, setPosition, setProportion and behave all end in moveDistance,
 * which passes the limits and flags to SmartSplitterMath, stores the results, places the bar and
 * hands the distance really travelled to adjustAttachedControls. With DisableLiveDrag that last
 * step waits for the mouse release. Painting depends on the handle fields that setHandleType fills
 * in.
 */
#include "SmartSplitter.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include "platform/RuntimeExceptionPlus.h"
#include "platform/gui/AnchorLayout.h"
#include "ui/controls/CanvasSmartSplitterDebugger.h"

namespace
{
// Brightness of each pixel of a large dimple, in hundredths; -1 leaves the
// corner pixels out so the dimple looks round.
constexpr int kDimple[5][5] = {
    {-1, 49, 9, 48, -1}, {48, 2, 22, 29, 56}, {11, 37, 64, 75, 65}, {57, 64, 100, 100, 83}, {-1, 75, 96, 84, -1}};
constexpr int kDimpleDisabled[5][5] = {
    {-1, 62, 42, 62, -1}, {61, 38, 48, 51, 65}, {44, 57, 71, 76, 72}, {67, 70, 88, 89, 80}, {-1, 77, 87, 81, -1}};

// Rounds to the nearest level and clamps, so 0.58 gives 148 and anything above 1 gives 255.
QColor grey(double v)
{
    const int c = qBound(0, int(v * 255.0 + 0.5), 255);
    return QColor(c, c, c);
}

// One box shared by all bars; while it is empty, showMessage falls back to QMessageBox.
SmartSplitter::MessageBox &messageBox()
{
    static SmartSplitter::MessageBox box;
    return box;
}
} // namespace

SmartSplitter::SmartSplitter(QWidget *parent) : QWidget(parent)
{
    // Qt no longer erases the background before a paint, so drawHandle has to fill it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    AnchorLayout::registerControl(this, ControlKind::SmartSplitter);
}

SmartSplitter::~SmartSplitter() = default;

void SmartSplitter::setMessageBox(MessageBox box)
{
    messageBox() = std::move(box);
}

void SmartSplitter::showMessage(const QString &text)
{
    if (messageBox())
        messageBox()(text);
    else
        QMessageBox::information(nullptr, QString(), text);
}

// The window's extent along the axis the bar moves on, so it depends on isVertical being settled.
qint64 SmartSplitter::windowSize() const
{
    return isVertical ? window()->width() : window()->height();
}

qint64 SmartSplitter::position() const
{
    return AnchorLayout::windowRect(this).start(isVertical);
}

void SmartSplitter::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void SmartSplitter::open()
{
    if (m_opened)
        return;
    // Set before any other work, so a show or a slot that calls open() again returns at once.
    m_opened = true;
    // Placed by now: make sure the window lists it.
    AnchorLayout::registerControl(this, ControlKind::SmartSplitter, AnchorLayout::page(this));
    opening = true;
    isVertical = width() < height();
    // Zero counts as "not given". This must be noted before OpenSmartSplitter, which writes
    // defaults into MinLimit and MaxLimit and so hides whether they were designed.
    maxLimitPropSet = MaxLimit != 0;
    minLimitPropSet = MinLimit != 0;
    maxLimitOffsetPropSet = MaxLimitOffset != 0;
    minLimitOffsetPropSet = MinLimitOffset != 0;
    if (Debug)
        setDebug(true);
    if (SwapOrientation)
        isVertical = !isVertical;
    // Taken only after the orientation is final, because position() and windowSize() pick x or y
    // by it.
    positionAtOpen = position();
    windowSizeAtOpen = windowSize();
    // Needed before OpenSmartSplitter, whose assignLimits call passes this on as the previous
    // window size.
    windowSizeLast = windowSizeAtOpen;
    OpenSmartSplitter();
    // The value resetPosition returns to when the bar stays proportional.
    proportionAtOpen = proportionValue;
}

void SmartSplitter::OpenSmartSplitter()
{
    setFocusPolicy(Qt::NoFocus);
    // This flag and doNotAttachEmbeddedControls are put back to false here, so a value set before
    // opening is lost; a slot on Open() can still set them before the neighbours are attached.
    showWarningsDialogs = false;
    MaxLimitOffset = qMax<qint64>(0, MaxLimitOffset);
    MinLimitOffset = qMax<qint64>(0, MinLimitOffset);
    atMaxLimit = false;
    atMinLimit = false;
    doNotAttachEmbeddedControls = false;
    if (!minLimitPropSet)
        MinLimit = SmartSplitterMath::kUnsetLimit;
    backgroundDark = true;
    colorLight = grey(0.58);
    colorLightDisabled = grey(0.63);
    colorMedium = grey(0.5);
    colorMediumDisabled = grey(0.55);
    colorDark = grey(0.42);
    colorDarkDisabled = grey(0.5);
    assignCursor();
    // The last start at which the whole bar fits: a bar 8 wide in a window 600 wide gets 592.
    if (!maxLimitPropSet)
        MaxLimit = isVertical ? window()->width() - width() : window()->height() - height();
    setHandleType(HandleType);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            // The tables go row first from 0, the members column first from 1, to suit the loops
            // in drawDimple. Row 0, column 1 of the first table, 49, lands in [2][1] as 0.49.
            dimplePixelValue[c + 1][r + 1] = kDimple[r][c] / 100.0;
            dimplePixelValueDisabled[c + 1][r + 1] = kDimpleDisabled[r][c] / 100.0;
        }
    }
    // Start from empty lists, then let Open() slots attach controls of their own; the automatic
    // search runs only if they attached none.
    unAttachAllControls();
    Q_EMIT Open();
    if (attachedControl.isEmpty())
        attachNearbyControls();
    // Limits follow the attached controls and the proportion follows the limits, so these two
    // steps come last and in this order.
    assignLimits();
    proportionValue = SmartSplitterMath::proportionOf(position(), MinLimit, MaxLimit);
}

void SmartSplitter::closeEvent(QCloseEvent *event)
{
    Event_Close();
    QWidget::closeEvent(event);
}

void SmartSplitter::Event_Close()
{
    // Both the host and closeEvent may call this; the second call does nothing, so Close() is
    // emitted once.
    if (m_closed)
        return;
    m_closed = true;
    unAttachAllControls();
    debugCanvas = nullptr;
    Q_EMIT Close();
}

// Runs again at each pointer entry, so a change of conceal or of the enabled state shows in the
// cursor the next time the pointer comes in.
void SmartSplitter::assignCursor()
{
    if (conceal || !isEnabled())
        unsetCursor();
    else
        setCursor(isVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void SmartSplitter::behave()
{
    assignLimits();
    // Asks for no distance of its own: with the proportional flag set, any travel is what
    // SmartSplitterMath works out from the fresh limits and the kept proportion.
    moveDistance(0, true);
    refreshDebugCanvas();
}

void SmartSplitter::setConceal(bool value)
{
    conceal = value;
    repaint();
}

// ---- drawing

void SmartSplitter::setHandleType(qint64 type)
{
    // Type 0 chooses by window kind and size, the types 1 to 4 are fixed looks. It reads
    // isVertical to tell thickness from length, so it must run after the orientation is known.
    switch (type) {
    case 0: {
        // "Type 9" windows are the utility windows here; a bar in a tab
        // panel never gets dimples.
        const bool utility = window()->windowType() == Qt::Tool;
        const QWidget *box = AnchorLayout::container(this);
        const bool inTabPanel = box && AnchorLayout::isKind(box, ControlKind::TabPanel);
        handleDimple = utility && !inTabPanel;
        handleLarge = false;
        const qint64 thickness = isVertical ? width() : height();
        const qint64 length = isVertical ? height() : width();
        handleCount = 3;
        if (handleDimple) {
            if (thickness > 5 && length > 20) {
                handleLarge = true;
                handleCount = 1;
            }
        } else if (thickness > 12 && length > 120) {
            handleLarge = true;
            handleCount = 2;
        } else if (thickness < 10) {
            handleCount = 2;
        }
        break;
    }
    case 1:
        handleDimple = false;
        handleLarge = false;
        handleCount = 3;
        break;
    case 2:
        handleDimple = false;
        handleLarge = true;
        handleCount = 2;
        break;
    case 3:
        handleDimple = true;
        handleLarge = false;
        handleCount = 3;
        break;
    case 4:
        handleDimple = true;
        handleLarge = true;
        handleCount = 1;
        break;
    default:
        // With count 0 the loop in drawHandle starts above its end value, so no mark is drawn.
        handleCount = 0;
        break;
    }
    update();
}

// While opening is set the bar is drawn as active, even if its window is not active yet; the first
// paint in an active window clears it.
bool SmartSplitter::drawsActive() const
{
    return (isActiveWindow() && isEnabled()) || opening;
}

void SmartSplitter::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    drawHandle(g);
    Q_EMIT Paint(&g);
}

void SmartSplitter::drawHandle(QPainter &g)
{
    if (isActiveWindow())
        opening = false;
    if (conceal)
        return;
    const qint64 cx = width() / 2;
    const qint64 cy = height() / 2;
    const qint64 top = AnchorLayout::windowRect(this).top;
    const qint64 e = top < 0 ? top : 0;
    const QBrush background = palette().window();
    // With live drag off, the attached controls stay put until release, so the dragged bar gets an
    // outline to stand out.
    if (DisableLiveDrag && mouseDownTriggered) {
        g.setPen(colorDark);
        g.drawRect(QRectF(0.5, double(e) + 0.5, width() - 1, double(height() - e) - 1));
        g.fillRect(QRectF(1, double(e + 1), width() - 2, double(height() - e - 2)), background);
    } else {
        g.fillRect(QRectF(0, double(e), width(), double(height() - e)), background);
    }
    // Half the distance between two marks. Three small lines have step 1 and k runs -2, 0, 2; two
    // large lines have step 1.5, and cutting to whole numbers gives -1 and 2. A new count or step
    // has to keep the number of passes equal to handleCount.
    const double step = handleDimple ? (handleLarge ? 5 : 3) : (handleLarge ? 1.5 : 1);
    for (qint64 k = qint64(step - double(handleCount) * step); double(k) <= double(handleCount) * step;
         k = qint64(double(k) + 2 * step)) {
        if (handleDimple)
            isVertical ? drawDimple(g, cx, cy - k) : drawDimple(g, cx - k, cy);
        else
            isVertical ? drawBar(g, cx + k, cy) : drawBar(g, cx, cy + k);
    }
}

void SmartSplitter::drawBar(QPainter &g, qint64 x, qint64 y)
{
    // Half the length: a line runs from -h to +h around the centre, so it covers 11 or 19 points.
    const qint64 h = handleLarge ? 9 : 5;
    const bool normal = drawsActive();
    const QColor light = normal ? colorLight : colorLightDisabled;
    const QColor medium = normal ? colorMedium : colorMediumDisabled;
    const QColor dark = normal ? colorDark : colorDarkDisabled;
    auto line = [&g](const QColor &colour, qint64 x1, qint64 y1, qint64 x2, qint64 y2) {
        g.setPen(colour);
        g.drawLine(int(x1), int(y1), int(x2), int(y2));
    };
    if (!isVertical) {
        if (!handleLarge) {
            line(dark, x - h, y, x + h, y);
        } else {
            line(light, x - h, y, x + h, y);
            line(medium, x - h, y - 1, x + h, y - 1);
            line(medium, x - h, y - 1, x - h, y);
            line(medium, x + h, y - 1, x + h, y);
        }
    } else if (!handleLarge) {
        line(dark, x, y - h, x, y + h);
    } else {
        // The medium lines come after the light one so that they cover its two end points and
        // close the shape.
        line(light, x, y - h, x, y + h);
        line(medium, x - 1, y - h, x - 1, y + h);
        line(medium, x - 1, y - h, x, y - h);
        line(medium, x - 1, y + h, x, y + h);
    }
}

void SmartSplitter::drawDimple(QPainter &g, qint64 x, qint64 y)
{
    if (handleLarge) {
        const bool normal = drawsActive();
        for (int r = 1; r <= 5; ++r) {
            for (int c = 1; c <= 5; ++c) {
                const double v = normal ? dimplePixelValue[c][r] : dimplePixelValueDisabled[c][r];
                // Negative entries are skipped, which leaves the background showing there.
                if (v < 0)
                    continue;
                g.setPen(grey(v));
                // Columns and rows 1 to 5 map to -2 to +2, so entry 3 falls on the centre.
                g.drawPoint(int(x - 3 + c), int(y - 3 + r));
            }
        }
        return;
    }
    const double lift = ((!isActiveWindow() && isEnabled()) || opening) ? 0.2 : 0.0;
    // The square comes first because the two diagonals and the centre point are drawn inside it
    // and would be covered otherwise.
    g.fillRect(QRectF(double(x - 1), double(y - 1), 3, 3), grey(0.68 + lift));
    g.setPen(grey(0.44 + lift));
    g.drawLine(int(x - 1), int(y), int(x), int(y - 1));
    g.setPen(grey(0.6 + lift));
    g.drawLine(int(x), int(y + 1), int(x + 1), int(y));
    g.setPen(grey(0.3 + lift));
    g.drawPoint(int(x), int(y));
}

// ---- limits, position and dragging

void SmartSplitter::assignLimits()
{
    SmartSplitterMath::Range range;
    range.minLimit = MinLimit;
    range.maxLimit = MaxLimit;
    SmartSplitterMath::LimitSources sources;
    // Both controls are guarded pointers that turn null when the widget is deleted, so a dead
    // control contributes no rectangle.
    if (minAttachedControl)
        sources.minControl = AnchorLayout::windowRect(minAttachedControl);
    if (maxAttachedControl)
        sources.maxControl = AnchorLayout::windowRect(maxAttachedControl);
    sources.minLimitGiven = minLimitPropSet;
    sources.maxLimitGiven = maxLimitPropSet;
    sources.bar = AnchorLayout::windowRect(this);
    sources.vertical = isVertical;
    sources.windowSize = windowSize();
    SmartSplitterMath::assignLimits(range, windowSizeLast, sources);
    MinLimit = range.minLimit;
    MaxLimit = range.maxLimit;
}

// Works on a copy of the limits and flags, then stores what the calculation changed. The
// calculation may shorten or refuse the move, so code after it must use move.distance, not the
// distance asked for.
void SmartSplitter::moveDistance(qint64 distance, bool proportional)
{
    const qint64 c = position();
    SmartSplitterMath::Range range;
    range.minLimit = MinLimit;
    range.maxLimit = MaxLimit;
    range.minLimitOffset = MinLimitOffset;
    range.maxLimitOffset = MaxLimitOffset;
    range.atMinLimit = atMinLimit;
    range.atMaxLimit = atMaxLimit;
    range.stopAtMinOffset = StopAtMinOffset;
    range.stopAtMaxOffset = StopAtMaxOffset;
    range.stayProportional = StayProportional;
    range.proportionValue = proportionValue;
    const SmartSplitterMath::Move move = SmartSplitterMath::moveDistance(range, c, distance, proportional);
    MinLimit = range.minLimit;
    atMinLimit = range.atMinLimit;
    atMaxLimit = range.atMaxLimit;
    proportionValue = range.proportionValue;
    // A refused move still keeps the updated flags and proportion, but the bar stays, Moved() is
    // not emitted and no control is adjusted.
    if (!move.proceed)
        return;
    AnchorLayout::setWindowStart(this, isVertical, c + move.distance);
    if (mouseDownTriggered && debugCanvas)
        debugCanvas->clearP();
    // With live drag off, a plain move shifts just the bar, and Event_MouseUp or setPosition
    // adjusts the controls afterwards. A proportional move has no such later step, so it adjusts
    // them at once, without Moved().
    if (!DisableLiveDrag) {
        Q_EMIT Moved(move.distance);
        adjustAttachedControls(move.distance, proportional);
    } else if (proportional) {
        adjustAttachedControls(move.distance, proportional);
    }
}

void SmartSplitter::setMaxLimit(qint64 value)
{
    MaxLimit = value;
    // The given number replaces the control as the source of the limit; otherwise assignLimits
    // would go on passing the control's rectangle.
    maxAttachedControl = nullptr;
    refreshDebugCanvas();
}

void SmartSplitter::setMaxLimitOffset(qint64 value)
{
    MaxLimitOffset = qMax<qint64>(0, value);
    refreshDebugCanvas();
}

void SmartSplitter::setMaxLimitOffset(QWidget *control)
{
    // Brings MaxLimit up to date first, as the offset is measured from it. The limit is a start
    // position, so the bar's size is added to reach its far edge: limit 500, bar 8 and a control
    // starting at 400 give 108.
    assignLimits();
    MaxLimitOffset = MaxLimit + AnchorLayout::windowRect(this).size(isVertical) -
        AnchorLayout::windowRect(control).start(isVertical);
    refreshDebugCanvas();
}

void SmartSplitter::setMinLimit(qint64 value)
{
    MinLimit = value;
    minAttachedControl = nullptr;
    refreshDebugCanvas();
}

void SmartSplitter::setMinLimitOffset(qint64 value)
{
    MinLimitOffset = qMax<qint64>(0, value);
    refreshDebugCanvas();
}

void SmartSplitter::setMinLimitOffset(QWidget *control)
{
    assignLimits();
    // From the lower limit to the control's far edge: an edge at 150 and a limit of 40 give 110.
    MinLimitOffset = AnchorLayout::windowRect(control).farEdge(isVertical) - MinLimit;
    refreshDebugCanvas();
}

void SmartSplitter::setPosition(qint64 value)
{
    if (warningIfNonAttached(QStringLiteral("setPosition")))
        return;
    const qint64 before = position();
    moveDistance(value - position(), false);
    // moveDistance left the controls alone in this mode, so they get the distance really
    // travelled: asked to go from 200 to 350 but stopped at 300, they receive 100.
    if (DisableLiveDrag)
        adjustAttachedControls(position() - before, true);
    refreshDebugCanvas();
}

void SmartSplitter::setProportion(const QVariant &value)
{
    if (warningIfNonAttached(QStringLiteral("setProportion")))
        return;
    const qint64 asInteger = value.toLongLong();
    // Whole numbers 0 and 1 are accepted as the two ends of the range. With warnings on, an
    // integer such as 50 brings up the message and changes nothing.
    if (showWarningsDialogs && value.typeId() != QMetaType::Double && asInteger != 0 && asInteger != 1) {
        showMessage(QStringLiteral("The value type passed to the SmartSplitter '") + objectName() +
            QStringLiteral("' method 'setProportion' is not a single or double.\n\n") +
            QStringLiteral("Proportion must be referenced as a single or double - double is preferred as that is "
                           "how it is referenced internally."));
        return;
    }
    proportionValue = value.toDouble();
    atMinLimit = false;
    atMaxLimit = false;
    const bool kept = StayProportional;
    // Switched on for this one move, since moveDistance copies it into the calculation, and then
    // restored. The limit flags are cleared for the same reason: the calculation receives them
    // too.
    StayProportional = true;
    behave();
    StayProportional = kept;
    refreshDebugCanvas();
}

// Goes back to the opening proportion, or to the opening position. A bar locked to the right or
// bottom keeps its distance from that edge instead: opened at 300 in a window of 800 that is now
// 1000, it goes to 500.
void SmartSplitter::resetPosition()
{
    if (StayProportional) {
        setProportion(proportionAtOpen);
        return;
    }
    const AnchorLayout::Locks locks = AnchorLayout::locks(this);
    if (isVertical && locks.testFlag(AnchorLayout::LockRight))
        setPosition(window()->width() + positionAtOpen - windowSizeAtOpen);
    else if (!isVertical && locks.testFlag(AnchorLayout::LockBottom))
        setPosition(window()->height() + positionAtOpen - windowSizeAtOpen);
    else
        setPosition(positionAtOpen);
}

// False means the press was not taken; mousePressEvent then ignores the event, and later drags and
// the release are skipped because mouseDownTriggered stays false.
bool SmartSplitter::Event_MouseDown(qint64 x, qint64 y)
{
    if (conceal)
        return false;
    assignLimits();
    mouseDownTriggered = true;
    mouseDownX = x;
    mouseDownY = y;
    // Kept so that a release with live drag off can work out the whole distance of the drag.
    positionAtMouseDown = position();
    refreshDebugCanvas();
    Q_EMIT MouseDown(x, y);
    return true;
}

void SmartSplitter::Event_MouseDrag(qint64 x, qint64 y)
{
    // Pointer coordinates are relative to the bar, which moves along, so this is the distance
    // still to go and not the total. Pressed at 3 with the pointer now at 10, the bar moves 7 and
    // the pointer is at 3 again.
    moveDistance(isVertical ? x - mouseDownX : y - mouseDownY, false);
    if (debugCanvas)
        debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    Q_EMIT MouseDrag(x, y);
}

void SmartSplitter::Event_MouseUp(qint64 x, qint64 y)
{
    // The controls were not adjusted during the drag, so they get the sum of it in one step,
    // before the flag is cleared.
    if (DisableLiveDrag) {
        const qint64 distance = position() - positionAtMouseDown;
        Q_EMIT Moved(distance);
        adjustAttachedControls(distance, false);
    }
    mouseDownTriggered = false;
    window()->update();
    Q_EMIT MouseUp(x, y);
}

void SmartSplitter::Event_MouseEnter()
{
    assignCursor();
    Q_EMIT MouseEnter();
}

void SmartSplitter::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (!Event_MouseDown(p.x(), p.y()))
        event->ignore();
}

void SmartSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!mouseDownTriggered)
        return;
    const QPoint p = event->position().toPoint();
    Event_MouseDrag(p.x(), p.y());
}

void SmartSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mouseDownTriggered)
        return;
    const QPoint p = event->position().toPoint();
    Event_MouseUp(p.x(), p.y());
}

void SmartSplitter::enterEvent(QEnterEvent *event)
{
    Event_MouseEnter();
    QWidget::enterEvent(event);
}

// Does nothing without an overlay, so the setters can call it unconditionally.
void SmartSplitter::refreshDebugCanvas()
{
    if (!debugCanvas)
        return;
    debugCanvas->clearP();
    debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    debugCanvas->setVisible(false);
    debugCanvas->setVisible(true);
}

void SmartSplitter::setDebug(bool value)
{
    if (!value) {
        if (debugCanvas) {
            // The overlay is refreshed once more with its flag off while the pointer still leads
            // to it; it is dropped only afterwards.
            debugCanvas->debug = false;
            refreshDebugCanvas();
        }
        debugCanvas = nullptr;
        refreshDebugCanvas();
        return;
    }
    // Takes the first overlay in the window's control list. If there is none, the message below
    // says so and the bar works on without one.
    for (QWidget *control : AnchorLayout::controls(window())) {
        if (auto *overlay = qobject_cast<CanvasSmartSplitterDebugger *>(control)) {
            debugCanvas = overlay;
            overlay->debug = true;
            break;
        }
    }
    if (!debugCanvas)
        showMessage(QStringLiteral("SmartSplitter '") + objectName() +
            QStringLiteral(
                "' needs a CanvasSmartSplitterDebugger to be present in the window for debug mode to work."));
    refreshDebugCanvas();
}
