#pragma once

// Where the publishing window's FTP accounts are kept: the accounts in the
// settings value "FTP_Accounts", their passwords in the credential store, one
// item per server and user name under the key "ftp://" + percent-encoded user
// name + "@" + server, which no e-mail address (the hosting account's key)
// can be. Accounts with the same server and user name share one item.
//
// The window opens on copies of the stored accounts with their passwords
// (open) and hands its accounts back whenever they change and when it closes
// (store): the settings are written at once, each password that changed is
// written to the store, and an item that no account uses any more is deleted. A settings file of an older
// version held passwords in clear; takeOverLegacyPasswords moves them into
// the store right after the settings are read. Main thread only: the store
// answers through a local event loop.

#include <functional>

#include <QHash>
#include <QList>
#include <QString>

#include "FTPAccountItem.h"

class FTPAccountStore final
{
public:
    static inline const QString kSettingsKey = QStringLiteral("FTP_Accounts");

    // The store's key for an account; empty when server and user name are both empty.
    static QString credentialKey(const QString &server, const QString &login);
    static QString credentialKey(const FTPAccountItem &account) { return credentialKey(account.server, account.login); }

    // Moves the passwords read from the settings file into the store and
    // writes the settings at once, so the file no longer holds them. Without
    // a store they stay in memory until the program ends, and `tell` gets one
    // text saying so.
    static void takeOverLegacyPasswords(const std::function<void(const QString &)> &tell);

    // Copies of the stored accounts in their order, each with its password
    // (from memory, else from the store).
    QList<FTPAccountItemPtr> open();
    // Stores the accounts in their order and writes the settings file; the
    // passwords go to the store as described above.
    void store(const QList<FTPAccountItemPtr> &accounts);

private:
    // What the store held, by key, when the window opened.
    QHash<QString, QString> m_stored;
    bool m_storeAnswered = false;
};
