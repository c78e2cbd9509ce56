/*
 * Supplies the working defaults for the hooks through which the application shell reaches its
 * subsystems and the desktop. The set is built on the first call of hooks() and shared from then
 * on, so a function assigned through that reference serves all later callers until reset() puts
 * the defaults back.
 */
#include "AppHooks.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

#include "account/CustomcWHMCSSocket.h"
#include "account/mKeyChain.h"
#include "core/DateModule.h"
#include "platform/RuntimeExceptionPlus.h"
#include "net/http/HTTPSettings.h"
#include "ui/dialogs/WNDEnterUrl.h"
#include "ui/dialogs/WNDPreferences.h"
#include "ui/main/WNDMain.h"

namespace
{
void notThere(const QString &what)
{
    RuntimeExceptionPlus::DebugLog(what + QStringLiteral(": not available in this build"));
}

AppHooks::Hooks defaults()
{
    // Each hook needs a value here, because calling an empty std::function throws
    // std::bad_function_call.
    AppHooks::Hooks h;
    h.setKeychainServiceName = [](const QString &name) { mKeyChain::serviceName = name; };
    h.getKeychainPassword = [](const QString &account) {
        // The password stays empty unless getPassword fills it, and Event_Open takes empty as a
        // reason not to sign in.
        QString password;
        mKeyChain::getPassword(account, password);
        return password;
    };
    // The client looks after itself until its sign-in ends; the outcome shows in mWHMCS.
    h.signIn = [](const QString &email, const QString &password) {
        CustomcWHMCSSocket::SignIn(email, password, true, nullptr);
    };
    h.startUpdateCheck = [](const QString &, const QString &) { notThere(QStringLiteral("update check")); };
    h.checkForUpdate = [] {
        // The message hook is looked up at call time, so a replacement is respected; h itself is
        // gone by then.
        AppHooks::hooks().message(WNDMain::notThereYet(
            QStringLiteral("Checking for updates"), QStringLiteral("Look for a new version on the Velmora web site.")));
    };
    h.checkForUpdateText = [] { return QStringLiteral("Check For Update..."); };
    h.loadHttpSettings = [] { HTTPSettings::LoadDefaultSettings(); };
    h.showPreferences = [] { WNDPreferences::instance()->Show(); };
    h.showDownloadSitemap = [] {
        // The downloaded file becomes a new site with its own row.
        WNDEnterUrl::instance([](const QString &file) { WNDMain::instance()->OpenFIle(file, true); })->show();
    };
    h.message = [](const QString &text) {
        // Logged first, because the box blocks until the user closes it.
        RuntimeExceptionPlus::DebugLog(QStringLiteral("message shown: ") + text);
        QMessageBox::information(nullptr, QStringLiteral("Velmora"), text);
    };
    h.askYesNo = [](const QString &text) {
        // Closing the box without choosing counts as No.
        return QMessageBox::question(nullptr, QStringLiteral("Velmora"), text, QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes;
    };
    h.chooseFile = [](const QString &prompt, const QString &folder, const QStringList &filters) {
        // Qt expects ";;" between filters and returns an empty string on cancel.
        return QFileDialog::getOpenFileName(nullptr, prompt, folder, filters.join(QStringLiteral(";;")));
    };
    h.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // fromLocalFile turns a plain path, including a drive letter or blanks, into a proper file
    // URL.
    h.launchFile = [](const QString &file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    h.now = [] { return DateModule::SecondsSince1904(); };
    return h;
}
} // namespace

namespace AppHooks
{
Hooks &hooks()
{
    static Hooks h = defaults();
    return h;
}

void reset()
{
    // Assigns into the existing object, so references obtained earlier stay valid.
    hooks() = defaults();
}
} // namespace AppHooks
