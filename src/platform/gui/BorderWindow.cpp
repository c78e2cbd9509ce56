/*
 * Turns Qt's activation and window-state changes into flag updates and signals: changeEvent picks
 * one of the Event_ methods, which sets its flag and then emits. The flag is written before the
 * signal goes out, so a slot that asks Active() or Minimized() already gets the new state.
 */
#include "BorderWindow.h"

#include <QEvent>

#include "MenuDispatcher.h"

BorderWindow::BorderWindow(QWidget *parent, WindowFrame::Kind frame) : WindowMenuWindow(parent, frame)
{
    MenuDispatcher::bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

BorderWindow::~BorderWindow() = default;

bool BorderWindow::SetWindowBorder(qint64, qint64)
{
    return false;
}

bool BorderWindow::SetBorder(qint64 top, qint64 bottom)
{
    if (!SetWindowBorder(top, bottom))
        return false;
    // Stored only after SetWindowBorder agrees; a refusal leaves the earlier values untouched.
    iTopBorder = top;
    iBottomBorder = bottom;
    return true;
}

BorderWindowSupport::HIContentBorderMetrics BorderWindow::GetWindowBorder() const
{
    return {};
}

void BorderWindow::StartDrag(QWidget *) { }

void BorderWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Event_Activate();
        else
            Event_Deactivate();
    } else if (event->type() == QEvent::WindowStateChange) {
        // WindowStateChange also arrives for maximising, so the stored flag filters it: going from
        // normal to maximised fails both tests and emits nothing.
        if (isMinimized() && !bWindowCollapsed)
            Event_Minimize();
        else if (!isMinimized() && bWindowCollapsed)
            Event_Restore();
    }
    WindowMenuWindow::changeEvent(event);
}

void BorderWindow::Event_Activate()
{
    bIsFront = true;
    Q_EMIT Activate();
}

void BorderWindow::Event_Deactivate()
{
    bIsFront = false;
    Q_EMIT Deactivate();
}

void BorderWindow::Event_Minimize()
{
    bWindowCollapsed = true;
    Q_EMIT Minimize();
}

void BorderWindow::Event_Restore()
{
    bWindowCollapsed = false;
    Q_EMIT Restore();
}

bool BorderWindow::_FileClose_Action()
{
    close();
    return true;
}
