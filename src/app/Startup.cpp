/*
 * Builds the running program in a fixed order and takes it down again. Run drives the chain: file
 * types, the App object and its menu bindings, the Open event, then the window hooks and the main
 * window. Much of the work is filling in callbacks that other modules hold; those that need App or
 * the main window look it up when called, so they can be installed before either exists. The
 * chain's steps add their names to one shared list. Release undoes the chain and also cleans up
 * after a failed Run.
 */
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QUrl>

#include "AboutWindow.h"
#include "App.h"
#include "AppHooks.h"
#include "account/AccountServices.h"
#include "core/Preferences.h"
#include "core/ui/Resources.h"
#include "FileTypes.h"
#include "MenuBar1.h"
#include "PublishingServices.h"
#include "RecentItems.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/UnhandledException.h"
#include "crash/CrashReportSubmission.h"
#include "crash/ui/CrashReporting.h"
#include "files.h"
#include "net/http/mServer.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/dialogs/WNDEditURL.h"
#include "ui/dialogs/WNDPreferences.h"
#include "ui/main/PageEditing.h"
#include "ui/main/WNDMain.h"
#include "ui/main/cWebSiteList.h"
#include "ui/main/logic/SiteProfile.h"
#include "update/CheckVersionStrings.h"
#include "update/OnOpenVersionCheck.h"
#include "update/UpdateServices.h"
#include "update/ui/UpdateWindowParts.h"

namespace
{
// The list is made on first use, so recording a step does not depend on the order in which files
// set up their statics.
QStringList &stepList()
{
    static QStringList list;
    return list;
}

void record(const QString &step)
{
    stepList().append(step);
}

// The hosting account's boxes come from its answer handlers, which go on
// behind them: window-modal, not blocking, and plain text (parts of it come
// from a server).
void showAccountMessage(const QString &text)
{
    // open() returns at once, so the box has to live on the heap and delete itself when closed.
    // With no active window it has no parent that could free it.
    auto *box = new QMessageBox(
        QMessageBox::Information, QStringLiteral("Velmora"), text, QMessageBox::Ok, QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Hands an exception to the application's handler; false when it must end.
bool handled(std::exception_ptr error)
{
    return UnhandledException::handle(error);
}
} // namespace

namespace Startup
{
void BeforeApplication()
{
    // Fractional scale factors as the screen reports them.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void InstallCrashHandling()
{
    // Before _NewAppInstance and after Release there is no App; the answer is then false, which
    // callers take as the order to end the program.
    UnhandledException::setHandler([](std::exception_ptr error) {
        App *application = App::instance();
        return application ? application->Event_UnhandledException(error) : false;
    });
    CrashReporting::services().statusText = [](int status) { return mServer::ReturnSocketError(status); };
    // The report shows the build date the About window and the version data know.
    CrashReporting::services().buildDate = [] {
        // A crash before the App object exists still gets a date, from the crash reporter's own
        // source.
        const App *application = App::instance();
        return application ? application->BuildDate().date() : CrashReportSubmission::buildDate();
    };
}

void InstallUpdate()
{
    UpdateWindowParts::installDesktopServices();
    UpdateServices::Services &update = UpdateServices::services();
    // Here and below the hook is looked up at each call, so a hook replaced later takes effect
    // without installing again.
    update.message = [](const QString &text) { AppHooks::hooks().message(text); };
    update.openUrl = [](const QUrl &url) { return AppHooks::hooks().openUrl(url); };
    update.now = [] { return AppHooks::hooks().now(); };
    update.shortVersion = [] { return App::instance() ? App::instance()->ShortVersion : QString(); };
    // The order is major, minor, bug, stage, non-release. Without an App all five are zero.
    update.versionNumbers = [] {
        const App *app = App::instance();
        return app ? std::array<qint64, 5> {app->MajorVersion, app->MinorVersion, app->BugVersion, app->StageCode,
                         app->NonReleaseVersion}
                   : std::array<qint64, 5> {};
    };
    // Without an App the download is refused.
    update.okToDownload = [](const QString &version) {
        return App::instance() && App::instance()->OKToDownloadUpdate(version);
    };
    AppHooks::Hooks &hooks = AppHooks::hooks();
    hooks.startUpdateCheck = [](const QString &feedUrl, const QString &version) {
        OnOpenVersionCheck::startAtLaunch(feedUrl, version);
    };
    // The menu check gets no arguments, so feed address and version are fetched when the user
    // asks; the launch check is handed both.
    hooks.checkForUpdate = [] {
        OnOpenVersionCheck::startFromMenu(App::VersionFeedURL(), UpdateServices::services().shortVersion());
    };
    hooks.checkForUpdateText = [] { return CheckVersionStrings::kCheckForUpdate(); };
}

void SetApplicationIcon()
{
    const QDir resources(Resources::GetResourceFolder());
    // The resource tool draws these two at 128 and 256 pixels; both go into one icon so that Qt
    // can choose by the size it needs.
    QIcon icon(resources.filePath(QStringLiteral("Velmora128.png")));
    icon.addFile(resources.filePath(QStringLiteral("Velmora128@2x.png")));
    QApplication::setWindowIcon(icon);
}

// Nothing is caught here: an exception from one of these steps reaches Run, which logs it and
// gives up.
void _EarlyStartup()
{
    record(QStringLiteral("_EarlyStartup"));
    // High-resolution displays and the dark appearance are Qt's own; no
    // plug-in libraries need binding.
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
}

void _InitFileTypes()
{
    record(QStringLiteral("_InitFileTypes"));
    FileTypes::_Initialize();
    files::_Initialize();
}

void _NewAppInstance()
{
    record(QStringLiteral("_NewAppInstance"));
    // The pointer is not kept; later code reaches the object through App::instance(). The Qt
    // parent would delete it at the end, but Release normally does so first.
    auto *app = new App;
    app->setParent(QCoreApplication::instance());
    app->SetVersionData(3, 9, 9, 43, 3, QStringLiteral("3.9.9"), QStringLiteral("3.9.9"),
        QStringLiteral("Velmora \u00A9 2025 Quenby Software"));
    // Reads ShortVersion, so it has to follow SetVersionData.
    QCoreApplication::setApplicationVersion(app->ShortVersion);
    // The settings store tells the user about a settings file it had to move aside.
    Preferences::SetReporter(
        [](const QString &title, const QString &text) { AppHooks::hooks().message(title + u"\n\n"_qs + text); });
    AccountServices::services().message = showAccountMessage;
    AccountServices::services().openUrl = [](const QUrl &url) { return AppHooks::hooks().openUrl(url); };
    MenuDispatcher::setMenuBar(MenuBar1::instance());
}

// Ties menu names to App's methods through one table. The bound function looks App up each time it
// runs and returns false when there is none.
void _ApplicationAddMenuHandlers()
{
    record(QStringLiteral("_ApplicationAddMenuHandlers"));
    const struct {
        const char16_t *name;
        bool (App::*handler)();
    } bindings[] = {
        {u"AppleAbout", &App::_AppleAbout_Action},
        {u"EditPreferences", &App::_EditPreferences_Action},
        {u"FileDownloadRemoteSitemapFile", &App::_FileDownloadRemoteSitemapFile_Action},
        {u"FileNew", &App::_FileNew_Action},
        {u"Fileopen", &App::_Fileopen_Action},
        {u"FileOpenURLList", &App::_FileOpenURLList_Action},
        {u"HelpVelmora", &App::_HelpVelmora_Action},
        {u"HelpKnowledgebase", &App::_HelpKnowledgebase_Action},
        {u"HelpOnline", &App::_HelpOnline_Action},
        {u"WindowGatherWindows", &App::_WindowGatherWindows_Action},
    };
    for (const auto &binding : bindings) {
        // Captured by value: the table is local and gone by the time a menu item is chosen.
        const auto handler = binding.handler;
        MenuDispatcher::bindApplication(QString::fromUtf16(binding.name), [handler] {
            App *app = App::instance();
            return app && (app->*handler)();
        });
    }
}

void _LateStartup()
{
    record(QStringLiteral("_LateStartup"));
    _MakeDefaultView();
}

void _MakeDefaultView()
{
    record(QStringLiteral("_MakeDefaultView"));
    // The main window asks the user through the application's own boxes.
    WNDMain::Hooks &main = WNDMain::hooks();
    main.message = [](const QString &text) { AppHooks::hooks().message(text); };
    main.askYesNo = [](const QString &text) { return AppHooks::hooks().askYesNo(text); };
    main.beep = [] { QApplication::beep(); };
    // Passes on web addresses only. A mailto: link or a bare "example.com", whose scheme is empty,
    // does nothing.
    main.openInBrowser = [](const QString &url) {
        const QUrl address(url);
        if (address.scheme() == u"http" || address.scheme() == u"https")
            AppHooks::hooks().openUrl(address);
    };
    // The settings window adds hosted sites to the website list after a sign-in.
    WNDPreferences::services().websiteRows = [] {
        // Column 0 of each row, in the list's order; empty when there is no main window.
        QStringList rows;
        if (WNDMain *window = WNDMain::existing()) {
            for (int row = 0; row < window->LSTWebSites()->ListCount(); ++row)
                rows << window->LSTWebSites()->Cell(row, 0);
        }
        return rows;
    };
    WNDPreferences::services().addWebsite = [](const QString &domain) {
        if (WNDMain *window = WNDMain::existing())
            window->AddnewWebsite(domain);
    };
    // A written sitemap puts its site on File > Open Recent.
    // Written at once: a crash keeps the list as it was left.
    PageEditing::services().addRecentItem = [](const QString &file) {
        RecentItems::Add(file);
        RecentItems::SaveItems();
    };
    // Gives page editing the same http and https filter, so openInBrowser must already be set.
    PageEditing::services().openUrl = main.openInBrowser;
    PageEditing::services().urlEditor = [](QWidget *parent, const URLitem *item,
                                            const WNDEditURL::AddressTaken &taken) -> std::optional<URLitem> {
        // The dialog gets the current site's address, or an empty one without a main window. A
        // null item asks for a new address; any other is edited.
        const QString site = WNDMain::existing() ? WNDMain::existing()->profile().CurrentURL() : QString();
        return item ? WNDEditURL::askEdit(item, parent, site, taken) : WNDEditURL::askAdd(parent, site, taken);
    };
    PublishingServices::install();
    // Made last, so the hooks above are in place while the window is built.
    WNDMain::instance();
}

// The stages fail differently. An exception in the early one always ends the run; in the later two
// the handler decides, and on true the chain goes on after that stage. The rest of the failed
// stage is skipped: if the second of three documents throws, the third is not opened.
bool Run(const QStringList &documents)
{
    try {
        _EarlyStartup();
    } catch (...) {
        RuntimeExceptionPlus::DebugLog(
            QStringLiteral("Start-up failed: ") + UnhandledException::describe(std::current_exception()));
        return false;
    }
    try {
        record(QStringLiteral("App.Event_Open"));
        // App needs no null check here, since a failed early stage has already returned.
        App::instance()->Event_Open();
    } catch (...) {
        if (!handled(std::current_exception()))
            return false;
    }
    try {
        _LateStartup();
        // A relative name is resolved against the working directory: "a/b" started from /tmp
        // becomes /tmp/a/b.
        for (const QString &document : documents)
            App::instance()->OpenDocument(QFileInfo(document).absoluteFilePath());
    } catch (...) {
        if (!handled(std::current_exception()))
            return false;
    }
    // An exception the handler accepted may have kept the window from being made, so the window
    // itself is the test.
    return WNDMain::existing() != nullptr;
}

void Shutdown()
{
    if (App *app = App::instance()) {
        try {
            app->Event_Close();
        } catch (...) {
            // The answer is ignored because the program is ending anyway; Release runs in either
            // case.
            handled(std::current_exception());
        }
    }
    Release();
}

// Works after a half-finished start-up too, as deleting a null pointer does nothing. The order
// matters: App goes last, so callbacks that run while the windows are destroyed still find it.
void Release()
{
    // The entries belong to the menu bar, which goes below.
    RecentItems::Items().clear();
    delete AboutWindow::existing();
    delete WNDMain::existing();
    // The dispatcher lets go of the menu bar before the bar is reset, so it is not left with a
    // stale pointer.
    MenuDispatcher::setMenuBar(nullptr);
    MenuBar1::resetForTesting();
    delete App::instance();
}

// This is the live list, not a copy: it grows as further steps run.
const QStringList &steps()
{
    return stepList();
}

// Run does not empty the list, so a second run in the same process adds to the first unless this
// is called between them.
void clearSteps()
{
    stepList().clear();
}
} // namespace Startup
