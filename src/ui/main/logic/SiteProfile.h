#pragma once

// The site profile the main window shows: at most one site database open at
// a time, with the site's address, its folder, its filters and the sitemap
// last written for it. Opening a site file, importing a sitemap or URL list
// into a new profile, making the folder of a new scan, saving and resetting
// are here; the window asks and shows.
//
// Observers: `closing` comes before the open database is released or the
// profile emptied, so whatever still reads the site (the end-of-scan list
// fill, the rejected-URL window) lets go first; `changed` comes after the
// profile's state changed.
//
// Where it departs from the window code it replaces: a malformed sitemap is
// reported with the reader's own message (it was left unshown), and the
// profile is emptied when an import or a site file fails, so no address of a
// failed file lingers.

#include <memory>

#include <QObject>
#include <QString>

#include "crawl/cURLErrorData.h"

class FilterSet;
class SiteURLS;
class UserNotifier;

class SiteProfile final : public QObject
{
    Q_OBJECT
public:
    explicit SiteProfile(QObject *parent = nullptr);
    // Saves the open database.
    ~SiteProfile() override;

    // Where messages and beeps go (the fallback notifier when unset).
    void setNotifier(UserNotifier *notifier) { m_notifier = notifier; }

    // The site's address.
    const QString &CurrentURL() const { return m_currentURL; }
    void setCurrentURL(const QString &url);
    // The site database's file name and folder; the folder holds the sitemaps too.
    const QString &DBName() const { return m_dbName; }
    const QString &SiteMapFolder() const { return m_siteMapFolder; }
    // The folder and the name together; empty while either is.
    QString databaseFile() const;
    // The sitemap last written for the site.
    const QString &SiteMapFile() const { return m_siteMapFile; }
    void setSiteMapFile(const QString &file) { m_siteMapFile = file; }
    // The site's filters as its database holds them (null: none).
    const std::shared_ptr<FilterSet> &MyFilterSet() const { return m_filters; }
    void setFilterSet(std::shared_ptr<FilterSet> filters) { m_filters = std::move(filters); }

    // The connection to the site database, or null.
    SiteURLS *MyLinksDB() const { return m_db.get(); }
    // A connection opened anew on the profile's database file (the old one is
    // committed and closed first); null after telling the user when it
    // cannot be opened.
    SiteURLS *connect();
    // Whether a connection is open.
    bool isConnected() const;

    // What open() did.
    enum class Opened {
        Site, // a site database, with its address
        Imported, // a sitemap or URL list, now a new profile
        NoAddress, // a site database without an address (the user was told)
        Failed, // nothing opened (the user was told)
    };
    // A sitemap or URL list to import: its extension is "xml" or "txt".
    static bool isImport(const QString &file);
    // Opens a site database file, or imports a sitemap or URL list into a new
    // profile in the sites folder. Empties the profile first.
    Opened open(const QString &file);

    // A new profile for a scan of `url`: a new folder for its site in the
    // sites folder. False after telling the user why not.
    bool create(const QString &url);
    // The scan made the profile's database.
    void databaseCreated(const QString &file);

    // Saves the open database and lets it go (a scan writes it through a
    // connection of its own; another profile is about to open).
    void release();
    // Empties the profile: the open database saved (the object stays),
    // address, folder, sitemap file and filters cleared. DBName is kept.
    void reset();
    // Writes the site's options, commits and closes the connection.
    void save();

    // The URLs the site's last scan rejected, as the scan showed them: pages
    // that failed or answered with an error, and pages the filters excluded.
    QList<cURLErrorData> rejectedURLs() const;

    // The sites folder ("Velmora Maps" in the Documents folder, or in the
    // home folder when there is no Documents folder and none can be made),
    // made when missing; empty when it cannot be made.
    static QString sitesFolder();
    // The name a site's folder and database take for its host: the ASCII
    // (IDNA) form of a host in another script.
    static QString folderName(const QString &domain);

Q_SIGNALS:
    void closing();
    void changed();

private:
    void tell(const QString &title, const QString &explanation, bool withBeep);
    Opened openDatabase(const QString &file);
    Opened import(const QString &file);
    bool makeFolder(const QString &domain, QString &folder);

    UserNotifier *m_notifier = nullptr;
    std::unique_ptr<SiteURLS> m_db;
    QString m_currentURL;
    QString m_dbName;
    QString m_siteMapFolder;
    QString m_siteMapFile;
    std::shared_ptr<FilterSet> m_filters;
};
