/*
 * Connects the main window's page list, buttons and sitemap output to the logic classes. Edits go
 * to the site database first, and the list then takes the values that come back. A listing runs
 * either in one go through ListSiteDetails or in steps: beginListing moves the remembered
 * attributes and hand-added pages into a Listing, its run() works on a connection of its own, and
 * endListing, appendRows and showCount then fill the list. A successful GenerateXML leaves the
 * sitemap's path in the profile and its files in the hand-over, which revealing, uploading and
 * notifying start from.
 */
#include "PageEditing.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFileDialog>
#include <QSaveFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "ListLinkData.h"
#include "WNDMain.h"
#include "core/FileCommands.h"
#include "core/GLOBALS.h"
#include "core/Preferences.h"
#include "core/ui/FileReveal.h"
#include "core/ui/GeneralAppMethods.h"
#include "core/ui/Resources.h"
#include "crawl/SiteURLS.h"
#include "crawl/UserNotifier.h"
#include "platform/SqliteDb.h"
#include "ui/main/logic/SiteProfile.h"
#include "filters/FilterSet.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/AddRemoveExtension.h"
#include "ui/controls/CondensedStaticText.h"
#include "ui/main/logic/HandPages.h"
#include "ui/main/logic/PageEdits.h"
#include "ui/main/logic/PageListing.h"
#include "ui/main/logic/SitemapReporter.h"

namespace
{
// These texts are also the menu's identifiers: LBData_ContextualMenuAction compares the chosen
// action's text with them, so the menu and the comparison must go on using the same constants.
const QString kEditLink = QStringLiteral("Edit Link");
const QString kRemoveLink = QStringLiteral("Remove Link");
const QString kExportCSV = QStringLiteral("Export as CSV...");
const QString kExportXML = QStringLiteral("Export as XML...");
const QString kExportText = QStringLiteral("Export as Tab-Separated Text...");

// Without a hook the text is dropped silently, so callers must not count on the user having seen
// it.
void message(const QString &text)
{
    if (WNDMain::hooks().message)
        WNDMain::hooks().message(text);
}

void beep()
{
    if (WNDMain::hooks().beep)
        WNDMain::hooks().beep();
}

// "A" and "B" become "A", a blank line, then "B"; an empty explanation gives "A" alone, without
// trailing blank lines.
QString pair(const QString &title, const QString &explanation)
{
    return explanation.isEmpty() ? title : title + QStringLiteral("\n\n") + explanation;
}

// The writer's messages go to the window's message box.
class WindowReporter final : public SitemapReporter
{
public:
    void showSitemapMessage(const QString &title, const QString &explanation, bool withBeep) override
    {
        if (withBeep)
            beep();
        message(pair(title, explanation));
    }
};

// Answers with the numbers Services::askAccount uses. The escape button is Cancel, so closing the
// box or pressing Escape ends as 2, the same as clicking Cancel.
int defaultAskAccount(const QString &title, const QString &text, const QString &explanation)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, WNDMain::existing());
    box.setInformativeText(explanation);
    QPushButton *create = box.addButton(QStringLiteral("Create Account"), QMessageBox::AcceptRole);
    QPushButton *added = box.addButton(QStringLiteral("Already Added To Account"), QMessageBox::RejectRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::DestructiveRole);
    box.setDefaultButton(create);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == create)
        return 0;
    return box.clickedButton() == added ? 1 : 2;
}
} // namespace

PageEditing::Services &PageEditing::services()
{
    // One set for the whole process, created on the first call. The handlers read its members at
    // the moment of use, so a member set later takes effect with the next command.
    static Services services;
    return services;
}

QString PageEditing::webmasterToolsURL()
{
    return Preferences::StringValue(
        QStringLiteral("WebmasterToolsURL"), QStringLiteral("https://search.google.com/search-console"));
}

// The window's controls, SocketSubmitter1 among them, must exist before this object is made: the
// notice is bound to the submitter by reference, and the body already sets pictures and connects
// signals.
PageEditing::PageEditing(WNDMain &window) : QObject(&window), m_window(window), m_notice(*window.SocketSubmitter1())
{
    window.ARURL()->setRemoveEnabled(false);
    btnEdit_Open();
    connectControls();
}

PageEditing::~PageEditing() = default;

QStringList PageEditing::editButtonPictures(float scale)
{
    const QString suffix = scale > 1.0f ? QStringLiteral("@2x.png") : QStringLiteral(".png");
    return {QStringLiteral("PicPrefs") + suffix, QStringLiteral("PicPrefsDisabled") + suffix,
        QStringLiteral("PicPrefsPressed") + suffix};
}

void PageEditing::btnEdit_Open()
{
    // Read once per window; the button keeps them.
    const QStringList names = editButtonPictures(GeneralAppMethods::ScalingFactor(&m_window));
    AddRemoveExtension *button = m_window.btnEdit();
    button->ImageEnabled = Resources::GetPNGPicture(names.at(0));
    button->ImageDisabled = Resources::GetPNGPicture(names.at(1));
    button->ImagePressed = Resources::GetPNGPicture(names.at(2));
    button->update();
}

SiteProfile &PageEditing::profile() const
{
    return m_window.profile();
}

SiteURLS *PageEditing::site() const
{
    return profile().MyLinksDB();
}

ListLinkData &PageEditing::list() const
{
    // The cast is unchecked, so the window's LBData control has to be a ListLinkData.
    return *static_cast<ListLinkData *>(m_window.LBData());
}

// The signal connections end with this object, but the functions stored in the list itself capture
// this and stay there, so the list must not call them once this object is gone.
void PageEditing::connectControls()
{
    ListLinkData &pages = list();
    connect(&pages, &MegaListbox::CellOptionChange, this, &PageEditing::LBData_CellOptionChange);
    // Double click, the Delete key and the menu push the buttons instead of calling the page
    // commands, so that they take the same route as a click.
    connect(&pages, &MegaListbox::DoubleClick, this, [this](int) { m_window.btnEdit()->Push(); });
    pages.handlers.DeleteKey = [this] {
        m_window.ARURL()->PushRemove();
        return true;
    };
    pages.handlers.MouseDown = [](int, int) { return false; };
    pages.ConstructContextualMenu = [this](QMenu *base, int, int) { return LBData_ConstructContextualMenu(base); };
    // Without an action the text is empty, which matches no menu item, so nothing happens.
    connect(&pages, &ListLinkData::ContextualMenuAction, this,
        [this](QAction *hit) { LBData_ContextualMenuAction(hit ? hit->text() : QString()); });
    connect(m_window.btnRevealInFinder(), &QPushButton::clicked, this, &PageEditing::btnRevealInFinder_Action);
    connect(&m_notice, &SearchEngineNotice::statusChanged, m_window.txtSubmitStatus(), &QLabel::setText);
    // A failed step beeps and shows its status but leaves the progress wheel alone;
    // showNoticeResult hides that when the notice has finished.
    connect(&m_notice, &SearchEngineNotice::operationFailed, this, [this](const QString &status) {
        beep();
        m_window.txtSubmitStatus()->setText(status);
    });
    connect(&m_notice, &SearchEngineNotice::finished, this, &PageEditing::showNoticeResult);
}

// Drops what belongs to the previous site, so that its remembered attributes, hand-added pages and
// sitemap files are not applied to the next one. The profile is not touched here.
void PageEditing::reset()
{
    m_metaStorage.reset();
    m_handPages.clear();
    m_writer.clearSiteMapFile();
    m_handOver.clear();
    m_window.lblSitemapLocation()->SetText(QString());
}

void PageEditing::showFailure(const QString &title, const QString &reason)
{
    beep();
    message(pair(title, reason));
}

// Reads the database on the calling thread and fills the list in one slice. False means that there
// was no database or that the listing failed; in the second case endListing has left the old rows
// in place.
bool PageEditing::ListSiteDetails(bool reapply)
{
    try {
        SiteProfile &profile = this->profile();
        if (profile.databaseFile().isEmpty())
            return false;
        SiteURLS *db = profile.connect();
        if (!db)
            return false;
        // The exchange leaves the member empty, so the remembered attributes serve one listing
        // only. A plain move would not do: an optional that was moved from still counts as having
        // a value.
        std::optional<MetaStorage> remembered = std::exchange(m_metaStorage, std::nullopt);
        // Hand-added pages go back into the table before it is listed, so that they are part of
        // the rows read. If that fails the user is told, and the listing still goes on.
        if (QString error; !HandPages::restore(*db, std::exchange(m_handPages, {}), &error))
            showFailure(QStringLiteral("The pages you added could not be kept"), error);
        PageListing::Result result = PageListing::list(*db, reapply, profile.MyFilterSet().get(),
            PageListing::Defaults::fromSettings(), remembered ? &*remembered : nullptr);
        if (!endListing(result))
            return false;
        appendRows(result.rows, 0, result.rows.size());
        showCount();
        return true;
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.ListSiteDetails"));
    }
    return false;
}

// Collects on the caller's side everything run() needs, so that run() need not ask the window or
// the settings. The check for a database comes before the two exchanges: when nothing is returned,
// the remembered attributes and pages are still here for a later listing.
std::optional<PageEditing::Listing> PageEditing::beginListing(bool reapply)
{
    const SiteProfile &profile = this->profile();
    if (profile.databaseFile().isEmpty())
        return std::nullopt;
    Listing listing;
    listing.databaseFile = profile.databaseFile();
    listing.reapply = reapply;
    // Shared, not copied: the listing keeps the filter set alive even if the profile lets go of
    // it, but changes made to the set meanwhile would show in the listing too.
    listing.filters = profile.MyFilterSet();
    listing.defaults = PageListing::Defaults::fromSettings();
    listing.remembered = std::exchange(m_metaStorage, std::nullopt);
    listing.handPages = std::exchange(m_handPages, {});
    return listing;
}

namespace
{
// What the database says on the listing's thread, shown once it has ended.
class KeptMessages final : public UserNotifier
{
public:
    explicit KeptMessages(QStringList &messages) : m_messages(messages) { }
    void showMessage(const QString &text) override { m_messages << text; }

private:
    // A reference, so the list of messages must outlive the notifier.
    QStringList &m_messages;
};
} // namespace

// Opens the database, puts the hand-added pages back, lists, closes and then empties the log. It
// shows nothing itself: whoever started it has to show the messages after it has ended.
PageListing::Result PageEditing::Listing::run()
{
    // Declared before the database so that it is destroyed after it; the database holds a pointer
    // to this notifier.
    KeptMessages kept(messages);
    cDB db;
    db.setNotifier(&kept);
    db.NewDB(databaseFile);
    if (!db.LinksDb || !db.LinksDb->isOpen() || db.LastErrorCode != 0) {
        // Nothing was changed; the user is told why once.
        messages << pair(GLOBALS::kCantConnectToDB(), GLOBALS::kCantConnectToDBMsg());
        return {};
    }
    if (QString error; !HandPages::restore(db, handPages, &error))
        messages << pair(QStringLiteral("The pages you added could not be kept"), error);
    // QString shares its characters between copies, so a row that takes its address from this set
    // needs no second copy in memory. The set is handed on by pointer and has to live until the
    // listing returns.
    const PageListing::SharedTexts texts(shared.cbegin(), shared.cend());
    PageListing::Result result =
        PageListing::list(db, reapply, filters.get(), defaults, remembered ? &*remembered : nullptr, &texts);
    // The listing rewrote most of the table: its log goes into the file here
    // rather than when the window opens the file again.
    db.CloseDB();
    // Our own connection is closed by now, since a truncating checkpoint cannot finish while
    // another connection is still reading or writing. The result is ignored because the rows are
    // already committed: if the checkpoint fails, their changes just stay in the log for a later
    // one.
    if (result.ok) {
        Sqlite::Database checkpoint;
        if (checkpoint.open(databaseFile, false))
            (void)checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    return result;
}

// Ends both kinds of listing. The list is emptied only once the result is known to be good, so a
// failure leaves the old rows on screen; after true the caller has to append the new ones.
bool PageEditing::endListing(const PageListing::Result &result)
{
    m_metaStorage.reset();
    // A failure without a text ends quietly here; run() puts its reason for a failed connection
    // into the messages instead.
    if (!result.ok && result.error.isEmpty())
        return false;
    if (!result.ok) {
        showFailure(QStringLiteral("Error writing details to database"), result.error);
        return false;
    }
    // Refused filters do not stop the listing: the user is told, and the rows are still shown.
    if (!result.refused.isEmpty())
        message(FilterSql::refusalMessage(result.refused));
    list().DeleteAllRows();
    return true;
}

// The range is half open and must lie within rows. With 250 rows in slices of 100, the calls are 0
// to 100, 100 to 200 and 200 to 250. The rows are moved out, so a range can be appended only once.
void PageEditing::appendRows(QList<QStringList> &rows, qsizetype from, qsizetype to)
{
    QList<QList<QString>> slice;
    slice.reserve(to - from);
    for (qsizetype row = from; row < to; ++row) {
        // An imported page without a priority ("-1") shows none.
        if (rows[row].size() > PageEdits::PriorityColumn && rows[row].at(PageEdits::PriorityColumn) == u"-1")
            rows[row][PageEdits::PriorityColumn].clear();
        slice.append(std::move(rows[row]));
    }
    list().AddRows(std::move(slice));
}

void PageEditing::showCount()
{
    m_window.txtLinksFound()->setText(PageListing::countText(list().ListCount()));
}

// Has to run while the list still shows the old rows, because the attributes are read from its
// cells and not from the database. The result waits in m_metaStorage until the next listing takes
// it.
void PageEditing::MetaDataSave()
{
    const ListLinkData &pages = list();
    if (!PageListing::worthRemembering(pages.ListCount()))
        return;
    const QString question = QStringLiteral("Would you like Velmora to remember your meta details for each page?") +
        QStringLiteral("\n\n") +
        QStringLiteral("Your frequency and priority settings will be applied exactly as you have set them after "
                       "rescanning your website. If the last modified date cannot be retreived for a specific "
                       "page, then whatever you have set for that page will be applied after the rescan. It may "
                       "take a few moments to collect and save your settings.");
    // Without a hook to ask with, the answer counts as no.
    if (!WNDMain::hooks().askYesNo || !WNDMain::hooks().askYesNo(question))
        return;
    QList<QStringList> rows;
    rows.reserve(pages.ListCount());
    for (int row = 0; row < pages.ListCount(); ++row) {
        QStringList cells;
        // Copies every column from 0 up to and including the priority, so that a cell's position
        // in the copy is still its PageEdits column number.
        for (int column = 0; column <= PageEdits::PriorityColumn; ++column)
            cells << pages.Cell(row, column);
        rows.append(cells);
    }
    m_metaStorage = PageListing::remember(rows);
}

void PageEditing::rememberHandPages()
{
    // Without an open database, the pages kept earlier stay as they are.
    if (site())
        m_handPages = HandPages::load(*site());
}

// Called after the user has chosen a value in a cell. The row's id, not its position in the list,
// tells the database which page is meant.
void PageEditing::LBData_CellOptionChange(int row, int column, const QString &value, int)
{
    ListLinkData &pages = list();
    if (!site())
        return;
    const qint64 rowId = pages.Cell(row, PageEdits::IdColumn).toLongLong();
    const PageEdits::Outcome outcome = PageEdits::setValue(*site(), rowId, column, value);
    if (outcome.ok) {
        const PageEdits::Page &shown = outcome.shown;
        // Shows the value as it was stored, which need not be spelled as it was entered. Any
        // column other than modified and frequency is treated as the priority.
        pages.setCell(row, column,
            column == PageEdits::ModifiedColumn        ? shown.modified
                : column == PageEdits::FrequencyColumn ? shown.frequency
                                                       : shown.priority);
        return;
    }
    // The cell goes back to what the database holds.
    if (const auto stored = PageEdits::stored(*site(), rowId)) {
        pages.setCell(row, column,
            column == PageEdits::ModifiedColumn        ? stored->modified
                : column == PageEdits::FrequencyColumn ? stored->frequency
                                                       : stored->priority);
    }
    showFailure(QStringLiteral("The page could not be changed"), outcome.error);
}

bool PageEditing::LBData_ConstructContextualMenu(QMenu *base)
{
    // Edit and Remove are offered even with nothing selected, since their commands do nothing
    // then. The exports need at least one row.
    base->addAction(kEditLink);
    base->addAction(kRemoveLink);
    base->addSeparator();
    for (const QString &item : {kExportCSV, kExportXML, kExportText})
        base->addAction(item)->setEnabled(list().ListCount() > 0);
    return true;
}

void PageEditing::LBData_ContextualMenuAction(const QString &item)
{
    if (item == kEditLink)
        m_window.btnEdit()->Push();
    else if (item == kRemoveLink)
        m_window.ARURL()->PushRemove();
    else if (item == kExportCSV)
        exportPages(QStringLiteral("csv"));
    else if (item == kExportXML)
        exportPages(QStringLiteral("xml"));
    else if (item == kExportText)
        exportPages(QStringLiteral("txt"));
}

// A kind other than "csv" or "xml" is written as tab-separated text, although the suggested name
// still takes the kind as its extension: "txt" suggests "Pages.txt".
void PageEditing::exportPages(const QString &kind)
{
    ListLinkData &pages = list();
    const QString filter = kind == u"csv" ? QStringLiteral("Comma-separated text (*.csv)")
        : kind == u"xml"                  ? QStringLiteral("XML (*.xml)")
                                          : QStringLiteral("Tab-separated text (*.txt)");
    const QString suggested = QDir(profile().SiteMapFolder()).filePath(QStringLiteral("Pages.") + kind);
    const QString file = services().chooseExportFile
        ? services().chooseExportFile(&m_window, suggested, filter)
        : QFileDialog::getSaveFileName(&m_window, QStringLiteral("Export the pages"), suggested, filter);
    if (file.isEmpty())
        return;
    // The whole content is built before the file is opened, so a list that yields no XML document
    // leaves an existing file untouched.
    QByteArray bytes;
    if (kind == u"xml") {
        const std::optional<QDomDocument> document = pages.AsXML();
        if (!document)
            return;
        bytes = document->toByteArray(2);
    } else {
        bytes = (kind == u"csv" ? pages.AsCSV() : pages.AsTabDelimited()).toUtf8();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
    // writing or committing fails, an earlier export under that name survives, and errorString
    // tells about the step that failed.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        showFailure(QStringLiteral("The pages could not be exported"),
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), out.errorString()));
}

// The rows come in ascending order. ARURL_Remove needs this to remove from the bottom up, and
// btnEdit_Action takes the first one as the topmost.
QList<int> PageEditing::selectedRows() const
{
    QList<int> rows;
    const ListLinkData &pages = list();
    for (int row = 0; row < pages.ListCount(); ++row) {
        if (pages.Selected(row))
            rows << row;
    }
    return rows;
}

void PageEditing::ARURL_Add()
{
    if (!services().urlEditor || !site())
        return;
    // The editor asks this function whether an address is taken. A new page has no row of its own
    // yet, hence 0 where btnEdit_Action passes the id of the edited page.
    cDB *db = site();
    const std::optional<URLitem> item = services().urlEditor(
        &m_window, nullptr, [db](const QString &url) { return PageEdits::rowHolding(*db, url, 0) > 0; });
    if (!item)
        return;
    const PageEdits::Outcome outcome = PageEdits::add(
        *site(), PageEdits::Page {item->URL, item->GetModifiedString(), item->Frequency, item->Priority});
    if (!outcome.ok) {
        showFailure(QStringLiteral("The page could not be added"), outcome.error);
        return;
    }
    // The user's own page: a rescan keeps it.
    if (QString error; !HandPages::markRow(*site(), outcome.rowId, &error))
        RuntimeExceptionPlus::DebugLog(QStringLiteral("A page added by hand could not be marked: ") + error);
    ListLinkData &pages = list();
    // The new row starts with its database id, which later edits and removals read back from the
    // list. LastIndex has to be asked before any other row is added.
    pages.AddRow(QString::number(outcome.rowId));
    const int row = pages.LastIndex();
    pages.setCell(row, PageEdits::LinkColumn, outcome.shown.link);
    pages.setCell(row, PageEdits::ModifiedColumn, outcome.shown.modified);
    pages.setCell(row, PageEdits::FrequencyColumn, outcome.shown.frequency);
    pages.setCell(row, PageEdits::PriorityColumn, outcome.shown.priority);
    m_window.txtLinksFound()->setText(PageListing::countText(pages.ListCount()));
}

// The ids are collected before anything is removed, and the list changes only after the database
// has agreed, so the two stay in step when the removal fails.
void PageEditing::ARURL_Remove()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || !site())
        return;
    ListLinkData &pages = list();
    QList<qint64> ids;
    for (const int row : rows)
        ids << pages.Cell(row, PageEdits::IdColumn).toLongLong();
    const PageEdits::Outcome outcome = PageEdits::remove(*site(), ids);
    if (!outcome.ok) {
        showFailure(QStringLiteral("The pages could not be removed"), outcome.error);
        return;
    }
    if (rows.size() == 1) {
        pages.RemoveSingleRow(rows.first());
    } else {
        // From the bottom up, because each removal moves the rows below it. With rows 2 and 5
        // selected, removing 2 first would turn 5 into 4, and the wrong page would go next.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            pages.RemoveRow(*it);
    }
    m_window.txtLinksFound()->setText(PageListing::countText(pages.ListCount()));
}

// One selected page is edited whole, address included. With several, the address stays empty,
// which tells the editor to offer only the attributes, and the outcome is applied to all of them.
void PageEditing::btnEdit_Action()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || !services().urlEditor || !site())
        return;
    ListLinkData &pages = list();
    URLitem item;
    const int first = rows.first();
    if (rows.size() == 1) {
        item.ID = pages.Cell(first, PageEdits::IdColumn).toLongLong();
        item.URL = pages.Cell(first, PageEdits::LinkColumn);
        item.referringURL = PageEdits::referringURL(*site(), item.ID);
    }
    // With several pages, the topmost selected row supplies the values the editor starts with.
    item.SetModifiedFromString(pages.Cell(first, PageEdits::ModifiedColumn));
    item.Frequency = pages.Cell(first, PageEdits::FrequencyColumn);
    item.Priority = pages.Cell(first, PageEdits::PriorityColumn);
    cDB *db = site();
    // The page's own id goes along so that its unchanged address does not count as taken by
    // another page.
    const qint64 editedRow = item.ID;
    const std::optional<URLitem> edited = services().urlEditor(&m_window, &item,
        [db, editedRow](const QString &url) { return PageEdits::rowHolding(*db, url, editedRow) > 0; });
    if (!edited)
        return;
    const PageEdits::Page values {edited->URL, edited->GetModifiedString(), edited->Frequency, edited->Priority};
    if (rows.size() == 1) {
        const PageEdits::Outcome outcome = PageEdits::edit(*site(), item.ID, values);
        if (!outcome.ok) {
            showFailure(QStringLiteral("The page could not be changed"), outcome.error);
            return;
        }
        pages.setCell(first, PageEdits::LinkColumn, outcome.shown.link);
        pages.setCell(first, PageEdits::ModifiedColumn, outcome.shown.modified);
        pages.setCell(first, PageEdits::FrequencyColumn, outcome.shown.frequency);
        pages.setCell(first, PageEdits::PriorityColumn, outcome.shown.priority);
        return;
    }
    QList<qint64> ids;
    for (const int row : rows)
        ids << pages.Cell(row, PageEdits::IdColumn).toLongLong();
    const PageEdits::Outcome outcome = PageEdits::editSeveral(*site(), ids, values);
    if (!outcome.ok) {
        showFailure(QStringLiteral("The pages could not be changed"), outcome.error);
        return;
    }
    // One outcome stands for all the rows, so each gets the same three values. The link cells are
    // left alone.
    for (const int row : rows) {
        pages.setCell(row, PageEdits::ModifiedColumn, outcome.shown.modified);
        pages.setCell(row, PageEdits::FrequencyColumn, outcome.shown.frequency);
        pages.setCell(row, PageEdits::PriorityColumn, outcome.shown.priority);
    }
}

// The three buttons change together because each works on a sitemap that has been written.
void PageEditing::setOutputButtonsEnabled(bool enabled)
{
    m_window.btnRevealInFinder()->setEnabled(enabled);
    m_window.BtnUpload()->setEnabled(enabled);
    m_window.btnNotify()->setEnabled(enabled);
}

// Checks the folder and the database, has the writer produce the files and then spreads the
// result. The profile, the hand-over and the label change only after success, so a failed run
// leaves them pointing at the previous sitemap.
bool PageEditing::GenerateXML()
{
    try {
        WindowReporter reporter;
        if (profile().SiteMapFolder().isEmpty() || !QFileInfo(profile().SiteMapFolder()).isDir()) {
            message(pair(GLOBALS::kCantCreateSitesFolder(), GLOBALS::kCantCreateSitesFolderMsg()));
            return false;
        }
        if (!site() || !site()->LinksDb || !site()->LinksDb->isOpen()) {
            message(pair(QStringLiteral("Can't create sitemap"),
                QStringLiteral("A sitemap could not be generated because a link to the database is broken. Please "
                               "quit and relaunch Velmora.")));
            return false;
        }
        // The writer outlives a single run, so the folder, database and address are set again each
        // time to match the current site.
        m_writer.setSiteMapFolder(profile().SiteMapFolder());
        m_writer.setDatabaseFile(site()->DataBaseFile);
        m_writer.setCurrentURL(profile().CurrentURL());
        const SitemapWriter::Result result = m_writer.GenerateXML(*site()->LinksDb, &reporter);
        if (!result.ok) {
            // Only a missing sitemap takes the buttons away; after other failures they stay as
            // they were. The writer has the reporter for its messages, so none is added here.
            if (result.failure == SitemapWriter::Failure::SitemapMissing)
                setOutputButtonsEnabled(false);
            return false;
        }
        profile().setSiteMapFile(result.siteMapFile);
        m_handOver.remember(result.siteMapFile, result.files);
        if (services().addRecentItem)
            services().addRecentItem(site()->DataBaseFile);
        m_window.lblSitemapLocation()->SetText(FileCommands::GetDisplayPath(result.siteMapFile));
        setOutputButtonsEnabled(true);
        return true;
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.GenerateXML"));
    }
    return false;
}

void PageEditing::btnGenerateSitemap_Action()
{
    if (GenerateXML())
        m_window.GoToNextPanel();
}

QString PageEditing::GetSiteMapURL() const
{
    // The writer is asked only when the profile knows of a sitemap file; until then the address is
    // empty.
    if (profile().SiteMapFile().isEmpty())
        return {};
    return m_writer.GetSiteMapURL();
}

void PageEditing::btnRevealInFinder_Action()
{
    const QString file = profile().SiteMapFile();
    // The file may have been deleted since it was written; then nothing happens.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const bool shown = services().reveal ? services().reveal(file) : FileCommands::RevealInFinder(file);
    // The path is given in the message so that the user can still find the file by hand.
    if (!shown)
        message(pair(QStringLiteral("No file manager could show the sitemap."),
            QStringLiteral("It is at:\n%1").arg(QDir::toNativeSeparators(file))));
}

void PageEditing::BtnUpload_Action()
{
    // The hand-over is asked first, so a problem with the files is reported before the question
    // whether publishing is available at all.
    const PublishHandOver::Files files = m_handOver.files();
    if (!files.ok) {
        message(files.error);
        return;
    }
    // Null both when no service is set and when the service has no window to give; either way the
    // user is told how to upload the files without it.
    SitemapPublishing *publishing = services().publishing ? services().publishing() : nullptr;
    if (!publishing) {
        message(WNDMain::notThereYet(QStringLiteral("Publishing"),
            QStringLiteral("Upload the sitemap files in \u201C%1\u201D to the top folder of your web site with a "
                           "program of your choice.")
                .arg(QDir::toNativeSeparators(profile().SiteMapFolder()))));
        return;
    }
    publishing->ShowMe(profile().CurrentURL(), files.files, &m_window);
}

void PageEditing::showTestResult(const SitemapTest::Result &result)
{
    if (result.beep)
        beep();
    QString explanation = result.explanation;
    // No Publish button to send the user to while publishing is not there.
    if (!WNDMain::hooks().publish && !services().publishing)
        explanation.replace(QStringLiteral("Click the 'Publish' button above to upload your Sitemap to the correct "
                                           "directory on your server."),
            QStringLiteral("Upload your Sitemap to the correct directory on your server."));
    message(pair(result.title, explanation));
}

// Asks about the account if the site has none on record, then starts the notice. The rest arrives
// through the signals, ending in showNoticeResult. A click while a notice is running is ignored.
void PageEditing::btnNotify_Action()
{
    if (!site() || m_notice.isRunning())
        return;
    if (!SearchEngineNotice::HasAccount(*site())) {
        QString explanation = GLOBALS::kRealNeedAccountMsg();
        // The text carries "^0" where the site's address belongs.
        explanation.replace(QStringLiteral("^0"), profile().CurrentURL());
        const auto ask = services().askAccount ? services().askAccount : defaultAskAccount;
        const int answer = ask(GLOBALS::kNeedAccountTitle(), GLOBALS::kRealNeedAccount(), explanation);
        // Cancel stores nothing, so the question comes again with the next click.
        if (answer != 0 && answer != 1)
            return;
        QString error;
        if (!SearchEngineNotice::RememberAccount(*site(), &error)) {
            showFailure(QStringLiteral("The answer could not be stored"), error);
            return;
        }
        // Someone who still has to create the account gets the site's address on the clipboard,
        // ready to paste, and the page opened. No notice is sent this time; only "Already Added To
        // Account" goes straight on.
        if (answer == 0) {
            QGuiApplication::clipboard()->setText(profile().CurrentURL());
            if (services().openUrl)
                services().openUrl(webmasterToolsURL());
            else
                QDesktopServices::openUrl(QUrl(webmasterToolsURL()));
            return;
        }
    }
    // Shown before the start, so that a notice which finishes at once still hides the wheel
    // afterwards.
    m_window.ProgressWheel1()->setVisible(true);
    m_notice.start(GetSiteMapURL());
}

void PageEditing::showNoticeResult(const SearchEngineNotice::Summary &summary)
{
    // The wheel goes and the status is set before the message, which may hold up everything after
    // it until the user closes it.
    m_window.ProgressWheel1()->setVisible(false);
    m_window.txtSubmitStatus()->setText(summary.status);
    if (!summary.success)
        beep();
    message(pair(summary.title, summary.explanation));
}
