#pragma once

// The main window's page editing and sitemap output: the Edit Pages list's
// events, adding, editing and removing pages, the remembered page
// attributes, the sitemap writer's window side ("Generate Sitemap", the
// location label, "Show On Disk"), publishing, the sitemap test and the
// search-engine notification. The decisions live in the logic library; this
// class connects them to the window's controls.
//
// Departures from leaving the output buttons off for good: after every
// successful write "Show On Disk", "Publish..." and "Notify Search Engines"
// are enabled again.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "crawl/MetaStorage.h"
#include "crawl/URLitem.h"
#include "ui/main/logic/PageEdits.h"
#include "ui/main/logic/PageListing.h"
#include "ui/main/logic/SearchEngineNotice.h"
#include "ui/main/logic/SitemapPublishing.h"
#include "ui/main/logic/SitemapTest.h"
#include "ui/main/logic/SitemapWriter.h"

class FilterSet;
class ListLinkData;
class cDB;
class QMenu;
class SiteProfile;
class SiteURLS;
class QWidget;
class WNDMain;

class PageEditing final : public QObject
{
    Q_OBJECT
public:
    // What other work supplies; unset members do nothing (or the default).
    struct Services {
        // The URL editor: item null adds a page, else edits it (several pages
        // when its URL is empty). None when the user cancelled. `taken`
        // tells whether another page already has an address.
        std::function<std::optional<URLitem>(
            QWidget *parent, const URLitem *item, const std::function<bool(const QString &url)> &taken)>
            urlEditor;
        // The publishing window, handed the written sitemap files by
        // "Publish...". Its work sets this; unset, "Publish..." says in a box
        // that publishing is not there yet.
        std::function<SitemapPublishing *()> publishing;
        // File > Open Recent gains the site database.
        std::function<void(const QString &file)> addRecentItem;
        // Shows the file in the file manager (default: FileCommands::RevealInFinder);
        // false when nothing could.
        std::function<bool(const QString &file)> reveal;
        // The account question: 0 "Create Account", 1 "Already Added To
        // Account", 2 "Cancel" (default: a message box).
        std::function<int(const QString &title, const QString &message, const QString &explanation)> askAccount;
        // Opens the webmaster page (default: the desktop's browser).
        std::function<void(const QString &url)> openUrl;
        // The file to export the page list to; empty when cancelled
        // (default: the desktop's save dialog).
        std::function<QString(QWidget *parent, const QString &suggested, const QString &filter)> chooseExportFile;
    };
    static Services &services();

    explicit PageEditing(WNDMain &window);
    ~PageEditing() override;

    ListLinkData &list() const;

    // The listing (reapply after a scan or with new filters).
    bool ListSiteDetails(bool reapply);
    // The same in steps, so that the end of a scan can read the database on
    // another thread and fill the list a slice at a time: beginListing takes
    // what the listing needs (none without a site database); run() touches
    // only its own connection and members; endListing shows its messages and
    // answers whether there are rows to show; appendRows adds rows [from, to)
    // after the list was emptied; showCount after the last.
    struct Listing {
        QString databaseFile;
        bool reapply = false;
        std::shared_ptr<FilterSet> filters;
        PageListing::Defaults defaults;
        std::optional<MetaStorage> remembered;
        // Addresses the rows may share (the found-URL list's).
        QStringList shared;
        // Pages the user added, put back first (after a rescan).
        QList<PageEdits::Page> handPages;
        // Opens a connection of its own, so it may run on any thread; what
        // the database had to say is kept in `messages`.
        PageListing::Result run();
        QStringList messages;
    };
    std::optional<Listing> beginListing(bool reapply);
    bool endListing(const PageListing::Result &result);
    void appendRows(QList<QStringList> &rows, qsizetype from, qsizetype to);
    void showCount();
    // Offers to remember the listed pages' attributes for the rescan.
    void MetaDataSave();
    // Keeps the pages the user added for the rescan, which puts them back.
    void rememberHandPages();
    bool hasRememberedMetadata() const { return m_metaStorage.has_value(); }
    // The window's reset for a site.
    void reset();

    // List events.
    void LBData_CellOptionChange(int row, int column, const QString &value, int index);
    bool LBData_ConstructContextualMenu(QMenu *base);
    void LBData_ContextualMenuAction(const QString &item);
    // The page list into a file: "csv", "xml" or "txt" (tab-separated).
    void exportPages(const QString &kind);

    // Page commands.
    void ARURL_Add();
    void ARURL_Remove();
    void btnEdit_Action();

    // Sitemap output.
    bool GenerateXML();
    void btnGenerateSitemap_Action();
    QString GetSiteMapURL() const;
    void btnRevealInFinder_Action();
    void BtnUpload_Action();
    void btnNotify_Action();
    // The sitemap test's verdict: a beep when it asks for one, then the message.
    void showTestResult(const SitemapTest::Result &result);

    SearchEngineNotice &notice() { return m_notice; }
    SitemapWriter &writer() { return m_writer; }

    // The edit button's pictures for a screen scale factor: the
    // double-density set above 1.
    static QStringList editButtonPictures(float scale);

    // Where the webmaster page is: the setting "WebmasterToolsURL".
    static QString webmasterToolsURL();

private:
    void connectControls();
    void btnEdit_Open();
    void showFailure(const QString &title, const QString &reason);
    void setOutputButtonsEnabled(bool enabled);
    QList<int> selectedRows() const;
    SiteProfile &profile() const;
    // The open site database, or null.
    SiteURLS *site() const;
    void showNoticeResult(const SearchEngineNotice::Summary &summary);

    WNDMain &m_window;
    SitemapWriter m_writer;
    PublishHandOver m_handOver;
    SearchEngineNotice m_notice;
    std::optional<MetaStorage> m_metaStorage;
    QList<PageEdits::Page> m_handPages;
};
