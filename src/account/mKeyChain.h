#pragma once

// The hosting account's password in the desktop's credential store (the
// freedesktop Secret Service or KWallet, through QtKeychain): one item per
// e-mail address under the service name, holding the password's UTF-8 bytes
// as binary data, so they come back exactly as stored. There is no plain-text
// fallback. Nothing is cached here.
//
// Each function runs its store job and waits for it in a local event loop
// that takes no user input, for at most kJobTimeoutMs (room for the desktop's
// unlock prompt); a job that fails or does not finish counts as "no store".
// Main thread only.

#include <QByteArray>
#include <QString>

namespace mKeyChain
{
// Set to "Velmora" as the first step of start-up; empty until then.
extern QString serviceName;

constexpr int kJobTimeoutMs = 30000;

// True when the store answers (whether or not it holds anything).
bool keyChainAvailable();
// The stored bytes (the text form reads them as UTF-8). False, leaving
// `password` as it was, for an empty account name, no item or no store.
bool getPassword(const QString &account, QString &password);
bool getPassword(const QString &account, QByteArray &password);
// Stores the password under the account name exactly as given, replacing an
// item of that name. True when the store kept it.
bool addPassword(const QString &account, const QString &password);
bool addPassword(const QString &account, const QByteArray &password);
// True when an item of that account name was found and deleted.
bool deletePassword(const QString &account);
} // namespace mKeyChain
