/*
 * Carries the program from start-up to quit and answers requests that other windows make through
 * App::instance(). Event_Open loads the settings before the update check and the sign-in, which
 * read them, and Event_Close writes them back. A file picked in the open dialog goes through
 * OpenDocument to Event_OpenDocument, where whyNotOpenable judges it before it becomes a selected
 * or new row in WNDMain and an entry in RecentItems. Message boxes, dialogs and the browser are
 * reached through AppHooks::hooks(), so they can be replaced without touching this code.
 */
#include "App.h"

#include <QApplication>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QUrl>

#include "AboutWindow.h"
#include "AppHooks.h"
#include "GlobalMethods.h"
#include "RecentItems.h"
#include "core/DateModule.h"
#include "core/FileCommands.h"
#include "core/GLOBALS.h"
#include "core/Preferences.h"
#include "core/kCommonStrings.h"
#include "core/ui/Resources.h"
#include "filters/FilterDecoders.h"
#include "publish/ui/logic/FTPAccountStore.h"
#include "publish/ui/logic/FTPAccounts.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/UnhandledException.h"
#include "platform/SpecialFolders.h"
#include "platform/TextCompare.h"
#include "platform/gui/WindowMenuManager.h"
#include "ui/dialogs/WNDRejectedURLs.h"
#include "ui/main/WNDMain.h"
#include "ui/main/logic/SiteProfile.h"

namespace
{
// Not an owner: the constructor stores the object here and the destructor clears it, so instance()
// gives nullptr before and after the object's life.
App *theApp = nullptr;

const QString kEol = QStringLiteral("\n");

// Addresses of the maker's pages; settings, with these defaults.
const QString kKnowledgebaseKey = QStringLiteral("Help_Knowledgebase_URL");
const QString kKnowledgebaseDefault = QStringLiteral("https://www.quenbysoft.com/velmora/knowledgebase");
const QString kForumKey = QStringLiteral("Help_Forum_URL");
const QString kForumDefault = QStringLiteral("https://www.quenbysoft.com/velmora/forum");
const QString kUpdateHostKey = QStringLiteral("Update_Host");
const QString kUpdateHostDefault = QStringLiteral("www.quenbysoft.com");

QString pair(const QString &title, const QString &explanation)
{
    return title + kEol + kEol + explanation;
}

// The first bytes of every SQLite database file.
constexpr QByteArrayView kSqliteHeader("SQLite format 3\0", 16);

// Why a file handed to the program cannot be opened, or empty when it can: it
// must be a readable file that is a site database (SQLite, or still empty) or
// a sitemap or URL list to import (.xml, .txt).
QString whyNotOpenable(const QString &path)
{
    // The checks run from general to specific, so the user gets the most basic reason first. The
    // file is opened before its suffix is looked at, so an unreadable .xml or .txt is refused as
    // well.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("It does not exist.");
    if (info.isDir())
        return QStringLiteral("It is a folder, not a site or sitemap file.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("It cannot be read: %1.").arg(file.errorString());
    // suffix() is the part after the last dot, so "list.old.TXT" counts as a text list. These two
    // types are accepted by name alone; their content is not examined here.
    const QString suffix = info.suffix();
    if (suffix.compare(u"xml", Qt::CaseInsensitive) == 0 || suffix.compare(u"txt", Qt::CaseInsensitive) == 0)
        return {};
    // The header is 15 characters plus a zero byte, and its length of 16 is given explicitly so
    // that the zero is compared too. A file of 10 bytes yields a 10-byte head, which cannot match
    // and is refused.
    const QByteArray head = file.read(kSqliteHeader.size());
    if (head.isEmpty() || head == kSqliteHeader)
        return {};
    return QStringLiteral("It is neither a Velmora site nor a sitemap or URL list (.xml or .txt).");
}

} // namespace

App::App()
{
    // The callback below looks the application up when it is called instead of capturing this, so
    // a call after destruction does nothing rather than using a dead object.
    theApp = this;
    WNDRejectedURLs::ShowInWeb = [](const QString &url, const QString &message) {
        if (App *app = App::instance())
            app->ShowInWeb(url, message);
    };
}

App::~App()
{
    // The pointer is cleared only if it still refers to this object; a later App that has taken
    // its place stays registered.
    if (theApp == this)
        theApp = nullptr;
}

App *App::instance()
{
    return theApp;
}

// Must run before Event_Open, which hands ShortVersion to the update check.
void App::SetVersionData(int major, int minor, int bug, int nonRelease, int stage, const QString &longVersion,
    const QString &shortVersion, const QString &packageInfo)
{
    MajorVersion = major;
    MinorVersion = minor;
    BugVersion = bug;
    NonReleaseVersion = nonRelease;
    StageCode = stage;
    LongVersion = longVersion;
    ShortVersion = shortVersion;
    PackageInfo = packageInfo;
}

QDateTime App::BuildDate() const
{
    return QDateTime(QDate(2025, 5, 2), QTime(10, 50, 22));
}

void App::Event_Open()
{
    // Records how far start-up has come. If a RuntimeException ends it, the number goes into the
    // report, so a failure while the last check time is read shows "Line: 13".
    int step = 0;
    try {
        AppHooks::Hooks &hooks = AppHooks::hooks();
        // The service name has to be set before step 20 asks the keychain for a password.
        hooks.setKeychainServiceName(QStringLiteral("Velmora"));

        step = 2;
        // The order inside matters: decoders are registered before Load, and old passwords are
        // taken over from settings already loaded. An exception skips what is left of this inner
        // block, then start-up goes on at step 3.
        try {
            // Filter presets are read by decoders of their own folder.
            FilterDecoders::registerAll();
            FTPAccounts::registerDecoders();
            Preferences::Load();
            // A settings file of an older version kept FTP passwords in clear.
            FTPAccountStore::takeOverLegacyPasswords([&hooks](const QString &text) { hooks.message(text); });
        } catch (...) {
            // The rest of start-up does not depend on the file; it runs on defaults.
            RuntimeExceptionPlus::DebugLog(QStringLiteral("App.Open: settings not loaded: ") +
                UnhandledException::describe(std::current_exception()));
        }

        step = 3;
        // The result is ignored on purpose of control flow: a failure has already been reported to
        // the user, and the remaining steps still run.
        CreateSitesDirectory();

        step = 4;
        DateModule::Init();

        // Steps 5 to 8 filled the crawler's tag table; it is built into the program now.
        step = 8;
        GLOBALS::TagsToScan();

        step = 12;
        // Without a usable settings file the whole update check is skipped, whatever the defaults
        // below would say.
        if (FileCommands::FileIsOK(Preferences::GetPreferencesFile())) {
            step = 13;
            const double now = hooks.now();
            const double lastCheck = Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0);
            step = 14;
            if (UpdateCheckDue(now, lastCheck) && Preferences::BooleanValue(QStringLiteral("Check_Version"), true)) {
                step = 15;
                hooks.startUpdateCheck(VersionFeedURL(), ShortVersion);
            }
        }

        step = 18;
        hooks.loadHttpSettings();

        step = 19;
        RecentItems::LoadItems();

        step = 20;
        // Sign-in is on by default but needs both a stored account name and a keychain password;
        // if either is empty, start-up ends quietly without it.
        if (Preferences::BooleanValue(QStringLiteral("AutoLogin"), true)) {
            const QString email = Preferences::StringValue(QStringLiteral("Email_Account"), QString());
            if (!email.isEmpty()) {
                const QString password = hooks.getKeychainPassword(email);
                if (!password.isEmpty())
                    hooks.signIn(email, password);
            }
        }
    } catch (RuntimeException &e) {
        // Other exception types are not caught here and travel on to the caller.
        RuntimeExceptionPlus::Cascade(
            e, QStringLiteral("App.Open") + kEol + QStringLiteral("Line: ") + QString::number(step) + kEol);
    }
}

void App::Event_Close()
{
    // Settings and recent items are saved before the update file is launched, so they are on disk
    // by the time that other program starts.
    Preferences::Save();
    RecentItems::SaveItems();
    if (FileCommands::FileIsOK(ourUpdateFile))
        AppHooks::hooks().launchFile(ourUpdateFile);
}

void App::OpenDocument(const QString &item)
{
    Event_OpenDocument(item);
}

void App::Event_OpenDocument(const QString &item)
{
    try {
        // A file that cannot be opened gets no row and leaves Open Recent.
        if (const QString why = whyNotOpenable(item); !why.isEmpty()) {
            QString text = QStringLiteral("\u201C%1\u201D could not be opened.").arg(QDir::toNativeSeparators(item)) +
                kEol + kEol + why;
            // Remove tells whether the file was listed, so the list is rewritten and the extra
            // sentence added only when something changed.
            if (RecentItems::Remove(item)) {
                RecentItems::SaveItems();
                text += QStringLiteral(" It has been removed from Open Recent.");
            }
            AppHooks::hooks().message(text);
            return;
        }
        WNDMain *main = WNDMain::instance();
        // A site that already has a row is selected instead of being opened a second time. The
        // loop stops at the first match, and with no rows it does not run at all.
        bool matched = false;
        for (int row = 0; row <= main->siteRowCount() - 1; ++row) {
            if (FileCommands::Equal(item, main->GetFolderitem(row))) {
                main->selectSiteRow(row);
                matched = true;
                break;
            }
        }
        // If opening throws a RuntimeException, the lines that add the file to Open Recent are not
        // reached.
        if (!matched)
            main->OpenFIle(item, true);
        // Written at once: a crash keeps the list as it was left.
        RecentItems::Add(item);
        RecentItems::SaveItems();
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("App.OpenDocument"));
    }
}

bool App::Event_UnhandledException(std::exception_ptr error)
{
    // This is the last handler for errors, so a second failure while the report is being shown
    // must not escape. It is logged and answered with false.
    try {
        return GlobalMethods::HandleException(error);
    } catch (...) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("The crash report could not be shown: ") +
            UnhandledException::describe(std::current_exception()));
        return false;
    }
}

bool App::_AppleAbout_Action()
{
    AboutWindow::instance()->Show(false);
    return false;
}

bool App::_EditPreferences_Action()
{
    AppHooks::hooks().showPreferences();
    return false;
}

bool App::_FileDownloadRemoteSitemapFile_Action()
{
    AppHooks::hooks().showDownloadSitemap();
    return false;
}

bool App::_FileNew_Action()
{
    WNDMain::instance()->AddnewWebsite(QString());
    return false;
}

bool App::_Fileopen_Action()
{
    OpenSiteMapFile();
    return false;
}

bool App::_FileOpenURLList_Action()
{
    OpenSiteMapFile(OpenKind::UrlList);
    return false;
}

bool App::_HelpVelmora_Action()
{
    OpenHelp();
    return false;
}

bool App::_HelpKnowledgebase_Action()
{
    // The empty message makes ShowInWeb ask its standard question.
    ShowInWeb(Preferences::StringValue(kKnowledgebaseKey, kKnowledgebaseDefault), QString());
    return false;
}

bool App::_HelpOnline_Action()
{
    ShowInWeb(Preferences::StringValue(kForumKey, kForumDefault), QString());
    return false;
}

bool App::_WindowGatherWindows_Action()
{
    WindowMenuManager::GatherWindows();
    // This handler returns true, unlike the other menu handlers here, which return false.
    return true;
}

QString App::ApplicationIdentifier()
{
    return QStringLiteral("com.quenbysoft.velmorix");
}

bool App::CreateSitesDirectory()
{
    // Made quietly (in Documents, made too when missing, else in the home
    // folder); only a failure is worth a word.
    const QString folder = SiteProfile::sitesFolder();
    // An empty path is how sitesFolder() reports failure. SIteFolder then keeps its earlier value.
    if (folder.isEmpty()) {
        AppHooks::hooks().message(pair(GLOBALS::kCantCreateSitesFolder(), GLOBALS::kCantCreateSitemapFoldExpln()));
        return false;
    }
    SIteFolder = folder;
    return true;
}

bool App::GetDarkModeStatus()
{
    // The palette is examined on the first call, and the answer is kept while m_ResetDarkMode
    // stays false. Dark means that the window background is darker than its text: lightness 40
    // against 230 gives true, 255 against 0 gives false.
    if (m_ResetDarkMode) {
        m_ResetDarkMode = false;
        const QPalette palette = QApplication::palette();
        m_IsInDarkMode = palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    }
    return m_IsInDarkMode;
}

bool App::OKToDownloadUpdate(const QString &)
{
    // Agrees to every version; the argument is not used.
    return true;
}

void App::OpenHelp()
{
    const QString manual = QDir(Resources::GetResourceFolder()).filePath(ManualFileName());
    // Two failures are told apart: a manual that exists but has no program to show it is reported
    // with its path, while a missing one gets the text below, with the program's file name in
    // place of "^0".
    if (FileCommands::FileIsOK(manual)) {
        if (!AppHooks::hooks().launchFile(manual))
            AppHooks::hooks().message(pair(QStringLiteral("No program could open the guide."),
                QStringLiteral("It is a PDF file at:\n%1").arg(QDir::toNativeSeparators(manual))));
        return;
    }
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    AppHooks::hooks().message(pair(kCommonStrings::kCantFindHelp(),
        TextCompare::replaceFirst(kCommonStrings::kCantFindHelpExpl(), u"^0", program)));
}

void App::OpenSiteMapFile(OpenKind kind)
{
    const QString sites = QDir(SpecialFolders::documents()).filePath(GLOBALS::kSiteMapsFolderName());
    // When the sites folder is missing, the start folder is left empty and the dialog picks its
    // own.
    const QString start = QFileInfo(sites).isDir() ? sites : QString();
    // The likely files first; any file can still be chosen.
    const QString allFiles = QStringLiteral("All files (*)");
    const QString listsAndSitemaps = QStringLiteral("URL lists and sitemaps (*.txt *.xml)");
    const bool urlList = kind == OpenKind::UrlList;
    const QString prompt = urlList ? QStringLiteral("Select a URL list or sitemap file") : GLOBALS::kOpenSitePrompt();
    // The first filter is the one preselected, so sites lead for Open and lists lead for the URL
    // list command. kProfile() follows the asterisk directly and must bring its own dot.
    const QStringList filters = urlList
        ? QStringList {listsAndSitemaps, allFiles}
        : QStringList {QStringLiteral("Velmora sites (*%1)").arg(GLOBALS::kProfile()), listsAndSitemaps, allFiles};
    // An empty answer means that the user cancelled.
    const QString chosen = AppHooks::hooks().chooseFile(prompt, start, filters);
    if (!chosen.isEmpty())
        OpenDocument(chosen);
}

void App::ShowInWeb(const QString &url, const QString &message)
{
    // Crawled addresses may hold blanks or "|": tolerant parsing encodes them.
    const QUrl address(url.trimmed(), QUrl::TolerantMode);
    const QString scheme = address.scheme().toLower();
    // The host test catches what the scheme test lets through, such as "http:" followed by a path
    // alone. A "file" or "mailto" address already fails on its scheme.
    if (!address.isValid() || (scheme != u"http" && scheme != u"https") || address.host().isEmpty()) {
        // Only web pages go to the browser; anything else could start another program.
        RuntimeExceptionPlus::DebugLog(QStringLiteral("ShowInWeb: not a web address: ") + url);
        AppHooks::hooks().message(QStringLiteral("This address cannot be opened in a web browser:") + kEol + kEol +
            url + kEol + kEol + QStringLiteral("Only http and https addresses are opened."));
        return;
    }
    // A caller's message replaces the standard question, and its first "^0" becomes the address as
    // it was given. What is opened after a Yes is the parsed, encoded form.
    const QString question = message.isEmpty() ? kCommonStrings::kOpenInWebMsg() : message;
    const QString text = kCommonStrings::kOpenInWeb() + kEol + kEol + TextCompare::replaceFirst(question, u"^0", url);
    if (AppHooks::hooks().askYesNo(text))
        AppHooks::hooks().openUrl(address);
}

void App::ShowPreferences()
{
    AppHooks::hooks().showPreferences();
}

bool App::UpdateCheckDue(double now, double lastCheck)
{
    // Both times are in seconds, and 518400 is 6 × 86400. With a last check at 1000000, a check at
    // 1518400 is not yet due because the comparison is strict; one second later it is. Zero stands
    // for never checked.
    return lastCheck == 0 || now - kUpdateInterval > lastCheck;
}

QString App::VersionFeedURL()
{
    // The setting must hold a bare host name, since the scheme is put before it and the path
    // brings its own leading slash.
    return QStringLiteral("https://") + Preferences::StringValue(kUpdateHostKey, kUpdateHostDefault) +
        QStringLiteral("/pads/velmixPAD.plist");
}
