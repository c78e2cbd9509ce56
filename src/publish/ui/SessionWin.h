#pragma once

// The remote folder browser: signs in to an FTP server with the publishing
// account's details, lists its folders, lets the user walk them and hands the
// chosen folder back to the window that opened it, as "Directory_Path". The
// browsing itself is RemoteBrowsing's; this window shows what it decides and
// forwards the user's clicks. At most one browser is open; the accessor
// returns it or makes a new one.
//
// Departures: the receiver is held by a guarded pointer (a receiver that is a
// QObject and has gone counts as none: Select then leaves the browser open);
// the sheets are window-modal dialogs shown without blocking. Like the
// framework's plain window it is no WindowMenuWindow: its designed controls
// keep their places.

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include "net/ftp/FTPListing.h"
#include "publish/ui/logic/RemoteBrowsing.h"

class AnchorLayout;
class FTPSocket;
class MegaListbox;
class MessageReceiver;
class ProgressWin;
class QComboBox;
class QLabel;
class QPushButton;

class SessionWin final : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString kDirectoryPath = QStringLiteral("Directory_Path");

    // The open browser, or a new, visible one.
    static SessionWin *instance();
    // The open browser, or null.
    static SessionWin *current();
    ~SessionWin() override;

    // Titles and shows the window and signs in; the receiver hears only of a
    // successful Select.
    void Start(const QString &host, int port, const QString &user, const QString &password, bool secure,
        MessageReceiver *receiver);
    // The progress sheet's Abort.
    void AbortTransfer();
    QString SelectedPath() const { return m_browsing.SelectedPath(); }

    // The widget that holds the designed controls.
    QWidget *contentArea() const { return m_content; }
    QPushButton *DownloadButton() const { return m_download; }
    MegaListbox *FileList() const { return m_list; }
    FTPSocket *mySocket() const { return m_browsing.mySocket(); }
    QPushButton *UpButton() const { return m_up; }
    QPushButton *RootButton() const { return m_root; }
    QComboBox *TypeMenu() const { return m_type; }
    QPushButton *btnSelect() const { return m_select; }
    QLabel *StaticText1() const { return m_prompt; }
    ProgressWin *progressSheet() const;
    RemoteBrowsing &browsing() { return m_browsing; }

    void DownloadButton_Action() { }
    void FileList_Open();
    bool FileList_KeyDown(const QString &key);
    void FileList_DoubleClick(int row);
    void FileList_Change();
    void UpButton_Action();
    void RootButton_Action();
    void btnSelect_Action();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SessionWin();
    void Layout();
    void CreateControls();
    void createButtons(QWidget *content);
    void createList(QWidget *content);
    void createUnused(QWidget *content);
    void bindBrowsing();
    void AddMenuHandlers();
    void loadPictures();

    void TakeAction(const FTPListItemPtr &entry);
    void ShowProgress();
    void CloseProgress();
    void dropProgress();
    void ShowError(const QString &title, const QString &message);
    void askCertificate(const ServerCertificate &certificate);
    void showListing(const FTPListingPtr &visible);
    FTPListItemPtr entryAt(int row) const;
    MessageReceiver *receiver() const;

    RemoteBrowsing m_browsing;
    QPointer<ProgressWin> myProgress;
    MessageReceiver *m_receiver = nullptr;
    // Set when the receiver is a QObject: its end is then seen.
    QPointer<QObject> m_receiverObject;
    bool m_receiverGuarded = false;
    QPixmap m_folderPicture;
    QPixmap m_filePicture;

    QWidget *m_content = nullptr;
    QPushButton *m_download = nullptr;
    MegaListbox *m_list = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_root = nullptr;
    QComboBox *m_type = nullptr;
    QPushButton *m_select = nullptr;
    QLabel *m_prompt = nullptr;
    AnchorLayout *m_anchors = nullptr;
};
