/*
 * Keeps the time-out in one file-local variable that callers read through httpTimeOut, so a reload
 * affects later calls, not values already fetched. The certificate file path goes straight to the
 * HTTP engine.
 */
#include "HTTPSettings.h"

#include "core/Preferences.h"
#include "platform/http/HttpRequest.h"
#include "platform/RuntimeExceptionPlus.h"

namespace HTTPSettings
{
namespace
{
constexpr qint64 kDefaultTimeout = 5;
qint64 g_timeOut = kDefaultTimeout;
} // namespace

qint64 httpTimeOut()
{
    return g_timeOut;
}

void LoadDefaultSettings()
{
    try {
        g_timeOut = Preferences::IntegerValue(QStringLiteral("Timeout"), kDefaultTimeout);
        Http::setTrustedCaFile(Preferences::StringValue(QStringLiteral("Trusted_CA_File"), QString()));
    } catch (...) {
        RuntimeExceptionPlus::Cascade(QStringLiteral("App.LoadDefaultSettings"));
    }
}
} // namespace HTTPSettings
