#pragma once

// The program's one application object: start-up steps (Event_Open), saving
// at quit (Event_Close), documents handed to the program (Event_OpenDocument),
// the last stop of unhandled errors, the application-level menu handlers and
// the services other windows call (sites folder, manual, open dialog, browser
// offer, dark-mode answer). Reached everywhere through App::instance().
//
// Departures: a failed settings load does not skip the later start-up steps
// (the settings store has moved the bad file aside and told the user); the
// sites folder must be a folder (a plain file of that name is a failure to
// create it); ShowInWeb opens only http and https addresses (blanks and
// other characters a crawled address may hold are encoded) and says so when
// it refuses one; a document that is missing, a folder, unreadable or neither
// a site nor a sitemap gets a message, no row and no Open Recent entry; the
// open dialog offers the likely file types first.

#include <exception>

#include <QDateTime>
#include <QObject>
#include <QString>

class App final : public QObject
{
    Q_OBJECT
public:
    App();
    ~App() override;
    // The running application object, or nullptr before start-up made it.
    static App *instance();

    // Version data, set once at start-up.
    int MajorVersion = 0;
    int MinorVersion = 0;
    int BugVersion = 0;
    int NonReleaseVersion = 0;
    int StageCode = 0;
    QString LongVersion;
    QString ShortVersion;
    QString PackageInfo;
    void SetVersionData(int major, int minor, int bug, int nonRelease, int stage, const QString &longVersion,
        const QString &shortVersion, const QString &packageInfo);
    QDateTime BuildDate() const;

    QString SIteFolder;
    QString ourUpdateFile;
    bool DoForceUpdateOnCheck = false;

    // Application events.
    void Event_Open();
    void Event_Close();
    void Event_OpenDocument(const QString &item);
    bool Event_UnhandledException(std::exception_ptr error);
    // Hands a file to the program, as the system does.
    void OpenDocument(const QString &item);

    // Menu handlers, bound by name at start-up.
    bool _AppleAbout_Action();
    bool _EditPreferences_Action();
    bool _FileDownloadRemoteSitemapFile_Action();
    bool _FileNew_Action();
    bool _Fileopen_Action();
    bool _FileOpenURLList_Action();
    bool _HelpVelmora_Action();
    bool _HelpKnowledgebase_Action();
    bool _HelpOnline_Action();
    bool _WindowGatherWindows_Action();

    // Services.
    static QString ApplicationIdentifier();
    bool CreateSitesDirectory();
    bool GetDarkModeStatus();
    bool OKToDownloadUpdate(const QString &version);
    void OpenHelp();
    // Open... looks for sites first, Open URL List... for lists and sitemaps.
    enum class OpenKind { Site, UrlList };
    void OpenSiteMapFile(OpenKind kind = OpenKind::Site);
    void ShowInWeb(const QString &url, const QString &message);
    void ShowPreferences();

    // The update check is due when it never ran or ran more than six days ago.
    static bool UpdateCheckDue(double now, double lastCheck);
    static constexpr double kUpdateInterval = 518400;
    // "https://" + host + this path is the version feed.
    static QString VersionFeedURL();
    static QString ManualFileName() { return QStringLiteral("Welcome to Velmora.pdf"); }

private:
    bool m_ResetDarkMode = true;
    bool m_IsInDarkMode = false;
};
