#pragma once

// The main window: the website list on the left, the four workflow pages on
// the right (select a website, scan links, edit pages, create the sitemap).
// The scan itself is the widget-free ScanEngine: the window's message hub,
// link timer, pause and stop hand over to it and show what it reports. The
// window's own decisions (tab states, menu enabling, site folders, the stored
// website list) are in logic/.
//
// Designed rectangles are those of an 860 x 474 window; when this desktop's
// font needs more room every rectangle is scaled by one factor, so the layout
// stays the design and every text fits.

#include <functional>
#include <memory>

#include <QHash>
#include <QPointer>

#include "crawl/LinkCondition.h"
#include "crawl/MessageReceiver.h"
#include "logic/SitemapTest.h"
#include "logic/WorkflowTabs.h"
#include "platform/gui/SmoothWindow.h"

class ActionBar;
class AddLabel;
class AddRemoveButtons;
class AddRemoveExtension;
class CondensedStaticText;
class EnhancedComboBox;
class FilterSet;
class HTTPHeaders;
class HTTPbasicTester;
class ListFill;
class MegaListPopup;
class MegaListbox;
class PageEditing;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class ScanEngine;
class SearchFieldToolbarItem;
class ShadowCanvas;
class SiteProfile;
class UserNotifier;
class SmartSplitter;
class SocketSubmitter;
class Splitter;
class Tabs;
class TabData;
class TBMain;
class bevelButtonReplacement;
class cURLErrorData;
class cWebSiteList;

class WNDMain final : public SmoothWindow, public MessageReceiver
{
    Q_OBJECT
public:
    // What the window asks of the user and of other windows; tests and the
    // windows still to come replace them.
    struct Hooks {
        std::function<void(const QString &text)> message;
        std::function<bool(const QString &text)> askYesNo;
        std::function<void()> beep;
        // The robots.txt step: the window answers the receiver with "GotRobots"
        // or "RobotsCancelled".
        std::function<void(const QString &url, MessageReceiver *receiver)> getRobots;
        std::function<void()> closeRobots;
        // Windows of other work: the rejected-URL window, the filter list
        // (answering "Add_Filter" or "Reapply_Filter"), the URL editor and the
        // sitemap writer and publishing. Unset: nothing opens.
        std::function<void(WNDMain *)> showRejectedURLs;
        std::function<void(WNDMain *, FilterSet *set, const QString &answer)> editFilters;
        std::function<void(WNDMain *)> addLink;
        std::function<void(WNDMain *)> editLinks;
        std::function<void(WNDMain *)> removeLinks;
        std::function<bool(WNDMain *)> generateSitemap;
        // The publishing window: "Publish..." (with the written sitemap
        // files) and File > Publish Verification File.... The publishing
        // window's work sets them; unset, "Publish..." hands the files to
        // PageEditing::services().publishing, and without that both say in
        // a box that publishing is not there yet.
        std::function<void(WNDMain *)> publish;
        std::function<void(WNDMain *)> publishVerificationFile;
        // Ends the program once the main window has closed.
        std::function<void()> quit;
        // Opens an http or https address in the browser.
        std::function<void(const QString &url)> openInBrowser;
    };
    static Hooks &hooks();
    // The box text of a command whose window is not part of this version yet.
    static QString notThereYet(const QString &what, const QString &meanwhile);

    // The main window, made and shown when none is open.
    static WNDMain *instance();
    // The open main window, if any.
    static WNDMain *existing();
    // The window's message boxes and beeps (its hooks), for the logic it drives.
    static UserNotifier *notifier();
    ~WNDMain() override;

    // Controls, by their designed names.
    QStackedWidget *TabPanel1() const { return m_TabPanel1; }
    cWebSiteList *LSTWebSites() const { return m_LSTWebSites; }
    ActionBar *ActionBar1() const { return m_ActionBar1; }
    TBMain *TBMain1() const { return m_toolbar; }
    Tabs *TabBar() const { return m_TabBar; }
    Splitter *Splitter1() const { return m_Splitter1; }
    ShadowCanvas *CVWebsiteListShadow() const { return m_CVWebsiteListShadow; }
    QLabel *txtURLToCheck() const { return m_txtURLToCheck; }
    QCheckBox *chkRespectRobotsTXTFile() const { return m_chkRespectRobotsTXTFile; }
    bevelButtonReplacement *AquaButton2() const { return m_AquaButton2; }
    bevelButtonReplacement *AquaButton3() const { return m_AquaButton3; }
    bevelButtonReplacement *btnScanWebSite() const { return m_btnScanWebSite; }
    MegaListbox *LBUrlsFound() const { return m_LBUrlsFound; }
    SmartSplitter *SmartSplitter1() const { return m_SmartSplitter1; }
    MegaListbox *LSTErrorUrls() const { return m_LSTErrorUrls; }
    QProgressBar *PBCheckProgress() const { return m_PBCheckProgress; }
    bevelButtonReplacement *btnPause() const { return m_btnPause; }
    bevelButtonReplacement *btnStop() const { return m_btnStop; }
    AddLabel *lblNumUniqueLinksChecked() const { return m_lblNumUniqueLinksChecked; }
    AddLabel *LBLLinksChecked() const { return m_LBLLinksChecked; }
    AddLabel *lblttluniquelinks() const { return m_lblttluniquelinks; }
    AddLabel *LBLTotalLinks() const { return m_LBLTotalLinks; }
    MegaListbox *LBData() const { return m_LBData; }
    QLabel *txtLinksFound() const { return m_txtLinksFound; }
    AddRemoveExtension *btnEdit() const { return m_btnEdit; }
    AddRemoveButtons *ARURL() const { return m_ARURL; }
    bevelButtonReplacement *btnRescanWebSite() const { return m_btnRescanWebSite; }
    bevelButtonReplacement *btnEditFilters() const { return m_btnEditFilters; }
    bevelButtonReplacement *btnShowRejectedURLs() const { return m_btnShowRejectedURLs; }
    QPushButton *btnGenerateSitemap() const { return m_btnGenerateSitemap; }
    CondensedStaticText *lblSitemapLocation() const { return m_lblSitemapLocation; }
    QPushButton *btnRevealInFinder() const { return m_btnRevealInFinder; }
    QPushButton *BtnUpload() const { return m_BtnUpload; }
    QPushButton *PushButton1() const { return m_PushButton1; }
    QPushButton *btnNotify() const { return m_btnNotify; }
    QLabel *txtSubmitStatus() const { return m_txtSubmitStatus; }
    QProgressBar *ProgressWheel1() const { return m_ProgressWheel1; }
    // Page editing and sitemap output.
    PageEditing *pages() const { return m_pages; }
    EnhancedComboBox *txtURLToCheck1() const { return m_txtURLToCheck1; }
    ScanEngine *engine() const { return m_engine.get(); }
    HTTPbasicTester *HTTPTester() const { return m_HTTPTester; }
    SocketSubmitter *SocketSubmitter1() const { return m_SocketSubmitter1; }
    const std::shared_ptr<MegaListPopup> &PopOptions() const { return m_PopOptions; }
    // The native toolbar view host of another platform; nothing asks it for a
    // view here, so it stays an empty control outside the visible area.
    QWidget *CocoaControlMBS1() const { return m_CocoaControlMBS1; }

    // The factor the designed rectangles were scaled by for this font.
    double designScale() const { return m_scale; }

    // The open site; the window shows it.
    SiteProfile &profile() const { return *m_profile; }
    const WorkflowTabs &steps() const { return m_steps; }

    // What the application shell uses.
    int siteRowCount() const;
    QString GetFolderitem(int row) const;
    void selectSiteRow(int row);
    void OpenFIle(const QString &file, bool addRow);
    void AddnewWebsite(const QString &url);

    // Workflow.
    void GoToNextPanel();
    void GoToPanel(int page);
    void GoToPreviousPanel();
    bool CheckOpenSitemap();
    // A scan fetches, or its worker runs or is paused.
    bool scanRunning() const;
    void Init();
    bool CreateNewSiteMap();
    bool StartCheck();
    bool ListSiteDetails(bool reapply);
    bool IsDotMacWebSite() const;
    void NewSitemapbutton();

    QVariant ReceiveMessage(const QString &name, const QVariant &value) override;
    void SendErrorURL(const QString &url, const QString &referrer, qint64 code, const QString &message) override;

    // Handlers the tests and menus push.
    void btnScanWebSite_Action();
    void btnPause_Action();
    void btnStop_Action();
    void btnRescanWebSite_Action();
    void ActionBar1_ButtonAction(const QString &identifier);
    void LSTErrorUrls_DoubleClick(int row);
    void LSTWebSites_ItemDoubleClicked(int row);
    void Splitter1_Split(qint64 distance);
    void ActionBar1_ControlsResized(qint64 distance);
    void PushButton1_Action();
    void btnNotify_Action();
    // Never vetoes; drops a search-engine ping under way.
    bool Event_CancelClose(bool appQuitting);

protected:
    void Open() override;
    void EnableMenuItems() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // No toolbar menu: its only item would hide the toolbar for good.
    QMenu *createPopupMenu() override { return nullptr; }

private:
    friend class ListFill;
    WNDMain();
    void Layout();
    // Creation steps (WNDMainControls.cpp).
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void computeDesignScale();
    QRect designed(int left, int top, int width, int height) const;
    QWidget *page(int index) const;
    void place(QWidget *control, int page, QRect windowRect, int locks, int tabIndex);
    void setupLists();
    void AddMenuHandlers();
    void openControls();

    // Panels and window-level controls (WNDMain.cpp).
    void TabBar_Open();
    void TabBar_RecreateTabPictures();
    void TabBar_TabAction(TabData *tab);
    void TabPanel1_Change(int page);
    void ActionBar1_Open();
    void Splitter1_Open();
    void placeShadow();
    void updateSplitterRoom();
    void showSteps();
    void restoreWebsiteList();
    void storeWebsiteList();
    void websiteListChanged();
    void restoreGeometry();

    // Scan and profiles (WNDMainScan.cpp).
    void makeEngine();
    void showListUpdate(const QStringList &pages, const QList<cURLErrorData> &rejected, qint64 uniqueScanned,
        qint64 linksScanned, qint64 totalLinks, qint64 totalUnique);
    void drainScanQueues();
    void addRejectedRows(const QList<cURLErrorData> &rejected);
    // The scan's pages are listed: a scan that kept none says why.
    void scanListed();
    LinkConditions SetFilterURL() const;
    void SetDatabaseFolderitem(const QString &file);
    void profileClosing();
    void setProgress(qint64 value, qint64 maximum);
    void LSTWebSites_Change();
    bool LSTWebSites_LastSelectedRow(int row);
    void LSTWebSites_CellAction(int row, int column);
    // The website row typed into: selected when it holds a new site's
    // address, else dropped or typed again with the reason; true when it is
    // the selected row now.
    bool siteRowEdited();
    void TBMain1_Action(QAction *item);
    bool txtURLToCheck1_KeyDown(const QString &key);
    void AquaButton2_Action();
    void AquaButton3_Action();
    void btnShowRejectedURLs_Action();
    void LBData_Change();
    void LBData_Open();
    bool txtURLToCheck1_MouseDown(int x, int y);
    // The sitemap tester and the search-engine ping.
    void HTTPTester_GotHeaders(qint64 status, const HTTPHeaders &headers, bool informational, bool headOnly);
    void HTTPTester_ProtocolError(qint64 status, const HTTPHeaders &headers);
    void HTTPTester_OperationError(const QString &message, bool flag);
    void HTTPTester_ConnectionFailed(const QString &reason);
    void testVerdict(const SitemapTest::Result &result);
    void SocketSubmitter1_Finished();
    void SocketSubmitter1_NextURL(const QString &engine);
    void SocketSubmitter1_OperationError(const QString &message, bool flag);
    void message(const QString &text) const;
    void beep() const;

    // Each designed control with its page (-1: window level), designed
    // rectangle in window coordinates and edge locks.
    struct PlacedControl {
        QWidget *control;
        int page;
        QRect rect;
        int locks;
    };
    QList<PlacedControl> m_placed;
    // Designed column widths of the lists, laid out again as a list's width changes.
    QHash<QObject *, QString> m_columnWidths;
    WorkflowTabs m_steps;
    SiteProfile *m_profile = nullptr;
    std::unique_ptr<ScanEngine> m_engine;
    // The lists' fill at the end of a scan.
    std::unique_ptr<ListFill> m_fill;
    double m_scale = 1.0;
    qint64 m_progressValue = 0;
    qint64 m_progressMaximum = 0;
    int m_editedRow = -1; // the row a site's address is typed into
    int m_rowBeforeEdit = -1; // the row shown before it
    int m_siteRow = -1; // the website row whose state the window shows
    // The scaled design's size and minimum of the content area.
    QSize m_designedSize;
    QSize m_designedMinimum;

    QStackedWidget *m_TabPanel1 = nullptr;
    cWebSiteList *m_LSTWebSites = nullptr;
    ActionBar *m_ActionBar1 = nullptr;
    TBMain *m_toolbar = nullptr;
    Tabs *m_TabBar = nullptr;
    Splitter *m_Splitter1 = nullptr;
    ShadowCanvas *m_CVWebsiteListShadow = nullptr;
    std::unique_ptr<SearchFieldToolbarItem> m_SearchFieldToolbarItem1;
    EnhancedComboBox *m_txtURLToCheck1 = nullptr;

    QLabel *m_StaticText18 = nullptr;
    QLabel *m_StaticText8 = nullptr;
    QLabel *m_txtURLToCheck = nullptr;
    bevelButtonReplacement *m_AquaButton2 = nullptr;
    bevelButtonReplacement *m_btnScanWebSite = nullptr;
    QCheckBox *m_chkRespectRobotsTXTFile = nullptr;
    QLabel *m_StaticText17 = nullptr;
    bevelButtonReplacement *m_AquaButton3 = nullptr;

    MegaListbox *m_LBUrlsFound = nullptr;
    SmartSplitter *m_SmartSplitter1 = nullptr;
    MegaListbox *m_LSTErrorUrls = nullptr;
    QProgressBar *m_PBCheckProgress = nullptr;
    bevelButtonReplacement *m_btnPause = nullptr;
    bevelButtonReplacement *m_btnStop = nullptr;
    AddLabel *m_lblNumUniqueLinksChecked = nullptr;
    AddLabel *m_LBLLinksChecked = nullptr;
    AddLabel *m_lblttluniquelinks = nullptr;
    AddLabel *m_LBLTotalLinks = nullptr;

    MegaListbox *m_LBData = nullptr;
    QLabel *m_txtLinksFound = nullptr;
    AddRemoveExtension *m_btnEdit = nullptr;
    AddRemoveButtons *m_ARURL = nullptr;
    bevelButtonReplacement *m_btnRescanWebSite = nullptr;
    bevelButtonReplacement *m_btnEditFilters = nullptr;
    bevelButtonReplacement *m_btnShowRejectedURLs = nullptr;
    QPushButton *m_btnGenerateSitemap = nullptr;

    CondensedStaticText *m_lblSitemapLocation = nullptr;
    QPushButton *m_btnRevealInFinder = nullptr;
    QPushButton *m_BtnUpload = nullptr;
    QComboBox *m_popPublishMethod = nullptr;
    QPushButton *m_PushButton1 = nullptr;
    QProgressBar *m_ProgressWheel1 = nullptr;
    QPushButton *m_btnNotify = nullptr;
    QLabel *m_txtSubmitStatus = nullptr;
    PageEditing *m_pages = nullptr;
    HTTPbasicTester *m_HTTPTester = nullptr;
    std::shared_ptr<MegaListPopup> m_PopOptions;
    SocketSubmitter *m_SocketSubmitter1 = nullptr;
    QWidget *m_CocoaControlMBS1 = nullptr;
};
