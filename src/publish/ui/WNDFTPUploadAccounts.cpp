// The publishing window's FTP page (the account list and its fields) and its
// hosting page.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "WNDFTPUpload.h"
#include "platform/TextCompare.h"
#include "publish/ui/logic/PagloomTargets.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/EnhancedPopupmenu.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/TextFieldUndo.h"

namespace
{
// The position of "FTP with SSH" in the protocol popup. It is compared with the popup's current
// index, so the entries cannot be reordered without changing it.
constexpr int kSFTP = 2;
} // namespace

FTPAccountItemPtr WNDFTPUpload::accountAt(int row) const
{
    // No selection (-1) or a row past the end gives null, which the handlers below test before
    // they touch an account.
    if (row < 0 || row >= m_LSTAccounts->ListCount())
        return nullptr;
    // The cell holds a shared pointer, so a change made through the result changes the row's own
    // account.
    return m_LSTAccounts->CellTag(row, 0).value<FTPAccountItemPtr>();
}

void WNDFTPUpload::LSTAccounts_Change()
{
    // With no row or several rows selected, the fields keep their last contents. UpdateFTPItem
    // makes the same test, so those contents are not written into an account.
    const bool one = m_LSTAccounts->SelCount() == 1;
    m_AddRemoveButtons1->setRemoveEnabled(one);
    if (!one)
        return;
    const FTPAccountItemPtr account = accountAt(m_LSTAccounts->ListIndex());
    if (!account)
        return;
    // The protocol shown is read from the account as it is, before any field is set.
    const qint64 protocol = account->shownProtocol();
    // A handler that reaches UpdateFTPItem during these calls returns at once. Otherwise, setting
    // the server would copy the previous account's login and password, still in their fields, into
    // this one.
    m_loading = true;
    m_TXTServer->setText(account->server);
    m_TXTName->setText(account->login);
    m_TXTDir->setText(account->directory);
    m_TXTPass->setText(account->password);
    // A protocol outside the popup shows as entry 0: with three entries, both -1 and 3 do so.
    m_popProtocol->setCurrentIndex(protocol >= 0 && protocol < m_popProtocol->count() ? int(protocol) : 0);
    m_loading = false;
    updateBrowse();
    rememberAccount();
}

void WNDFTPUpload::UpdateFTPItem()
{
    if (m_loading || m_LSTAccounts->SelCount() != 1)
        return;
    const FTPAccountItemPtr account = accountAt(m_LSTAccounts->ListIndex());
    if (!account)
        return;
    // A copy of the values, not of the pointer, so that the comparison below can tell whether
    // anything changed.
    const FTPAccountItem before = *account;
    account->password = m_TXTPass->text();
    account->login = m_TXTName->text();
    account->server = m_TXTServer->text();
    account->directory = m_TXTDir->text();
    account->protocol = m_popProtocol->currentIndex();
    // The protocol index alone carries the choice from here on. An account that still had the flag
    // counts as changed once, even with untouched fields, so that its cleared form is stored.
    account->secure = false;
    if (account->password != before.password || account->login != before.login || account->server != before.server ||
        account->directory != before.directory || account->protocol != before.protocol || before.secure)
        scheduleStore();
}

void WNDFTPUpload::AddRemoveButtons1_Add()
{
    auto account = std::make_shared<FTPAccountItem>();
    account->Name = QStringLiteral("New Account");
    account->password = m_TXTPass->text();
    account->login = m_TXTName->text();
    account->server = m_TXTServer->text();
    account->directory = m_TXTDir->text();
    account->protocol = m_popProtocol->currentIndex();
    m_LSTAccounts->AddRow(account->Name);
    const int row = m_LSTAccounts->LastIndex();
    // The tag and m_added must be in place before the cell is edited, because
    // LSTAccounts_CellLostFocus finds the account through the tag and compares it with m_added.
    m_LSTAccounts->setCellTag(row, 0, QVariant::fromValue(account));
    m_added = account;
    m_LSTAccounts->EditCell(row, 0);
    scheduleStore();
}

void WNDFTPUpload::AddRemoveButtons1_Remove()
{
    m_LSTAccounts->RemoveSingleRow(m_LSTAccounts->ListIndex());
    scheduleStore();
}

void WNDFTPUpload::LSTAccounts_CellLostFocus(int row, int)
{
    const FTPAccountItemPtr account = accountAt(row);
    if (!account)
        return;
    const QString name = m_LSTAccounts->Cell(row, 0);
    // A name left empty is refused by putting the account's last name back into the cell.
    if (name.isEmpty()) {
        m_LSTAccounts->setCell(row, 0, account->Name);
    } else if (name != account->Name) {
        account->Name = name;
        scheduleStore();
        // The site remembers its account by name.
        if (m_LSTAccounts->ListIndex() == row)
            rememberAccount();
    }
    // The account just added is the one the fields edit from now on.
    if (account == std::exchange(m_added, nullptr) && m_LSTAccounts->ListIndex() != row)
        m_LSTAccounts->setListIndex(row);
}

void WNDFTPUpload::updateBrowse()
{
    m_BBBrowse->setEnabled(!m_TXTServer->text().isEmpty() && m_popProtocol->currentIndex() != kSFTP);
}

void WNDFTPUpload::BBBrowse_Action()
{
    if (m_TXTServer->text().isEmpty() || m_popProtocol->currentIndex() == kSFTP)
        return;
    // Index 0 asks for a plain connection and index 1 for a secure one; index 2 has already
    // returned. The chosen folder comes back through ReceiveMessage.
    services().browse(
        m_TXTServer->text(), 21, m_TXTName->text(), m_TXTPass->text(), m_popProtocol->currentIndex() > 0, this);
}

QVariant WNDFTPUpload::ReceiveMessage(const QString &name, const QVariant &value)
{
    if (TextCompare::equals(name, u"Directory_Path")) {
        m_TXTDir->setText(value.toString());
        UpdateFTPItem();
    }
    return {};
}

void WNDFTPUpload::ListPagloomAccounts()
{
    m_popAccounts->clear();
    // No value leaves the popup empty, with its width and the sign-in button as they were. An
    // empty list instead brings the button back and restores the designed width.
    const std::optional<QList<PagloomTargets::Row>> rows = PagloomTargets::rows();
    if (!rows)
        return;
    for (const PagloomTargets::Row &row : *rows)
        m_popAccounts->AddRow(row.text, QVariant::fromValue(row.site));
    const bool listed = !rows->isEmpty();
    m_popAccounts->setCurrentIndex(listed ? 0 : -1);
    const int right = listed ? m_popAccountsListedRight : m_popAccountsDesignedRight;
    // The right edge is inclusive, hence the 1: x 100 and right 299 give a width of 200.
    m_popAccounts->resize(right + 1 - m_popAccounts->x(), m_popAccounts->height());
    m_PBPagloomSignIn->setVisible(!listed);
    // A new listing changes what page 2 can upload to.
    if (m_TabPanel1->currentIndex() == 1)
        TabPanel1_Change();
}

void WNDFTPUpload::PBPagloomSignIn_Action()
{
    if (services().showSignIn)
        services().showSignIn();
    else
        message(QStringLiteral("Sign in to your Pagloom account in Velmora's settings (Edit > Preferences), then "
                               "choose your website here."));
}
