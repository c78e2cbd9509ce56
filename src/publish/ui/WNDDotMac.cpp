/*
 * Builds a small modal window that explains where a MobileMe website name is found and offers
 * Cancel and Get Name. ShowMe records the address, empties the result and runs the window; Cancel
 * empties the result again and closes, while Get Name changes the status line and leaves the
 * window open. One window is shared through a guarded pointer and is deleted when it closes.
 */
#include "WNDDotMac.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "platform/gui/DesignFit.h"
#include "ui/controls/cAppIcon.h"

namespace
{
// The window deletes itself on closing, which turns this guarded pointer null, so the next
// instance() makes a new window instead of returning a dangling one.
QPointer<WNDDotMac> &theWindow()
{
    static QPointer<WNDDotMac> window;
    return window;
}
} // namespace

WNDDotMac *WNDDotMac::instance()
{
    QPointer<WNDDotMac> &window = theWindow();
    if (!window)
        window = new WNDDotMac;
    return window;
}

WNDDotMac::WNDDotMac() : WindowMenuWindow(nullptr, WindowFrame::Sheet)
{
    Layout();
    CreateControls();
}

WNDDotMac::~WNDDotMac() = default;

void WNDDotMac::Layout()
{
    setObjectName(QStringLiteral("WNDDotMac"));
    setWindowTitle(QStringLiteral("Getting Mobile Website Name"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(514, 170);
}

void WNDDotMac::CreateControls()
{
    QWidget *content = contentArea();
    const QFont small = DesignFit::designFont(content, 11);
    // It ends where the explanation starts (the design let them touch), so
    // the explanation moves down when the title needs more lines.
    m_title = DesignFit::plainLabel(content,
        QStringLiteral("You must specify your MobileMe website name. Velmora can attempt to get this for you."),
        QRect(96, 14, 409, 44), DesignFit::designFont(content, 13, true));
    m_title->setObjectName(QStringLiteral("StaticText1"));
    m_icon = new cAppIcon(content);
    m_icon->setObjectName(QStringLiteral("cAppIcon1"));
    m_icon->setGeometry(20, 14, cAppIcon::kSide, cAppIcon::kSide);
    m_explanation = DesignFit::plainLabel(content,
        QStringLiteral("Your MobileMe website name can be seen in your MobileMe web address. Velmora will attempt to "
                       "get it for you;\n\nhttp://web.me.com/username/website-name/"),
        QRect(96, 58, 398, 69), small);
    m_explanation->setObjectName(QStringLiteral("StaticText2"));

    m_cancel = new QPushButton(QStringLiteral("Cancel"), content);
    m_cancel->setObjectName(QStringLiteral("PushButton1"));
    m_cancel->setGeometry(304, 129, 89, 20);
    // Without auto-default, moving the focus to Cancel does not take the default role from Get
    // Name.
    m_cancel->setAutoDefault(false);
    setCancelButton(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &WNDDotMac::PushButton1_Action);

    m_status = DesignFit::plainLabel(content, QStringLiteral("Status"), QRect(96, 130, 196, 20), small);
    m_status->setObjectName(QStringLiteral("LBlStatus"));

    m_getName = new QPushButton(QStringLiteral("Get Name"), content);
    m_getName->setObjectName(QStringLiteral("PushButton2"));
    m_getName->setGeometry(405, 129, 89, 20);
    m_getName->setDefault(true);
    connect(m_getName, &QPushButton::clicked, this, &WNDDotMac::PushButton2_Action);

    m_wheel = new QProgressBar(content);
    m_wheel->setObjectName(QStringLiteral("ProgressWheel1"));
    m_wheel->setGeometry(69, 133, 16, 16);
    // Equal limits of 0 make a progress bar show a busy indicator instead of a share done.
    m_wheel->setRange(0, 0);
    m_wheel->setTextVisible(false);
    m_wheel->hide();
}

void WNDDotMac::ShowMe(const QString &address, QWidget *parent)
{
    NewURl.clear();
    MyURL = address;
    if (parent)
        setParent(parent, windowFlags());
    showModal();
}

void WNDDotMac::PushButton1_Action()
{
    NewURl.clear();
    close();
}

void WNDDotMac::PushButton2_Action()
{
    // The service this looked up is gone: nothing is sent anywhere.
    m_status->setText(QStringLiteral("MobileMe has been retired: type your site's whole address instead."));
    // The sentence is far longer than the "Status" it replaces in a label 196 points wide, so the
    // layout is fitted again once the text is set.
    DesignFit::fitWindow(this, contentArea());
}
