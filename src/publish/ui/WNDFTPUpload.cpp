/*
 * Builds and runs the window that publishes a site's files, either to an FTP account from the list
 * or to a hosting website chosen in a popup. ShowMe takes the site, its files and the caller.
 * Upload turns the tab in front into an UploadTarget and hands it to m_run, whose signals lock the
 * controls, move the bar, ask about certificates and host keys and, on success, lead to the
 * window's closing. Account changes are stored from the event loop, and once more on closing or
 * quitting. Open must have filled the lists before ShowMe searches them.
 */
#include "WNDFTPUpload.h"

#include <climits>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>

#include "core/mLocalization.h"
#include "crawl/mURLs.h"
#include "platform/gui/DesignFit.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuDispatcher.h"
#include "publish/curlFTPManager.h"
#include "publish/ui/CertificateWin.h"
#include "publish/ui/SessionWin.h"
#include "publish/ui/SheetPlacement.h"
#include "publish/ui/logic/PagloomTargets.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/EnhancedPopupmenu.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/TextFieldUndo.h"

namespace
{
// The window is deleted when it closes, which makes this pointer null; instance() then builds
// another and existing() returns null.
QPointer<WNDFTPUpload> &theWindow()
{
    static QPointer<WNDFTPUpload> window;
    return window;
}

constexpr int kDesignedWidth = 518;
constexpr int kDesignedHeight = 502;
constexpr int kTabPanelHeight = 408;
// The FTP page's right column: the fields, labels and path, from here to the window's right edge.
constexpr int kColumnLeft = 217;
constexpr int kColumnTop = 55;
constexpr int kColumnBottom = 396;
// Room between a label and the control beside it.
constexpr int kGap = 4;

// The framework's tab panel: where its pages start, before it is shown.
class TabPanel final : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;
    // The style computes where the contents start, because the pages have no laid-out position
    // before the window is shown. The tab bar's size enters the result, so the tabs must be added
    // before this is called. A subclass is needed since initStyleOption is protected.
    QPoint pageOrigin() const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).topLeft();
    }
};

// Makes a one-line label. Turning word wrap off also marks it for fitDesign, which widens the
// labels without wrapping and leaves the paragraphs at their width.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, const QRect &at, int points = 13)
{
    auto *label = DesignFit::plainLabel(parent, text, at, DesignFit::designFont(parent, points));
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(false);
    return label;
}

QPushButton *addButton(QWidget *parent, const char *name, const QString &caption, const QRect &at, int points = 13)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(at);
    button->setFont(DesignFit::designFont(parent, points));
    button->setAutoDefault(false);
    return button;
}

TextFieldUndo *addField(QWidget *parent, const char *name, const QRect &at)
{
    auto *field = new TextFieldUndo(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(at);
    return field;
}

// A one-line label keeps to one line: it widens to its text, as far as its container allows.
void widen(QLabel *label)
{
    const int room = label->parentWidget()->width() - label->x();
    // The text can widen the label but not narrow it, and the container's right edge wins over
    // both.
    label->resize(qMin(room, qMax(label->width(), label->sizeHint().width())), label->height());
}

// A label beside a control widens to its text, and the control moves right,
// keeping its right edge.
void fitBeside(QLabel *label, QWidget *beside)
{
    widen(label);
    const int needed = label->geometry().right() + 1 + kGap - beside->x();
    if (needed > 0)
        beside->setGeometry(beside->x() + needed, beside->y(), beside->width() - needed, beside->height());
}

// The label's text stands level with the text of the control beside it.
void level(QLabel *label, const QWidget *beside)
{
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label takes the control's top and at least its height, so vertical centring lines up the
    // two texts: a label 20 high beside a field 22 high becomes 22 high.
    label->setGeometry(label->x(), beside->y(), label->width(), qMax(label->height(), beside->height()));
}

// A button widens to its caption to the left, keeping its right edge; the
// control to its left gives up the room.
void fitButtonAfter(QPushButton *button, QWidget *before)
{
    // If "Browse..." needs 75 points instead of its designed 60, the button starts 15 further left
    // and the path field before it shrinks from 217 to 202, so the gap between them stays.
    const int needed = button->sizeHint().width() - button->width();
    if (needed <= 0)
        return;
    button->setGeometry(button->x() - needed, button->y(), button->width() + needed, button->height());
    before->resize(before->width() - needed, before->height());
}
} // namespace

// The window's outside effects, kept as one shared table of functions that callers can replace
// through the returned reference. As built here, message shows nothing and askYesNo answers yes at
// once. The two key and certificate questions return before the user has answered and report
// through the function they are given.
WNDFTPUpload::Services &WNDFTPUpload::services()
{
    static Services s = [] {
        Services d;
        d.message = [](const QString &) {};
        d.askYesNo = [](const QString &) { return true; };
        d.beep = [] { QApplication::beep(); };
        d.browse = [](const QString &host, int port, const QString &user, const QString &password, bool secure,
                       MessageReceiver *receiver) {
            SessionWin::instance()->Start(host, port, user, password, secure, receiver);
        };
        d.askCertificate = [](QWidget *parent, const ServerCertificate &certificate, std::function<void(bool)> answer) {
            auto *sheet = new CertificateWin(parent, certificate);
            QObject::connect(sheet, &CertificateWin::Answered, sheet, std::move(answer));
            SheetPlacement::openSheet(sheet);
        };
        d.askHostKey = [](QWidget *parent, const SshHostKey &key, std::function<void(bool)> answer) {
            // One arg call with four strings fills the places in a single pass, so a percent sign
            // inside the host or key text is not taken for another place.
            auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Unknown Server Key"),
                QStringLiteral("Velmora does not know the server %1 (port %2) yet.\n\nIts %3 key has the "
                               "fingerprint %4.\n\nDo you trust this key and want to go on publishing? Velmora "
                               "remembers it for this server.")
                    .arg(key.host, QString::number(key.port), key.keyType, key.fingerprint),
                QMessageBox::Yes | QMessageBox::No, parent);
            // The text contains values supplied by the server; as plain text they cannot be read
            // as markup.
            box->setTextFormat(Qt::PlainText);
            box->setDefaultButton(QMessageBox::No);
            box->setAttribute(Qt::WA_DeleteOnClose);
            // Only the Yes button gives true; closing the box in another way answers false. The
            // answer is thus given however the box ends, and the run is not left waiting for it.
            QObject::connect(box, &QMessageBox::finished, box, [box, answer = std::move(answer)](int) {
                answer(box->clickedButton() == box->button(QMessageBox::Yes));
            });
            box->setWindowModality(Qt::WindowModal);
            box->open();
        };
        return d;
    }();
    return s;
}

// A new window is shown before it is returned, so callers that merely want to know whether one is
// open should use existing().
WNDFTPUpload *WNDFTPUpload::instance()
{
    QPointer<WNDFTPUpload> &window = theWindow();
    if (!window) {
        window = new WNDFTPUpload;
        window->show();
    }
    return window;
}

WNDFTPUpload *WNDFTPUpload::existing()
{
    return theWindow();
}

// The order matters: bindEvents dereferences the controls, and connecting after they are built
// keeps the first setCurrentIndex and addItems calls from running handlers on a half-built window.
WNDFTPUpload::WNDFTPUpload() : SmoothWindow(nullptr, WindowFrame::Document)
{
    Layout();
    CreateControls();
    bindEvents();
    AddMenuHandlers();
}

WNDFTPUpload::~WNDFTPUpload() = default;

void WNDFTPUpload::Layout()
{
    setObjectName(QStringLiteral("WNDFTPUpload"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint drops the default title bar decorations, so the hints after it leave a
    // title and a close button, with no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    int menuHeight = 0;
    if (MenuBar *bar = MenuDispatcher::menuBar()) {
        // The bar is attached before its size hint is read, and its height is added to the
        // window's, so the content keeps its designed 502 points.
        bar->attach(menuBar());
        menuHeight = menuBar()->sizeHint().height();
    }
    setFixedSize(kDesignedWidth, kDesignedHeight + menuHeight);
}

void WNDFTPUpload::CreateControls()
{
    QWidget *content = contentArea();
    content->resize(kDesignedWidth, kDesignedHeight);
    m_TabPanel1 = new TabPanel(content);
    m_TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    m_TabPanel1->setGeometry(0, 0, kDesignedWidth, kTabPanelHeight);
    auto *ftpPage = new QWidget;
    m_hostingPage = new QWidget;
    // The pages are added empty and filled afterwards, because both create methods ask the panel
    // for its page origin, which depends on the tab bar. addTab also makes the panel the owner of
    // the pages.
    m_TabPanel1->addTab(ftpPage, QStringLiteral("Publish to FTP"));
    m_TabPanel1->addTab(m_hostingPage, QStringLiteral("Publish to Pagloom"));
    createFtpPage(ftpPage);
    createHostingPage(m_hostingPage);
    m_TabPanel1->setCurrentIndex(0);
    createBottom(content);
}

void WNDFTPUpload::createFtpPage(QWidget *page)
{
    const QPoint origin = static_cast<TabPanel *>(m_TabPanel1)->pageOrigin();
    // Design positions count from the window's corner, but a page's children count from the page.
    // With a page origin of (2, 30), the list designed at (34, 55) would go to (32, 25).
    const auto onPage = [&](int left, int top, int width, int height) {
        return QRect(left - origin.x(), top - origin.y(), width, height);
    };
    m_AddRemoveButtons1 = new AddRemoveButtons(page);
    m_AddRemoveButtons1->setObjectName(QStringLiteral("AddRemoveButtons1"));
    m_AddRemoveButtons1->setGeometry(onPage(149, 373, 47, 21));
    m_AddRemoveButtons1->setFocusPolicy(Qt::NoFocus);

    m_LSTAccounts = new MegaListbox(page);
    m_LSTAccounts->setObjectName(QStringLiteral("LSTAccounts"));
    m_LSTAccounts->setGeometry(onPage(34, 55, 162, 306));
    m_LSTAccounts->setFont(DesignFit::designFont(page, 11));
    m_LSTAccounts->setColumnCount(1);
    m_LSTAccounts->setHeaderAt(0, QStringLiteral("FTP Accounts"));
    m_LSTAccounts->setHasHeader(true);
    m_LSTAccounts->setDefaultRowHeight(20);
    m_LSTAccounts->setRowSelectionType(0);
    m_LSTAccounts->UseAlternateRows = true;
    m_LSTAccounts->EvenColor = QColor(237, 243, 254);
    m_LSTAccounts->OddColor = QColor(255, 255, 255);
    m_LSTAccounts->drawRowBorders = true;
    m_LSTAccounts->UseGradient = false;
    m_LSTAccounts->setHasVerticalScrollbar(true);
    m_LSTAccounts->setHasHorizontalScrollbar(false);
    // The one column spans the list.
    m_LSTAccounts->header()->setStretchLastSection(true);

    // The right column holds what fits its text together, so the list beside it keeps its place.
    m_accountFields = new QWidget(page);
    QWidget *column = m_accountFields;
    column->setObjectName(QStringLiteral("accountFields"));
    column->setGeometry(onPage(kColumnLeft, kColumnTop, kDesignedWidth - kColumnLeft, kColumnBottom - kColumnTop));
    // Shifts a design position into the column widget: the server field designed at (261, 76)
    // lands at (261 - 217, 76 - 55) = (44, 21).
    const auto inColumn = [](int left, int top, int width, int height) {
        return QRect(left - kColumnLeft, top - kColumnTop, width, height);
    };
    addLabel(column, "StaticText2", QStringLiteral("Server:"), inColumn(217, 55, 100, 20));
    m_ftpLabel = addLabel(column, "StaticText9", QStringLiteral("ftp://"), inColumn(217, 76, 41, 20));
    m_TXTServer = addField(column, "TXTServer", inColumn(261, 76, 239, 22));
    addLabel(column, "StaticText3", QStringLiteral("Username:"), inColumn(217, 97, 100, 20));
    m_TXTName = addField(column, "TXTName", inColumn(217, 119, 283, 22));
    addLabel(column, "StaticText4", QStringLiteral("Password:"), inColumn(217, 142, 100, 20));
    m_TXTPass = addField(column, "TXTPass", inColumn(217, 164, 283, 22));
    m_TXTPass->setEchoMode(QLineEdit::Password);
    addLabel(column, "StaticText5", QStringLiteral("Root Directory Path:"), inColumn(217, 190, 160, 20));
    m_TXTDir = addField(column, "TXTDir", inColumn(217, 212, 217, 22));
    m_BBBrowse = addButton(column, "BBBrowse", QStringLiteral("Browse..."), inColumn(440, 212, 60, 22), 11);
    // Clicking a button without focus leaves the cursor in the field being edited, so the click
    // alone does not cause that field's LostFocus.
    m_BBBrowse->setFocusPolicy(Qt::NoFocus);
    m_BBBrowse->setEnabled(false);
    // It ends above the protocol row (the design let it reach 5 points into
    // it), so that the row moves down when the text needs more lines.
    auto *help = DesignFit::plainLabel(column,
        QStringLiteral("Enter the name of the main directory on your server where all of your website files are "
                       "placed in. If you don't know this, email your web host and ask what your root directory is."),
        inColumn(217, 241, 281, 68), DesignFit::designFont(column, 11));
    help->setObjectName(QStringLiteral("StaticText6"));
    m_protocolLabel = addLabel(column, "Label3", QStringLiteral("Protocol:"), inColumn(217, 311, 75, 20));
    m_popProtocol = new QComboBox(column);
    m_popProtocol->setObjectName(QStringLiteral("popProtocol"));
    m_popProtocol->setGeometry(inColumn(297, 311, 201, 20));
    // BTNUpload_Action passes the chosen index on as the protocol, so the order of these entries
    // is part of the meaning of the target and must not change alone.
    m_popProtocol->addItems(
        {QStringLiteral("FTP"), QStringLiteral("FTP with SSL/TLS"), QStringLiteral("FTP with SSH")});
    m_popProtocol->setCurrentIndex(0);
    addLabel(
        column, "StaticText7", QStringLiteral("Your sitemap will be uploaded to:"), inColumn(217, 340, 283, 20), 11);
    m_LBLPathToUpload = DesignFit::plainLabel(
        column, QStringLiteral(":"), inColumn(217, 363, 301, 33), DesignFit::designFont(column, 11));
    m_LBLPathToUpload->setObjectName(QStringLiteral("LBLPathToUpload"));

    // Each call puts its second widget right after its first, so the chain has to be set from
    // front to back.
    setTabOrder(m_LSTAccounts, m_TXTServer);
    setTabOrder(m_TXTServer, m_TXTName);
    setTabOrder(m_TXTName, m_TXTPass);
    setTabOrder(m_TXTPass, m_TXTDir);
    setTabOrder(m_TXTDir, m_popProtocol);
}

void WNDFTPUpload::createHostingPage(QWidget *page)
{
    const QPoint origin = static_cast<TabPanel *>(m_TabPanel1)->pageOrigin();
    const auto onPage = [&](int left, int top, int width, int height) {
        return QRect(left - origin.x(), top - origin.y(), width, height);
    };
    m_PBPagloomSignIn = addButton(page, "PBPagloomSignIn", mLocalization::kSignIn(), onPage(367, 115, 79, 20));
    m_popAccounts = new EnhancedPopupmenu(page);
    m_popAccounts->setObjectName(QStringLiteral("popAccounts"));
    m_popAccounts->setGeometry(onPage(152, 115, 203, 20));
    auto *intro = DesignFit::plainLabel(page,
        QStringLiteral("Select your Pagloom website below. If you don't see any of your domains listed, press the "
                       "Sign In button to sign into your Pagloom account."),
        onPage(28, 55, 430, 48), DesignFit::designFont(page, 11));
    intro->setObjectName(QStringLiteral("Label1"));
    intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_siteLabel = addLabel(page, "Label2", QStringLiteral("Pagloom Website:"), onPage(28, 115, 112, 20));
}

void WNDFTPUpload::createBottom(QWidget *content)
{
    m_BTNUpload = addButton(content, "BTNUpload", QStringLiteral("Upload"), QRect(409, 421, 89, 20), 12);
    m_BTNUpload->setDefault(true);
    m_BTNUpload->setEnabled(false);
    m_PushButton2 = addButton(content, "PushButton2", QStringLiteral("Cancel"), QRect(310, 421, 89, 20), 12);
    setCancelButton(m_PushButton2);
    m_BTNStop = addButton(content, "BTNStop", QStringLiteral("Stop"), QRect(157, 420, 69, 20));
    m_BTNStop->setEnabled(false);
    m_PBBytesSent = new QProgressBar(content);
    m_PBBytesSent->setObjectName(QStringLiteral("PBBytesSent"));
    m_PBBytesSent->setGeometry(12, 417, 129, 23);
    m_PBBytesSent->setRange(0, 100);
    m_PBBytesSent->setValue(0);
    m_PBBytesSent->setTextVisible(false);
    // Three lines: a run that did not publish every file says which and why.
    const QFont small = DesignFit::designFont(content, 11);
    // With a line spacing of 16 this is 48 points high and ends at 500 in the content of 502;
    // fitDesign enlarges the window if that leaves too little room below.
    m_TXTResponse = DesignFit::plainLabel(
        content, QStringLiteral(":"), QRect(12, 452, 486, qMax(30, 3 * QFontMetrics(small).lineSpacing())), small);
    m_TXTResponse->setObjectName(QStringLiteral("TXTResponse"));
    m_TXTResponse->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// Adapts the designed positions to the real fonts and texts. Widths are settled first, since the
// height of a wrapped text depends on them; only then does growToText make room downwards, and
// level runs after it because rows may have moved. The growth of the taller page finally shifts
// everything below the panel.
void WNDFTPUpload::fitDesign()
{
    // The FTP page's right column grows to its text; the list and the +/- pair follow its bottom.
    for (QLabel *label : m_accountFields->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!label->wordWrap())
            widen(label);
    }
    fitBeside(m_ftpLabel, m_TXTServer);
    fitButtonAfter(m_BBBrowse, m_TXTDir);
    fitBeside(m_protocolLabel, m_popProtocol);
    const int ftpGrowth = qMax(0, DesignFit::growToText(m_accountFields));
    level(m_ftpLabel, m_TXTServer);
    level(m_protocolLabel, m_popProtocol);
    m_accountFields->resize(m_accountFields->width(), m_accountFields->height() + ftpGrowth);
    m_LSTAccounts->resize(m_LSTAccounts->width(), m_LSTAccounts->height() + ftpGrowth);
    m_AddRemoveButtons1->move(m_AddRemoveButtons1->x(), m_AddRemoveButtons1->y() + ftpGrowth);

    // The hosting row: the button keeps its right edge, the label pushes the popup right.
    const int buttonRight = m_PBPagloomSignIn->geometry().right();
    // In design positions the button covers 367 to 445. If its caption needs 95 points, it moves
    // to 446 - 95 = 351, so the right edge stays at 445.
    m_PBPagloomSignIn->resize(
        qMax(m_PBPagloomSignIn->width(), m_PBPagloomSignIn->sizeHint().width()), m_PBPagloomSignIn->height());
    m_PBPagloomSignIn->move(buttonRight + 1 - m_PBPagloomSignIn->width(), m_PBPagloomSignIn->y());
    fitBeside(m_siteLabel, m_popAccounts);
    level(m_siteLabel, m_popAccounts);
    // Two right edges are kept for the popup: the button's own, and the one that fits beside the
    // button with 12 points between. By design the popup ends at 354 and the limit is 367 - 12 =
    // 355, so 354 holds; a button that starts at 351 pulls it back to 339.
    m_popAccountsListedRight = buttonRight;
    m_popAccountsDesignedRight = qMin(m_popAccounts->geometry().right(), m_PBPagloomSignIn->x() - 12);
    m_popAccounts->resize(m_popAccountsDesignedRight + 1 - m_popAccounts->x(), m_popAccounts->height());
    const int hostingGrowth = qMax(0, DesignFit::growToText(m_hostingPage));

    // The panel and what lies below it follow the page that grew most.
    const int growth = qMax(ftpGrowth, hostingGrowth);
    m_TabPanel1->resize(m_TabPanel1->width(), m_TabPanel1->height() + growth);
    for (QWidget *control :
        std::initializer_list<QWidget *> {m_BTNUpload, m_PushButton2, m_BTNStop, m_PBBytesSent, m_TXTResponse})
        control->move(control->x(), control->y() + growth);
    // The status line's three lines stay inside the window.
    const int bottom = m_TXTResponse->geometry().bottom() + 1 + kGap;
    // If the panel has not grown and the status text ends at 500, the bottom with its gap is 504,
    // so content and window both grow by 2. The window's size is fixed, so it has to be fixed
    // anew.
    const int taller = qMax(0, bottom - contentArea()->height());
    if (taller <= 0)
        return;
    contentArea()->resize(contentArea()->width(), contentArea()->height() + taller);
    setFixedSize(width(), height() + taller);
}

void WNDFTPUpload::bindEvents()
{
    connect(m_TabPanel1, &QTabWidget::currentChanged, this, &WNDFTPUpload::TabPanel1_Change);
    connect(m_BTNUpload, &QPushButton::clicked, this, &WNDFTPUpload::BTNUpload_Action);
    connect(m_PushButton2, &QPushButton::clicked, this, &WNDFTPUpload::PushButton2_Action);
    connect(m_BTNStop, &QPushButton::clicked, this, &WNDFTPUpload::BTNStop_Action);
    connect(
        m_AddRemoveButtons1, &AddRemoveButtons::Open, this, [this] { m_AddRemoveButtons1->setRemoveEnabled(false); });
    connect(m_AddRemoveButtons1, &AddRemoveButtons::Add, this, &WNDFTPUpload::AddRemoveButtons1_Add);
    connect(m_AddRemoveButtons1, &AddRemoveButtons::Remove, this, &WNDFTPUpload::AddRemoveButtons1_Remove);
    connect(m_LSTAccounts, &MegaListbox::Open, this, [this] { m_LSTAccounts->setColumnType(0, 3); });
    m_LSTAccounts->setColumnType(0, 3);
    connect(m_LSTAccounts, &MegaListbox::Change, this, &WNDFTPUpload::LSTAccounts_Change);
    connect(m_LSTAccounts, &MegaListbox::CellLostFocus, this, &WNDFTPUpload::LSTAccounts_CellLostFocus);
    // The list sorts its rows itself, each keeping its account; the new order is stored.
    m_LSTAccounts->handlers.SortColumn = [this](int) {
        scheduleStore();
        return false;
    };
    // The server text decides about Upload on the FTP tab alone; on the hosting tab the chosen
    // website does, and an edit here must not override it.
    connect(m_TXTServer, &TextFieldUndo::TextChange, this, [this] {
        if (m_TabPanel1->currentIndex() == 0)
            m_BTNUpload->setEnabled(!m_TXTServer->text().isEmpty());
        updateBrowse();
    });
    connect(m_TXTDir, &TextFieldUndo::TextChange, this, &WNDFTPUpload::showPath);
    // Leaving a field carries its edit over to the account, so text still being typed is not in
    // the account until then; takeFocus forces this before an upload or a close.
    for (TextFieldUndo *field : {m_TXTServer, m_TXTName, m_TXTPass, m_TXTDir})
        connect(field, &TextFieldUndo::LostFocus, this, &WNDFTPUpload::UpdateFTPItem);
    connect(m_popProtocol, &QComboBox::currentIndexChanged, this, [this] {
        updateBrowse();
        UpdateFTPItem();
    });
    connect(m_BBBrowse, &QPushButton::clicked, this, &WNDFTPUpload::BBBrowse_Action);
    connect(m_PBPagloomSignIn, &QPushButton::clicked, this, &WNDFTPUpload::PBPagloomSignIn_Action);

    connect(&m_run, &PublishRun::status, this, &WNDFTPUpload::ShowStatus);
    connect(&m_run, &PublishRun::progress, this, [this](int percent) {
        // ShowMe sets the maximum to a number of bytes. Without going back to 100, a report of 50
        // percent would hardly move the bar.
        m_PBBytesSent->setMaximum(100);
        m_PBBytesSent->setValue(percent);
    });
    connect(&m_run, &PublishRun::beep, this, [] {
        if (services().beep)
            services().beep();
    });
    connect(&m_run, &PublishRun::stateChanged, this, &WNDFTPUpload::runStateChanged);
    // The answer arrives later, when the window may be gone or the run stopped. The guarded
    // pointer covers the first case and isRunning the second; a late answer is dropped.
    connect(&m_run, &PublishRun::certificateQuestion, this, [this](const ServerCertificate &certificate) {
        QPointer<WNDFTPUpload> self(this);
        services().askCertificate(this, certificate, [self, certificate](bool trust) {
            if (self && self->m_run.isRunning())
                self->m_run.answerCertificate(certificate, trust);
        });
    });
    // The same two checks as for the certificate apply, since this question does not block either.
    connect(&m_run, &PublishRun::hostKeyQuestion, this, [this](const SshHostKey &key) {
        QPointer<WNDFTPUpload> self(this);
        services().askHostKey(this, key, [self](bool accept) {
            if (self && self->m_run.isRunning())
                self->m_run.answerHostKey(accept);
        });
    });
}

void WNDFTPUpload::AddMenuHandlers()
{
    // A program that ends with this window open keeps its accounts all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // The edit in progress is written to its account first, then the accounts are stored
        // directly: the event loop is ending, and a queued store might not run any more.
        takeFocus();
        storeAccounts();
    });
    MenuDispatcher::bind(this, QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
}

// Fits the layout and fills both lists. Each account becomes a row whose first cell carries the
// account itself as its tag, so the row can be sorted without losing it. ShowMe looks up the
// remembered account and the website's domain in these lists, so they have to be filled before it.
void WNDFTPUpload::Open()
{
    fitDesign();
    const QList<FTPAccountItemPtr> accounts = m_store.open();
    for (const FTPAccountItemPtr &account : accounts) {
        m_LSTAccounts->AddRow(account->Name);
        m_LSTAccounts->setCellTag(m_LSTAccounts->LastIndex(), 0, QVariant::fromValue(account));
    }
    ListPagloomAccounts();
}

// Gives null once a watched receiver has been destroyed. A receiver that is no QObject cannot be
// watched and is returned as it stands, so it must outlive its use here.
MessageReceiver *WNDFTPUpload::receiver() const
{
    if (m_receiverGuarded && !m_receiverObject)
        return nullptr;
    return m_receiver;
}

void WNDFTPUpload::message(const QString &text) const
{
    if (services().message)
        services().message(text);
}

void WNDFTPUpload::ShowMe(const QString &siteURL, const QStringList &files, MessageReceiver *caller)
{
    m_receiver = caller;
    // The cast crosses from the message interface to QObject and gives null when the caller is
    // none. The flag below records which case it was, because a null pointer alone could also mean
    // that the object has since gone.
    m_receiverObject = dynamic_cast<QObject *>(caller);
    m_receiverGuarded = m_receiverObject != nullptr;
    m_siteFiles = files;
    // The bar counts the bytes to send until the engine reports a share.
    qint64 maximum = m_PBBytesSent->maximum();
    for (const QString &file : files)
        maximum += qMax<qint64>(0, QFileInfo(file).size());
    // The sum is kept in 64 bits and capped because the bar takes an int: files of 3,000,000,000
    // bytes together give a maximum of 2147483647 instead of a negative number.
    m_PBBytesSent->setMaximum(int(qMin<qint64>(maximum, INT_MAX)));

    const QString url = PublishPaths::withoutScheme(siteURL);
    m_sitePath = PublishPaths::sitePath(url);
    showPath();

    // The caller answers with the account name that rememberAccount sent it as "save-ftpserver";
    // it is looked up in the list's first column. An empty answer leaves the selection alone.
    const QString remembered =
        receiver() ? receiver()->ReceiveMessage(QStringLiteral("get-ftpserver"), QString()).toString() : QString();
    if (!remembered.isEmpty())
        m_LSTAccounts->setListIndex(m_LSTAccounts->IndexOf(remembered, 0, 0));

    // A website found among the hosting accounts brings its tab to the front with that site
    // chosen; a negative index means none matches, and the FTP tab is shown.
    const qint64 hostingRow = m_popAccounts->IndexOf(mURLs::GetDomainName(url));
    if (hostingRow >= 0) {
        m_popAccounts->setCurrentIndex(int(hostingRow));
        m_TabPanel1->setCurrentIndex(1);
    } else {
        m_TabPanel1->setCurrentIndex(0);
    }
    // Called directly because setCurrentIndex signals only a real change: going from tab 0 to tab
    // 0 would leave Upload in its former state.
    TabPanel1_Change();
    show();
    raise();
    activateWindow();
}

// Upload needs a server name on the first tab and a chosen website on the second. During a run
// nothing is touched, as EnableControls holds Upload disabled then.
void WNDFTPUpload::TabPanel1_Change()
{
    if (m_run.isRunning())
        return;
    if (m_TabPanel1->currentIndex() == 0)
        m_BTNUpload->setEnabled(!m_TXTServer->text().isEmpty());
    else if (m_TabPanel1->currentIndex() == 1)
        m_BTNUpload->setEnabled(m_popAccounts->currentIndex() >= 0);
}

void WNDFTPUpload::showPath()
{
    m_LBLPathToUpload->setText(PublishPaths::targetLabel(m_TXTDir->text(), m_sitePath));
}

// Ends the edit in progress so that the account has the latest text. The focused widget is read
// before the focus moves, since afterwards it is no longer the field. In an active window
// UpdateFTPItem may therefore run twice, through LostFocus and through the direct call.
void WNDFTPUpload::takeFocus()
{
    QWidget *focused = QApplication::focusWidget();
    const bool editing = focused == m_TXTServer || focused == m_TXTName || focused == m_TXTPass || focused == m_TXTDir;
    contentArea()->setFocus(Qt::OtherFocusReason);
    // An inactive window gets no focus events: the edit is written all the same.
    if (editing)
        UpdateFTPItem();
}

// Stop is enabled exactly when Upload is not. Disabling the tab panel also disables what lies on
// its pages, so the account list and the popups cannot change during a run.
void WNDFTPUpload::EnableControls(bool enabled)
{
    m_BTNUpload->setEnabled(enabled);
    m_BTNStop->setEnabled(!enabled);
    for (QWidget *control : std::initializer_list<QWidget *> {m_TXTDir, m_TXTName, m_TXTPass, m_TXTServer, m_TabPanel1})
        control->setEnabled(enabled);
}

void WNDFTPUpload::ShowStatus(const QString &text)
{
    if (!m_TXTResponse)
        return;
    m_TXTResponse->setText(text);
    // The tooltip repeats the text, so a message too long for the three lines can still be read in
    // full.
    m_TXTResponse->setToolTip(text);
}

// Builds the target from the tab in front and starts the run. The FTP target is read from the
// fields, not from a selected account, so an upload works with no account chosen.
void WNDFTPUpload::BTNUpload_Action()
{
    takeFocus();
    PublishPaths::UploadTarget target;
    if (m_TabPanel1->currentIndex() == 1) {
        // A row whose tag holds no cFTPItemPtr yields a null pointer, just like no selection, and
        // both end in the message below.
        const cFTPItemPtr site = m_popAccounts->currentIndex() >= 0
            ? m_popAccounts->RowTag(m_popAccounts->currentIndex()).value<cFTPItemPtr>()
            : nullptr;
        if (!site) {
            message(QStringLiteral("No Pagloom website selected.\n\nYou must sign into your Pagloom account and select "
                                   "your Pagloom website to publish too."));
            return;
        }
        target = PublishPaths::hostingTarget(*site, m_sitePath);
    } else {
        target = PublishPaths::ftpTarget(m_TXTServer->text(), m_TXTName->text(), m_TXTPass->text(), m_TXTDir->text(),
            m_popProtocol->currentIndex(), m_sitePath);
    }
    // Set before each start so that a file changed in the services since the last run is taken up.
    m_run.manager()->TrustedCAFile = services().trustedCAFile;
    m_run.start(target, m_siteFiles);
}

void WNDFTPUpload::BTNStop_Action()
{
    m_run.stop();
}

void WNDFTPUpload::PushButton2_Action()
{
    close();
}

// Running locks the controls and Idle frees them. Published leaves them as they are, because the
// window closes after its message.
void WNDFTPUpload::runStateChanged(PublishRun::State state)
{
    switch (state) {
    case PublishRun::State::Running:
        EnableControls(false);
        break;
    case PublishRun::State::Idle:
        EnableControls(true);
        updateBrowse();
        break;
    case PublishRun::State::Published:
        // The box opens from the event loop, never inside the engine's report.
        QMetaObject::invokeMethod(this, &WNDFTPUpload::published, Qt::QueuedConnection);
        break;
    }
}

void WNDFTPUpload::published()
{
    message(QStringLiteral("Your files have been published successfully!\n\nYour files were successfully published to "
                           "your website."));
    close();
}

// The edit is taken over even if the user then keeps the window open. Refusing to stop a run
// ignores the event, and nothing is stored or remembered yet.
void WNDFTPUpload::closeEvent(QCloseEvent *event)
{
    takeFocus();
    if (m_run.isRunning()) {
        if (!services().askYesNo(QStringLiteral("An upload is still running.\n\nDo you want to stop it and close the "
                                                "window?"))) {
            event->ignore();
            return;
        }
        m_run.stop();
    }
    // Storing can run a local event loop, in which another close may arrive. The flag sends that
    // one straight to the base class, so the accounts are remembered and stored once per closing.
    if (m_closing) {
        SmoothWindow::closeEvent(event);
        return;
    }
    m_closing = true;
    rememberAccount();
    storeAccounts();
    SmoothWindow::closeEvent(event);
}

// Tells the caller which account to offer next time, by the name in its first cell. With no row or
// several rows selected nothing is sent, so the caller is not given an arbitrary choice.
void WNDFTPUpload::rememberAccount()
{
    const int selected = m_LSTAccounts->SelCount() == 1 ? m_LSTAccounts->ListIndex() : -1;
    if (selected < 0)
        return;
    if (MessageReceiver *caller = receiver())
        caller->ReceiveMessage(QStringLiteral("save-ftpserver"), m_LSTAccounts->Cell(selected, 0));
}

void WNDFTPUpload::scheduleStore()
{
    // Once for a burst of edits, from the event loop: the credential store
    // answers through a local event loop of its own.
    if (!m_storePending) {
        m_storePending = true;
        QMetaObject::invokeMethod(this, &WNDFTPUpload::storeAccounts, Qt::QueuedConnection);
    }
}

// Hands over the whole list in row order, leaving out rows without an account, so the order on
// screen is the order passed to the store.
void WNDFTPUpload::storeAccounts()
{
    // Cleared before storing, not after: a change made while the store runs its event loop then
    // queues another store instead of being taken as already covered.
    m_storePending = false;
    QList<FTPAccountItemPtr> accounts;
    for (int row = 0; row < m_LSTAccounts->ListCount(); ++row) {
        if (FTPAccountItemPtr account = accountAt(row))
            accounts.append(account);
    }
    m_store.store(accounts);
}
