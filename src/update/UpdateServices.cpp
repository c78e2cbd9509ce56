/*
 * Keeps one process-wide table of callbacks through which update code reaches the program and the
 * desktop. Callers fetch it with services() when they need it, so a replaced callback takes effect
 * at the next call. Until they are replaced, the question and browser callbacks log and answer
 * false. Page addresses are filtered in openProductPage before the openUrl callback gets them.
 */
#include "UpdateServices.h"

#include <QCoreApplication>

#include "core/DateModule.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
void logOnly(const QString &what, const QString &text)
{
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Update: no desktop for %1: %2").arg(what, text));
}

UpdateServices::Services defaults()
{
    UpdateServices::Services s;
    s.shortVersion = [] { return QCoreApplication::applicationVersion(); };
    s.versionNumbers = [] { return std::array<qint64, 5> {0, 0, 0, 3, 0}; };
    s.displayName = [] { return QStringLiteral("Velmora"); };
    s.now = [] { return DateModule::SecondsSince1904(); };
    s.okToDownload = [](const QString &) { return true; };
    s.message = [](const QString &text) { logOnly(QStringLiteral("a message"), text); };
    s.ask = [](const QString &message, const QString &) {
        logOnly(QStringLiteral("a question"), message);
        return false;
    };
    s.openUrl = [](const QUrl &url) {
        logOnly(QStringLiteral("the browser"), url.toString());
        return false;
    };
    s.reveal = [](const QString &file) { logOnly(QStringLiteral("the file manager"), file); };
    s.offerNewVersion = [](const QString &version, const QString &, const QString &, const QString &) {
        logOnly(QStringLiteral("the new-version window"), version);
    };
    return s;
}
} // namespace

namespace UpdateServices
{
Services &services()
{
    static Services s = defaults();
    return s;
}

void reset()
{
    // Assigns into the existing object, so references taken earlier stay valid and see the
    // defaults.
    services() = defaults();
}

bool openProductPage(const QString &url)
{
    const QUrl address(url.trimmed());
    const QString scheme = address.scheme().toLower();
    // The host test catches addresses that parse but lead nowhere: "https:page" has an accepted
    // scheme and no host. A file address already fails on its scheme.
    if (!address.isValid() || address.host().isEmpty() || (scheme != u"https" && scheme != u"http")) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Update: not opened, not a web page: ") + url);
        return false;
    }
    return services().openUrl(address);
}
} // namespace UpdateServices
