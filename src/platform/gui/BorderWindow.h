#pragma once

// A window that tracks whether it is in front and whether it is minimised,
// and closes on File > Close. Its content-border operations answer that
// nothing was set: the platform has no content borders.

#include "BorderWindowSupport.h"
#include "WindowMenuWindow.h"

class BorderWindow : public WindowMenuWindow
{
    Q_OBJECT
public:
    explicit BorderWindow(QWidget *parent = nullptr, WindowFrame::Kind frame = WindowFrame::Document);
    ~BorderWindow() override;

    bool bWindowCollapsed = false;
    bool bIsFront = false;
    qint64 iTopBorder = 0;
    qint64 iBottomBorder = 0;

    virtual bool Minimized() const { return bWindowCollapsed; }
    virtual bool Active() const { return bIsFront; }
    virtual bool SetBorder(qint64 top, qint64 bottom);
    virtual BorderWindowSupport::HIContentBorderMetrics GetWindowBorder() const;
    bool SetWindowBorder(qint64 top, qint64 bottom);
    void StartDrag(QWidget *window);

Q_SIGNALS:
    void Minimize();
    void Restore();
    void Activate();
    void Deactivate();

public:
    // The window events, also raised by changeEvent.
    void Event_Activate();
    void Event_Deactivate();
    void Event_Minimize();
    void Event_Restore();
    bool _FileClose_Action();
    // Clicks are never consumed here.
    virtual bool Event_MouseDown(qint64, qint64) { return false; }

protected:
    void changeEvent(QEvent *event) override;
};
