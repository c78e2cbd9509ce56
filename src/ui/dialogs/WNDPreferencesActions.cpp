// The settings window's steps: opening, Save and Cancel, the two lists and
// the sign-in tab.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "SelectDateBevel.h"
#include "WNDPreferences.h"
#include "account/AccountServices.h"
#include "account/mKeyChain.h"
#include "core/Preferences.h"
#include "net/http/HTTPSettings.h"
#include "platform/gui/WindowMenuManager.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/NumbField.h"

namespace
{
// A box over the window that does not hold up the caller; texts from a
// server are plain text.
QMessageBox *box(QWidget *window, QMessageBox::Icon icon, const QString &text)
{
    // Made on the heap because the caller returns while the box is still up; WA_DeleteOnClose
    // frees it once it has been closed.
    auto *message = new QMessageBox(icon, QStringLiteral("Preferences"), text, QMessageBox::NoButton, window);
    message->setTextFormat(Qt::PlainText);
    message->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to this one window. Callers show the box with open(), which returns at once, so code
    // after that call runs before there is an answer.
    message->setWindowModality(Qt::WindowModal);
    return message;
}

QStringList rowsOf(const MegaListbox *list)
{
    QStringList rows;
    for (int row = 0; row < list->ListCount(); ++row)
        rows << list->Cell(row, 0);
    return rows;
}
} // namespace

// Builds the callbacks through which the sign-in code reaches this window, its message boxes and
// the account services. Those that capture `this` must not be called once the window is gone.
PreferencesSignIn::Desktop WNDPreferences::desktop()
{
    PreferencesSignIn::Desktop d;
    d.message = [this](const QString &text) {
        QMessageBox *message = box(this, QMessageBox::Information, text);
        message->setStandardButtons(QMessageBox::Ok);
        message->open();
    };
    d.askYesNo = [this](const QString &text, std::function<void(bool)> answer) {
        QMessageBox *question = box(this, QMessageBox::Question, text);
        question->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // The answer arrives later, through finished. Anything but Yes, closing the box included,
        // answers false.
        connect(question, &QMessageBox::finished, question,
            [question, answer] { answer(question->clickedButton() == question->button(QMessageBox::Yes)); });
        question->open();
    };
    d.askForgotPassword = [this](const QString &text, const QString &explanation, std::function<void(bool)> answer) {
        QMessageBox *dialog = box(this, QMessageBox::Warning, text);
        dialog->setInformativeText(explanation);
        QPushButton *ok = dialog->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        QPushButton *forgot = dialog->addButton(QStringLiteral("Forgot Password"), QMessageBox::RejectRole);
        dialog->setDefaultButton(ok);
        // For buttons added by text, finished carries an opaque number, so the clicked button
        // itself is compared with `forgot`.
        connect(dialog, &QMessageBox::finished, dialog,
            [dialog, forgot, answer] { answer(dialog->clickedButton() == forgot); });
        dialog->open();
    };
    d.openUrl = [](const QUrl &url) { return AccountServices::services().openUrl(url); };
    // A service that has not been set is passed over: the list is then empty here, and the two
    // calls below do nothing.
    d.websiteRows = [] { return services().websiteRows ? services().websiteRows() : QStringList(); };
    d.addWebsite = [](const QString &domain) {
        if (services().addWebsite)
            services().addWebsite(domain);
    };
    d.publishingWindowOpen = [] { return WindowMenuManager::IsWindowOpenedByTitle(QStringLiteral("Publishing")); };
    d.ListPagloomAccounts = [] {
        if (services().ListPagloomAccounts)
            services().ListPagloomAccounts();
    };
    d.selectEmail = [this] {
        m_email->setFocus();
        // QLineEdit stops a selection at the end of its text, so a length of 10000 marks the whole
        // address.
        m_email->setSelection(0, 10000);
    };
    return d;
}

void WNDPreferences::Open()
{
    fitDesign();
    // The settings in memory: what other parts set since the last save stays.
    showValues(PreferencesSettings::load());
    // Comes before showSignIn() below, which draws whatever state the view holds by then.
    m_signIn.open();
    const QString email = Preferences::StringValue(QStringLiteral("Email_Account"), QString());
    if (!email.isEmpty()) {
        m_email->setText(email);
        QString password;
        // Success is judged by `password` alone: it starts empty, and if it stays empty the field
        // is left as it was.
        mKeyChain::getPassword(email, password);
        if (!password.isEmpty())
            m_password->setText(password);
    }
    m_keychain->setChecked(Preferences::BooleanValue(QStringLiteral("SavePasswordInKeychain"), true));
    showSignIn();
}

void WNDPreferences::showValues(const PreferencesSettings::Values &v)
{
    m_priority->setCurrentIndex(v.priorityRow);
    m_frequency->setCurrentIndex(v.frequencyRow);
    m_date->setCaption(v.dateCaption);
    m_checkUpdate->setChecked(v.checkVersion);
    m_userAgent->setText(v.userAgent);
    // Rebuilt each time because the rows depend on the stored maximum. Each row carries its number
    // as item data, which values() reads back; a maximum without a row makes findData return -1
    // and leaves nothing selected.
    m_connections->clear();
    for (const qint64 n : PreferencesSettings::connectionRows(v.maxConnections))
        m_connections->addItem(QString::number(n), n);
    m_connections->setCurrentIndex(m_connections->findData(v.maxConnections));
    m_timeout->setText(v.timeout);
    m_delay->setText(v.delay);
    m_autoAdd->setChecked(v.autoAddSites);
    // Emptied first, or showing the settings a second time would append the rows to those already
    // there.
    m_extensions->DeleteAllRows();
    m_extensions->AddArray(v.extensions, false);
    m_variables->DeleteAllRows();
    m_variables->AddArray(v.variables, false);
}

// The reverse of showValues, control by control. A setting added to one belongs in the other too,
// or Save would store a value the user never saw.
PreferencesSettings::Values WNDPreferences::values() const
{
    PreferencesSettings::Values v;
    v.priorityRow = m_priority->currentIndex();
    v.frequencyRow = m_frequency->currentIndex();
    v.dateCaption = m_date->Caption();
    v.checkVersion = m_checkUpdate->isChecked();
    v.userAgent = m_userAgent->text();
    v.maxConnections = m_connections->currentData().toLongLong();
    v.timeout = m_timeout->text();
    v.delay = m_delay->text();
    v.autoAddSites = m_autoAdd->isChecked();
    v.extensions = rowsOf(m_extensions);
    v.variables = rowsOf(m_variables);
    return v;
}

void WNDPreferences::ShowTab(int index)
{
    // The tab is chosen before the window is shown, so it does not come up on the previous one.
    m_tabs->setCurrentIndex(index);
    Show();
}

void WNDPreferences::Show()
{
    QWidget::show();
    // For a window that is already visible show() changes nothing; these two calls bring it
    // forward.
    raise();
    activateWindow();
}

void WNDPreferences::PushButton1_Action()
{
    // An edit still open in a list belongs to what is saved.
    m_extensions->EndEdit(true);
    m_variables->EndEdit(true);
    // One snapshot is both checked and stored, so what passed the check is what gets saved.
    const PreferencesSettings::Values v = values();
    if (const QString problem = PreferencesSettings::problem(v); !problem.isEmpty()) {
        QMessageBox *message = box(this, QMessageBox::Warning, problem);
        message->setStandardButtons(QMessageBox::Ok);
        message->open();
        // The window stays open with the user's entries, and nothing has been stored yet.
        return;
    }
    // The values are stored first, so that Save and the reload of the HTTP defaults both come
    // after the change.
    PreferencesSettings::store(v);
    Preferences::Save();
    HTTPSettings::LoadDefaultSettings();
    close();
}

void WNDPreferences::PushButton2_Action()
{
    close();
}

void WNDPreferences::addRow(MegaListbox *list, const QString &text)
{
    list->AddRow(text);
    // Rows count from 0: when the new row makes four, row 3 is opened for editing.
    list->EditCell(list->ListCount() - 1, 0);
}

void WNDPreferences::removeSelectedRow(MegaListbox *list)
{
    const int row = list->ListIndex();
    // With no row selected the index is negative and the list stays as it is.
    if (row >= 0)
        list->RemoveSingleRow(row);
}

void WNDPreferences::AddRemoveButtons1_Add()
{
    addRow(m_extensions, QStringLiteral(".html"));
}

void WNDPreferences::AddRemoveButtons1_Remove()
{
    removeSelectedRow(m_extensions);
}

void WNDPreferences::AddRemoveButtons2_Add()
{
    addRow(m_variables, QStringLiteral("variable"));
}

void WNDPreferences::AddRemoveButtons2_Remove()
{
    removeSelectedRow(m_variables);
}

void WNDPreferences::LSTExcludeList_CellLostFocus(int row, int column)
{
    // A row that is no longer in the list by the time the focus leaves is ignored.
    if (row < 0 || row >= m_extensions->ListCount())
        return;
    const QString text = m_extensions->Cell(row, column);
    const QString extension = PreferencesSettings::extensionText(text);
    if (extension != text)
        m_extensions->setCell(row, column, extension);
}

void WNDPreferences::PBSignIn_Action()
{
    // The fields go in as they stand, saved or not. The redraw right after shows the state the
    // press led to, without waiting for a reply.
    m_signIn.buttonPressed(m_email->text(), m_password->text(), m_keychain->isChecked(), this);
    showSignIn();
}

bool WNDPreferences::SendMessage(const QString &message, const QVariant &value)
{
    // The auto-add box is read when the reply arrives, so a tick that has not been saved yet
    // already counts.
    m_signIn.reply(message, value, m_autoAdd->isChecked());
    showSignIn();
    return false;
}

// Redraws the whole sign-in tab from the view. Call it after each step that may change m_signIn,
// since nothing here updates a single control.
void WNDPreferences::showSignIn()
{
    const PreferencesSignIn::View &v = m_signIn.view();
    m_signInButton->setText(v.button);
    m_signInButton->setEnabled(v.buttonEnabled);
    m_wheel->setVisible(v.wheel);
    for (QWidget *field :
        {static_cast<QWidget *>(m_email), static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_keychain)})
        field->setEnabled(v.fieldsEnabled);
    m_accounts->clear();
    // A null product still gets a row, with empty text, so that row numbers match positions in
    // v.accounts and accountRow points at the right one.
    for (const cFTPItemPtr &product : v.accounts)
        m_accounts->addItem(product ? product->Server : QString(), QVariant::fromValue(product));
    // Set after filling, because a combo box selects its first item by itself when it was empty; a
    // row of -1 clears that choice.
    m_accounts->setCurrentIndex(v.accountRow);
    m_accounts->setEnabled(v.accountsEnabled);
    m_manage->setEnabled(v.manageEnabled);
    m_status->setText(v.status);
    m_accountStatus->setText(v.accountStatus);
    m_nextDueDate->setText(v.nextDueDate);
}
