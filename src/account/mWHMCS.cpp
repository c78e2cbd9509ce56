/*
 * Holds the account state shared by the program, the product list and two flags, and opens the
 * client area in the browser.
 */
#include "mWHMCS.h"

#include "AccountEndpoints.h"
#include "AccountServices.h"
#include "platform/RuntimeExceptionPlus.h"

namespace mWHMCS
{
bool isSignedIn = false;
bool isSigningIn = false;
cFTPItemList mFTPAccounts;

void AddFTPaccount(const cFTPItemPtr &item)
{
    mFTPAccounts.append(item);
}

void ResetFTPAccounts()
{
    mFTPAccounts.clear();
}

void Login(const QString &, const QString &)
{
    const QUrl address = AccountEndpoints::ClientAreaURL(QStringLiteral("/clientarea.php"));
    // An empty address means the host setting could not be used; the setting is logged and no
    // browser opens.
    if (address.isEmpty()) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Account: the client-area host setting is not a host name: ") +
            AccountEndpoints::ClientAreaHost());
        return;
    }
    AccountServices::services().openUrl(address);
}

void ResetForTesting()
{
    isSignedIn = false;
    isSigningIn = false;
    mFTPAccounts.clear();
}
} // namespace mWHMCS
