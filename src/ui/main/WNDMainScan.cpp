// The main window's site profiles and scan control. The scan's logic is the
// ScanEngine's; the window starts it, shows what it reports and lists the
// pages at its end.

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "ListFill.h"
#include "PageEditing.h"
#include "TBMain.h"
#include "WNDMain.h"
#include "cWebSiteList.h"
#include "core/GLOBALS.h"
#include "core/kCommonStrings.h"
#include "crawl/CrawlSettings.h"
#include "crawl/ScanEngine.h"
#include "crawl/SiteURLS.h"
#include "crawl/SitemapParser.h"
#include "crawl/cURLErrorData.h"
#include "crawl/mURLs.h"
#include "filters/FilterSet.h"
#include "filters/FilterSql.h"
#include "logic/KeptPages.h"
#include "logic/SiteAddress.h"
#include "logic/SiteProfile.h"
#include "core/FileCommands.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/SpecialFolders.h"
#include "platform/SqliteDb.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/controls/AddLabel.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/AddRemoveExtension.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/bevelButtonReplacement.h"
#include "ui/dialogs/WNDGetRobots.h"
#include "crawl/UserNotifier.h"
#include "net/http/SocketSubmitter.h"
#include "ui/controls/EnhancedComboBox.h"

namespace
{
const QString kWebsites = QStringLiteral("Websites");
const QString kSelectWebsite = QStringLiteral("Select a website from the left hand list");
const QString kEol = QStringLiteral("\n");
// The list's scroll position for "its newest row".
constexpr int kScrollToEnd = 9999999;

// The parts are split by an empty line, so nesting calls gives longer messages: twoParts(a,
// twoParts(b, c)) yields three paragraphs, as LSTErrorUrls_DoubleClick does.
QString twoParts(const QString &first, const QString &second)
{
    return first + kEol + kEol + second;
}

// The scan's message boxes and beeps, as the window shows them.
class WindowNotifier final : public UserNotifier
{
public:
    void showMessage(const QString &text) override
    {
        // The hooks are optional. With none set the text is dropped and the scan goes on without a
        // message box.
        if (WNDMain::hooks().message)
            WNDMain::hooks().message(text);
    }
    void beep() override
    {
        if (WNDMain::hooks().beep)
            WNDMain::hooks().beep();
    }
};

} // namespace

UserNotifier *WNDMain::notifier()
{
    // The engine is handed a plain pointer, so the object has to outlive it. A function static
    // does, and since it holds no state, one can serve each engine makeEngine builds.
    static WindowNotifier notifier;
    return &notifier;
}

// Profiles.

bool WNDMain::scanRunning() const
{
    if (!m_engine)
        return false;
    // A worker that the end-of-scan fill is letting go is no scan any more.
    if (m_fill && m_fill->isRunning())
        return false;
    // A fetch under way counts by itself. Otherwise a worker must exist and be scanning or paused,
    // so a paused scan still blocks a change of site.
    return m_engine->isFetching() || (m_engine->hasWorker() && (m_engine->IsScanning() || m_engine->isPaused()));
}

// True means the caller must stop: a scan is running and the user has been told. False is more
// than an answer, because by then the open profile has been released. Call it only when the site
// is really about to be left.
bool WNDMain::CheckOpenSitemap()
{
    if (scanRunning()) {
        message(twoParts(QStringLiteral("Please stop scanning your website before opening a new website profile or "
                                        "creating a new sitemap."),
            QStringLiteral("Press the 'Stop' button to stop scanning your website and then you will be able to open "
                           "an existing sitemap file or create a new sitemap file.")));
        return true;
    }
    m_profile->release();
    return false;
}

void WNDMain::profileClosing()
{
    // Whatever still reads the site lets go first.
    if (m_fill)
        m_fill->abandon();
}

// Empties the window and its helpers for another site. It doesn't ask about a running scan, so
// callers go through CheckOpenSitemap first. The address field is left as it is; callers that need
// another text there set it afterwards.
void WNDMain::Init()
{
    m_profile->reset();
    if (m_engine) {
        // The engine object itself is kept; only its queued links, its errors and its link timer
        // belong to the site being left.
        m_engine->URLsToCheck.clear();
        m_engine->mErroredURLS.clear();
        m_engine->linkTimer().stop();
    }
    if (m_SocketSubmitter1->Connected) {
        // A ping under way is dropped with the site it was for.
        m_pages->notice().abandon();
        m_ProgressWheel1->hide();
    }
    // What the search engines said was about the site left.
    m_txtSubmitStatus->clear();
    m_steps.reset();
    showSteps();
    // Read again at each change of site, so a changed setting counts from the next site on.
    mURLs::setOurVarsToStrip(GLOBALS::GetVarsToStrip());
    m_LBData->DeleteAllRows();
    m_pages->reset();
}

void WNDMain::NewSitemapbutton()
{
    if (CheckOpenSitemap())
        return;
    Init();
    m_txtURLToCheck->setFocus();
}

bool WNDMain::IsDotMacWebSite() const
{
    // Only the start of the trimmed text is compared, in either case of letters, so any path below
    // these hosts matches. StartCheck uses the answer to let .xml files into the scan.
    const QString url = m_txtURLToCheck->text().trimmed();
    return url.startsWith(QStringLiteral("http://web.mac.com"), Qt::CaseInsensitive) ||
        url.startsWith(QStringLiteral("http://web.me.com"), Qt::CaseInsensitive);
}

// Opens a profile file and shows its pages. Pass addRow as false when the file comes from a row
// already in the list, as LSTWebSites_Change does; true would add a second row for it.
void WNDMain::OpenFIle(const QString &file, bool addRow)
{
    try {
        if (CheckOpenSitemap())
            return;
        Init();
        const SiteProfile::Opened opened = m_profile->open(file);
        // The outcomes part here. Site and NoAddress fill the address field, but only Site and
        // Imported go on to the list row and the pages; the others end with the window as Init
        // left it.
        if (opened == SiteProfile::Opened::Site || opened == SiteProfile::Opened::NoAddress)
            m_txtURLToCheck->setText(m_profile->CurrentURL());
        if (opened != SiteProfile::Opened::Site && opened != SiteProfile::Opened::Imported)
            return;
        if (addRow) {
            // With change events on, selecting the new row would run LSTWebSites_Change, which
            // opens the row's file again. That handler is also what normally records m_siteRow, so
            // it is set by hand below.
            m_LSTWebSites->setNoChange(true);
            m_LSTWebSites->AddToHeader(kWebsites, m_profile->CurrentURL(), QVariant());
            const int row = m_LSTWebSites->LastIndex();
            m_siteRow = row;
            m_LSTWebSites->SetFolderitem(row, m_profile->databaseFile());
            m_LSTWebSites->setListIndex(row);
            m_LSTWebSites->setNoChange(false);
            websiteListChanged();
        }
        GoToPanel(WorkflowTabs::EditPages);
        ListSiteDetails(false);
        // The rejected URLs of the site's last scan, as the scan showed them.
        m_LSTErrorUrls->DeleteAllRows();
        addRejectedRows(m_profile->rejectedURLs());
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.OpenFile"));
    }
}

void WNDMain::AddnewWebsite(const QString &url)
{
    if (CheckOpenSitemap())
        return;
    // The site shown is left: the window shows none until a row is chosen.
    const int before = m_siteRow;
    Init();
    m_LSTWebSites->setNoChange(true);
    // Change events are off, so nothing else updates m_siteRow; list and record have to be cleared
    // together.
    m_LSTWebSites->setListIndex(-1);
    m_siteRow = -1;
    m_txtURLToCheck->setText(kSelectWebsite);
    m_LSTWebSites->AddToHeader(kWebsites, QStringLiteral("http://") + url, QVariant());
    if (url.isEmpty()) {
        const int row = m_LSTWebSites->LastIndex();
        // Marks the row as waiting for its address. siteRowEdited does nothing unless this is set.
        m_editedRow = row;
        // The row shown before, now one further down.
        m_rowBeforeEdit = before >= row ? before + 1 : before;
        m_LSTWebSites->EditCell(row, 0);
        if (QLineEdit *editor = m_LSTWebSites->ActiveCell())
            editor->end(false);
    }
    m_LSTWebSites->setNoChange(false);
    // A row being typed is stored once it holds an address.
    if (!url.isEmpty())
        websiteListChanged();
}

int WNDMain::siteRowCount() const
{
    return m_LSTWebSites->ListCount();
}

QString WNDMain::GetFolderitem(int row) const
{
    return m_LSTWebSites->GetFolderitem(row);
}

void WNDMain::selectSiteRow(int row)
{
    m_LSTWebSites->setListIndex(row);
}

// Website list handlers.

bool WNDMain::LSTWebSites_LastSelectedRow(int)
{
    // The window's own record of the row it shows: the list's is not moved
    // when a row is inserted above it while change events are off.
    const int shown = m_siteRow;
    // The selection has not left the site shown, so there is nothing to release or load.
    if (m_LSTWebSites->ListIndex() == shown)
        return true;
    // With a scan running the user has just been told to stop it, and the selection goes back to
    // the site being scanned. Otherwise the call has released the profile and the change may go
    // on.
    if (CheckOpenSitemap()) {
        m_LSTWebSites->setListIndex(shown);
        return true;
    }
    return false;
}

void WNDMain::LSTWebSites_Change()
{
    const int row = m_LSTWebSites->ListIndex();
    // Recorded before anything is opened, since LSTWebSites_LastSelectedRow compares the next
    // selection with it.
    m_siteRow = row;
    if (row >= 0 && !m_LSTWebSites->IsHeader(row)) {
        const QString file = m_LSTWebSites->GetFolderitem(row);
        // A row whose file is gone is not an error. It falls through and is treated as a site
        // without a profile: its address goes into the field, ready for a new scan.
        if (!file.isEmpty() && FileCommands::FileIsOK(file)) {
            OpenFIle(file, false);
            return;
        }
    }
    // OpenFIle makes this check itself, so it is needed only on the path for rows without a usable
    // file.
    if (CheckOpenSitemap())
        return;
    Init();
    m_txtURLToCheck->setText(row < 0 ? QString() : m_LSTWebSites->Cell(row, 0));
}

void WNDMain::LSTWebSites_CellAction(int, int)
{
    // The typed address is looked at once the editor has closed (siteRowEdited).
}

// Settles a row once its editor has closed: the row is dropped, opened again for correction, or
// kept and selected. True means it was kept and is now the selected row; btnScanWebSite_Action
// starts no scan on false.
bool WNDMain::siteRowEdited()
{
    // Both marks are taken and cleared in one go, so a second call for the same edit finds -1 and
    // returns at the check below.
    const int row = std::exchange(m_editedRow, -1);
    const int before = std::exchange(m_rowBeforeEdit, -1);
    // Row -1 means no edit was pending, and the list may have changed since the edit began. A row
    // that already has a database file keeps its address, as in LSTWebSites_ItemDoubleClicked.
    if (row <= 0 || row >= m_LSTWebSites->ListCount() || m_LSTWebSites->IsHeader(row) ||
        !m_LSTWebSites->GetFolderitem(row).isEmpty())
        return false;
    const QString text = m_LSTWebSites->Cell(row, 0).trimmed();
    const auto dropRow = [this, row, before](int select) {
        // Events stay off while the row goes and the selection is cleared, so no site is loaded
        // for an index about to shift. They are on again for the final selection, which loads its
        // site in the usual way.
        m_LSTWebSites->setNoChange(true);
        m_LSTWebSites->RemoveRow(row);
        m_LSTWebSites->setListIndex(-1);
        m_LSTWebSites->setNoChange(false);
        // Back to the row shown before, or to the one named.
        const int target = select >= 0 ? select : before;
        // Rows below the removed one move up. Example: with row 1 removed, a target of 4 is
        // selected as 3, while a target of 0 would stay 0.
        if (target >= 0)
            m_LSTWebSites->setListIndex(target > row ? target - 1 : target);
    };
    // Left without an address (Esc, or Enter on "http://"): no site.
    if (text.isEmpty() || text.compare(u"http://", Qt::CaseInsensitive) == 0 ||
        text.compare(u"https://", Qt::CaseInsensitive) == 0) {
        dropRow(-1);
        return false;
    }
    if (const QString why = SiteAddress::whyNotAnAddress(text); !why.isEmpty()) {
        // Typed again from what was there; Esc then drops the row.
        beep();
        message(twoParts(QStringLiteral("\u201C%1\u201D is not a web address.").arg(text), why));
        m_LSTWebSites->setCell(row, 0, QStringLiteral("http://"));
        // The marks were cleared at the top, so they have to be set again or the corrected address
        // would never be looked at.
        m_editedRow = row;
        m_rowBeforeEdit = before;
        m_LSTWebSites->EditCell(row, 0);
        if (QLineEdit *editor = m_LSTWebSites->ActiveCell()) {
            editor->setText(text);
            editor->end(false);
        }
        return false;
    }
    for (int other = 0; other < m_LSTWebSites->ListCount(); ++other) {
        // The row itself is skipped, as it would match its own text. sameSite decides rather than
        // a plain text comparison.
        if (other != row && !m_LSTWebSites->IsHeader(other) &&
            SiteAddress::sameSite(m_LSTWebSites->Cell(other, 0), text)) {
            message(twoParts(QStringLiteral("\u201C%1\u201D is already in the website list.").arg(text),
                QStringLiteral("Its row is selected.")));
            // The index is given as it is before the removal; dropRow corrects it. With the new
            // row at 1 and its twin at 5, row 4 ends up selected.
            dropRow(other);
            return false;
        }
    }
    websiteListChanged();
    m_LSTWebSites->setListIndex(row);
    // Selecting can be refused: LSTWebSites_LastSelectedRow puts the old row back while a scan
    // runs. Comparing the index tells the caller whether the site was really taken.
    return m_LSTWebSites->ListIndex() == row;
}

void WNDMain::LSTWebSites_ItemDoubleClicked(int)
{
    const int row = m_LSTWebSites->ListIndex();
    if (row < 0 || m_LSTWebSites->IsHeader(row))
        return;
    if (!m_LSTWebSites->GetFolderitem(row).isEmpty()) {
        message(twoParts(QStringLiteral("You can not change the URL of an existing sitemap."),
            QStringLiteral("You must create a new sitemap profile by adding a new URL to this list.")));
        return;
    }
    m_editedRow = row;
    m_rowBeforeEdit = row;
    m_LSTWebSites->EditCell(row, 0);
}

void WNDMain::ActionBar1_ButtonAction(const QString &identifier)
{
    if (identifier == u"Add Web Site") {
        AddnewWebsite(QString());
    } else if (identifier == u"Delete Web Site") {
        if (CheckOpenSitemap())
            return;
        // Without a hook to ask with, the answer counts as no and nothing is deleted.
        if (!hooks().askYesNo ||
            !hooks().askYesNo(twoParts(QStringLiteral("Are you sure you want to delete the "
                                                      "selected website?"),
                QStringLiteral("This action cannot be undone."))))
            return;
        const int row = m_LSTWebSites->ListIndex();
        if (row < 0) {
            beep();
            return;
        }
        if (m_LSTWebSites->IsHeader(row))
            return;
        // Cleared before the row goes, so the record never points at a row that has been removed
        // or at the one that moved into its place.
        m_siteRow = -1;
        m_LSTWebSites->RemoveSingleRow(row);
        websiteListChanged();
        Init();
    }
}

void WNDMain::TBMain1_Action(QAction *item)
{
    // Buttons are told apart by their caption, so changing a caption on the toolbar means changing
    // it here too.
    if (item->text().compare(u"New Sitemap", Qt::CaseInsensitive) == 0)
        AddnewWebsite(QString());
    else if (item->text().compare(u"Open Sitemap", Qt::CaseInsensitive) == 0)
        MenuDispatcher::invoke(QStringLiteral("FileOpen"));
}

bool WNDMain::txtURLToCheck1_MouseDown(int, int)
{
    m_txtURLToCheck1->setFocus();
    return false;
}

bool WNDMain::txtURLToCheck1_KeyDown(const QString &key)
{
    if (key == QChar(13) || key == QChar(3)) {
        // Pressing the button, rather than calling the scan directly, keeps the key and the click
        // on one path.
        m_btnScanWebSite->Push();
        return true;
    }
    return false;
}

void WNDMain::AquaButton2_Action()
{
    // The profile keeps ownership of the set; the editor gets a plain pointer. The name passed
    // along is the message under which ReceiveMessage stores a filter set.
    if (hooks().editFilters)
        hooks().editFilters(this, m_profile->MyFilterSet().get(), QStringLiteral("Add_Filter"));
}

void WNDMain::AquaButton3_Action()
{
    MenuDispatcher::invoke(QStringLiteral("FileOpen"));
}

void WNDMain::btnShowRejectedURLs_Action()
{
    if (hooks().showRejectedURLs)
        hooks().showRejectedURLs(this);
}

void WNDMain::LBData_Change()
{
    const bool selected = m_LBData->SelCount() > 0;
    m_ARURL->setRemoveEnabled(selected);
    m_btnEdit->setEnabled(selected);
}

void WNDMain::LSTErrorUrls_DoubleClick(int)
{
    const int row = m_LSTErrorUrls->ListIndex();
    if (row < 0)
        return;
    // Column 1 holds the referring URL, as addRejectedRows fills it.
    const QString referrer = m_LSTErrorUrls->Cell(row, 1);
    if (hooks().askYesNo &&
        hooks().askYesNo(twoParts(kCommonStrings::kOpenInWeb(),
            twoParts(QStringLiteral("Would you like to open the referring URL in your web browser?"), referrer))) &&
        hooks().openInBrowser)
        hooks().openInBrowser(referrer);
}

// Starting a scan.

void WNDMain::btnScanWebSite_Action()
{
    if (m_LSTWebSites->ActiveCell()) {
        // The address being typed is the site to scan.
        m_LSTWebSites->EndEdit(true);
        // The typed address has to pass the same checks as any other edit. On false the row was
        // dropped or is open for correction, and no scan starts.
        if (!siteRowEdited())
            return;
    }
    // The profile must exist before the scan: the engine later takes its address and folder from
    // it.
    if (!CreateNewSiteMap())
        return;
    StartCheck();
}

// Checks the typed address and creates a profile for it. Both checks come before create, so a
// refused address creates nothing, but the profile that was open has been reset by then.
bool WNDMain::CreateNewSiteMap()
{
    try {
        // A new profile: the one open is left.
        m_profile->reset();
        m_btnPause->setCaption(kCommonStrings::kPause());
        QString url = m_txtURLToCheck->text();
        if (!mURLs::isProperFullURL(url)) {
            message(twoParts(QStringLiteral("The URL entered is not valid."),
                QStringLiteral("The url '") + url +
                    QStringLiteral("' is not a valid a URL. Please check the URL and try again.")));
            beep();
            return false;
        }
        if (!mURLs::ProperURL(url)) {
            beep();
            message(twoParts(GLOBALS::kCantCreateNewSite(), GLOBALS::KCantCreateSiteMapExpln()));
            return false;
        }
        // MobileMe is retired: its addresses are scanned as they are typed.
        return m_profile->create(url);
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.CreateNewSitemap"));
    }
    return false;
}

void WNDMain::makeEngine()
{
    // The settings are read here once, so a change made later reaches only the next engine.
    // Replacing the old engine also ends its signal connections, which is why they are made anew
    // below.
    m_engine = std::make_unique<ScanEngine>(CrawlSettings::fromSettings());
    m_engine->setNotifier(notifier());
    // The lists are filled over several turns of the event loop; the fill
    // moves on to the next panel itself.
    if (!m_fill)
        m_fill = std::make_unique<ListFill>(*this);
    // False because the lists are not filled yet when this returns; the fill has only been
    // started.
    m_engine->ListSiteDetails = [this](bool reapply) {
        m_fill->start(reapply);
        return false;
    };
    connect(m_engine.get(), &ScanEngine::listUpdate, this, &WNDMain::showListUpdate);
    connect(m_engine.get(), &ScanEngine::GoToNextPanel, this, &WNDMain::GoToNextPanel);
    // The short delay lets the engine return from its signal before the profile and the list are
    // changed. The file name is copied into the timer's function, since the signal's argument is
    // gone by then.
    connect(m_engine.get(), &ScanEngine::DBCreated, this,
        [this](const QString &file) { QTimer::singleShot(1, this, [this, file] { SetDatabaseFolderitem(file); }); });
}

// Clears what the last scan showed, prepares the engine and sends it "GotRobots", directly or by
// way of the robots.txt step. It returns false however it went, so the result says nothing about
// whether a scan began.
bool WNDMain::StartCheck()
{
    try {
        // A new scan starts from the settings as they are now, unless a worker
        // of the last one is still there (its "GotRobots" then starts nothing).
        if (!m_engine || !m_engine->hasWorker())
            makeEngine();
        // The options held in memory (the FTP account, the address) are
        // written before the scan's worker opens the file.
        m_profile->release();
        // showListUpdate only adds to these labels, so without the reset a rescan would count on
        // from the last totals.
        for (AddLabel *label : {m_lblNumUniqueLinksChecked, m_lblttluniquelinks, m_LBLTotalLinks, m_LBLLinksChecked})
            label->Reset();
        // A rescan after Pause and Stop starts unpaused.
        m_btnPause->setCaption(kCommonStrings::kPause());
        setProgress(0, 0);
        m_LBUrlsFound->DeleteAllRows();
        m_engine->StartCheck();
        // Sites on these hosts are scanned with .xml pages included. The check ignores case, so
        // ".XML" in the settings does not lead to a second entry.
        if (IsDotMacWebSite() && !m_engine->IncludeExtensions.contains(u".xml"_qs, Qt::CaseInsensitive))
            m_engine->IncludeExtensions.append(QStringLiteral(".xml"));
        m_LSTErrorUrls->DeleteAllRows();
        m_LBData->DeleteAllRows();
        // Both ways are meant to meet in ReceiveMessage, which is where the engine gets its site
        // and filters. Without the hook the check box has no effect and the scan goes straight on.
        if (m_chkRespectRobotsTXTFile->isChecked() && hooks().getRobots)
            hooks().getRobots(m_profile->CurrentURL(), this);
        else
            ReceiveMessage(CrawlMessages::kGotRobots, QString());
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.StartCheck"));
    }
    return false;
}

void WNDMain::btnRescanWebSite_Action()
{
    // Edits and pages added by hand are kept first, because StartCheck empties the page list.
    // CreateNewSiteMap is not called, so the rescan stays in the open profile.
    m_pages->MetaDataSave();
    m_pages->rememberHandPages();
    GoToPanel(WorkflowTabs::SelectWebsite);
    StartCheck();
}

// The site's exclusion filters as one condition (its parts joined with OR),
// with the filters' texts as bound values.
LinkConditions WNDMain::SetFilterURL() const
{
    return FilterSql::exclusionConditions(m_profile->MyFilterSet().get());
}

// The message hub.

QVariant WNDMain::ReceiveMessage(const QString &name, const QVariant &value)
{
    // Message names are compared without regard to case, so senders need not agree on the
    // spelling.
    const auto is = [&name](const QString &known) { return name.compare(known, Qt::CaseInsensitive) == 0; };
    try {
        if (is(QStringLiteral("SearchField"))) {
            ListSiteDetails(false);
        } else if (is(QStringLiteral("get-ftpserver"))) {
            SiteURLS *db = m_profile->MyLinksDB();
            // An invalid QVariant means that no site database is open, which differs from an empty
            // server name.
            return db ? QVariant(db->GetOption(QStringLiteral("FTPServer"))) : QVariant();
        } else if (is(QStringLiteral("save-ftpserver"))) {
            // An empty value is ignored, so a cleared field does not wipe the stored server.
            if (SiteURLS *db = m_profile->MyLinksDB(); db && !value.toString().isEmpty())
                db->AddOption(QStringLiteral("FTPServer"), value.toString());
        } else if (is(QStringLiteral("Add_Filter")) || is(QStringLiteral("Reapply_Filter"))) {
            // A null value is let through and becomes an empty pointer; anything else that is not
            // a filter set is refused before the profile is touched.
            if (!value.isNull() && !value.canConvert<FilterSetPtr>())
                throw InvalidArgumentException(QStringLiteral("a filter set was expected"));
            m_profile->setFilterSet(value.value<FilterSetPtr>());
            if (is(QStringLiteral("Reapply_Filter"))) {
                m_LBData->DeleteAllRows();
                ListSiteDetails(true);
            }
        } else if (is(WNDGetRobots::kRobotsCancelled)) {
            // The user stopped at the robots.txt step: no scan starts.
            if (hooks().closeRobots)
                hooks().closeRobots();
        } else if (is(CrawlMessages::kGotRobots)) {
            if (!m_engine)
                makeEngine();
            // A worker still there keeps the address, folder and filters it was started with.
            if (!m_engine->hasWorker()) {
                if (hooks().closeRobots)
                    hooks().closeRobots();
                // Handed over as late as this so that the worker starts with the profile's present
                // address and filters.
                m_engine->CurrentURL = m_profile->CurrentURL();
                m_engine->SiteMapFolder = m_profile->SiteMapFolder();
                m_engine->ExclusionConditions = SetFilterURL();
            }
            m_engine->ReceiveMessage(name, value);
        } else if (m_engine) {
            // Names not known here belong to the engine, and its answer goes back to the sender.
            // Without an engine they are dropped.
            return m_engine->ReceiveMessage(name, value);
        }
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(
            e, QStringLiteral("WNDMain.ReceiveMessage ") + name + QLatin1Char(' ') + value.toString());
    }
    return {};
}

void WNDMain::SendErrorURL(const QString &url, const QString &referrer, qint64 code, const QString &text)
{
    if (m_engine)
        m_engine->SendErrorURL(url, referrer, code, text);
}

void WNDMain::SetDatabaseFolderitem(const QString &file)
{
    // The profile learns of the file even when no row is selected, as with an address typed
    // straight into the field. Only a selected row gets the file attached and the list stored.
    m_profile->databaseCreated(file);
    const int row = m_LSTWebSites->ListIndex();
    if (row >= 0) {
        m_LSTWebSites->SetFolderitem(row, file);
        websiteListChanged();
    }
    GoToNextPanel();
}

// The link timer, list update, pause and stop.

void WNDMain::setProgress(qint64 value, qint64 maximum)
{
    // The full values are kept here, because the bar works with int and gets capped ones.
    m_progressValue = value;
    m_progressMaximum = maximum;
    // A range of 0..0 would show a busy bar; an empty scan shows an empty one.
    const int scaledMax = int(std::min<qint64>(maximum, 1000000000));
    // Example: 0 of 0 gives a range of 0 to 1 with the value 0, an empty bar. The value is held to
    // the same upper end, since a progress bar ignores one outside its range.
    m_PBCheckProgress->setRange(0, std::max(1, scaledMax));
    m_PBCheckProgress->setValue(int(std::min<qint64>(value, std::max(1, scaledMax))));
}

// The numbers are what was added since the last update, not totals. Three pages and two rejected
// URLs raise the count of unique links checked by five.
void WNDMain::showListUpdate(const QStringList &pages, const QList<cURLErrorData> &rejected, qint64,
    qint64 linksScanned, qint64 totalLinks, qint64 totalUnique)
{
    if (!pages.isEmpty()) {
        QList<QList<QString>> rows;
        rows.reserve(pages.size());
        for (const QString &page : pages)
            rows.append({page});
        // Added in one call rather than row by row, as one update can bring many pages.
        m_LBUrlsFound->AddRows(std::move(rows));
        m_LBUrlsFound->setScrollPosition(kScrollToEnd);
    }
    addRejectedRows(rejected);
    m_lblNumUniqueLinksChecked->Add(pages.size() + rejected.size());
    m_LBLLinksChecked->Add(linksScanned);
    m_LBLTotalLinks->Add(totalLinks);
    m_lblttluniquelinks->Add(totalUnique);
}

void WNDMain::addRejectedRows(const QList<cURLErrorData> &rejected)
{
    // Appends only; callers empty the list where a fresh one is wanted. The column order matters
    // to others: scanListed reads the address from 0 and the reason from 2, and the double-click
    // reads the referrer from 1.
    for (const cURLErrorData &error : rejected) {
        m_LSTErrorUrls->AddRow(error.URl);
        const int row = m_LSTErrorUrls->LastIndex();
        m_LSTErrorUrls->setCell(row, 1, error.ReferringURl);
        m_LSTErrorUrls->setCell(row, 2, error.Message);
        m_LSTErrorUrls->setCellTag(row, 2, error.Code);
    }
}

void WNDMain::drainScanQueues()
{
    // What the list-update timer had not shown yet when the scan ended.
    if (!m_engine)
        return;
    const ScanEngine::Unshown unshown = m_engine->takeUnshown();
    const qint64 shown = unshown.pages.size() + unshown.rejected.size();
    // The pages and rejected URLs count as scanned links too. With 4 pages, 1 rejected URL and 10
    // other checked links, 15 is added to the links checked.
    if (shown || unshown.linksChecked || unshown.totalLinks || unshown.uniqueLinks)
        showListUpdate(unshown.pages, unshown.rejected, shown, shown + unshown.linksChecked, unshown.totalLinks,
            unshown.uniqueLinks);
}

void WNDMain::scanListed()
{
    // Speaks up only when the scan ended with an empty page list.
    if (m_LBData->ListCount() > 0)
        return;
    const QString start = m_profile->CurrentURL();
    QString reason;
    // Looks for the start page among the rejected URLs and stops at the first match that has a
    // message. If none has, the general text is shown instead.
    for (int row = 0; row < m_LSTErrorUrls->ListCount() && reason.isEmpty(); ++row) {
        if (SiteAddress::sameSite(m_LSTErrorUrls->Cell(row, 0), start))
            reason = m_LSTErrorUrls->Cell(row, 2);
    }
    beep();
    message(twoParts(QStringLiteral("The scan found no pages of %1.").arg(start),
        reason.isEmpty() ? QStringLiteral("No page of the site answered with a page that can go into a sitemap. The "
                                          "rejected URLs show why each address was left out.")
                         : QStringLiteral("The start page %1 could not be had: %2. Check the address and that "
                                          "the site is up, then scan again.")
                               .arg(start, reason)));
}

// Lists the site's pages now, in place of any fill still running. The order counts: the fill lets
// go, the worker ends, what it left is shown, and then the pages are read. Don't call it to peek
// at a running scan, because it ends the scan.
bool WNDMain::ListSiteDetails(bool reapply)
{
    try {
        // The end-of-scan fill lists the pages itself.
        if (m_fill)
            m_fill->abandon();
        if (m_engine) {
            // Stopped, woken and joined; its database committed and closed.
            m_engine->releaseWorker();
            // Only after the worker is joined can it add nothing more, so this takes the last of
            // its results.
            drainScanQueues();
        }
        return m_pages->ListSiteDetails(reapply);
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.ListSiteDetails"));
    }
    return false;
}

void WNDMain::btnPause_Action()
{
    if (!m_engine)
        return;
    // The engine switches between pausing and going on and returns the caption to show, so the
    // button needs no state of its own.
    m_btnPause->setCaption(m_engine->btnPause_Action());
}

void WNDMain::btnStop_Action()
{
    if (m_engine)
        m_engine->btnStop_Action();
}
