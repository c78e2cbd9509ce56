/*
 * Shows one offered version and turns the user's choice into a download, a web page or a stored
 * skip mark. instance() yields the single open window, and NewVersion then puts in the offer,
 * storing the version and the two addresses that the button handlers read later. Closing the
 * window deletes it, which clears the shared pointer, so a later offer starts with a fresh window.
 */
#include "WNDCheckNew.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "UpdateWindowParts.h"
#include "WNDDownloadUpdate.h"
#include "core/FileCommands.h"
#include "core/LocalizedText.h"
#include "core/Preferences.h"
#include "platform/TextCompare.h"
#include "platform/gui/AnchorLayout.h"
#include "platform/gui/DesignFit.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/controls/cAppIconAnySize.h"
#include "update/CheckVersionStrings.h"
#include "update/UpdateServices.h"

namespace
{
constexpr int kWidth = 563;
constexpr int kHeight = 350;

// QPointer turns null by itself when the window is destroyed. A plain pointer would dangle after
// the first close, because the window deletes itself.
QPointer<WNDCheckNew> &theWindow()
{
    static QPointer<WNDCheckNew> window;
    return window;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QFont &font)
{
    // Feed text is shown as it is, never as markup.
    QLabel *label = DesignFit::plainLabel(parent, text, geometry, font);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton *makeButton(
    QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setFont(font);
    button->setAutoDefault(false);
    return button;
}
} // namespace

WNDCheckNew *WNDCheckNew::instance(QWidget *parent)
{
    if (!theWindow()) {
        // The parent matters only here; when a window is already open, the argument is ignored.
        theWindow() = new WNDCheckNew(parent);
        theWindow()->show();
    }
    return theWindow();
}

WNDCheckNew *WNDCheckNew::existing()
{
    return theWindow();
}

WNDCheckNew::WNDCheckNew(QWidget *parent) : WindowMenuWindow(parent, WindowFrame::Document)
{
    // Layout comes first because CreateControls replaces the provisional size with one that fits
    // the texts.
    Layout();
    CreateControls();
    AddMenuHandlers();
}

WNDCheckNew::~WNDCheckNew() = default;

void WNDCheckNew::Layout()
{
    setObjectName(QStringLiteral("WNDCheckNew"));
    setWindowTitle(CheckVersionStrings::kSoftwareUpdate());
    // close() only schedules the deletion, so a handler may still return normally after calling
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
}

void WNDCheckNew::CreateControls()
{
    QWidget *content = contentArea();
    content->resize(kWidth, kHeight);

    m_progress = new QProgressBar(content);
    m_progress->setObjectName(QStringLiteral("ProgressIndicator"));
    m_progress->setGeometry(538, 14, 25, 18);
    // An equal minimum and maximum makes a busy bar without a percentage. It starts hidden.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setVisible(false);

    m_info = makeLabel(content, "TxtINfo", CheckVersionStrings::kWhichVersion(), QRect(105, 41, 438, 32),
        DesignFit::designFont(this, 11));
    m_s1 = makeLabel(content, "s1", CheckVersionStrings::kReleaseNotes(), QRect(105, 78, 270, 20),
        DesignFit::designFont(this, 11, true));
    m_getUpdate = makeButton(content, "PBGetUpdate", CheckVersionStrings::kInstallUpdate(), QRect(425, 310, 118, 20),
        DesignFit::designFont(this, 12));
    m_getUpdate->setDefault(true);
    m_remind = makeButton(content, "PBRemindMeLater", CheckVersionStrings::kRemindMeLater(), QRect(278, 310, 135, 20),
        DesignFit::designFont(this, 12));
    m_icon = UpdateWindowParts::makeAppIcon(content, 20, 14, 64);
    m_icon->setObjectName(QStringLiteral("Canvas1"));
    m_heading = makeLabel(content, "StaticText1", CheckVersionStrings::kNewVersionAvailable(), QRect(105, 14, 373, 18),
        DesignFit::designFont(this, 13, true));
    m_skip = makeButton(content, "PBSkipThisVersion", CheckVersionStrings::kSkipThisVersion(), QRect(105, 309, 141, 20),
        DesignFit::designFont(this, 13));

    m_notes = new QPlainTextEdit(content);
    m_notes->setObjectName(QStringLiteral("EditField1"));
    m_notes->setGeometry(105, 100, 438, 181);
    m_notes->setReadOnly(true);
    m_notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notes->setFrameShape(QFrame::StyledPanel);

    m_noDataLoss = makeLabel(content, "Label1", CheckVersionStrings::kNoDataLoss(), QRect(105, 284, 438, 20),
        DesignFit::designFont(this, 11));
    QPalette notePalette = m_noDataLoss->palette();
    notePalette.setColor(QPalette::WindowText, DesignFit::readableLinkColour(notePalette));
    m_noDataLoss->setPalette(notePalette);

    connect(m_getUpdate, &QPushButton::clicked, this, &WNDCheckNew::PBGetUpdate_Action);
    connect(m_remind, &QPushButton::clicked, this, &WNDCheckNew::PBRemindMeLater_Action);
    connect(m_skip, &QPushButton::clicked, this, &WNDCheckNew::PBSkipThisVersion_Action);
    setTabOrder(m_getUpdate, m_remind);
    setTabOrder(m_remind, m_skip);
    setTabOrder(m_skip, m_notes);

    // Both texts get their names and version before growToText measures, so the fitted size
    // reflects the filled-in wording.
    TxtINfo_Open();
    StaticText1_Open();

    // The text decides the height; the anchors then keep the design's edges.
    const int growth = DesignFit::growToText(content);
    // childrenRect leaves out the hidden progress bar. With the designed rectangles the right edge
    // is 542, which gives 562, so kWidth (563) wins; a label widened to a right edge of 600 would
    // make the window 620 wide. A negative growth counts as 0, so the height never falls below
    // kHeight.
    const QSize size(qMax(kWidth, content->childrenRect().right() + 20), kHeight + qMax(0, growth));
    setMinimumSize(size);
    resize(size);
    content->resize(size);
    // Without a parent the primary screen is used. If there is no screen at all, the position is
    // left alone.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());

    using A = AnchorLayout;
    // Registered after the final resize, so the distances to the edges belong to the fitted window
    // and not to the bare design size.
    m_anchors = new AnchorLayout(content);
    m_anchors->add(m_progress, A::Locks(A::LockTop) | A::LockRight);
    m_anchors->add(m_info, A::Locks(A::LockLeft) | A::LockRight);
    m_anchors->add(m_s1, A::Locks());
    m_anchors->add(m_getUpdate, A::Locks(A::LockBottom) | A::LockRight);
    m_anchors->add(m_remind, A::Locks(A::LockBottom) | A::LockRight);
    m_anchors->add(m_icon, A::Locks());
    m_anchors->add(m_heading, A::Locks(A::LockLeft) | A::LockRight);
    m_anchors->add(m_skip, A::Locks(A::LockBottom) | A::LockLeft);
    m_anchors->add(m_notes, A::LockAll);
    m_anchors->add(m_noDataLoss, A::Locks(A::LockBottom) | A::LockLeft | A::LockRight);
}

void WNDCheckNew::Open()
{
    // The opening steps evened out the designed controls: record them again.
    m_anchors->capture();
}

void WNDCheckNew::AddMenuHandlers()
{
    MenuDispatcher::bind(this, QStringLiteral("FileCloseWindow"), [this] { return _FileCloseWindow_Action(); });
    MenuDispatcher::bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

bool WNDCheckNew::_FileCloseWindow_Action()
{
    close();
    return true;
}

bool WNDCheckNew::_FileClose_Action()
{
    close();
    return true;
}

void WNDCheckNew::TxtINfo_Open()
{
    // Kept apart from the label because NewVersion needs the open "^0" each time. Filling the
    // label's own text would use up the placeholder with the first offer, and a second one could
    // not replace the version.
    m_sentence = TextCompare::replaceFirst(m_info->text(), u"^1", UpdateServices::services().shortVersion());
    m_info->setText(m_sentence);
}

void WNDCheckNew::StaticText1_Open()
{
    m_heading->setText(LocalizedText::fill(m_heading->text(), UpdateServices::services().displayName()));
}

// Must run before the buttons are of use: it stores what PBGetUpdate_Action and
// PBSkipThisVersion_Action read. Calling it again replaces the previous offer completely.
void WNDCheckNew::NewVersion(
    const QString &version, const QString &notes, const QString &pageUrl, const QString &downloadUrl)
{
    pNewVersion = version;
    // For the name "Velmora" and version "3.1" the placeholder receives "Velmora 3.1".
    m_info->setText(LocalizedText::fill(m_sentence, UpdateServices::services().displayName() + u' ' + version));
    m_notes->setPlainText(notes);
    pDownloadURL = downloadUrl;
    pMoreInfo = pageUrl;
}

void WNDCheckNew::PBGetUpdate_Action()
{
    const QString folder = FileCommands::GetApplicationTemporaryFolder(QStringLiteral("Velmora"));
    // Without a usable, writable temporary folder no download is tried and the product page is
    // opened instead. This path returns without closing, so the offer stays on screen.
    if (!FileCommands::FileIsOK(folder) || !QFileInfo(folder).isWritable()) {
        UpdateServices::openProductPage(pMoreInfo);
        return;
    }
    // An offer may come without a package address; the page then takes the place of the download
    // and the window is done.
    if (pDownloadURL.isEmpty()) {
        UpdateServices::openProductPage(pMoreInfo);
        close();
        return;
    }
    // When the program refuses this version, no download window is created, yet the offer still
    // closes. The page address goes along so that the download window has a fallback.
    if (UpdateServices::services().okToDownload(pNewVersion))
        WNDDownloadUpdate::instance()->GetFile(pDownloadURL, pMoreInfo);
    close();
}

void WNDCheckNew::PBRemindMeLater_Action()
{
    close();
}

void WNDCheckNew::PBSkipThisVersion_Action()
{
    // The version is part of the key, for example "SkipVersion-3.1", so skipping one version
    // leaves no mark on another.
    Preferences::SetBooleanValue(QStringLiteral("SkipVersion-") + pNewVersion, true);
    close();
}
