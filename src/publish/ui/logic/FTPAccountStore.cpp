/*
 * Keeps account settings and passwords in two places and brings them together for the window.
 * After the settings are loaded, takeOverLegacyPasswords moves passwords out of them. open then
 * hands out copies filled with passwords and remembers in m_stored what the credential store held.
 * store compares the accounts it gets with m_stored to decide which passwords to write and which
 * to delete, so open must come before it on the same object.
 */
#include "FTPAccountStore.h"

#include <QUrl>

#include "FTPAccounts.h"
#include "account/mKeyChain.h"
#include "core/Preferences.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
std::shared_ptr<FTPAccounts> storedAccounts()
{
    const TransportableItemPtr value = Preferences::ObjectValue(FTPAccountStore::kSettingsKey);
    // This is the settings' own object, so changes to its accounts reach the settings value; the
    // list built below from the element is a new one.
    if (auto accounts = std::dynamic_pointer_cast<FTPAccounts>(value))
        return accounts;
    // A value the settings store kept without knowing its kind.
    if (value) {
        const QDomElement element = value->AsXMLElement();
        if (element.tagName() == u"Accounts")
            return std::make_shared<FTPAccounts>(element);
    }
    return nullptr;
}
} // namespace

QString FTPAccountStore::credentialKey(const QString &server, const QString &login)
{
    if (server.isEmpty() && login.isEmpty())
        return {};
    return QStringLiteral("ftp://") + QString::fromLatin1(QUrl::toPercentEncoding(login)) + u'@' + server;
}

void FTPAccountStore::takeOverLegacyPasswords(const std::function<void(const QString &)> &tell)
{
    const std::shared_ptr<FTPAccounts> accounts = storedAccounts();
    if (!accounts)
        return;
    bool any = false;
    for (const FTPAccountItemPtr &account : std::as_const(accounts->AccountItems))
        any = any || (account && account->legacyPassword);
    // With nothing to move, the credential store is not asked and the settings file is not
    // rewritten.
    if (!any)
        return;
    const bool store = mKeyChain::keyChainAvailable();
    bool kept = true;
    for (const FTPAccountItemPtr &account : std::as_const(accounts->AccountItems)) {
        if (!account || !account->legacyPassword)
            continue;
        const QString key = credentialKey(*account);
        if (key.isEmpty())
            continue; // no server to use it with: it lives in memory only
        // A password that could not be stored stays in memory with its mark, so open uses it as it
        // is and a later store tries again.
        if (store && mKeyChain::addPassword(key, account->password))
            account->legacyPassword = false;
        else
            kept = false;
    }
    // The value is the store's own object: writing it now drops the clear
    // passwords from the file.
    Preferences::SetObjectValue(kSettingsKey, accounts);
    Preferences::Save();
    if (!kept && tell)
        tell(QStringLiteral("Your FTP passwords could not be moved to the desktop's password store, so they are no "
                            "longer kept in Velmora's settings file. Velmora remembers them until you quit; then "
                            "enter them again in the Publishing window once a password store is available."));
}

QList<FTPAccountItemPtr> FTPAccountStore::open()
{
    QList<FTPAccountItemPtr> copies;
    if (const std::shared_ptr<FTPAccounts> accounts = storedAccounts()) {
        for (const FTPAccountItemPtr &account : std::as_const(accounts->AccountItems)) {
            if (account)
                copies.append(std::make_shared<FTPAccountItem>(*account));
        }
    }
    // What an earlier opening found must not decide which passwords store skips or deletes.
    m_stored.clear();
    m_storeAnswered = false;
    bool asked = false;
    for (const FTPAccountItemPtr &account : std::as_const(copies)) {
        const QString key = credentialKey(*account);
        // A password still waiting to be moved is already in memory, so nothing is looked up for
        // it.
        if (key.isEmpty() || account->legacyPassword)
            continue;
        // The credential store is asked for its availability at most once, and not at all when no
        // account needs a lookup.
        if (!asked) {
            asked = true;
            m_storeAnswered = mKeyChain::keyChainAvailable();
        }
        if (!m_storeAnswered)
            break;
        if (!m_stored.contains(key)) {
            QString password;
            if (mKeyChain::getPassword(key, password))
                m_stored.insert(key, password);
        }
        // A password in memory wins over the stored one. A key without an item gives an empty
        // password.
        if (account->password.isEmpty())
            account->password = m_stored.value(key);
    }
    return copies;
}

void FTPAccountStore::store(const QList<FTPAccountItemPtr> &accounts)
{
    // The last account of a key decides its password, as the store keeps one.
    QHash<QString, QString> wanted;
    QList<FTPAccountItemPtr> kept;
    for (const FTPAccountItemPtr &account : accounts) {
        if (!account)
            continue;
        kept.append(account);
        const QString key = credentialKey(*account);
        // An account with an empty password wants no item, so clearing a password leads to the
        // deletion of its item below unless another account with the same key has one.
        if (!key.isEmpty() && !account->password.isEmpty())
            wanted.insert(key, account->password);
    }
    Preferences::SetObjectValue(kSettingsKey, std::make_shared<FTPAccounts>(kept));
    Preferences::Save();

    // open may not have asked, or may have had no answer, so ask again when there is something to
    // write. Without an answer m_stored is empty, and there is nothing to delete either.
    if (!wanted.isEmpty() && !m_storeAnswered)
        m_storeAnswered = mKeyChain::keyChainAvailable();
    if (!m_storeAnswered)
        return;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (m_stored.contains(it.key()) && m_stored.value(it.key()) == it.value())
            continue;
        // After a failure m_stored keeps its old state, so the next call sees a difference and
        // tries again.
        if (!mKeyChain::addPassword(it.key(), it.value())) {
            RuntimeExceptionPlus::DebugLog(QStringLiteral("An FTP password could not be stored for ") + it.key());
            continue;
        }
        m_stored.insert(it.key(), it.value());
    }
    for (const FTPAccountItemPtr &account : std::as_const(kept)) {
        const QString key = credentialKey(*account);
        // The passwords are compared because accounts can share a key: if two hold "a" and "b",
        // "b" is stored and the first account keeps its mark.
        if (account->legacyPassword && m_stored.contains(key) && m_stored.value(key) == account->password)
            account->legacyPassword = false;
    }
    for (auto it = m_stored.begin(); it != m_stored.end();) {
        if (wanted.contains(it.key())) {
            ++it;
        } else {
            mKeyChain::deletePassword(it.key());
            it = m_stored.erase(it);
        }
    }
}
