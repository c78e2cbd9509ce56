/*
 * Runs the main window: builds it, restores and stores its place and website list, moves between
 * the workflow pages, and hands control signals to the code that does the work. The constructor
 * goes through Layout, CreateControls, AddMenuHandlers and openControls in that order, since
 * openControls connects controls that must exist by then; Open later brings back the stored rows
 * and geometry. m_steps decides which page and tabs are available, showSteps copies that to the
 * tab bar and page stack, and the stack's change signal marks the matching tab. Page editing,
 * sitemap output and the search-engine ping go to m_pages, while questions, boxes and other
 * windows go through the replaceable hooks().
 */
#include "WNDMain.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include "ListFill.h"
#include "ListLinkData.h"
#include "PageEditing.h"
#include "TBMain.h"
#include "cWebSiteList.h"
#include "core/Preferences.h"
#include "core/ui/SemanticColors.h"
#include "core/ui/Trevik_Resources.h"
#include "crawl/ScanEngine.h"
#include "crawl/SiteURLS.h"
#include "filters/FilterSet.h"
#include "logic/ResultsMenu.h"
#include "logic/SitemapTest.h"
#include "logic/SiteProfile.h"
#include "net/http/HTTPbasicTester.h"
#include "net/http/SocketSubmitter.h"
#include "logic/WebsiteListStore.h"
#include "logic/WindowPlacement.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/gui/AnchorLayout.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ActionButton.h"
#include "ui/controls/AddLabel.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/AddRemoveExtension.h"
#include "ui/controls/SmartSplitter.h"
#include "ui/controls/bevelButtonReplacement.h"
#include "ui/controls/EnhancedComboBox.h"
#include "ui/controls/CondensedStaticText.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/SearchFieldToolbarItem.h"
#include "ui/controls/ShadowCanvas.h"
#include "ui/controls/Splitter.h"
#include "ui/controls/TabData.h"
#include "ui/controls/Tabs.h"
#include "ui/controls/logic/cListItem.h"
#include "ui/controls/logic/mGraphics.h"
#include "filters/ui/WNDFilterList.h"
#include "ui/dialogs/WNDGetRobots.h"
#include "ui/dialogs/WNDRejectedURLs.h"

namespace
{
// Holds the one window pointer behind instance() and existing(). As a QPointer it turns null by
// itself when the window is deleted, so a later instance() makes a new window instead of returning
// a dangling one.
QPointer<WNDMain> &theWindow()
{
    static QPointer<WNDMain> window;
    return window;
}

// Also the header the site rows hang under: openControls adds it, restoreWebsiteList fills it and
// storeWebsiteList reads it back, so the three must use the same text.
const QString kWebsites = QStringLiteral("Websites");
// These names are the keys in Preferences. Changing one makes the value stored under the old name
// unreachable.
const QString kTop = QStringLiteral("Main_Top");
const QString kLeft = QStringLiteral("Main_Left");
const QString kWidth = QStringLiteral("Main_Width");
const QString kHeight = QStringLiteral("Main_Height");
const QString kWebsiteList = QStringLiteral("Website_List");

// A 1-pixel-wide column of the tab bar's height: a vertical blend.
QPixmap fill(int height, const QColor &top, const QColor &bottom)
{
    // A height of 0 would give a null pixmap, which cannot be painted on, so at least one pixel is
    // kept.
    QPixmap picture(1, std::max(1, height));
    QPainter g(&picture);
    // rgb() carries the alpha in its top byte; the mask leaves the plain red, green and blue
    // value.
    mGraphics::gradient(&g, 0, 0, 1, picture.height(), top.rgb() & 0xFFFFFF, bottom.rgb() & 0xFFFFFF, true);
    return picture;
}

// The action bar's + and - pictures, drawn in the palette's text colour.
QPixmap signPicture(bool plus, int size, const QColor &colour)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.setRenderHint(QPainter::Antialiasing);
    // The stroke is a tenth of the size but at least 1.5: size 20 gives 2.0, size 10 would give
    // 1.0 and is raised to 1.5.
    g.setPen(QPen(colour, std::max(1.5, size / 10.0), Qt::SolidLine, Qt::RoundCap));
    // The sign keeps 30 percent free on each side: at size 20 the strokes run from 6 to 14.
    const double m = size * 0.3;
    g.drawLine(QPointF(m, size / 2.0), QPointF(size - m, size / 2.0));
    if (plus)
        g.drawLine(QPointF(size / 2.0, m), QPointF(size / 2.0, size - m));
    return picture;
}
} // namespace

// The defaults are filled in once, at the first call, and the same object is returned by reference
// afterwards, so a replaced member takes effect for every later call. generateSitemap, publish,
// addLink, editLinks and removeLinks stay empty here; their buttons then fall back to PageEditing.
WNDMain::Hooks &WNDMain::hooks()
{
    static Hooks h = [] {
        Hooks d;
        d.message = [](const QString &text) {
            QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, WNDMain::existing());
            box.exec();
        };
        d.askYesNo = [](const QString &text) {
            // Anything but Yes counts as no, closing the box included.
            return QMessageBox::question(WNDMain::existing(), QString(), text) == QMessageBox::Yes;
        };
        d.beep = [] { QApplication::beep(); };
        d.getRobots = [](const QString &url, MessageReceiver *receiver) {
            WNDGetRobots::instance(WNDMain::existing())->GetRobots(url, receiver);
        };
        d.closeRobots = [] {
            // Goes through the windows that exist rather than asking instance() for one, so
            // closing needs no robots window to be there.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *robots = qobject_cast<WNDGetRobots *>(w))
                    robots->close();
            }
        };
        d.showRejectedURLs = [](WNDMain *window) { WNDRejectedURLs::instance(window, window->LSTErrorUrls()); };
        // The filter list edits a copy and answers with the edited set.
        d.editFilters = [](WNDMain *window, FilterSet *set, const QString &answer) {
            WNDFilterList::instance(window)->ShowMe(window, set ? std::make_shared<FilterSet>(*set) : nullptr, answer);
        };
        d.quit = [] { QCoreApplication::quit(); };
        d.openInBrowser = [](const QString &url) {
            const QUrl address(url);
            if (address.scheme() == u"http" || address.scheme() == u"https")
                QDesktopServices::openUrl(address);
        };
        return d;
    }();
    return h;
}

QString WNDMain::notThereYet(const QString &what, const QString &meanwhile)
{
    return what + QStringLiteral(" is not part of this version of Velmora yet.\n\n") + meanwhile;
}

WNDMain *WNDMain::instance()
{
    if (!theWindow()) {
        theWindow() = new WNDMain;
        theWindow()->show();
    }
    return theWindow();
}

WNDMain *WNDMain::existing()
{
    return theWindow();
}

// Needs the order it has: the profile gets its notifier before anything can use it, Layout settles
// the content area before the controls are made, and openControls comes last because it
// dereferences control pointers that are null until CreateControls has run.
WNDMain::WNDMain()
{
    setObjectName(QStringLiteral("WNDMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    // Stored here and not just in instance(), so code that asks existing() while the window is
    // still being built already finds it.
    theWindow() = this;
    m_profile = new SiteProfile(this);
    m_profile->setNotifier(notifier());
    connect(m_profile, &SiteProfile::closing, this, &WNDMain::profileClosing);
    Layout();
    CreateControls();
    AddMenuHandlers();
    openControls();
}

// Takes things down in order of dependence: the list fill, then the scan engine, then the profile.
// The profile goes while the window's other members still exist, and m_profile is already null
// while its destructor runs.
WNDMain::~WNDMain()
{
    // The worker is stopped, woken and joined before anything it reports to goes.
    m_fill.reset();
    if (m_engine) {
        m_engine->btnStop_Action();
        m_engine->releaseWorker();
        m_engine.reset();
    }
    // Saves the open site.
    delete std::exchange(m_profile, nullptr);
}

void WNDMain::Layout()
{
    // The design keeps the room its texts need; a window made smaller than
    // that (a small or scaled screen) scrolls it instead of squeezing it.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ContentScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows with the viewport but never shrinks below its own minimum size; from there
    // on the scroll bars appear.
    scroll->setWidgetResizable(true);
    // Taking the widget out first hands over its ownership. Left in place, it would be deleted
    // when setCentralWidget puts the scroll area there.
    QWidget *content = takeCentralWidget();
    scroll->setWidget(content);
    setCentralWidget(scroll);
    if (MenuBar *bar = MenuDispatcher::menuBar())
        bar->attach(menuBar());
    setMaximumSize(32000, 32000);
}

// Fills the controls with their fixed texts and wires their signals. The tab bar and page stack
// are connected before TabBar_Open, so that a picture request or page change made while the tabs
// open is already handled.
void WNDMain::openControls()
{
    // Open events, once every control exists.
    connect(m_TabBar, &Tabs::RecreateTabPictures, this, &WNDMain::TabBar_RecreateTabPictures);
    connect(m_TabBar, &Tabs::TabAction, this, &WNDMain::TabBar_TabAction);
    connect(m_TabPanel1, &QStackedWidget::currentChanged, this, &WNDMain::TabPanel1_Change);
    TabBar_Open();
    m_LSTWebSites->AddHeader(kWebsites);
    m_LBUrlsFound->setHeaderAt(0, QStringLiteral("Web Pages Found"));
    const QStringList rejected = QStringLiteral("Rejected URLs,Referring URL,Reason").split(QLatin1Char(','));
    for (int i = 0; i < rejected.size(); ++i)
        m_LSTErrorUrls->setHeaderAt(i, rejected.at(i));
    const QStringList pages = {QStringLiteral("ID"), QStringLiteral("Pages"), QStringLiteral("Last Modified"),
        QStringLiteral("Change Frequency"), QStringLiteral("Priority")};
    for (int i = 0; i < pages.size(); ++i)
        m_LBData->setHeaderAt(i, pages.at(i));
    m_ARURL->setAddEnabled(true);
    m_ARURL->setRemoveEnabled(false);
    m_txtSubmitStatus->clear();
    m_CVWebsiteListShadow->kSize = m_CVWebsiteListShadow->width();
    // The buttons, movable controls and limits are set before the bar and the splitter are opened
    // themselves.
    ActionBar1_Open();
    Splitter1_Open();
    m_ActionBar1->open();
    m_Splitter1->open();
    m_SmartSplitter1->open();

    connect(m_ActionBar1, &ActionBar::ButtonAction, this,
        [this](ActionButton *button) { ActionBar1_ButtonAction(button ? button->Identifier : QString()); });
    connect(m_ActionBar1, &ActionBar::ControlsResized, this, &WNDMain::ActionBar1_ControlsResized);
    connect(m_Splitter1, &Splitter::Split, this, &WNDMain::Splitter1_Split);
    connect(m_toolbar, &TBMain::Action, this, &WNDMain::TBMain1_Action);
    connect(m_btnScanWebSite, &bevelButtonReplacement::Action, this, &WNDMain::btnScanWebSite_Action);
    connect(m_AquaButton2, &bevelButtonReplacement::Action, this, &WNDMain::AquaButton2_Action);
    connect(m_AquaButton3, &bevelButtonReplacement::Action, this, &WNDMain::AquaButton3_Action);
    connect(m_btnPause, &bevelButtonReplacement::Action, this, &WNDMain::btnPause_Action);
    connect(m_btnStop, &bevelButtonReplacement::Action, this, &WNDMain::btnStop_Action);
    connect(m_btnRescanWebSite, &bevelButtonReplacement::Action, this, &WNDMain::btnRescanWebSite_Action);
    connect(m_btnShowRejectedURLs, &bevelButtonReplacement::Action, this, &WNDMain::btnShowRejectedURLs_Action);
    // The filter set is looked up at the click, not when connecting, so the editor gets that of
    // the site open at that moment.
    connect(m_btnEditFilters, &bevelButtonReplacement::Action, this, [this] {
        if (hooks().editFilters)
            hooks().editFilters(this, m_profile->MyFilterSet().get(), QStringLiteral("Reapply_Filter"));
    });
    LBData_Open();
    // Made before the connections below, whose handlers use m_pages without a null check, and
    // after the controls it works on through the window.
    m_pages = new PageEditing(*this);
    connect(m_PushButton1, &QPushButton::clicked, this, &WNDMain::PushButton1_Action);
    connect(m_btnNotify, &QPushButton::clicked, this, &WNDMain::btnNotify_Action);
    // A replacing hook reports success, and the window then moves on a page; without a hook,
    // PageEditing handles the whole step itself.
    connect(m_btnGenerateSitemap, &QPushButton::clicked, this, [this] {
        if (hooks().generateSitemap) {
            if (hooks().generateSitemap(this))
                GoToNextPanel();
        } else {
            m_pages->btnGenerateSitemap_Action();
        }
    });
    connect(m_BtnUpload, &QPushButton::clicked, this, [this] {
        if (hooks().publish)
            hooks().publish(this);
        else
            m_pages->BtnUpload_Action();
    });
    connect(m_ARURL, &AddRemoveButtons::Add, this, [this] {
        if (hooks().addLink)
            hooks().addLink(this);
        else
            m_pages->ARURL_Add();
    });
    connect(m_ARURL, &AddRemoveButtons::Remove, this, [this] {
        if (hooks().removeLinks)
            hooks().removeLinks(this);
        else
            m_pages->ARURL_Remove();
    });
    connect(m_btnEdit, &AddRemoveExtension::Action, this, [this] {
        if (hooks().editLinks)
            hooks().editLinks(this);
        else
            m_pages->btnEdit_Action();
    });
    // Pages done of pages known, not links.
    connect(m_lblNumUniqueLinksChecked, &AddLabel::Added, this,
        [this](qint64 n) { setProgress(m_progressValue + n, m_progressMaximum); });
    // Newly found pages raise the maximum and leave the value, so the bar may fall back: at 10 of
    // 50, ten more known pages make it 10 of 60.
    connect(m_lblttluniquelinks, &AddLabel::Added, this,
        [this](qint64 n) { setProgress(m_progressValue, m_progressMaximum + n); });
    connect(m_LSTErrorUrls, &MegaListbox::DoubleClick, this, &WNDMain::LSTErrorUrls_DoubleClick);
    connect(m_LBData, &MegaListbox::Change, this, &WNDMain::LBData_Change);
    connect(m_LSTWebSites, &MegaListbox::Change, this, &WNDMain::LSTWebSites_Change);
    connect(m_LSTWebSites, &MegaListbox::CellAction, this, &WNDMain::LSTWebSites_CellAction);
    // Deferred: the editor's own commit runs after closeEditor.
    connect(m_LSTWebSites->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { siteRowEdited(); }, Qt::QueuedConnection);
    });
    connect(m_LSTWebSites, &cLSTLibraryList::ItemDoubleClicked, this, &WNDMain::LSTWebSites_ItemDoubleClicked);
    m_LSTWebSites->handlers.LastSelectedRow = [this](int row) { return LSTWebSites_LastSelectedRow(row); };
    m_LSTWebSites->handlers.KeyDown = [](const QString &) { return false; };
    setProgress(0, 0);
}

// The shadow starts on the list's last pixel column: a list at x 0 that is 200 wide puts it at
// 199. Its height is cut where the content area ends. Called again after every splitter move,
// because the list's edge is then elsewhere.
void WNDMain::placeShadow()
{
    // Along the website list's right edge, list and action bar high; the
    // anchors follow it from here.
    m_CVWebsiteListShadow->setGeometry(m_LSTWebSites->x() + m_LSTWebSites->width() - 1, m_LSTWebSites->y(),
        m_CVWebsiteListShadow->width(),
        std::min(m_LSTWebSites->height() + m_ActionBar1->height(), contentArea()->height() - m_LSTWebSites->y()));
    // Looks among direct children alone, so an anchor layout nested deeper, inside a page, is not
    // taken by mistake.
    if (auto *anchors = contentArea()->findChild<AnchorLayout *>(QString(), Qt::FindDirectChildrenOnly))
        anchors->capture();
}

// The shadow is placed first, from the list's designed position, and the geometry is restored
// after the rows. The search item is looked up by object name, not by its index.
void WNDMain::Open()
{
    placeShadow();
    Trevik_Resources::LoadDeleteIcon();
    Init();
    restoreWebsiteList();
    restoreGeometry();
    for (QAction *item : m_toolbar->items()) {
        if (item->objectName().compare(u"TBSearch", Qt::CaseInsensitive) == 0) {
            m_toolbar->removeItem(item);
            break;
        }
    }
    // Any ratio above 1 counts, so a screen scaled to 125 percent gets the larger pictures too.
    if (devicePixelRatioF() > 1)
        m_toolbar->useDoubleResolution();
}

// The counterpart of storeWebsiteList: what one writes, the other must be able to read.
void WNDMain::restoreWebsiteList()
{
    bool wrongKind = false;
    const QList<WebsiteListStore::Row> rows =
        WebsiteListStore::read(Preferences::ObjectValue(kWebsiteList), &wrongKind);
    if (wrongKind)
        RuntimeExceptionPlus::DebugLog(QStringLiteral("WNDMain.Open: \"Website_List\" is not a dictionary; ignored"));
    // Held for the whole fill and released after the loop; an early return added in between would
    // leave the list with its change handling switched off.
    m_LSTWebSites->setNoChange(true);
    // Goes from the last row to the first. This keeps the stored order as long as AddToHeader puts
    // a new row above the earlier ones, so change the two together.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const WebsiteListStore::Row &row = rows.at(i);
        QVariant tag;
        // A row without a file keeps an invalid tag, which storeWebsiteList recognises and writes
        // back as a row without a file.
        if (row.hasFile) {
            auto item = std::make_shared<cListItem>();
            item->SetFolderItem(row.file);
            tag = QVariant::fromValue(item);
        }
        m_LSTWebSites->AddToHeader(kWebsites, row.text, tag);
    }
    m_LSTWebSites->setNoChange(false);
}

void WNDMain::websiteListChanged()
{
    // Written at once, as the settings store writes (whole, atomically): a
    // crash keeps the list as it was left.
    storeWebsiteList();
    Preferences::Save();
}

// Hands the rows to Preferences without saving them; websiteListChanged adds the save.
void WNDMain::storeWebsiteList()
{
    QStringList texts;
    QVariantList tags;
    m_LSTWebSites->GetHeaderItems(kWebsites, texts, tags);
    QList<WebsiteListStore::Row> rows;
    for (int i = 0; i < texts.size(); ++i) {
        WebsiteListStore::Row row;
        row.text = texts.at(i);
        // value(i) gives an invalid variant when the tags are fewer than the texts, and a null
        // item pointer fails the next test. Both cases store the text alone.
        if (tags.value(i).canConvert<cListItemPtr>()) {
            if (const cListItemPtr item = tags.value(i).value<cListItemPtr>()) {
                row.hasFile = true;
                row.file = item->GetFile();
            }
        }
        rows << row;
    }
    Preferences::SetObjectValue(kWebsiteList, WebsiteListStore::write(rows));
}

// Works in three steps: fit the minimum size to the screen, place the window in the centre if no
// size was stored, else restore the stored rectangle and fit it to the screens connected now.
void WNDMain::restoreGeometry()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    // Without any screen this is an empty rectangle, and the checks below then leave the size and
    // place alone.
    const QRect home = screen() ? screen()->availableGeometry() : screens.value(0);
    // What the window adds around its content (menu bar, toolbar), and what
    // the window manager adds around the window (title bar, borders).
    const QSize chrome(0, (menuWidget() ? menuWidget()->sizeHint().height() : 0) + m_toolbar->sizeHint().height());
    // The style's metrics stand in for the window manager's real frame.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    const QSize frame(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border);
    // The minimum never exceeds the screen: on a small screen the design's
    // minimum gives way.
    if (!home.isEmpty()) {
        // The limit applies to the whole window, so the chrome is added for the calculation and
        // taken off again: with a chrome height of 60, a result of 860 x 500 leaves the central
        // widget a minimum of 860 x 440. It is the scroll area that gets smaller, so the content
        // scrolls and is not squeezed.
        centralWidget()->setMinimumSize(
            WindowPlacement::minimumOnScreen(m_designedMinimum + chrome, home, frame) - chrome);
        // The window's own minimum follows before it is placed.
        if (layout())
            layout()->activate();
    }
    // A missing value reads as -1. Both sizes must be there and positive; a stored position alone
    // does not count.
    const bool stored = Preferences::IntegerValue(kWidth, -1) > 0 && Preferences::IntegerValue(kHeight, -1) > 0;
    if (!stored || home.isEmpty()) {
        // A first start: centred, at the designed size when it fits.
        if (!home.isEmpty())
            setGeometry(WindowPlacement::firstPlace(m_designedSize + chrome, home, frame));
        return;
    }
    // The present geometry fills in for a position that was not stored.
    const QRect placed = geometry();
    const int top = int(Preferences::IntegerValue(kTop, placed.top()));
    const int height = int(Preferences::IntegerValue(kHeight, placed.height()));
    const int width = std::max(int(Preferences::IntegerValue(kWidth, placed.width())), minimumWidth());
    const int left = int(Preferences::IntegerValue(kLeft, placed.left()));
    // The minimum is passed along so that fitting a window into view takes its smallest allowed
    // size into account.
    setGeometry(WindowPlacement::clampToScreens(QRect(left, top, width, height), screens, minimumSize()));
}

bool WNDMain::Event_CancelClose(bool)
{
    if (m_SocketSubmitter1->Connected)
        m_pages->notice().abandon();
    return false;
}

// The base class decides first. If it refuses the close, the scan goes on and nothing is stored.
// Otherwise the worker is stopped before the state is written, and quit comes last, once
// everything is in Preferences. The engine object itself stays until the destructor.
void WNDMain::closeEvent(QCloseEvent *event)
{
    Event_CancelClose(false);
    SmoothWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (m_engine) {
        m_engine->btnStop_Action();
        m_engine->releaseWorker();
    }
    storeWebsiteList();
    // geometry() leaves out the window frame, just as setGeometry does when restoring. Storing the
    // frame's position instead would shift the window by its title bar at every start.
    const QRect g = geometry();
    Preferences::SetIntegerValue(kTop, g.top());
    Preferences::SetIntegerValue(kHeight, g.height());
    Preferences::SetIntegerValue(kWidth, g.width());
    Preferences::SetIntegerValue(kLeft, g.left());
    if (hooks().quit)
        hooks().quit();
}

// Can run before the controls exist, hence the null checks.
void WNDMain::resizeEvent(QResizeEvent *event)
{
    SmoothWindow::resizeEvent(event);
    if (m_lblSitemapLocation)
        m_lblSitemapLocation->Resized();
    // Queued so that the content area has its new width by the time the splitter's room is worked
    // out from it.
    if (m_Splitter1)
        QMetaObject::invokeMethod(this, &WNDMain::updateSplitterRoom, Qt::QueuedConnection);
}

// Returning true swallows the event, which happens when one of the address field's handlers has
// dealt with it. The resize branch never does that, so the list still gets its own resize.
bool WNDMain::eventFilter(QObject *watched, QEvent *event)
{
    // The combo box and its inner line edit are separate objects, and either may receive the key
    // or the click.
    if (m_txtURLToCheck1 && (watched == m_txtURLToCheck1 || watched == m_txtURLToCheck1->lineEdit())) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Return and the keypad's Enter both arrive as character 13, so the handler has one
            // case to check.
            if (txtURLToCheck1_KeyDown(enter ? QString(QChar(13)) : key->text()))
                return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Mapped through global coordinates because the event's own position is relative to
            // the line edit when that was clicked.
            const QPoint at = m_txtURLToCheck1->mapFromGlobal(mouse->globalPosition().toPoint());
            if (txtURLToCheck1_MouseDown(at.x(), at.y()))
                return true;
        }
    }
    if (event->type() == QEvent::Resize) {
        // The viewport narrows also when a scroll bar appears.
        if (auto *list = qobject_cast<MegaListbox *>(watched->parent()); list && m_columnWidths.contains(list)) {
            // Queued because changing columns inside the viewport's resize could trigger another
            // layout in the middle of this one.
            QMetaObject::invokeMethod(
                this, [list, widths = m_columnWidths.value(list)] { list->setColumnWidths(widths); },
                Qt::QueuedConnection);
        }
    }
    return SmoothWindow::eventFilter(watched, event);
}

// Workflow tabs.

void WNDMain::TabBar_Open()
{
    // Updates are held back until all four tabs are in. Their order must match the pages of the
    // stack, because TabBar_TabAction uses a tab's index directly as the page index.
    m_TabBar->NoUpdate = true;
    for (const QString &label : {QStringLiteral("Select Website"), QStringLiteral("Scan Links"),
             QStringLiteral("Edit Pages"), QStringLiteral("Create Sitemap")})
        m_TabBar->AppendTab(std::make_shared<TabData>(label));
    m_TabBar->NoUpdate = false;
    m_TabBar->open();
}

void WNDMain::TabBar_RecreateTabPictures()
{
    // The designed blends, taken from the palette so a dark theme keeps its contrast.
    const int height = m_TabBar->height();
    const QColor window = palette().color(QPalette::Window);
    // Lightness runs from 0 to 255, so the lower half counts as dark. Dark themes are lifted with
    // lighter() at both ends, while light themes get their contrast mainly from a darker lower
    // end.
    const bool dark = window.lightness() < 128;
    const QColor normalTop = dark ? window.lighter(135) : window.lighter(104);
    const QColor normalBottom = dark ? window.lighter(110) : window.darker(112);
    const QColor selectedTop = dark ? window.lighter(170) : window.darker(103);
    const QColor selectedBottom = dark ? window.lighter(145) : window.darker(122);
    const QPixmap normal = fill(height, normalTop, normalBottom);
    const QPixmap selected = fill(height, selectedTop, selectedBottom);
    // Many dark palettes leave Mid at its light default.
    const QColor rule = dark ? SemanticColors::windowFrameColor() : palette().color(QPalette::Mid);
    // The same colour at both ends makes the blend a plain line.
    const QPixmap separator = fill(height, rule, rule);
    const QPixmap hover = fill(height, normalTop.lighter(106), normalBottom.lighter(106));
    m_TabBar->TabBack = normal;
    m_TabBar->MakeTabPictures(0, selected, selected, separator);
    m_TabBar->MakeTabPictures(1, normal, normal, separator);
    m_TabBar->MakeTabPictures(2, hover, hover, separator);
    m_TabBar->MakeTabPictures(3, hover, hover, separator);
}

// m_steps may refuse the click, and then nothing moves. When the page does change, the stack's
// signal runs TabPanel1_Change, which marks the tab.
void WNDMain::TabBar_TabAction(TabData *tab)
{
    const int index = int(m_TabBar->GetTabIndex(tab));
    if (m_steps.clickTab(index))
        m_TabPanel1->setCurrentIndex(index);
}

void WNDMain::TabPanel1_Change(int pageIndex)
{
    // The stack reports -1 when it has no page left, and pages may outnumber the tabs while the
    // window is being built.
    if (pageIndex >= 0 && pageIndex < m_TabBar->TabCount())
        m_TabBar->SelectTab(m_TabBar->GetTab(pageIndex), false, true);
    m_SearchFieldToolbarItem1->setEnabled(pageIndex == WorkflowTabs::EditPages);
    m_TabPanel1->setEnabled(true);
}

// Tabs are enabled before the page is switched, because the switch selects the tab through
// TabPanel1_Change. The page is set just when it differs.
void WNDMain::showSteps()
{
    for (int tab = 0; tab < WorkflowTabs::kPages; ++tab)
        m_TabBar->Enabled(tab, m_steps.enabled(tab));
    if (m_TabPanel1->currentIndex() != m_steps.page())
        m_TabPanel1->setCurrentIndex(m_steps.page());
    m_TabBar->update();
}

void WNDMain::GoToNextPanel()
{
    m_steps.goToNextPanel();
    showSteps();
}

void WNDMain::GoToPanel(int pageIndex)
{
    m_steps.goToPanel(pageIndex);
    showSteps();
}

void WNDMain::GoToPreviousPanel()
{
    // On the first page there is nothing before it, so the call does nothing.
    if (m_steps.page() > 0)
        GoToPanel(m_steps.page() - 1);
}

// Website pane.

void WNDMain::ActionBar1_Open()
{
    m_ActionBar1->DrawStyle = 1;
    m_ActionBar1->ButtonStartLeft = 15;
    m_ActionBar1->ButtonBuffer = 5;
    // The pictures follow the design scale: a scale of 1.25 gives 20.
    const int size = int(std::lround(16 * m_scale));
    const qreal ratio = devicePixelRatioF();
    const QColor ink = palette().color(QPalette::WindowText);
    for (const auto &[identifier, plus] :
        {std::pair {QStringLiteral("Add Web Site"), true}, std::pair {QStringLiteral("Delete Web Site"), false}}) {
        auto button = std::make_shared<ActionButton>();
        // Drawn in device pixels and then marked with the ratio: size 20 at ratio 2 is a 40-pixel
        // picture shown at 20, which keeps the strokes sharp.
        QPixmap picture = signPicture(plus, int(size * ratio), ink);
        picture.setDevicePixelRatio(ratio);
        button->SetPicture(picture, picture, QPixmap());
        // This text is what ActionBar1_ButtonAction receives, so the handler and this list must
        // agree on it.
        button->Identifier = identifier;
        button->helptag = identifier;
        m_ActionBar1->AddButton(button);
    }
    m_ActionBar1->IncludeResizer = false;
    m_ActionBar1->AddControl(m_TabBar, true, false);
    m_ActionBar1->AddControl(m_LSTWebSites, false, false);
    m_ActionBar1->AddControl(m_TabPanel1, true, false);
}

// The website pane's change in width goes into the content's minimum, and the window grows just by
// what is then lacking. With a minimum of 860 and a width of 900, a distance of 30 changes the
// minimum alone; 60 makes it 920 and widens the window by 20. A negative distance lowers the
// minimum and leaves the window as it is.
void WNDMain::ActionBar1_ControlsResized(qint64 distance)
{
    contentArea()->setMinimumWidth(int(contentArea()->minimumWidth() + distance));
    if (contentArea()->width() < contentArea()->minimumWidth())
        resize(width() + contentArea()->minimumWidth() - contentArea()->width(), height());
}

void WNDMain::Splitter1_Open()
{
    for (QWidget *control : {static_cast<QWidget *>(m_TabBar), static_cast<QWidget *>(m_LSTWebSites),
             static_cast<QWidget *>(m_TabPanel1), static_cast<QWidget *>(m_ActionBar1)})
        m_Splitter1->AddMovableItem.append(control);
    m_Splitter1->Minimum = 100;
    updateSplitterRoom();
}

void WNDMain::updateSplitterRoom()
{
    // The pages keep their minimum width: the bar moves right only into the
    // room the window has beyond its minimum (the window does not grow for it).
    const int spare = std::max(0, contentArea()->width() - contentArea()->minimumWidth());
    // Maximum is the room kept between the bar and the window's right edge. With window and
    // content 1000 wide, a content minimum of 860 and the bar's right() at 204, spare is 140 and
    // Maximum 1000 - 345 = 655. The 1 is there because right() is the last pixel inside the bar.
    m_Splitter1->Maximum = width() - (m_Splitter1->geometry().right() + 1 + spare);
}

// The content's minimum must be updated first, since updateSplitterRoom works out the remaining
// room from it.
void WNDMain::Splitter1_Split(qint64 distance)
{
    ActionBar1_ControlsResized(distance);
    // The locks follow the pane's new widths from here on.
    placeShadow();
    updateSplitterRoom();
}

// Menus.

void WNDMain::EnableMenuItems()
{
    // The selection count is passed as a function, so it is worked out just when the menu rules
    // ask for it. Names without a menu item are skipped.
    const auto states = ResultsMenu::states(m_TabPanel1->currentIndex(), [this] { return m_LBData->SelCount(); });
    for (const auto &[name, enabled] : states) {
        if (MenuItem *item = MenuDispatcher::findItem(name))
            item->setEnabled(enabled);
    }
}

// The Edit Pages list's open: its option popup and columns.

void WNDMain::LBData_Open()
{
    m_LBData->ActivePopupMenu = m_PopOptions;
    // The cast is unchecked: it relies on CreateControls having made this list as a ListLinkData.
    static_cast<ListLinkData *>(m_LBData)->setupColumns();
}

// The sitemap test.

void WNDMain::PushButton1_Action()
{
    // No sitemap written (or its file gone): nothing to test.
    m_HTTPTester->Test(m_pages->GetSiteMapURL(), SitemapTest::kTimeoutSeconds);
}

// This and the three handlers below turn the tester's different endings into one result type, and
// testVerdict keeps the first that arrives.
void WNDMain::HTTPTester_GotHeaders(qint64 status, const HTTPHeaders &, bool, bool)
{
    testVerdict(SitemapTest::fromHeaders(status));
}

void WNDMain::HTTPTester_ProtocolError(qint64 status, const HTTPHeaders &)
{
    testVerdict(SitemapTest::fromProtocolError(status));
}

void WNDMain::HTTPTester_OperationError(const QString &, bool)
{
    // The signal carries no status, so it is read from the tester itself, and this must happen
    // before a new test starts.
    testVerdict(SitemapTest::fromOperationError(m_HTTPTester->httpStatus));
}

void WNDMain::HTTPTester_ConnectionFailed(const QString &reason)
{
    testVerdict(SitemapTest::fromConnectionFailure(m_HTTPTester->OriginalURL, reason));
}

void WNDMain::testVerdict(const SitemapTest::Result &result)
{
    // One verdict a test: the first ends it, and its connection goes now.
    if (m_HTTPTester->CheckMode != 1)
        return;
    // Cleared before Cancel, so that an error signalled by the cancelling itself is turned away by
    // the check above and cannot produce a second verdict.
    m_HTTPTester->CheckMode = 0;
    m_HTTPTester->Cancel();
    // Shown from the event loop: a box opened inside the socket's own event
    // would run the socket's later events under it.
    QTimer::singleShot(0, this, [this, result] { m_pages->showTestResult(result); });
}

// The search-engine notification.

void WNDMain::btnNotify_Action()
{
    m_pages->btnNotify_Action();
}

// The submitter's signals are passed to the notice object of PageEditing, the same one
// Event_CancelClose abandons when the window closes.
void WNDMain::SocketSubmitter1_NextURL(const QString &engine)
{
    m_pages->notice().NextURL(engine);
}

void WNDMain::SocketSubmitter1_Finished()
{
    m_pages->notice().Finished();
}

void WNDMain::SocketSubmitter1_OperationError(const QString &message, bool)
{
    m_pages->notice().OperationError(message);
}

// With the hook emptied, the text is dropped silently, which lets tests run without a blocking
// box.
void WNDMain::message(const QString &text) const
{
    if (hooks().message)
        hooks().message(text);
}

void WNDMain::beep() const
{
    if (hooks().beep)
        hooks().beep();
}
