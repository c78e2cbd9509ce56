// The main window's designed controls: three creation steps, each control at
// its designed rectangle with its edge locks, then one scale factor for the
// whole design so that every text fits this desktop's font.

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>

#include "ListLinkData.h"
#include "TBMain.h"
#include "WNDMain.h"
#include "cWebSiteList.h"
#include "core/GLOBALS.h"
#include "core/mLocalization.h"
#include "net/http/HTTPbasicTester.h"
#include "net/http/SocketSubmitter.h"
#include "net/http/mServer.h"
#include "platform/gui/AnchorLayout.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AddLabel.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/AddRemoveExtension.h"
#include "ui/controls/CondensedStaticText.h"
#include "ui/controls/EnhancedComboBox.h"
#include "ui/controls/MegaListPopup.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/SearchFieldToolbarItem.h"
#include "ui/controls/ShadowCanvas.h"
#include "ui/controls/SmartSplitter.h"
#include "ui/controls/Splitter.h"
#include "ui/controls/Tabs.h"
#include "ui/controls/bevelButtonReplacement.h"
#include "ui/controls/logic/BevelButtonLook.h"
#include "ui/main/logic/SitemapTest.h"
#include "core/ui/StringMeasure.h"

namespace
{
constexpr int kDesignedWidth = 860;
constexpr int kDesignedHeight = 474;
// Together with the designed width this gives the 45 units (860 - 815) that a control locked on
// both its left and right edge loses at the smallest window. computeDesignScale() takes them off
// before it decides that a text fits, so a change here also changes the scale that is chosen.
constexpr int kMinimumWidth = 815;
constexpr int kMinimumHeight = 439;
// In window coordinates. Rectangles of controls on the pages are written in window coordinates
// too, and computeDesignScale() subtracts this panel's origin when it places them.
const QRect kPanelRect(207, 21, 654, 453);
// The design grows in steps of this much until every text fits; a font this
// many times too large is not followed further.
constexpr double kScaleStep = 1.05;
// The loop stops when the next step would pass this limit, so the largest scale in use is 1.05 to
// the power 22, about 2.93; one more step would give 3.07.
constexpr double kMaxScale = 3.0;

// Short names for the lock bits, to keep the placement calls readable. They are combined with |
// and tested with &; L | R together marks a control whose width follows the window.
constexpr int L = AnchorLayout::LockLeft;
constexpr int T = AnchorLayout::LockTop;
constexpr int R = AnchorLayout::LockRight;
constexpr int B = AnchorLayout::LockBottom;

// Nine tenths of the given size, but not below 7 points: 13 becomes 11.7, while 7.5 would become
// 6.75 and is raised to 7. A font set in pixels reports -1 points in Qt and so also ends at 7.
QFont smallSystem(const QFont &system)
{
    QFont font = system;
    font.setPointSizeF(std::max(7.0, system.pointSizeF() * 0.9));
    return font;
}

// Like the other helpers here, returns a control without a parent; place() must follow, because it
// gives the control its owner and enters it for scaling.
QLabel *label(const QString &name, const QString &text, bool small, bool wrap = false)
{
    auto *control = new QLabel(text);
    control->setObjectName(name);
    if (small)
        control->setFont(smallSystem(control->font()));
    control->setWordWrap(wrap);
    // Wrapped text starts at the top, since its box is usually taller than the lines need. A
    // single line is centred vertically, so it stays level with the button or field beside it when
    // the design grows.
    control->setAlignment(wrap ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    return control;
}

bevelButtonReplacement *bevel(const QString &name, const QString &caption)
{
    auto *button = new bevelButtonReplacement;
    button->setObjectName(name);
    button->setCaption(caption);
    // A font name and not a QFont. textFits() resolves the same name through
    // StringFunctions::NamedFont, so measuring uses the font the button was told to use.
    button->setTextFont(QStringLiteral("smallSystem"));
    button->setCaptionAlign(3);
    button->setCaptionPlacement(1);
    // Neither a click nor the Tab key moves the keyboard focus here, so a list that has the focus
    // keeps it while the button is used.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton *push(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

QFrame *separator(const QString &name)
{
    auto *rule = new QFrame;
    rule->setObjectName(name);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

AddLabel *counter(const QString &name)
{
    auto *control = new AddLabel;
    control->setObjectName(name);
    control->setText(QStringLiteral("0"));
    return control;
}

// Whether the control shows its whole text, measured as the fit check does,
// also when the window is at its minimum size and the control `narrower`.
bool textFits(const QWidget *control, int narrower)
{
    // The kinds are tried in turn: labels, Qt buttons and check boxes, then bevel buttons. The
    // control must already have its geometry for the scale being tried, because the checks compare
    // against its current size.
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        // An empty label has nothing to cut off. A CondensedStaticText is exempt, so the text it
        // holds has no say in the scale.
        if (label->text().isEmpty() || qobject_cast<const CondensedStaticText *>(control))
            return true;
        // The width left at the smallest window. A label 407 wide that is locked left and right is
        // judged at 407 - 45 = 362 when the scale is 1; with other locks `narrower` is 0 and the
        // full width counts.
        const int width = label->width() - narrower;
        if (!label->wordWrap())
            return label->sizeHint().width() <= width && label->sizeHint().height() <= label->height();
        // A wrapped text gets taller as it gets narrower, so the height is asked for at the
        // reduced width and not at the present one.
        if (label->heightForWidth(width) > label->height())
            return false;
        const QStringList words = label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Lines break between words, so the height can be sufficient while one long word still
        // sticks out at the side. Each word is therefore measured alone against the reduced width.
        for (const QString &word : words) {
            if (label->fontMetrics().horizontalAdvance(word) > width)
                return false;
        }
        return true;
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        QStyleOptionButton option;
        // Copies the button's rectangle, state and font metrics into the option; the style works
        // out the contents area from these.
        option.initFrom(button);
        option.text = button->text();
        const auto element =
            qobject_cast<const QCheckBox *>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
        // The style says how much room is left inside the frame, or beside the check box's
        // indicator. This differs between desktops, so comparing with the button's full size would
        // be too generous.
        const QRect room = button->style()->subElementRect(element, &option, button);
        // With TextShowMnemonic an & that marks a shortcut key is not counted as a visible
        // character.
        const QSize needs = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        return needs.width() <= room.width() && needs.height() <= room.height();
    }
    if (const auto *bevel = qobject_cast<const bevelButtonReplacement *>(control)) {
        // As the button fits its caption: its own font, a margin each side.
        const QFontMetricsF metrics(StringFunctions::NamedFont(bevel->TextFont(), int(bevel->TextSize())));
        return metrics.horizontalAdvance(bevel->Caption()) + 2.0 * double(BevelButtonLook::margin(bevel->width())) +
                2 <=
            bevel->width() &&
            metrics.height() + 2 <= bevel->height();
    }
    // Lists, bars, separators and other controls without a measured text count as fitting and so
    // never enlarge the design.
    return true;
}
} // namespace

// Both edges are scaled and the width follows from them; scaling the width separately could open a
// gap through rounding. At 1.05 the splitter at y 273, 10 high, ends before 283 * 1.05 = 297.15,
// rounded to 297, and the list designed at y 283 starts at exactly 297. The -1 is there because a
// QRect built from two points includes its bottom right point.
QRect WNDMain::designed(int left, int top, int width, int height) const
{
    const auto at = [this](int v) { return int(std::lround(v * m_scale)); };
    // Edges scaled, so neighbours that touch in the design still touch.
    return QRect(QPoint(at(left), at(top)), QPoint(at(left + width) - 1, at(top + height) - 1));
}

// Valid for 0 up to the number of pages less one, and only after _CreateControls0() has filled the
// stack. Qt returns null for other indexes.
QWidget *WNDMain::page(int index) const
{
    return m_TabPanel1->widget(index);
}

// Gives the control its parent, and with it its owner, and notes the rectangle and locks. No
// geometry is set here: the scale is not known until every control exists. A negative page index
// means the window's content area; the rectangle is in window coordinates in either case.
void WNDMain::place(QWidget *control, int pageIndex, QRect windowRect, int locks, int tabIndex)
{
    control->setParent(pageIndex < 0 ? contentArea() : page(pageIndex));
    m_placed.append({control, pageIndex, windowRect, locks});
    if (tabIndex >= 0)
        setTabIndex(control, tabIndex);
}

// The order matters. The first step makes the pages that the others place controls on, the scale
// needs the complete list of placed controls, and setupLists() needs the final scale for its row
// heights.
void WNDMain::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
    computeDesignScale();
    setupLists();
}

void WNDMain::_CreateControls0()
{
    // Must exist before the first place() call with a page index, since page() looks the parent up
    // in this stack.
    m_TabPanel1 = new QStackedWidget(contentArea());
    m_TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    // The placements below use the page indexes 0 to 3, so kPages may not be less than 4.
    for (int i = 0; i < WorkflowTabs::kPages; ++i) {
        auto *pageWidget = new QWidget;
        pageWidget->setObjectName(QStringLiteral("TabPanel1.page%1").arg(i));
        m_TabPanel1->addWidget(pageWidget);
    }
    place(m_TabPanel1, -1, kPanelRect, L | T | R | B, 5);

    m_lblNumUniqueLinksChecked = counter(QStringLiteral("lblNumUniqueLinksChecked"));
    place(m_lblNumUniqueLinksChecked, 1, {374, 424, 100, 20}, L | B, 7);
    // Kept in no member, because the code here does not change its text later. The page owns it
    // after place(), and m_placed still holds the pointer for scaling and locks.
    auto *staticText3 = label(QStringLiteral("StaticText3"), QStringLiteral("Unique Pages Scanned:"), false);
    place(staticText3, 1, {222, 423, 146, 21}, L | B, 6);
    auto *staticText5 = label(QStringLiteral("StaticText5"), QStringLiteral("Total Unique Pages:"), false);
    place(staticText5, 1, {222, 446, 130, 21}, L | B, 10);
    m_lblttluniquelinks = counter(QStringLiteral("lblttluniquelinks"));
    place(m_lblttluniquelinks, 1, {374, 448, 100, 20}, L | B, 11);
    m_btnGenerateSitemap = push(QStringLiteral("btnGenerateSitemap"), QStringLiteral("Generate Sitemap"));
    m_btnGenerateSitemap->setDefault(true);
    place(m_btnGenerateSitemap, 2, {677, 428, 159, 20}, R | B, 10);
    m_PBCheckProgress = new QProgressBar;
    m_PBCheckProgress->setObjectName(QStringLiteral("PBCheckProgress"));
    m_PBCheckProgress->setTextVisible(false);
    place(m_PBCheckProgress, 1, {222, 389, 432, 21}, L | R | B, 5);
    m_txtURLToCheck =
        label(QStringLiteral("txtURLToCheck"), QStringLiteral("Select a website from the left hand list"), true);
    place(m_txtURLToCheck, 0, {315, 80, 449, 20}, 0, 2);
    m_AquaButton2 = bevel(QStringLiteral("AquaButton2"), QStringLiteral("Edit Filters..."));
    place(m_AquaButton2, 0, {582, 119, 107, 22}, R, 3);
    m_btnScanWebSite = bevel(QStringLiteral("btnScanWebSite"), QStringLiteral("Create Sitemap \u00BB"));
    place(m_btnScanWebSite, 0, {701, 119, 141, 22}, R, 4);
    // The folder name is inserted at run time, so the length of this text is not fixed; the fit
    // check measures the finished string.
    m_StaticText17 = label(QStringLiteral("StaticText17"),
        QStringLiteral("Open a previously created sitemap and adjust your filters, add new web pages, edit meta "
                       "data or rescan your web site. Your old sitemap profiles are stored in Documents/") +
            GLOBALS::kSiteMapsFolderName() + QLatin1Char('/'),
        true, true);
    place(m_StaticText17, 0, {223, 209, 619, 79}, L | T | R, 6);
    // Designed inside the label; a sibling above it here, so the label's
    // text measure is not disturbed by a child.
    m_AquaButton3 = bevel(QStringLiteral("AquaButton3"), QStringLiteral("Open Sitemap Profile..."));
    // Lies in the lower right corner of StaticText17, which covers 223 to 842 across and 209 to
    // 288 down. Among siblings Qt stacks the later child on top, so this button has to be placed
    // after the label or the label would cover it.
    place(m_AquaButton3, 0, {701, 259, 141, 22}, R, 7);
    m_btnRevealInFinder = push(QStringLiteral("btnRevealInFinder"), QStringLiteral("Show On Disk"));
    place(m_btnRevealInFinder, 3, {673, 29, 167, 20}, T | R, 1);
    m_ARURL = new AddRemoveButtons;
    m_ARURL->setObjectName(QStringLiteral("ARURL"));
    m_ARURL->setToolTip(GLOBALS::kHelpAddUrl());
    place(m_ARURL, 2, {791, 396, 45, 20}, R | B, 6);
    m_LBData = new ListLinkData;
    m_LBData->setObjectName(QStringLiteral("LBData"));
    // Edit > Copy while the list has the focus; every list answers Select All itself.
    MenuDispatcher::bind(m_LBData, QStringLiteral("EditCopy"),
        [list = static_cast<ListLinkData *>(m_LBData)] { return list->_EditCopy_Action(); });
    place(m_LBData, 2, {207, 21, 654, 309}, L | T | R | B, 1);
    m_LBLTotalLinks = counter(QStringLiteral("LBLTotalLinks"));
    place(m_LBLTotalLinks, 1, {582, 447, 100, 20}, L | B, 13);
    m_LBLLinksChecked = counter(QStringLiteral("LBLLinksChecked"));
    place(m_LBLLinksChecked, 1, {582, 424, 100, 20}, L | B, 9);
    place(label(QStringLiteral("StaticText15"), QStringLiteral("Links Scanned:"), false), 1, {480, 423, 96, 21}, L | B,
        8);
    place(
        label(QStringLiteral("StaticText16"), QStringLiteral("Total Links:"), false), 1, {480, 446, 96, 21}, L | B, 12);
    place(separator(QStringLiteral("Separator6")), 0, {224, 196, 618, 10}, L | R, 5);
    place(separator(QStringLiteral("Separator1")), 1, {221, 418, 617, 1}, L | R | B, 5);
    m_LBUrlsFound = new MegaListbox;
    m_LBUrlsFound->setObjectName(QStringLiteral("LBUrlsFound"));
    // Locked at all four edges, so this list takes up the window's extra height. The splitter and
    // the error list below it have no top lock and keep their height while they move with the
    // bottom edge.
    place(m_LBUrlsFound, 1, {207, 21, 654, 253}, L | T | R | B, 0);
    m_btnPause = bevel(QStringLiteral("btnPause"), QStringLiteral("Pause"));
    place(m_btnPause, 1, {666, 389, 80, 22}, R | B, 3);
    m_btnStop = bevel(QStringLiteral("btnStop"), QStringLiteral("Stop"));
    place(m_btnStop, 1, {755, 389, 80, 22}, R | B, 4);
    m_btnRescanWebSite = bevel(QStringLiteral("btnRescanWebSite"), QStringLiteral("Rescan Website"));
    place(m_btnRescanWebSite, 2, {222, 428, 115, 22}, L | B, 7);
    m_btnEditFilters = bevel(QStringLiteral("btnEditFilters"), QStringLiteral("Edit Filters..."));
    place(m_btnEditFilters, 2, {349, 428, 110, 22}, L | B, 8);
    place(separator(QStringLiteral("Separator3")), 3, {228, 276, 611, 6}, L | T | R, 9);
}

void WNDMain::_CreateControls1()
{
    m_btnNotify = push(QStringLiteral("btnNotify"), QStringLiteral("Notify Search Engines"));
    place(m_btnNotify, 3, {673, 293, 167, 20}, T | R, 11);
    place(separator(QStringLiteral("Separator4")), 3, {228, 377, 611, 11}, L | T | R, 13);
    place(label(QStringLiteral("StaticText14"),
              QStringLiteral("Notify search engines about your new sitemap.xml file so they start scanning your web "
                             "sites and adding them to their search index."),
              false, true),
        3, {231, 293, 407, 64}, L | T | R, 10);
    place(separator(QStringLiteral("Separator5")), 3, {228, 62, 611, 6}, L | T | R, 2);
    m_ProgressWheel1 = new QProgressBar;
    m_ProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
    // A range of 0 to 0 makes a QProgressBar a busy indicator without a percentage. It is hidden
    // until needed but still placed, so it has its spot left of the Notify button ready.
    m_ProgressWheel1->setRange(0, 0);
    m_ProgressWheel1->setTextVisible(false);
    m_ProgressWheel1->hide();
    place(m_ProgressWheel1, 3, {650, 297, 16, 16}, T | R, 12);
    m_btnEdit = new AddRemoveExtension;
    m_btnEdit->setObjectName(QStringLiteral("btnEdit"));
    m_btnEdit->setToolTip(GLOBALS::kHelpEditURL());
    m_btnEdit->setEnabled(false);
    place(m_btnEdit, 2, {756, 396, 26, 20}, R | B, 5);
    m_lblSitemapLocation = new CondensedStaticText;
    m_lblSitemapLocation->setObjectName(QStringLiteral("lblSitemapLocation"));
    m_lblSitemapLocation->setFont(smallSystem(m_lblSitemapLocation->font()));
    place(m_lblSitemapLocation, 3, {228, 29, 424, 20}, L | T | R, 0);
    m_BtnUpload = push(QStringLiteral("BtnUpload"), QStringLiteral("Publish..."));
    place(m_BtnUpload, 3, {673, 80, 167, 20}, T | R, 5);
    place(separator(QStringLiteral("Separator2")), 3, {228, 169, 611, 1}, L | T | R, 6);
    m_PushButton1 = push(QStringLiteral("PushButton1"), QStringLiteral("Test Sitemap"));
    place(m_PushButton1, 3, {672, 182, 167, 20}, T | R, 8);
    place(label(QStringLiteral("StaticText12"), mLocalization::kPublishInstructions(), false, true), 3,
        {228, 77, 424, 80}, L | T | R, 3);
    place(label(QStringLiteral("StaticText13"),
              QStringLiteral("Test your sitemap to make sure it works properly. Click the 'Test Sitemap' button to "
                             "ensure that it was uploaded correctly to your web server."),
              false, true),
        3, {230, 182, 422, 80}, L | T | R, 7);
    m_txtSubmitStatus = label(QStringLiteral("txtSubmitStatus"), QStringLiteral(":"), true);
    // A copy of the label's small font, so that only the weight changes and the reduced size
    // stays.
    QFont bold = m_txtSubmitStatus->font();
    bold.setBold(true);
    m_txtSubmitStatus->setFont(bold);
    place(m_txtSubmitStatus, 3, {231, 389, 608, 20}, L | R, 14);
    m_popPublishMethod = new QComboBox;
    m_popPublishMethod->setObjectName(QStringLiteral("popPublishMethod"));
    m_popPublishMethod->addItems({QStringLiteral("Publish to FTP"), QStringLiteral("Publish to iDisk")});
    m_popPublishMethod->hide();
    place(m_popPublishMethod, 3, {673, 121, 167, 20}, T | R, 4);
    m_StaticText18 = label(QStringLiteral("StaticText18"),
        QStringLiteral("Select your website from the website list and then click the 'Create Sitemap' button. If "
                       "you would like to set up rules to exclude certain pages or automatically set meta "
                       "information, click the 'Edit Filters' button."),
        true, true);
    place(m_StaticText18, 0, {223, 35, 619, 35}, L | T | R, 0);
    m_LSTErrorUrls = new MegaListbox;
    m_LSTErrorUrls->setObjectName(QStringLiteral("LSTErrorUrls"));
    place(m_LSTErrorUrls, 1, {207, 283, 654, 100}, L | R | B, 2);
    m_SmartSplitter1 = new SmartSplitter;
    m_SmartSplitter1->setObjectName(QStringLiteral("SmartSplitter1"));
    place(m_SmartSplitter1, 1, {207, 273, 654, 10}, L | R | B, 1);
    m_btnShowRejectedURLs = bevel(QStringLiteral("btnShowRejectedURLs"), QStringLiteral("Rejected URLs..."));
    place(m_btnShowRejectedURLs, 2, {470, 428, 110, 22}, L | B, 9);
    m_StaticText8 = label(QStringLiteral("StaticText8"), QStringLiteral("Website URL:"), false);
    place(m_StaticText8, 0, {223, 79, 80, 20}, 0, 1);
    m_txtLinksFound = label(QStringLiteral("txtLinksFound"), QStringLiteral("<"), true);
    // Replaces the left alignment set by label(). The text ends at 577 + 168 = 745, just before
    // the edit button at 756, whatever its length.
    m_txtLinksFound->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(m_txtLinksFound, 2, {577, 396, 168, 20}, R | B, 4);
    m_chkRespectRobotsTXTFile = new QCheckBox(QStringLiteral("Respect robots.txt file"));
    m_chkRespectRobotsTXTFile->setObjectName(QStringLiteral("chkRespectRobotsTXTFile"));
    m_chkRespectRobotsTXTFile->setChecked(true);
    place(m_chkRespectRobotsTXTFile, 0, {227, 164, 614, 20}, L | T | R, 9);
    // The Edit Pages list's option popup, handed to the list when it opens.
    m_PopOptions = std::make_shared<MegaListPopup>();
    m_PopOptions->setObjectName(QStringLiteral("PopOptions"));
    m_PopOptions->setEnabled(false);
    // The sitemap test. TLS is off for addresses without a scheme; an https
    // address still goes over verified TLS.
    m_HTTPTester = new HTTPbasicTester(this);
    m_HTTPTester->setObjectName(QStringLiteral("HTTPTester"));
    m_HTTPTester->Secure = false;
    m_HTTPTester->CheckMode = 0;
    // The tester's outcomes arrive as signals. Protocol errors, operation errors and headers each
    // have their own slot; a socket error and a timeout both end in HTTPTester_ConnectionFailed(),
    // which takes a readable reason.
    connect(m_HTTPTester, &BasicHTTP::ProtocolError, this, &WNDMain::HTTPTester_ProtocolError);
    connect(m_HTTPTester, &BasicHTTP::OperationError, this, &WNDMain::HTTPTester_OperationError);
    connect(m_HTTPTester, &BasicHTTP::GotHeaders, this, &WNDMain::HTTPTester_GotHeaders);
    // The signal carries a number only, so it is turned into text before it is passed on. Naming
    // the window as context ends the connection when the window is destroyed.
    connect(m_HTTPTester, &BasicHTTP::TCPError, this,
        [this](qint64 code) { HTTPTester_ConnectionFailed(mServer::ReturnSocketError(code)); });
    connect(m_HTTPTester, &BasicHTTP::TimedOut, this, [this] {
        HTTPTester_ConnectionFailed(QStringLiteral("no answer within %1 seconds").arg(SitemapTest::kTimeoutSeconds));
    });
    m_toolbar = new TBMain(this);
    addToolBar(m_toolbar);
    m_LSTWebSites = new cWebSiteList;
    // Without a right lock, so the list keeps its width when the window grows and the panel beside
    // it takes the extra room.
    place(m_LSTWebSites, -1, {0, 0, 207, 434}, L | T | B, 3);
    m_ActionBar1 = new ActionBar;
    m_ActionBar1->setObjectName(QStringLiteral("ActionBar1"));
    m_ActionBar1->IncludeResizer = true;
    m_ActionBar1->Minimum = 150;
    m_ActionBar1->Maximum = 300;
    place(m_ActionBar1, -1, {0, 434, 207, 41}, L | B, 6);
}

void WNDMain::_CreateControls2()
{
    m_txtURLToCheck1 = new EnhancedComboBox;
    m_txtURLToCheck1->setObjectName(QStringLiteral("txtURLToCheck1"));
    m_txtURLToCheck1->hide();
    // Hidden, and its rectangle ends at y -90, above the visible area. It is placed like the
    // others so that it has a parent and a tab number.
    place(m_txtURLToCheck1, -1, {-47, -112, 486, 22}, L | R, 0);
    m_TabBar = new Tabs;
    m_TabBar->setObjectName(QStringLiteral("TabBar"));
    m_TabBar->setFlexTabs(true);
    m_TabBar->TabWidth = 0;
    m_TabBar->MinTabWidth = 0;
    m_TabBar->DontShowArrow = true;
    m_TabBar->setFocusPolicy(Qt::NoFocus);
    // The bar reaches down to 22 while the panel starts at 21, so they share one row of pixels.
    // The bar is created later and therefore lies on top there.
    place(m_TabBar, -1, {207, 0, 656, 22}, L | R, 4);
    // Owned by the window directly and not passed to place(): it needs no rectangle and must not
    // appear among the scaled controls.
    m_SocketSubmitter1 = new SocketSubmitter(this);
    m_SocketSubmitter1->setObjectName(QStringLiteral("SocketSubmitter1"));
    m_SocketSubmitter1->Secure = false;
    connect(m_SocketSubmitter1, &SocketSubmitter::Finished, this, &WNDMain::SocketSubmitter1_Finished);
    connect(m_SocketSubmitter1, &SocketSubmitter::NextURL, this, &WNDMain::SocketSubmitter1_NextURL);
    connect(m_SocketSubmitter1, &BasicHTTP::OperationError, this, &WNDMain::SocketSubmitter1_OperationError);
    m_Splitter1 = new Splitter;
    m_Splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_Splitter1->DrawTransparent = true;
    m_Splitter1->setFocusPolicy(Qt::NoFocus);
    // Covers x 202 to 207, the last five units of the website list, which runs from 0 to 207. It
    // is created after the list and so lies above it and receives the mouse in that strip.
    place(m_Splitter1, -1, {202, 0, 5, 474}, L | T | B, 8);
    m_CVWebsiteListShadow = new ShadowCanvas;
    m_CVWebsiteListShadow->setObjectName(QStringLiteral("CVWebsiteListShadow"));
    // Lets clicks through to whatever lies beneath the shadow.
    m_CVWebsiteListShadow->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(m_CVWebsiteListShadow, -1, {808, -110, 8, 70}, L | T | B, 10);
    m_SearchFieldToolbarItem1 = std::make_unique<SearchFieldToolbarItem>();
    // Hosts a native toolbar view on another platform only; outside the
    // visible area, it never asks for a view here.
    m_CocoaControlMBS1 = new QWidget;
    m_CocoaControlMBS1->setObjectName(QStringLiteral("CocoaControlMBS1"));
    m_CocoaControlMBS1->setFocusPolicy(Qt::NoFocus);
    place(m_CocoaControlMBS1, -1, {-47, -78, 261, 24}, L | T, 7);
    // The hidden URL box's key and mouse events; the editor inside it takes the clicks.
    m_txtURLToCheck1->installEventFilter(this);
    // A Qt combo box has a line edit only while it is editable, hence the test.
    if (m_txtURLToCheck1->lineEdit())
        m_txtURLToCheck1->lineEdit()->installEventFilter(this);
}

// Tries scales from 1.0 upwards: sets every geometry, measures every text and stops at the first
// scale where all fit. Only then are the anchors made and the designed and minimum sizes stored.
// Call it once, after all place() calls; a control placed later would get neither a geometry nor
// its locks from here.
void WNDMain::computeDesignScale()
{
    const QList<PlacedControl> &all = m_placed;
    const auto apply = [&] {
        contentArea()->resize(designed(0, 0, kDesignedWidth, kDesignedHeight).size());
        // Set ahead of the loop over all controls, because the origin read next must already
        // belong to the scale being tried. The panel is in m_placed as well and gets the same
        // rectangle again there.
        m_TabPanel1->setGeometry(designed(kPanelRect.x(), kPanelRect.y(), kPanelRect.width(), kPanelRect.height()));
        const QPoint panelOrigin = m_TabPanel1->geometry().topLeft();
        // A stacked widget's own layout sizes only the current page. The others are resized by
        // hand, so that controls on hidden pages are also anchored from a page of the right size.
        for (int i = 0; i < m_TabPanel1->count(); ++i)
            page(i)->resize(m_TabPanel1->size());
        for (const PlacedControl &p : all) {
            const QRect r = designed(p.rect.x(), p.rect.y(), p.rect.width(), p.rect.height());
            // From window to page coordinates, after scaling. At 1.05 the Pause button's left edge
            // 666 becomes 699 and the panel's 207 becomes 217, so the button sits at 482 within
            // its page.
            p.control->setGeometry(p.page < 0 ? r : r.translated(-panelOrigin));
        }
    };
    for (m_scale = 1.0;; m_scale *= kScaleStep) {
        apply();
        // The 45 units between designed and minimum width, scaled like everything else: 45 at 1.0,
        // 47 at 1.05.
        const int narrower = int(std::lround((kDesignedWidth - kMinimumWidth) * m_scale));
        const bool fits = std::all_of(all.begin(), all.end(), [narrower](const PlacedControl &p) {
            // Only a control held at both sides shrinks with the window; the others keep their
            // width and are measured as they are.
            return textFits(p.control, (p.locks & L) && (p.locks & R) ? narrower : 0);
        });
        // At the limit the last scale is kept even if some text still does not fit, so the loop
        // ends with any font.
        if (fits || m_scale * kScaleStep > kMaxScale)
            break;
    }
    // Locks follow the window from the scaled design.
    auto *windowAnchors = new AnchorLayout(contentArea());
    // One layout for each page, in page order, so that a control's page index finds the layout of
    // its own parent.
    QList<AnchorLayout *> pageAnchors;
    for (int i = 0; i < m_TabPanel1->count(); ++i)
        pageAnchors << new AnchorLayout(page(i));
    for (const PlacedControl &p : all) {
        AnchorLayout *anchors = p.page < 0 ? windowAnchors : pageAnchors.at(p.page);
        anchors->add(p.control, AnchorLayout::Locks(p.locks));
        // Controls directly in the window have page -1 and are registered under 0, as no negative
        // page is passed on.
        AnchorLayout::registerControl(p.control, ControlKind::Other, std::max(0, p.page));
    }
    // These controls were registered as Other in the loop above. The calls from here on name their
    // particular kind and so have to come after it.
    AnchorLayout::registerControl(m_TabPanel1, ControlKind::PagePanel, 0);
    AnchorLayout::registerControl(m_SmartSplitter1, ControlKind::SmartSplitter, 1);
    AnchorLayout::registerControl(m_Splitter1, ControlKind::Splitter, 0);
    AnchorLayout::registerControl(m_CVWebsiteListShadow, ControlKind::Canvas, 0);
    // The page is read back from the registration made in the loop. The cast gives all entries of
    // the braced list one type, which the range-for needs to deduce it.
    for (MegaListbox *list : {static_cast<MegaListbox *>(m_LSTWebSites), m_LBUrlsFound, m_LSTErrorUrls, m_LBData})
        AnchorLayout::registerControl(list, ControlKind::Listbox, AnchorLayout::page(list));
    m_designedSize = designed(0, 0, kDesignedWidth, kDesignedHeight).size();
    // At a scale of 1.05 this is 856 by 461 against a designed size of 903 by 498. As the content
    // area's minimum it keeps the window from getting narrower than the fit check allowed for.
    m_designedMinimum = designed(0, 0, kMinimumWidth, kMinimumHeight).size();
    contentArea()->setMinimumSize(m_designedMinimum);
}

// Needs the final m_scale, so it runs after computeDesignScale(). Fonts are not multiplied by the
// scale: the design was enlarged to suit the font, and only the row heights have to follow.
void WNDMain::setupLists()
{
    const QFont small = smallSystem(font());
    const auto common = [](MegaListbox *list) {
        list->UseGradient = true;
        list->SelectionGradientStart = QColor(0x50, 0xAB, 0xE9);
        list->SelectionGradientEnd = QColor(0x02, 0x76, 0xD7);
        list->SelectionGradientTop = QColor(0x0F, 0x91, 0xE0);
        list->drawRowBorders = true;
        list->setAllowRowReordering(false);
    };
    for (MegaListbox *list : {static_cast<MegaListbox *>(m_LSTWebSites), m_LBUrlsFound, m_LSTErrorUrls, m_LBData})
        common(list);
    // The designed row colours; a dark palette's rows are the list's own.
    for (MegaListbox *list : {m_LBUrlsFound, m_LSTErrorUrls, m_LBData}) {
        // The website list is left out here and does not turn on UseAlternateRows below either.
        list->EvenColor = QColor(0xED, 0xF3, 0xFE);
        list->OddColor = QColor(0xFF, 0xFF, 0xFF);
    }
    // 20 units at scale 1 and 21 at 1.05. The website list uses 24 as its base for taller rows.
    const int rowHeight = int(std::lround(20 * m_scale));

    m_LSTWebSites->setColumnCount(1);
    m_LSTWebSites->setColumnWidths(QStringLiteral("100%"));
    m_LSTWebSites->setHasHeader(false);
    m_LSTWebSites->setDefaultRowHeight(int(std::lround(24 * m_scale)));
    m_LSTWebSites->setRowSelectionType(0);
    m_LSTWebSites->setAllowExpandableRows(true);
    m_LSTWebSites->setHasHorizontalScrollbar(false);

    m_LBUrlsFound->setColumnCount(1);
    m_LBUrlsFound->setColumnWidths(QStringLiteral("100%"));
    m_LBUrlsFound->setHasHeader(true);
    m_LBUrlsFound->setFont(small);
    m_LBUrlsFound->setDefaultRowHeight(rowHeight);
    m_LBUrlsFound->setRowSelectionType(0);
    m_LBUrlsFound->UseAlternateRows = true;
    m_LBUrlsFound->setEnableDrag(true);
    m_LBUrlsFound->setHasHorizontalScrollbar(false);

    m_LSTErrorUrls->setColumnCount(3);
    m_LSTErrorUrls->setColumnWidths(QStringLiteral("40%,40%,20%"));
    m_LSTErrorUrls->setHasHeader(true);
    m_LSTErrorUrls->setFont(small);
    m_LSTErrorUrls->setDefaultRowHeight(rowHeight);
    m_LSTErrorUrls->setRowSelectionType(0);
    m_LSTErrorUrls->UseAlternateRows = true;
    m_LSTErrorUrls->setHasHorizontalScrollbar(false);

    m_LBData->setColumnCount(5);
    // One entry for each of the five columns, so it has to change together with the column count.
    // The first column has width 0 and takes up no room.
    m_LBData->setColumnWidths(QStringLiteral("0,50%,130,120,100*"));
    m_LBData->setHasHeader(true);
    m_LBData->setFont(small);
    m_LBData->setDefaultRowHeight(rowHeight);
    m_LBData->setRowSelectionType(1);
    m_LBData->UseAlternateRows = true;
    m_LBData->ShowHelpTag = true;
    m_LBData->setHasHorizontalScrollbar(true);

    // Repeats the width strings given to the lists above, keyed by list. A change to one of them
    // has to be made in both places.
    m_columnWidths = {{m_LSTWebSites, QStringLiteral("100%")}, {m_LBUrlsFound, QStringLiteral("100%")},
        {m_LSTErrorUrls, QStringLiteral("40%,40%,20%")}, {m_LBData, QStringLiteral("0,50%,130,120,100*")}};
    // Qt delivers a scroll area's mouse, paint and resize events to its viewport, so the filter
    // goes there and not on the list. The cast is used without a test: every key in the map must
    // be a MegaListbox.
    for (auto it = m_columnWidths.cbegin(); it != m_columnWidths.cend(); ++it)
        qobject_cast<MegaListbox *>(it.key())->viewport()->installEventFilter(this);
}

// Ties menu items to the window. The handlers capture only the window and read its members when an
// item is chosen, so the controls must exist by then.
void WNDMain::AddMenuHandlers()
{
    const auto bind = [this](const QString &item, std::function<bool()> handler) {
        MenuDispatcher::bind(this, item, std::move(handler));
    };
    bind(QStringLiteral("FilePublishVerificationFile"), [this] {
        // The hook may be unset. In that case the user is told how to do the job by hand, and the
        // item counts as handled in both cases.
        if (hooks().publishVerificationFile)
            hooks().publishVerificationFile(this);
        else
            message(notThereYet(QStringLiteral("Publishing a verification file"),
                QStringLiteral("Upload the verification file the search engine gave you to the top folder of your "
                               "web site with a program of your choice.")));
        return true;
    });
    // The comma runs the push first and then yields false as the handler's result. Going through
    // the button's own push keeps menu and button on one path; the handlers below work the same
    // way.
    bind(QStringLiteral("ResultsAddNewLink"), [this] { return m_ARURL->PushAdd(), false; });
    bind(QStringLiteral("ResultsEditFilters"), [this] { return m_btnEditFilters->Push(), false; });
    bind(QStringLiteral("ResultsEditSelectedLinks"), [this] { return m_btnEdit->Push(), false; });
    // Sends the button's signal directly. QAbstractButton::click() would do nothing on a disabled
    // button, whereas this reaches the connected slots whatever the button's state.
    bind(QStringLiteral("ResultsGenerateSitemap"),
        [this] { return Q_EMIT m_btnGenerateSitemap->clicked(false), false; });
    bind(QStringLiteral("ResultsRemoveSelectedLinks"), [this] { return m_ARURL->PushRemove(), false; });
    bind(QStringLiteral("ResultsRescanWebSite"), [this] { return m_btnRescanWebSite->Push(), false; });
}
