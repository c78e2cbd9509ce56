/*
 * Asks whether to keep the program open or end it, and leaves the answer in iChoice. The
 * constructor sets up the window frame before it creates the controls. Both buttons close the
 * dialog through accept(), so its result code is the same for either and the caller has to read
 * iChoice instead.
 */
#include "wndCrashQuit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "CrashWindowParts.h"
#include "core/kZezerConstants.h"

wndCrashQuit::wndCrashQuit(QWidget *parent) : QDialog(parent)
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
    m_cvsAppIcon = CrashWindowParts::makeAppIcon(this, 20, 14, 64);
    m_lblBigBoldInfo = CrashWindowParts::makeLabel(
        this, kZezerConstants::This_program_may_have_be(), QRect(96, 14, 359, 32), CrashWindowParts::boldFont(this));
    m_lblBigBoldInfo->setObjectName(QStringLiteral("lblBigBoldInfo"));
    m_lblSmallInfo = CrashWindowParts::makeLabel(
        this, kZezerConstants::Choosing_to_leave_the_pr(), QRect(96, 54, 359, 26), CrashWindowParts::smallFont(this));
    m_lblSmallInfo->setObjectName(QStringLiteral("lblSmallInfo"));

    // Neither button is the default or the cancel button: Return and Escape press nothing.
    m_btnForceQuit = new QPushButton(kZezerConstants::Force_Quit(), this);
    m_btnForceQuit->setObjectName(QStringLiteral("btnForceQuit"));
    // The right edge lies at 354 + 101 = 455, a margin of 20 in the 475 wide window. Keep Open
    // ends at 342, which leaves a gap of 12.
    m_btnForceQuit->setGeometry(354, 98, 101, 23);
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // take Return itself before keyPressEvent of the window sees it.
    m_btnForceQuit->setAutoDefault(false);
    connect(m_btnForceQuit, &QPushButton::clicked, this, &wndCrashQuit::btnForceQuit_Action);

    m_btnKeepOpen = new QPushButton(kZezerConstants::Keep_Open(), this);
    m_btnKeepOpen->setObjectName(QStringLiteral("btnKeepOpen"));
    m_btnKeepOpen->setGeometry(241, 98, 101, 23);
    m_btnKeepOpen->setAutoDefault(false);
    connect(m_btnKeepOpen, &QPushButton::clicked, this, &wndCrashQuit::btnKeepOpen_Action);

    setTabOrder(m_btnForceQuit, m_btnKeepOpen);
}

void wndCrashQuit::btnForceQuit_Action()
{
    iChoice = 1;
    accept();
}

void wndCrashQuit::btnKeepOpen_Action()
{
    iChoice = 0;
    accept();
}

// QDialog would answer Escape with reject() and close the window without a choice, so these keys
// are consumed here. Other keys keep their usual handling, and Space still presses the focused
// button.
void wndCrashQuit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
