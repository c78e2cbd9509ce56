#pragma once

// The settings window: the defaults new pages get, the connection settings of
// a scan, the scanned file types and stripped query variables, the update
// check, and the sign-in to the hosting account. One window at most; Save
// stores the three settings pages and closes, Cancel (and a window manager's
// close button, though the window asks for none) closes without storing. What
// it decides lives in PreferencesSettings and PreferencesSignIn; the window
// copies values into its controls and back.
//
// The designed geometry stays, the five account controls the design places
// below the window included: they exist and take their values but are never
// in sight.

#include <functional>

#include <QPointer>

#include "account/mCallBack.h"
#include "platform/gui/SmoothWindow.h"
#include "ui/dialogs/logic/PreferencesSettings.h"
#include "ui/dialogs/logic/PreferencesSignIn.h"

class AddRemoveButtons;
class MegaListbox;
class NumbField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class SelectDateBevel;

class WNDPreferences final : public SmoothWindow, public mCallBack
{
    Q_OBJECT
public:
    // What the window needs of the main window and the publishing window,
    // which live in libraries above this one; the application sets them.
    struct Services {
        // The first column of the main window's website list, and AddnewWebsite.
        std::function<QStringList()> websiteRows;
        std::function<void(const QString &domain)> addWebsite;
        // The publishing window's WNDFTPUpload.ListPagloomAccounts, called after
        // a sign-in while a window titled "Publishing" is open. Empty until the
        // publishing window exists.
        std::function<void()> ListPagloomAccounts;
    };
    static Services &services();

    // The open window, or a new one, shown.
    static WNDPreferences *instance();
    // The open window, or null.
    static WNDPreferences *existing();
    ~WNDPreferences() override;

    // Selects a page (0 "General Settings" ... 3 "Pagloom") and shows the window.
    void ShowTab(int index);
    // Shows the window and brings it to the front.
    void Show();
    // The sign-in client's replies.
    bool SendMessage(const QString &message, const QVariant &value) override;

    // The controls, in designed order.
    QTabWidget *TabPanel1() const { return m_tabs; }
    QLabel *StaticText1() const { return m_text[1]; }
    QLabel *StaticText2() const { return m_text[2]; }
    QLabel *StaticText3() const { return m_text[3]; }
    QLabel *StaticText4() const { return m_text[4]; }
    QComboBox *popDefaultPriority() const { return m_priority; }
    QLabel *StaticText5() const { return m_text[5]; }
    QComboBox *PopDefaultFreq() const { return m_frequency; }
    QLabel *StaticText6() const { return m_text[6]; }
    SelectDateBevel *BVLEnterDate() const { return m_date; }
    QComboBox *popMaxConnections() const { return m_connections; }
    QLabel *StaticText7() const { return m_text[7]; }
    QLabel *StaticText8() const { return m_text[8]; }
    NumbField *TXTTimeout() const { return m_timeout; }
    QLabel *StaticText9() const { return m_text[9]; }
    QLabel *StaticText10() const { return m_text[10]; }
    QLabel *StaticText11() const { return m_text[11]; }
    NumbField *TXTDelay() const { return m_delay; }
    QLabel *StaticText12() const { return m_text[12]; }
    QLabel *StaticText13() const { return m_text[13]; }
    QCheckBox *chkCheckUpdate() const { return m_checkUpdate; }
    QLabel *StaticText14() const { return m_text[14]; }
    MegaListbox *LSTExcludeList() const { return m_extensions; }
    AddRemoveButtons *AddRemoveButtons1() const { return m_extensionButtons; }
    QLabel *StaticText15() const { return m_text[15]; }
    MegaListbox *LSTVarExclude() const { return m_variables; }
    AddRemoveButtons *AddRemoveButtons2() const { return m_variableButtons; }
    QLabel *StaticText16() const { return m_text[16]; }
    QLineEdit *txtuserAgent() const { return m_userAgent; }
    QLabel *Label1() const { return m_label1; }
    QLabel *Label2() const { return m_label2; }
    QLineEdit *txtEmailAddress() const { return m_email; }
    QLabel *Label3() const { return m_label3; }
    QLineEdit *txtPassword() const { return m_password; }
    QPushButton *PBSignIn() const { return m_signInButton; }
    QProgressBar *PWWheel() const { return m_wheel; }
    QCheckBox *chkAddtoKeychain() const { return m_keychain; }
    QCheckBox *chkAutoAddPagloomWebsites() const { return m_autoAdd; }
    QPushButton *PushButton1() const { return m_save; }
    QPushButton *PushButton2() const { return m_cancel; }
    QLabel *lblStatus() const { return m_status; }
    QLabel *lblAccountStatus() const { return m_accountStatus; }
    QLabel *lblNextDueDate() const { return m_nextDueDate; }
    QComboBox *popAccounts() const { return m_accounts; }
    QPushButton *PBManageAccount() const { return m_manage; }

    // The handlers, as the controls' events call them.
    void LSTExcludeList_CellLostFocus(int row, int column);
    void AddRemoveButtons1_Add();
    void AddRemoveButtons1_Remove();
    void AddRemoveButtons2_Add();
    void AddRemoveButtons2_Remove();
    void PBSignIn_Action();
    void PushButton1_Action();
    void PushButton2_Action();

    // The sign-in tab's state.
    const PreferencesSignIn &signIn() const { return m_signIn; }

protected:
    void Open() override;
    void showEvent(QShowEvent *event) override;

private:
    WNDPreferences();
    void Layout();
    void CreateControls();
    void createGeneralPage();
    void createSpideringPage();
    void createFilesPage();
    void createAccountPage();
    void createWindowControls();
    QLabel *addLabel(int number, int page, const QString &text, const QRect &at, bool small);
    NumbField *addNumberField(const char *name, const QString &text, qint64 low, qint64 high, const QRect &at);
    MegaListbox *addList(const char *name, const QRect &at);
    AddRemoveButtons *addButtons(const char *name, const QRect &at);
    void place(QWidget *control, int page, const QRect &at);
    // Where this desktop's fonts need more room than the design gives.
    void fitDesign();
    void placeOnScreen();

    PreferencesSettings::Values values() const;
    void showValues(const PreferencesSettings::Values &values);
    void showSignIn();
    PreferencesSignIn::Desktop desktop();
    void addRow(MegaListbox *list, const QString &text);
    void removeSelectedRow(MegaListbox *list);

    PreferencesSignIn m_signIn;
    QTabWidget *m_tabs = nullptr;
    QList<QWidget *> m_pages;
    QLabel *m_text[17] = {};
    QComboBox *m_priority = nullptr;
    QComboBox *m_frequency = nullptr;
    SelectDateBevel *m_date = nullptr;
    QComboBox *m_connections = nullptr;
    NumbField *m_timeout = nullptr;
    NumbField *m_delay = nullptr;
    QCheckBox *m_checkUpdate = nullptr;
    MegaListbox *m_extensions = nullptr;
    AddRemoveButtons *m_extensionButtons = nullptr;
    MegaListbox *m_variables = nullptr;
    AddRemoveButtons *m_variableButtons = nullptr;
    QLineEdit *m_userAgent = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_email = nullptr;
    QLabel *m_label3 = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_signInButton = nullptr;
    QProgressBar *m_wheel = nullptr;
    QCheckBox *m_keychain = nullptr;
    QCheckBox *m_autoAdd = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_accountStatus = nullptr;
    QLabel *m_nextDueDate = nullptr;
    QComboBox *m_accounts = nullptr;
    QPushButton *m_manage = nullptr;
};
