#pragma once

// "Getting Mobile Website Name": completed the address of a site hosted on
// MobileMe with its site folder. MobileMe is retired, so the window keeps its
// layout and texts but looks nothing up: "Get Name" says that the service is
// gone and sends no request, and NewURl stays empty. Nothing opens it; the
// main window takes a MobileMe address as it is typed.

#include "platform/gui/WindowMenuWindow.h"

class QLabel;
class QProgressBar;
class QPushButton;
class cAppIcon;

class WNDDotMac final : public WindowMenuWindow
{
    Q_OBJECT
public:
    // The open lookup window, or a new one.
    static WNDDotMac *instance();
    ~WNDDotMac() override;

    // Shows the window for the address over the parent, and returns once it
    // has closed; the caller then reads NewURl.
    void ShowMe(const QString &address, QWidget *parent);

    QString MyURL;
    QString NewURl;
    bool OK = false;

    void PushButton1_Action();
    void PushButton2_Action();

    QLabel *StaticText1() const { return m_title; }
    cAppIcon *cAppIcon1() const { return m_icon; }
    QLabel *StaticText2() const { return m_explanation; }
    QPushButton *PushButton1() const { return m_cancel; }
    QLabel *LBlStatus() const { return m_status; }
    QPushButton *PushButton2() const { return m_getName; }
    QProgressBar *ProgressWheel1() const { return m_wheel; }

private:
    WNDDotMac();
    void Layout();
    void CreateControls();

    QLabel *m_title = nullptr;
    cAppIcon *m_icon = nullptr;
    QLabel *m_explanation = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_getName = nullptr;
    QProgressBar *m_wheel = nullptr;
};
