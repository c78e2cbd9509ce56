/*
 * Holds the one replaceable set of desktop functions, filled on first use with defaults that only
 * write to the debug log.
 */
#include "AccountServices.h"

#include "platform/RuntimeExceptionPlus.h"

namespace
{
AccountServices::Services defaults()
{
    AccountServices::Services s;
    s.message = [](const QString &) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Account: a message box is not available in this build"));
    };
    s.openUrl = [](const QUrl &url) {
        RuntimeExceptionPlus::DebugLog(
            QStringLiteral("Account: no web browser to open ") + url.toString(QUrl::RemoveUserInfo));
        return false;
    };
    return s;
}
} // namespace

namespace AccountServices
{
Services &services()
{
    static Services s = defaults();
    return s;
}

void reset()
{
    // Assigns in place, so references taken earlier from services() see the defaults too.
    services() = defaults();
}
} // namespace AccountServices
