/*
 * Assigns the callbacks through which the publishing windows, the settings window and the main
 * window reach one another and the desktop's dialogs. The lookups of windows and application hooks
 * sit inside the lambdas, so they happen when a callback runs, not while install does. A callback
 * therefore uses whatever window exists at that moment, and several handle there being none.
 */
#include "PublishingServices.h"

#include <QApplication>

#include "App.h"
#include "AppHooks.h"
#include "publish/ui/WNDFTPUpload.h"
#include "publish/ui/WNDVerificationFileName.h"
#include "ui/dialogs/WNDPreferences.h"
#include "ui/main/PageEditing.h"
#include "ui/main/WNDMain.h"
#include "ui/main/logic/SiteProfile.h"

namespace
{
// "Publish..." hands the written sitemap files to the publishing window.
class PublishingWindow final : public SitemapPublishing
{
public:
    void ShowMe(const QString &siteAddress, const QStringList &files, MessageReceiver *caller) override
    {
        WNDFTPUpload::instance()->ShowMe(siteAddress, files, caller);
    }
};

// The hosting account's sign-in page of the settings window.
constexpr int kSignInPage = 3;
} // namespace

namespace PublishingServices
{
void install()
{
    WNDFTPUpload::Services &publishing = WNDFTPUpload::services();
    publishing.message = [](const QString &text) { AppHooks::hooks().message(text); };
    publishing.askYesNo = [](const QString &text) { return AppHooks::hooks().askYesNo(text); };
    publishing.beep = [] { QApplication::beep(); };
    publishing.showSignIn = [] { WNDPreferences::instance()->ShowTab(kSignInPage); };
    // Uses existing() and checks for null, so a request to list the accounts does nothing while
    // there is no publishing window.
    WNDPreferences::services().ListPagloomAccounts = [] {
        if (WNDFTPUpload *window = WNDFTPUpload::existing())
            window->ListPagloomAccounts();
    };

    WNDVerificationFileName::Services &verification = WNDVerificationFileName::services();
    // Without a main window the current address is an empty string.
    verification.currentURL = [] {
        WNDMain *main = WNDMain::existing();
        return main ? main->profile().CurrentURL() : QString();
    };
    // May be null, when no main window exists.
    verification.caller = []() -> MessageReceiver * { return WNDMain::existing(); };
    // The widget passed in is not used; the file dialog gets only the filter for HTML and XML
    // files.
    verification.chooseFile = [](QWidget *) {
        return AppHooks::hooks().chooseFile(
            QString(), QString(), {QStringLiteral("HTML and XML files (*.html *.xml)")});
    };
    verification.message = [](const QString &text) { AppHooks::hooks().message(text); };
    verification.beep = [] { QApplication::beep(); };
    verification.openHelp = [] {
        if (App *app = App::instance())
            app->OpenHelp();
    };

    // Static because the callback hands out its address long after install has returned; an
    // automatic object would leave that pointer dangling.
    static PublishingWindow publishingWindow;
    PageEditing::services().publishing = [] { return &publishingWindow; };
    WNDMain::hooks().publishVerificationFile = [](WNDMain *) {
        WNDVerificationFileName *window = WNDVerificationFileName::instance();
        window->raise();
        window->activateWindow();
    };
}
} // namespace PublishingServices
