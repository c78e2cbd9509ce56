/*
 * Asks for a sitemap's address, downloads it with visible progress and hands the file to the
 * caller's callback. instance() creates and shows the single window and returns at once; from
 * there the download object's signals drive the status line, the bar and the final hand-over.
 * Cancel, Escape and a finished import all end in closeEvent, which stops the download and forgets
 * the window before Qt deletes it.
 */
#include "WNDEnterUrl.h"

#include <QCloseEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "DialogParts.h"
#include "platform/gui/DesignFit.h"
#include "ui/controls/cAppIcon.h"

namespace
{
QPointer<WNDEnterUrl> &openWindow()
{
    static QPointer<WNDEnterUrl> window;
    return window;
}

QLabel *smallLabel(QWidget *parent, const char *name, const QString &text, const QRect &at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(at);
    label->setFont(DialogParts::smallFont(parent));
    return label;
}
} // namespace

WNDEnterUrl *WNDEnterUrl::instance(OpenFile open, QWidget *parent)
{
    QPointer<WNDEnterUrl> &window = openWindow();
    // While a window is open, a later call gets that one back and its own callback and parent go
    // unused.
    if (!window) {
        window = new WNDEnterUrl(std::move(open), parent);
        window->show();
    }
    return window;
}

WNDEnterUrl::WNDEnterUrl(OpenFile open, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_open(std::move(open))
{
    setObjectName(QStringLiteral("WNDEnterUrl"));
    // Closing deletes the window, so it must not be used after close() once control is back in the
    // event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Download Sitemap.xml"));
    setWindowModality(Qt::ApplicationModal);
    // Must come before the connections, which need m_status, and before the centring, which needs
    // the final size.
    CreateControls();
    connect(&m_download, &SitemapDownload::status, m_status, &QLabel::setText);
    // A reason may be longer than the line: the whole of it on hovering.
    connect(&m_download, &SitemapDownload::status, m_status, &QLabel::setToolTip);
    connect(&m_download, &SitemapDownload::progress, this, &WNDEnterUrl::onProgress);
    connect(&m_download, &SitemapDownload::succeeded, this, &WNDEnterUrl::ParseXMLFile);
    // Centred on the screen of the window in front.
    QWidget *front = parent ? parent : QApplication::activeWindow();
    QScreen *screen = front ? front->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

WNDEnterUrl::~WNDEnterUrl() = default;

void WNDEnterUrl::CreateControls()
{
    m_icon = new cAppIcon(this);
    m_icon->setObjectName(QStringLiteral("cAppIcon1"));
    m_icon->setGeometry(20, 18, 64, 64);

    m_intro = smallLabel(this, "StaticText1",
        QStringLiteral("Enter the url of a sitemap.xml file online to open and to edit it..."),
        QRect(102, 18, 365, 17));

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtPath"));
    m_path->setGeometry(102, 39, 365, 22);

    m_example = smallLabel(
        this, "StaticText2", QStringLiteral("(example: http://www.example.com/sitemap.xml)"), QRect(102, 62, 359, 20));

    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));
    m_cancelButton->setGeometry(277, 98, 89, 20);
    // In a dialog, a focused button would otherwise take over as the default; this way Enter still
    // means Download.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &WNDEnterUrl::btnCancel_Action);

    m_go = new QPushButton(QStringLiteral("Download"), this);
    m_go->setObjectName(QStringLiteral("btnGo"));
    m_go->setGeometry(378, 98, 89, 20);
    m_go->setDefault(true);
    connect(m_go, &QPushButton::clicked, this, &WNDEnterUrl::btnGo_Action);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("PBStatus"));
    m_bar->setGeometry(102, 144, 365, 20);
    // A provisional range; onProgress replaces the maximum with the byte total.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);

    m_status = smallLabel(this, "txtStatus", QStringLiteral("Status"), QRect(102, 170, 365, 20));
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Cancel was created before Download, so the order is set by hand: address, Download, Cancel.
    setTabOrder(m_path, m_go);
    setTabOrder(m_go, m_cancelButton);
    m_path->setFocus();
    setFixedSize(487, 210);
    DesignFit::fitWindow(this, this);
}

void WNDEnterUrl::btnGo_Action()
{
    // The text goes in as typed; what follows arrives through the signals connected in the
    // constructor.
    m_download.start(m_path->text(), m_options);
}

void WNDEnterUrl::onProgress(qint64 received, qint64 total)
{
    // The bar takes byte counts; beyond its int range both are scaled down alike.
    int shift = 0;
    // For a total of 4294967296 bytes the shift ends at 2, giving a maximum of 1073741824; half of
    // the bytes then still fill half of the bar.
    while ((qMax(received, total) >> shift) > INT_MAX)
        ++shift;
    // The maximum goes first, because the bar ignores a value outside its range. A total of 0
    // gives the range 0 to 0, which Qt shows as busy.
    m_bar->setMaximum(int(total >> shift));
    m_bar->setValue(int(received >> shift));
}

void WNDEnterUrl::ParseXMLFile(const QString &file)
{
    // Hiding also ends the application-wide modality, so windows the callback opens can take
    // input.
    hide();
    // The main window's import may show its own messages; this window is
    // held by a guard in case that closes it.
    QPointer<WNDEnterUrl> self(this);
    if (m_open)
        m_open(file);
    if (self)
        close();
}

void WNDEnterUrl::btnCancel_Action()
{
    close();
}

void WNDEnterUrl::reject()
{
    // Escape arrives here; going through close() makes sure that closeEvent runs and stops the
    // download.
    btnCancel_Action();
}

void WNDEnterUrl::closeEvent(QCloseEvent *event)
{
    // An abandoned download reports nothing more.
    m_download.cancel();
    m_download.disconnect();
    // The window lives on until the event loop deletes it; clearing the pointer lets instance()
    // create a new one in the meantime.
    if (openWindow() == this)
        openWindow() = nullptr;
    // The base class is not called, because QDialog's closeEvent would call reject, which leads
    // back to close().
    event->accept();
}
