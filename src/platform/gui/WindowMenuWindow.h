#pragma once

// Base of the program's designed windows. When a window opens it enters the
// Window menu (unless it is a floating, sheet or drawer window or asks to stay
// out), evens out the designed sizes of its controls (ProcessControl), and
// puts OK before Cancel when the two stand side by side. It serves the Window
// menu's Minimize and Zoom while it is in front.
//
// Designed controls are children of contentArea(), placed at their designed
// positions. Subclasses do their opening work in Open() and their menu
// enabling in EnableMenuItems(), which this class calls.

#include <QMainWindow>
#include <QPointer>

#include "WindowMenuManager.h"

#include <QEventLoop>
#include <QPushButton>

class WindowMenuWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit WindowMenuWindow(QWidget *parent = nullptr, WindowFrame::Kind frame = WindowFrame::Document);
    ~WindowMenuWindow() override;

    WindowFrame::Kind frame() const { return m_frame; }
    // The widget that holds the designed controls.
    QWidget *contentArea() const { return m_content; }

    bool IsZoomed = false;
    qint64 OldWidth = 0;
    qint64 OldHeight = 0;
    qint64 OldLeft = 0;
    qint64 OldTop = 0;
    // Read once, when the window opens.
    bool IgnoreFromWindowMenu = false;
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    qint64 TopTQM() const { return geometry().top(); }

    virtual void SmoothResize(qint64 a, qint64 b, qint64 c);
    virtual void SmoothMovementTQM(qint64 top, qint64 left, qint64 width, qint64 height);

    // Evens out one control's designed geometry or font.
    static void ProcessControl(QWidget *control);
    // Designed push buttons carry the Cancel role in this property; Default is Qt's own.
    static void setCancelButton(QPushButton *button, bool cancel = true);
    static bool isCancelButton(const QPushButton *button);
    // A designed tab position; windows that set it get their focus chain in that order.
    static void setTabIndex(QWidget *control, int index);
    static int tabIndex(const QWidget *control);

    // The controls of the window in designed order, those inside group boxes included.
    QList<QWidget *> controls() const;
    // Shows the window as a modal window and returns when it is closed.
    void showModal();
    // Runs the opening steps now if the window has not opened yet.
    void openWindow();
    bool hasOpened() const { return m_opened; }

protected:
    virtual void Open();
    virtual void EnableMenuItems();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Event_Open();
    void Event_EnableMenuItems();
    bool _WindowMinimize_Action();
    bool _WindowZoom_Action();
    bool _WindowNextWindow_Action();
    void orderOkAndCancel(const QList<QWidget *> &all);
    void applyTabOrder(const QList<QWidget *> &all);

    WindowFrame::Kind m_frame;
    QWidget *m_content;
    QPointer<QPushButton> m_btnOK;
    QPointer<QPushButton> m_btnCancel;
    bool m_opened = false;
    QPointer<QEventLoop> m_modalLoop;
};
