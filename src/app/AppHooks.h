#pragma once

// What the application shell calls in subsystems that arrive later (update
// check, HTTP settings, hosting sign-in and its credential store, the
// settings and sitemap-download windows) and in the desktop (message boxes,
// the open dialog, the browser). Each later subsystem sets its hooks before
// start-up; until then a hook notes in the debug log that nothing is there.
// Tests replace the desktop hooks so that no modal box blocks them.

#include <functional>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace AppHooks
{
struct Hooks {
    // Hosting account (credential store service name, stored password, background sign-in).
    std::function<void(const QString &serviceName)> setKeychainServiceName;
    std::function<QString(const QString &account)> getKeychainPassword;
    std::function<void(const QString &email, const QString &password)> signIn;
    // Self-update: the quiet check at start-up, the menu's check (Help >
    // Check For Update...) and the item's text. The self-update work sets
    // them; until then the menu's check says in a box that it is not there.
    std::function<void(const QString &feedUrl, const QString &version)> startUpdateCheck;
    std::function<void()> checkForUpdate;
    std::function<QString()> checkForUpdateText;
    // HTTP client time-out from the settings.
    std::function<void()> loadHttpSettings;
    // Windows of later subsystems. showPreferences is Edit > Preferences
    // (Ctrl+,): the settings window's work sets it; until then it says in a
    // box that the settings window is not there.
    std::function<void()> showPreferences;
    std::function<void()> showDownloadSitemap;

    // The desktop.
    std::function<void(const QString &text)> message;
    std::function<bool(const QString &text)> askYesNo;
    // Filters as "Name (*.ext *.ext)", the first one selected.
    std::function<QString(const QString &prompt, const QString &folder, const QStringList &filters)> chooseFile;
    std::function<bool(const QUrl &url)> openUrl;
    std::function<bool(const QString &file)> launchFile;
    // Seconds on the clock that "Last_Update_Check" is stamped with: since
    // 1 January 1904, 00:00, local time, as the settings file keeps them.
    std::function<double()> now;
};

Hooks &hooks();
// Puts every hook back to its default (tests).
void reset();
} // namespace AppHooks
