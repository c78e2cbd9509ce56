#pragma once

// A drawn splitter bar that attaches itself to the controls on both sides and
// keeps them in step: when the bar is dragged or moved by code, every
// attached control is moved, resized, centred, hidden or shown by its own
// rules, and the bar stays between two limits that follow the outermost
// attached controls and the window. A bar narrower than it is tall is
// vertical and moves along x; any other bar moves along y.
//
// It works in window coordinates through AnchorLayout and finds its
// neighbours in the window's registered control list. Departures: equal
// limits give proportion 0 instead of dividing by zero, and detaching the
// outermost control of a side makes the next outermost attached one (or
// none) take its place, so no detached or deleted control gives a limit.

#include <functional>

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ui/controls/logic/SmartSplitterMath.h"

class CanvasSmartSplitterDebugger;

class SmartSplitter : public QWidget
{
    Q_OBJECT
public:
    explicit SmartSplitter(QWidget *parent = nullptr);
    ~SmartSplitter() override;

    // The opening, once: the first show runs it when the host did not.
    void open();
    // The Close of the bar: detaches everything and drops the overlay.
    void Event_Close();

    virtual void attach(QWidget *control);
    virtual void attachNearbyControls();
    virtual void behave();
    virtual void moveDistance(qint64 distance, bool proportional);
    virtual qint64 position() const;
    virtual double proportion() const { return proportionValue; }
    virtual void resetPosition();
    virtual void setAttachedControlMinSizeVisible(QWidget *control, qint64 size);
    virtual void setAttachedControlNormallyVisible(QWidget *control, bool value);
    virtual void setAttachedControlShouldCenter(QWidget *control, bool value);
    virtual void setAttachedControlShouldMove(QWidget *control, bool value);
    virtual void setAttachedControlShouldResize(QWidget *control, bool value);
    virtual void setConceal(bool value);
    virtual void setDebug(bool value);
    virtual void setHandleType(qint64 type);
    virtual void setMaxAttachedControl(QWidget *control, bool compare);
    virtual void setMaxLimit(qint64 value);
    virtual void setMaxLimitOffset(qint64 value);
    virtual void setMaxLimitOffset(QWidget *control);
    virtual void setMinAttachedControl(QWidget *control, bool compare);
    virtual void setMinLimit(qint64 value);
    virtual void setMinLimitOffset(qint64 value);
    virtual void setMinLimitOffset(QWidget *control);
    virtual void setPosition(qint64 value);
    virtual void setProportion(const QVariant &value);
    virtual void unAttach(QWidget *control, bool quiet);
    virtual void unAttachAllControls();

    bool isVerticalBar() const { return isVertical; }

    // The developer warnings' message box; tests answer it.
    using MessageBox = std::function<void(const QString &text)>;
    static void setMessageBox(MessageBox box);
    static void showMessage(const QString &text);

    // Designed settings.
    bool DisableLiveDrag = false;
    bool doNotAttachEmbeddedControls = false;
    qint64 handleCount = 0;
    bool handleDimple = false;
    bool handleLarge = false;
    qint64 MaxLimit = 0;
    qint64 MaxLimitOffset = 0;
    qint64 MinLimit = 0;
    qint64 MinLimitOffset = 0;
    bool showWarningsDialogs = false;
    bool StayProportional = false;
    bool StopAtMaxOffset = false;
    bool StopAtMinOffset = false;
    bool Debug = false;
    bool SwapOrientation = false;
    qint64 HandleType = 0;

    // The pointer handling, in the bar's own coordinates.
    bool Event_MouseDown(qint64 x, qint64 y);
    void Event_MouseDrag(qint64 x, qint64 y);
    void Event_MouseUp(qint64 x, qint64 y);
    void Event_MouseEnter();

Q_SIGNALS:
    void Close();
    void MouseDown(qint64 x, qint64 y);
    void MouseDrag(qint64 x, qint64 y);
    void MouseEnter();
    void MouseUp(qint64 x, qint64 y);
    void Moved(qint64 distance);
    void NearbyControlsAdded();
    void Open();
    void Paint(QPainter *g);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

    bool atMaxLimit = false;
    bool atMinLimit = false;
    QList<QPointer<QWidget>> attachedControl;
    QList<bool> attachedControlBehind;
    QList<qint64> attachedControlMinSizeVisible;
    QList<bool> attachedControlNormallyVisible;
    QList<bool> attachedControlShouldCenter;
    QList<bool> attachedControlShouldMove;
    QList<bool> attachedControlShouldResize;
    QList<qint64> attachedControlSize;
    bool backgroundDark = false;
    QColor colorDark = Qt::black;
    QColor colorDarkDisabled = Qt::black;
    QColor colorLight = Qt::black;
    QColor colorLightDisabled = Qt::black;
    QColor colorMedium = Qt::black;
    QColor colorMediumDisabled = Qt::black;
    bool conceal = false;
    QPointer<CanvasSmartSplitterDebugger> debugCanvas;
    double dimplePixelValue[6][6] = {};
    double dimplePixelValueDisabled[6][6] = {};
    bool isVertical = false;
    QPointer<QWidget> maxAttachedControl;
    bool maxLimitOffsetPropSet = false;
    bool maxLimitPropSet = false;
    QPointer<QWidget> minAttachedControl;
    bool minLimitOffsetPropSet = false;
    bool minLimitPropSet = false;
    bool mouseDownTriggered = false;
    qint64 mouseDownX = 0;
    qint64 mouseDownY = 0;
    bool opening = false;
    qint64 positionAtMouseDown = 0;
    qint64 positionAtOpen = 0;
    double proportionAtOpen = 0;
    double proportionValue = 0;
    qint64 windowSizeAtOpen = 0;
    qint64 windowSizeLast = 0;

private:
    void OpenSmartSplitter();
    void assignCursor();
    void assignLimits();
    void adjustAttachedControls(qint64 distance, bool proportional);
    void refreshDebugCanvas();
    void drawHandle(QPainter &g);
    void drawBar(QPainter &g, qint64 x, qint64 y);
    void drawDimple(QPainter &g, qint64 x, qint64 y);
    void warningForControlNotAttached(QWidget *control, const QString &method);
    bool warningIfNonAttached(const QString &method);
    qsizetype indexOf(const QWidget *control) const;
    void removeAt(qsizetype index);
    void renewOutermost();
    bool drawsActive() const;
    qint64 windowSize() const;

    bool m_opened = false;
    bool m_closed = false;
};
