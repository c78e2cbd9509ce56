#pragma once

// "Updating Velmora": the download of the new version's package with its
// progress. A complete download is shown selected in the file manager and
// the window closes; the user installs the package. Nothing downloaded is
// opened, run or unpacked. When the download cannot be made the window offers
// the product page instead, with the reason; a connection not made in time
// ends with the time-out message. Cancel (or Escape) stops it and leaves no
// partial file. The transfer itself is UpdateDownload's.

#include <QPointer>

#include "platform/gui/WindowMenuWindow.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TimeOutSocket;
class UpdateDownload;
class cAppIconAnySize;

class WNDDownloadUpdate final : public WindowMenuWindow
{
    Q_OBJECT
public:
    // The open window, or a new one, shown at once.
    static WNDDownloadUpdate *instance(QWidget *parent = nullptr);
    static WNDDownloadUpdate *existing();
    ~WNDDownloadUpdate() override;

    cAppIconAnySize *cAppIcon1() const { return m_icon; }
    QProgressBar *PBTransfer() const { return m_bar; }
    QLabel *TXTLabel() const { return m_label; }
    QPushButton *PBMainButton() const { return m_button; }
    QLabel *txtTransfer() const { return m_transfer; }
    TimeOutSocket *HTTPGetFile() const;
    UpdateDownload *download() const { return m_download; }

    QString DownloadedFile() const;
    QString downloadURL() const;

    // Starts the download of the address; the page is offered when it fails.
    void GetFile(const QString &address, const QString &pageUrl);

    void HTTPGetFile_ReceiveProgress(qint64 received, qint64 total);
    void HTTPGetFile_DownloadComplete(const QString &file);
    void HTTPGetFile_TimedOut();
    void PBMainButton_Action();

    // "1 K Of 3.33 MB"; an unknown total gives the received size alone.
    static QString progressText(qint64 received, qint64 total);

protected:
    void Open() override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit WNDDownloadUpdate(QWidget *parent);
    void Layout();
    void CreateControls();
    void AskDownloadOnline(const QString &reason);

    cAppIconAnySize *m_icon = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_button = nullptr;
    QLabel *m_transfer = nullptr;
    UpdateDownload *m_download = nullptr;
};
