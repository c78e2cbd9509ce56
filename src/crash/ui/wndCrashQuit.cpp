#include "wndCrashQuit.h"

#include <QLabel>
#include <QPushButton>

#include "CrashWindowParts.h"
#include "core/kZezerConstants.h"

wndCrashQuit::wndCrashQuit(QWidget *parent) : WindowMenuWindow(parent, WindowFrame::MovableModal)
{
    Layout();
    CreateControls();
}

wndCrashQuit::~wndCrashQuit() = default;

void wndCrashQuit::Layout()
{
    setObjectName(QStringLiteral("wndCrashQuit"));
    setWindowTitle(QString());
    CrashWindowParts::setupFixedDialog(this, 475, 140);
}

void wndCrashQuit::CreateControls()
{
    QWidget *window = contentArea();
    m_cvsAppIcon = CrashWindowParts::makeAppIcon(window, 20, 14, 64);
    m_lblBigBoldInfo = CrashWindowParts::makeLabel(
        window, kZezerConstants::This_program_may_have_be(), QRect(96, 14, 359, 32), CrashWindowParts::boldFont(this));
    m_lblBigBoldInfo->setObjectName(QStringLiteral("lblBigBoldInfo"));
    m_lblSmallInfo = CrashWindowParts::makeLabel(
        window, kZezerConstants::Choosing_to_leave_the_pr(), QRect(96, 54, 359, 26), CrashWindowParts::smallFont(this));
    m_lblSmallInfo->setObjectName(QStringLiteral("lblSmallInfo"));

    m_btnForceQuit = new QPushButton(kZezerConstants::Force_Quit(), window);
    m_btnForceQuit->setObjectName(QStringLiteral("btnForceQuit"));
    m_btnForceQuit->setGeometry(354, 100, 101, 20);
    m_btnForceQuit->setAutoDefault(false);
    connect(m_btnForceQuit, &QPushButton::clicked, this, &wndCrashQuit::btnForceQuit_Action);

    m_btnKeepOpen = new QPushButton(kZezerConstants::Keep_Open(), window);
    m_btnKeepOpen->setObjectName(QStringLiteral("btnKeepOpen"));
    m_btnKeepOpen->setGeometry(241, 100, 101, 20);
    m_btnKeepOpen->setAutoDefault(false);
    connect(m_btnKeepOpen, &QPushButton::clicked, this, &wndCrashQuit::btnKeepOpen_Action);

    setTabOrder(m_btnForceQuit, m_btnKeepOpen);
}

void wndCrashQuit::btnForceQuit_Action()
{
    iChoice = 1;
    close();
}

void wndCrashQuit::btnKeepOpen_Action()
{
    iChoice = 0;
    close();
}
