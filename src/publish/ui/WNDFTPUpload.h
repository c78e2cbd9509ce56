#pragma once

// "Publishing": uploads one site's files (its sitemap files, or a search
// engine's verification file) with one of the user's stored FTP accounts
// (page "Publish to FTP") or to a site of the signed-in hosting account
// (page "Publish to Pagloom"). The accounts, their passwords, the paths and
// the run itself are the logic's (FTPAccountStore, PublishPaths,
// PagloomTargets, PublishRun); this window shows them and forwards the
// user's edits. At most one is open; instance() returns it or makes one.
//
// Departures, each for a fault of the design: closing during an upload asks
// whether to stop it (the design left it running with nothing to show it);
// after + the new account becomes the selected row once its name is typed
// (the design kept the old selection, so what was typed next overwrote the
// old account); a change of the protocol writes the account at once; Browse
// is off for "FTP with SSH" (the folder browser speaks FTP, and would send
// the SSH password to port 21); the files go to the remote root plus the
// site's folder, which is the path shown; every run ends, naming the files
// that were not published; and the accounts are stored whenever they change
// (the design stored them only when the window closed, so a program ended
// from the main window lost them), as the site's choice of account is
// whenever it changes.

#include <functional>

#include <QPointer>
#include <QStringList>

#include "crawl/MessageReceiver.h"
#include "platform/gui/SmoothWindow.h"
#include "publish/ui/logic/FTPAccountStore.h"
#include "publish/ui/logic/PublishRun.h"

class AddRemoveButtons;
class EnhancedPopupmenu;
class MegaListbox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TextFieldUndo;

class WNDFTPUpload final : public SmoothWindow, public MessageReceiver
{
    Q_OBJECT
public:
    // What the window asks of the desktop and of other windows; the
    // application sets them, tests replace them.
    struct Services {
        // A modal box with the text (its first line the headline).
        std::function<void(const QString &text)> message;
        std::function<bool(const QString &text)> askYesNo;
        std::function<void()> beep;
        // The settings window on its hosting sign-in page (its ShowTab(3)).
        // Unset: the window says where to sign in.
        std::function<void()> showSignIn;
        // The remote folder browser, signing in with these details and
        // answering the receiver with "Directory_Path".
        std::function<void(const QString &host, int port, const QString &user, const QString &password, bool secure,
            MessageReceiver *receiver)>
            browse;
        // The questions a run waits on, asked over the window without
        // blocking; `answer` is called once, when the user has answered.
        std::function<void(QWidget *parent, const ServerCertificate &certificate, std::function<void(bool)> answer)>
            askCertificate;
        std::function<void(QWidget *parent, const SshHostKey &key, std::function<void(bool)> answer)> askHostKey;
        // Certificates of these authorities are trusted besides the system's (tests).
        QString trustedCAFile;
    };
    static Services &services();

    static inline const QString kTitle = QStringLiteral("Publishing");

    // The open window, or a new, visible one.
    static WNDFTPUpload *instance();
    // The open window, or null.
    static WNDFTPUpload *existing();
    ~WNDFTPUpload() override;

    // Opens the window for a site: the files to publish (absolute paths),
    // the account remembered for the site, or its hosting site on page 2.
    // The caller hears "get-ftpserver" now and "save-ftpserver" at closing.
    void ShowMe(const QString &siteURL, const QStringList &files, MessageReceiver *caller);
    // Lists the signed-in hosting account's sites on page 2; the settings
    // window calls it after a sign-in while this window is open.
    void ListPagloomAccounts();

    QVariant ReceiveMessage(const QString &name, const QVariant &value) override;
    void SendErrorURL(const QString &, const QString &, qint64, const QString &) override { }

    void EnableControls(bool enabled);
    void ShowStatus(const QString &text);
    // Writes the fields into the selected account.
    void UpdateFTPItem();

    // Handlers, for the controls and the tests.
    void BTNUpload_Action();
    void BTNStop_Action();
    void PushButton2_Action();
    void AddRemoveButtons1_Add();
    void AddRemoveButtons1_Remove();
    void LSTAccounts_Change();
    void LSTAccounts_CellLostFocus(int row, int column);
    void BBBrowse_Action();
    void PBPagloomSignIn_Action();
    void TabPanel1_Change();

    // Controls, by their designed names.
    QTabWidget *TabPanel1() const { return m_TabPanel1; }
    AddRemoveButtons *AddRemoveButtons1() const { return m_AddRemoveButtons1; }
    MegaListbox *LSTAccounts() const { return m_LSTAccounts; }
    TextFieldUndo *TXTServer() const { return m_TXTServer; }
    TextFieldUndo *TXTName() const { return m_TXTName; }
    TextFieldUndo *TXTPass() const { return m_TXTPass; }
    TextFieldUndo *TXTDir() const { return m_TXTDir; }
    QPushButton *BBBrowse() const { return m_BBBrowse; }
    QLabel *LBLPathToUpload() const { return m_LBLPathToUpload; }
    QComboBox *popProtocol() const { return m_popProtocol; }
    QPushButton *PBPagloomSignIn() const { return m_PBPagloomSignIn; }
    EnhancedPopupmenu *popAccounts() const { return m_popAccounts; }
    QPushButton *BTNUpload() const { return m_BTNUpload; }
    QPushButton *PushButton2() const { return m_PushButton2; }
    QPushButton *BTNStop() const { return m_BTNStop; }
    QProgressBar *PBBytesSent() const { return m_PBBytesSent; }
    QLabel *TXTResponse() const { return m_TXTResponse; }

    PublishRun &run() { return m_run; }
    // The account of a row, or null.
    FTPAccountItemPtr accountAt(int row) const;
    QStringList SiteFiles() const { return m_siteFiles; }
    // The site's folder below its host ("" or "blog/").
    QString sitePath() const { return m_sitePath; }

protected:
    void Open() override;
    void closeEvent(QCloseEvent *event) override;

private:
    WNDFTPUpload();
    void Layout();
    void CreateControls();
    void createFtpPage(QWidget *page);
    void createHostingPage(QWidget *page);
    void createBottom(QWidget *content);
    // Where this desktop's fonts need more room than the design, the
    // controls grow to their text and the window with them.
    void fitDesign();
    void bindEvents();
    void AddMenuHandlers();

    // Takes the keyboard focus, so that a field being edited is written into its account first.
    void takeFocus();
    void showPath();
    void updateBrowse();
    void runStateChanged(PublishRun::State state);
    // The selected account's name to the caller, which keeps it for the site.
    void rememberAccount();
    // The accounts go to the settings and the credential store.
    void scheduleStore();
    void storeAccounts();
    void published();
    MessageReceiver *receiver() const;
    void message(const QString &text) const;

    FTPAccountStore m_store;
    PublishRun m_run;
    MessageReceiver *m_receiver = nullptr;
    QPointer<QObject> m_receiverObject;
    bool m_receiverGuarded = false;
    QStringList m_siteFiles;
    QString m_sitePath;
    // While an account is loaded into the fields, nothing is written back.
    bool m_loading = false;
    // The row just added with +, selected once its name is typed.
    FTPAccountItemPtr m_added;
    bool m_closing = false;
    bool m_storePending = false;

    QTabWidget *m_TabPanel1 = nullptr;
    QWidget *m_hostingPage = nullptr;
    QWidget *m_accountFields = nullptr;
    QLabel *m_ftpLabel = nullptr;
    QLabel *m_protocolLabel = nullptr;
    QLabel *m_siteLabel = nullptr;
    AddRemoveButtons *m_AddRemoveButtons1 = nullptr;
    MegaListbox *m_LSTAccounts = nullptr;
    TextFieldUndo *m_TXTServer = nullptr;
    TextFieldUndo *m_TXTName = nullptr;
    TextFieldUndo *m_TXTPass = nullptr;
    TextFieldUndo *m_TXTDir = nullptr;
    QPushButton *m_BBBrowse = nullptr;
    QLabel *m_LBLPathToUpload = nullptr;
    QComboBox *m_popProtocol = nullptr;
    QPushButton *m_PBPagloomSignIn = nullptr;
    EnhancedPopupmenu *m_popAccounts = nullptr;
    QPushButton *m_BTNUpload = nullptr;
    QPushButton *m_PushButton2 = nullptr;
    QPushButton *m_BTNStop = nullptr;
    QProgressBar *m_PBBytesSent = nullptr;
    QLabel *m_TXTResponse = nullptr;
    // The hosting site popup's right edge with and without the sign-in button.
    int m_popAccountsListedRight = 0;
    int m_popAccountsDesignedRight = 0;
};
