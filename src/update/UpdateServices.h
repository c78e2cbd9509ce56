#pragma once

// What self-update needs of the rest of the program and of the desktop. The
// application fills these at start-up (the windows of update/ui put in the
// desktop's boxes, the browser and the file manager); tests stand in for them.
// Defaults only write to the debug log, so nothing here needs a window.
//
// Also the connection limits of the feed and of the download, which tests
// shorten and point at their own certificate authority.

#include <array>
#include <functional>

#include <QString>
#include <QUrl>

namespace UpdateServices
{
struct Services {
    // The running version as the user sees it (App.ShortVersion).
    std::function<QString()> shortVersion;
    // Major, minor, bug, stage code and non-release number of the running version.
    std::function<std::array<qint64, 5>()> versionNumbers;
    // The name the program goes by in texts and in the downloaded file's name.
    std::function<QString()> displayName;
    // Seconds on the clock that "Last_Update_Check" is stamped with.
    std::function<double()> now;
    // Whether a download of that version may start (App.OKToDownloadUpdate).
    std::function<bool(const QString &version)> okToDownload;

    // A plain message with an OK button; returns when the user closed it.
    std::function<void(const QString &text)> message;
    // A question with an action and a cancel button; true for the action.
    std::function<bool(const QString &message, const QString &explanation)> ask;
    // Hands a web address to the browser.
    std::function<bool(const QUrl &url)> openUrl;
    // Shows a file selected in the file manager; never opens or runs it.
    std::function<void(const QString &file)> reveal;
    // Fills the new-version window (the open one, or a new one) with an offer.
    std::function<void(
        const QString &version, const QString &notes, const QString &pageUrl, const QString &downloadUrl)>
        offerNewVersion;

    // Connections: further trusted certificates (PEM) for tests, and the limits.
    QString extraCaFile;
    int feedConnectTimeoutMs = 3000;
    int downloadConnectTimeoutMs = 5000;
    int stallTimeoutSeconds = 30;
};

Services &services();
// Puts every member back to its default (tests).
void reset();

// Opens a product page from the feed in the browser: http and https only,
// anything else is refused with a debug-log line. True when it was handed on.
bool openProductPage(const QString &url);
} // namespace UpdateServices
