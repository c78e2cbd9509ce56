/*
 * Shows a running transfer and closes itself when that transfer ends in any of its reported ways.
 * GetFile hands the addresses to the UpdateDownload object, whose signals come back as progress,
 * completion, time-out or an offer of the web page. The three ending handlers first tell the user
 * the outcome through the update services and then close. closeEvent cancels a transfer that is
 * still running, and the window deletes itself afterwards.
 */
#include "WNDDownloadUpdate.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "UpdateWindowParts.h"
#include "core/FileCommands.h"
#include "core/LocalizedText.h"
#include "platform/gui/DesignFit.h"
#include "ui/controls/cAppIconAnySize.h"
#include "update/CheckVersionStrings.h"
#include "update/UpdateDownload.h"
#include "update/UpdateServices.h"

namespace
{
// Becomes null when the window is destroyed, so instance() can tell an open window from one that
// is gone.
QPointer<WNDDownloadUpdate> &theWindow()
{
    static QPointer<WNDDownloadUpdate> window;
    return window;
}
} // namespace

WNDDownloadUpdate *WNDDownloadUpdate::instance(QWidget *parent)
{
    if (!theWindow()) {
        theWindow() = new WNDDownloadUpdate(parent);
        theWindow()->show();
    }
    return theWindow();
}

WNDDownloadUpdate *WNDDownloadUpdate::existing()
{
    return theWindow();
}

WNDDownloadUpdate::WNDDownloadUpdate(QWidget *parent)
    : WindowMenuWindow(parent, WindowFrame::Document), m_download(new UpdateDownload(this))
{
    // The controls must exist before the signals are connected, because the progress handler
    // writes to the bar and the transfer label.
    Layout();
    CreateControls();
    connect(m_download, &UpdateDownload::progress, this, &WNDDownloadUpdate::HTTPGetFile_ReceiveProgress);
    connect(m_download, &UpdateDownload::completed, this, &WNDDownloadUpdate::HTTPGetFile_DownloadComplete);
    connect(m_download, &UpdateDownload::timedOut, this, &WNDDownloadUpdate::HTTPGetFile_TimedOut);
    connect(m_download, &UpdateDownload::offerWebPage, this, &WNDDownloadUpdate::AskDownloadOnline);
}

WNDDownloadUpdate::~WNDDownloadUpdate() = default;

void WNDDownloadUpdate::Layout()
{
    setObjectName(QStringLiteral("WNDDownloadUpdate"));
    setWindowTitle(CheckVersionStrings::kUpdatingApp());
    // The download object is a child of this window and is destroyed together with it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A minimise box only: the window ends through its own steps.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(379, 111);
}

void WNDDownloadUpdate::CreateControls()
{
    QWidget *content = contentArea();
    m_icon = UpdateWindowParts::makeAppIcon(content, 20, 14, 64);
    m_icon->setObjectName(QStringLiteral("cAppIcon1"));

    m_bar = new QProgressBar(content);
    m_bar->setObjectName(QStringLiteral("PBTransfer"));
    m_bar->setGeometry(113, 39, 246, 20);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);

    m_label = new QLabel(CheckVersionStrings::kDownloadingUpdate(), content);
    m_label->setObjectName(QStringLiteral("TXTLabel"));
    m_label->setGeometry(113, 14, 246, 20);
    m_label->setFont(DesignFit::designFont(this, 13, true));

    m_button = new QPushButton(CheckVersionStrings::kcancel(), content);
    m_button->setObjectName(QStringLiteral("PBMainButton"));
    m_button->setGeometry(279, 71, 80, 20);
    m_button->setAutoDefault(false);
    // Lets Escape act like a click on the button, so both take the path through
    // PBMainButton_Action.
    setCancelButton(m_button);
    connect(m_button, &QPushButton::clicked, this, &WNDDownloadUpdate::PBMainButton_Action);

    m_transfer = new QLabel(QStringLiteral("0b of 0b"), content);
    m_transfer->setObjectName(QStringLiteral("txtTransfer"));
    m_transfer->setGeometry(113, 71, 154, 20);
}

void WNDDownloadUpdate::Open()
{
    // The title set in Layout still holds a placeholder; it gets the program's name here, when the
    // window opens.
    setWindowTitle(LocalizedText::fill(windowTitle(), QStringLiteral("Velmora")));
}

TimeOutSocket *WNDDownloadUpdate::HTTPGetFile() const
{
    return m_download->HTTPGetFile();
}

QString WNDDownloadUpdate::DownloadedFile() const
{
    return m_download->DownloadedFile;
}

QString WNDDownloadUpdate::downloadURL() const
{
    return m_download->downloadURL;
}

void WNDDownloadUpdate::GetFile(const QString &address, const QString &pageUrl)
{
    m_download->GetFile(address, pageUrl);
}

QString WNDDownloadUpdate::progressText(qint64 received, qint64 total)
{
    // A negative total means the size is unknown. A total of 0 is treated as known and still gets
    // the "of" part.
    const QString got = FileCommands::FormatFileSize(double(received));
    if (total < 0)
        return got;
    return got + u' ' + CheckVersionStrings::kOf() + u' ' + FileCommands::FormatFileSize(double(total));
}

void WNDDownloadUpdate::HTTPGetFile_ReceiveProgress(qint64 received, qint64 total)
{
    // The range is set anew on each report, so the bar can change from busy to measured once a
    // total arrives. A known total of 0 also gives the range 0 to 0, which Qt draws as busy.
    if (total < 0) {
        m_bar->setRange(0, 0); // size unknown: a busy bar
    } else {
        // The limit of a download keeps both counts within an int.
        m_bar->setRange(0, int(qMin<qint64>(total, INT_MAX)));
        // Clipped like the total: 3,000,000,000 becomes 2,147,483,647 instead of overflowing to a
        // negative value.
        m_bar->setValue(int(qMin<qint64>(received, INT_MAX)));
    }
    m_transfer->setText(progressText(received, total));
}

void WNDDownloadUpdate::HTTPGetFile_DownloadComplete(const QString &file)
{
    // The file is shown before the window closes, and it is only passed on, not opened here.
    UpdateServices::services().reveal(file);
    close();
}

// With the desktop's message box installed, message() returns after the user has dismissed it, so
// this window stays behind the box until then.
void WNDDownloadUpdate::HTTPGetFile_TimedOut()
{
    // The text's carriage returns are line breaks on this platform.
    UpdateServices::services().message(CheckVersionStrings::kTimoutWhileDownloading().replace(u'\r', u'\n'));
    close();
}

void WNDDownloadUpdate::PBMainButton_Action()
{
    // Stops the transfer before closing; closeEvent then checks isRunning() and calls Cancel only
    // if something is still under way.
    m_download->Cancel();
    close();
}

void WNDDownloadUpdate::AskDownloadOnline(const QString &reason)
{
    const QString explanation = CheckVersionStrings::kDownloadErrorExplanation() + u"\n\n" + reason;
    // The default service answers false, so without a desktop the window just closes and no page
    // is opened.
    if (UpdateServices::services().ask(CheckVersionStrings::kDownloadErrorMessage(), explanation))
        UpdateServices::openProductPage(m_download->downloadURL);
    close();
}

void WNDDownloadUpdate::closeEvent(QCloseEvent *event)
{
    // However the window goes, a transfer under way goes with it, without its part file.
    if (m_download->isRunning())
        m_download->Cancel();
    // The base class gets the event last, after the transfer has been told to stop.
    WindowMenuWindow::closeEvent(event);
}
