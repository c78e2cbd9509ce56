#pragma once

// Downloads a sitemap (or a list of URLs) from the web and hands the file to
// the main window, which imports it as a new site. The user types the
// address and presses Download; the status line under the progress bar says
// what happens. On success the window hides, hands the file over and
// closes; on a failure it stays open with the reason, for another try.

#include <functional>

#include <QDialog>
#include <QPointer>

#include "ui/dialogs/logic/SitemapDownload.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class cAppIcon;

class WNDEnterUrl final : public QDialog
{
    Q_OBJECT
public:
    // Receives the downloaded file: the main window's OpenFIle(file, true).
    using OpenFile = std::function<void(const QString &file)>;

    // The open window, or a new, visible one that hands its file to `open`.
    static WNDEnterUrl *instance(OpenFile open, QWidget *parent = nullptr);
    ~WNDEnterUrl() override;

    // For tests: a further trusted CA and a shorter stall time-out.
    void setDownloadOptions(const SitemapDownload::Options &options) { m_options = options; }
    // The target file of the latest Download press.
    QString mfile() const { return m_download.file(); }

    QLineEdit *txtPath() const { return m_path; }
    QPushButton *btnGo() const { return m_go; }
    QPushButton *btnCancel() const { return m_cancelButton; }
    QProgressBar *PBStatus() const { return m_bar; }
    QLabel *txtStatus() const { return m_status; }
    QLabel *StaticText1() const { return m_intro; }
    QLabel *StaticText2() const { return m_example; }
    cAppIcon *cAppIcon1() const { return m_icon; }

    void btnGo_Action();
    void btnCancel_Action();
    // The hand-over of a downloaded file.
    void ParseXMLFile(const QString &file);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    WNDEnterUrl(OpenFile open, QWidget *parent);
    void CreateControls();
    void onProgress(qint64 received, qint64 total);

    SitemapDownload m_download;
    SitemapDownload::Options m_options;
    OpenFile m_open;
    QLineEdit *m_path = nullptr;
    QPushButton *m_go = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_intro = nullptr;
    QLabel *m_example = nullptr;
    cAppIcon *m_icon = nullptr;
};
