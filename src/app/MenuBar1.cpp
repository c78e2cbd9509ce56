/*
 * Builds the program's menu tree once and hands out the same bar from instance. The first call
 * creates the bar and runs Constructor, which calls one method per top-level menu. Those methods
 * pass their items to add, which names and labels each one and appends it under a parent found by
 * name. The tree therefore grows from the outside in: a menu must be added before its items, and
 * an item before its submenu entries. The order of the calls is the order in the menus.
 */
#include "MenuBar1.h"

#include <QPointer>

#include "CharacterPaletteMenuItem.h"
#include "ClearMenu.h"
#include "MICheckForUpdate.h"
#include "RecentItem.h"
#include "core/mLocalization.h"
#include "platform/RuntimeException.h"
#include "platform/gui/FrameworkMenuItems.h"

namespace
{
// The QPointer turns null by itself when the bar is destroyed, so a deleted bar is not handed out
// again and the next instance() builds a new one.
QPointer<MenuBar1> &theBar()
{
    static QPointer<MenuBar1> bar;
    return bar;
}

QString s(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

MenuBar1 *MenuBar1::instance()
{
    if (!theBar()) {
        auto *bar = new MenuBar1;
        bar->Constructor();
        // Stored only once the menus are complete. Code run by Constructor must not call
        // instance(), which would find the pointer still null and start a second bar.
        theBar() = bar;
    }
    return theBar();
}

void MenuBar1::resetForTesting()
{
    // Deleting null does nothing, so this may be called before a bar exists.
    delete theBar().data();
}

MenuBar1::MenuBar1() = default;

void MenuBar1::Constructor()
{
    // Since add appends, this order is the order of the menus on the bar.
    FileMenu();
    EditMenu();
    ResultsMenu();
    WindowMenu();
    HelpMenu();
    UntitledMenu9();
}

MenuItem *MenuBar1::add(MenuItem *item, const QString &menu, const QString &submenu, const QString &name,
    const QString &text, const QString &shortcut, bool autoEnabled)
{
    item->setName(name);
    item->setAutoEnabled(autoEnabled);
    item->setItemText(text);
    // Undoes the hiding done by a constructor such as CharacterPaletteMenuItem's, which relies on
    // its enableMenu to hide it again.
    item->setVisible(true);
    item->setShortcutText(shortcut);
    // The parent is found by walking down from the bar. With both names empty the item lands on
    // the bar itself; with "FileMenu" and "FileOpenRecent" the walk goes from the bar to the File
    // menu and on to its Open Recent item.
    MenuItem *parent = this;
    if (!menu.isEmpty())
        parent = child(menu);
    // A menu that was not found leaves parent null and skips this step, so a missing menu and a
    // missing submenu end in the same exception below.
    if (parent && !submenu.isEmpty())
        parent = parent->child(submenu);
    if (!parent)
        throw NilObjectException(QStringLiteral("MenuBar1: no menu named ") + menu + u' ' + submenu);
    parent->append(item);
    return item;
}

void MenuBar1::FileMenu()
{
    const QString m = s("FileMenu");
    // Both parent names are empty, so this puts the menu itself on the bar; the calls below then
    // name it as their parent.
    add(new MenuItem, {}, {}, m, s("&File"), {}, true);
    add(new MenuItem, m, {}, s("FileNew"), s("New Sitemap"), s("Ctrl+N"), true);
    add(new MenuItem, m, {}, s("FileOpen"), s("Open..."), s("Ctrl+O"), true);
    add(new MenuItem, m, {}, s("FileOpenURLList"), s("Open URL List..."), s("Ctrl+Shift+O"), true);
    // Made without a file, this RecentItem is the submenu itself. RecentItem and RecentItems look
    // it up by the name "FileOpenRecent", so renaming it here alone would leave recent files
    // without a place in the menu.
    add(new RecentItem, m, {}, s("FileOpenRecent"), s("Open Recent"), {}, true);
    // Recent files are inserted from position 0 on, so these three fixed entries stay below them.
    add(new MenuItem, m, s("FileOpenRecent"), s("UntitledMenu7"), s("-"), {}, true);
    // Added with autoEnabled off; its own enableMenu sets the state from whether there are recent
    // files.
    add(new ::ClearMenu, m, s("FileOpenRecent"), s("OpenRecentClearMenu"), s("Clear Menu"), {}, false);
    add(new MenuItem, m, s("FileOpenRecent"), s("UntitledMenu18"), {}, {}, true);
    add(new MenuItem, m, {}, s("UntitledSeparator6"), s("-"), {}, true);
    add(new MenuItem, m, {}, s("FileDownloadRemoteSitemapFile"), s("Download Sitemap File..."), {}, true);
    add(new MenuItem, m, {}, s("FilePublishVerificationFile"), s("Publish Verification File..."), {}, true);
    add(new MenuItem, m, {}, s("UntitledMenu6"), s("-"), {}, false);
    add(new MenuItem, m, {}, s("FileClose"), s("Close"), s("Ctrl+W"), true);
    add(new MenuItem, m, {}, s("UntitledMenu5"), s("-"), {}, false);
    add(new MenuItem, m, {}, s("FilePageSetup"), s("Page Setup..."), s("Ctrl+Shift+P"), false);
    // The only entry of the Page Setup submenu, with neither text nor shortcut.
    add(new MenuItem, m, s("FilePageSetup"), s("UntitledMenu17"), {}, {}, false);
    add(new MenuItem, m, {}, s("FilePrint"), s("Print..."), s("Ctrl+P"), false);
    add(new MenuItem, m, {}, s("UntitledSeparator"), s("-"), {}, true);
    // The Quit label comes from mLocalization, while the other labels in this bar are written
    // here.
    add(new QuitMenuItem, m, {}, s("FileQuit"), mLocalization::kMenuQuit(), s("Ctrl+Q"), true);
}

void MenuBar1::EditMenu()
{
    const QString m = s("EditMenu");
    add(new MenuItem, {}, {}, m, s("&Edit"), {}, true);
    add(new MenuItem, m, {}, s("EditUndo"), s("&Undo"), s("Ctrl+Z"), true);
    // Added with autoEnabled off, unlike Undo above; the Find and Spelling items and their entries
    // below are too.
    add(new MenuItem, m, {}, s("EditRedo"), s("Redo"), s("Ctrl+Shift+Z"), false);
    add(new MenuItem, m, {}, s("UntitledMenu4"), s("-"), {}, true);
    add(new MenuItem, m, {}, s("EditCut"), s("Cu&t"), s("Ctrl+X"), true);
    add(new MenuItem, m, {}, s("EditCopy"), s("&Copy"), s("Ctrl+C"), true);
    add(new MenuItem, m, {}, s("EditPaste"), s("&Paste"), s("Ctrl+V"), true);
    add(new MenuItem, m, {}, s("EditClear"), s("Clear"), {}, true);
    add(new MenuItem, m, {}, s("EditSelectAll"), s("Select All"), s("Ctrl+A"), true);
    add(new MenuItem, m, {}, s("UntitledMenu3"), s("-"), {}, false);
    add(new MenuItem, m, {}, s("EditFind"), s("Find"), {}, false);
    // Must equal the name just given to the Find item, or add raises NilObjectException for the
    // entries that follow. The same holds for the Spelling name further down.
    const QString find = s("EditFind");
    add(new MenuItem, m, find, s("FindFind"), s("Find..."), s("Ctrl+F"), false);
    add(new MenuItem, m, find, s("FindFindAgain"), s("Find Again"), s("Ctrl+G"), false);
    add(new MenuItem, m, find, s("FindFindPrevious"), s("Find Previous"), s("Ctrl+D"), false);
    add(new MenuItem, m, find, s("FindUseSelectionForFind"), s("Use Selection For Find"), s("Ctrl+E"), false);
    add(new MenuItem, m, find, s("FindScrollToSelection"), s("Scroll To Selection"), s("Ctrl+J"), false);
    add(new MenuItem, m, find, s("UntitledMenu15"), {}, {}, false);
    add(new MenuItem, m, {}, s("EditSpelling"), s("Spelling"), {}, false);
    const QString spelling = s("EditSpelling");
    add(new MenuItem, m, spelling, s("SpellingSpelling"), s("Spelling..."), s("Ctrl+:"), false);
    add(new MenuItem, m, spelling, s("SpellingCheckSPelling"), s("Check Spelling"), s("Ctrl+;"), false);
    add(new MenuItem, m, spelling, s("SpellingCheckSpellingAsYouType"), s("Check Spelling As You Type"), {}, false);
    add(new MenuItem, m, spelling, s("UntitledMenu14"), {}, {}, false);
    add(new MenuItem, m, {}, s("EditSpeech"), s("Speech"), {}, true);
    add(new MenuItem, m, s("EditSpeech"), s("SpeechStartSpeaking"), s("Start Speaking"), {}, true);
    add(new MenuItem, m, s("EditSpeech"), s("SpeechStopSpeaking"), s("Stop Speaking"), {}, true);
    add(new MenuItem, m, {}, s("UntitledMenu2"), s("-"), {}, false);
    add(new CharacterPaletteMenuItem, m, {}, s("EditShowCharacterPallete"), s("Special Characters..."), s("Ctrl+T"),
        true);
    add(new PrefsMenuItem, m, {}, s("EditPreferences"), s("Preferences"), s("Ctrl+,"), true);
}

void MenuBar1::ResultsMenu()
{
    // The entries of this menu are plain MenuItems with no action override of their own, so their
    // names are what ties them to their commands.
    const QString m = s("ResultsMenu");
    add(new MenuItem, {}, {}, m, s("&Results"), {}, true);
    add(new MenuItem, m, {}, s("ResultsAddNewLink"), s("Add New Link..."), s("Ctrl++"), true);
    add(new MenuItem, m, {}, s("ResultsEditSelectedLinks"), s("Edit Selected Links..."), s("Ctrl+I"), true);
    add(new MenuItem, m, {}, s("UntitledSeparator0"), s("-"), {}, true);
    add(new MenuItem, m, {}, s("ResultsRemoveSelectedLinks"), s("Remove Selected Links"), s("Ctrl+-"), true);
    add(new MenuItem, m, {}, s("UntitledSeparator4"), s("-"), {}, true);
    add(new MenuItem, m, {}, s("ResultsEditFilters"), s("Edit Filters..."), {}, true);
    add(new MenuItem, m, {}, s("ResultsRescanWebSite"), s("Rescan Website"), s("Ctrl+Alt+R"), true);
    add(new MenuItem, m, {}, s("UntitledSeparator5"), s("-"), {}, true);
    add(new MenuItem, m, {}, s("ResultsGenerateSitemap"), s("Generate Sitemap"), {}, true);
    add(new MenuItem, m, {}, s("UntitledSeparator8"), s("-"), {}, true);
}

void MenuBar1::WindowMenu()
{
    // Gather Windows is the one item here added with autoEnabled on; the menu itself and its other
    // entries have it off.
    const QString m = s("WindowMenu");
    add(new MenuItem, {}, {}, m, s("&Window"), {}, false);
    add(new MenuItem, m, {}, s("WindowMinimize"), s("Minimize"), s("Ctrl+M"), false);
    add(new MenuItem, m, {}, s("WindowZoom"), s("Zoom"), {}, false);
    add(new MenuItem, m, {}, s("UntitledMenu1"), s("-"), {}, false);
    add(new MenuItem, m, {}, s("WindowGatherWindows"), s("Gather Windows"), {}, true);
    add(new MenuItem, m, {}, s("WindowBringAllToFront"), s("Bring All To Front"), {}, false);
    add(new MenuItem, m, {}, s("UntitledMenu0"), s("-"), {}, false);
}

void MenuBar1::HelpMenu()
{
    const QString m = s("HelpMenu");
    add(new MenuItem, {}, {}, m, s("&Help"), {}, true);
    add(new MenuItem, m, {}, s("HelpVelmora"), s("Velmora Help"), s("Ctrl+?"), true);
    add(new MenuItem, m, {}, s("UntitledSeparator3"), s("-"), {}, true);
    add(new MenuItem, m, {}, s("HelpOnline"), s("Online Discussion Forum"), {}, true);
    add(new MenuItem, m, {}, s("HelpKnowledgebase"), s("Knowledgebase"), {}, true);
    add(new AppleMenuItem, m, {}, s("AppleAbout"), s("About Velmora..."), {}, true);
    add(new AppleMenuItem, m, {}, s("UntitledSeparator1"), s("-"), {}, true);
    // This label lasts only until the first menu refresh, when enableMenu replaces it with the
    // text the application hooks supply.
    add(new MICheckForUpdate, m, {}, s("HelpCheckForUpdate"), s("Check For Update..."), {}, true);
}

void MenuBar1::UntitledMenu9()
{
    // Goes straight onto the bar with no text, and nothing is added under it.
    add(new MenuItem, {}, {}, s("UntitledMenu9"), {}, {}, false);
}
