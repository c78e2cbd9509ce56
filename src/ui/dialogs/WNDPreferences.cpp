/*
 * Builds the settings window in code: fixed design coordinates first, then corrections for the
 * fonts and screen in use. The constructor runs Layout and then CreateControls, which makes the
 * tab panel before anything else because place() needs the panel's position to turn window
 * coordinates into page coordinates. The add helpers create, name and place a control in one step,
 * and addLabel also files numbered labels in m_text, from where fitDesign takes them to widen
 * columns. One static pointer behind instance() and existing() keeps the window single, and
 * showEvent positions it on its first show.
 */
#include "WNDPreferences.h"

#include <climits>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

#include "DialogParts.h"
#include "SelectDateBevel.h"
#include "platform/RuntimeExceptionPlus.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/NumbField.h"

namespace
{
// The values from 0 up are indexes into m_pages and must follow the order in which CreateControls
// adds the tabs. kWindow stands for a control that sits on the content area itself, outside the
// tabs.
enum Page { kWindow = -1, kGeneral = 0, kSpidering = 1, kFiles = 2, kPagloom = 3 };

// The pointer that instance(), existing() and the destructor share; it does not own the window,
// which deletes itself on close.
QPointer<WNDPreferences> &theWindow()
{
    static QPointer<WNDPreferences> window;
    return window;
}

// The framework's tab panel: its pages start where the style puts the page
// area, which the window needs before it is first shown.
class TabPanel final : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;
    // Asks the style directly, because the pages have no final geometry before the panel has been
    // laid out. The option carries the size of the tab bar, so the answer is right only once the
    // tabs have been added.
    QRect pageRect() const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    }
    QPoint pageOrigin() const { return pageRect().topLeft(); }
};

// Room between a label and the control it names.
constexpr int kLabelGap = 6;

// Labels with a column of controls to their right stay on one line: a label
// that needs more room pushes the column right, and a control pushed past the
// page's edge gives up width it does not need.
void fitLabelColumn(const QList<QLabel *> &labels, const QList<QWidget *> &column, int pageWidth)
{
    // Page coordinates: a label at x 28 that needs 190 pixels ends, with the gap, at 224. A column
    // starting at 210 then moves right by 14, each control by the same amount, so the distances
    // within the column stay.
    int needed = 0;
    for (QLabel *label : labels) {
        const int width = qMax(label->width(), label->sizeHint().width());
        label->resize(width, label->height());
        needed = qMax(needed, label->x() + width + kLabelGap);
    }
    int left = INT_MAX;
    for (QWidget *control : column)
        left = qMin(left, control->x());
    // Columns move right or not at all. An empty column leaves left at INT_MAX and ends here too.
    if (needed <= left)
        return;
    for (QWidget *control : column) {
        control->move(control->x() + needed - left, control->y());
        // The right margin is twice the gap. On a page 500 wide the limit is 488, so a control
        // whose right edge lies at 503 loses 15 pixels, but it never becomes narrower than its
        // minimum size hint.
        const int overflow = control->geometry().right() - (pageWidth - 2 * kLabelGap);
        if (overflow > 0)
            control->resize(qMax(control->minimumSizeHint().width(), control->width() - overflow), control->height());
    }
}

// Right-aligned labels grow to the left.
void fitRightAlignedLabels(const QList<QLabel *> &labels)
{
    // The right edge stays where it is: a label at x 82, 100 wide, that needs 130 goes to x 52 and
    // still ends at 182. The left edge stops at 0, and a label held there grows to the right
    // instead.
    for (QLabel *label : labels) {
        const int extra = label->sizeHint().width() - label->width();
        if (extra > 0)
            label->setGeometry(qMax(0, label->x() - extra), label->y(), label->width() + extra, label->height());
    }
}

// The look and behaviour both lists of the files page share, so that a change here reaches the two
// of them. addList sets the font afterwards.
void setupList(MegaListbox *list)
{
    list->setColumnCount(1);
    list->setHasHeader(false);
    list->setDefaultRowHeight(20);
    list->setHasVerticalScrollbar(true);
    list->setHasHorizontalScrollbar(false);
    list->setRowSelectionType(0);
    list->drawRowBorders = true;
    list->UseAlternateRows = false;
    list->UseGradient = false;
    list->EnableTypeSelection = false;
    list->ShowHelpTag = false;
    list->UseDoubleClick = false;
    list->EnableDragFeedback = false;
    // The one column takes the list's width, also once a scroll bar shows.
    list->header()->setStretchLastSection(true);
}
} // namespace

WNDPreferences::Services &WNDPreferences::services()
{
    // Made on the first call and returned by reference, so what the application assigns is seen by
    // later calls. The defaults let the window work without a main window: no rows, and an added
    // site is just logged. ListPagloomAccounts gets no default and must be tested before it is
    // called, since calling an empty std::function throws.
    static Services s = [] {
        Services d;
        d.websiteRows = [] { return QStringList(); };
        d.addWebsite = [](const QString &) {
            RuntimeExceptionPlus::DebugLog(QStringLiteral("Preferences: no website list to add a hosted site to"));
        };
        return d;
    }();
    return s;
}

WNDPreferences *WNDPreferences::instance()
{
    QPointer<WNDPreferences> &window = theWindow();
    if (!window) {
        window = new WNDPreferences;
        window->QWidget::show();
    }
    return window;
}

// Unlike instance(), this never creates a window, so callers must expect null.
WNDPreferences *WNDPreferences::existing()
{
    return theWindow();
}

// desktop() runs here before the control pointers declared after m_signIn are initialised, and
// long before CreateControls. It may hand out functions that use the controls later, but must not
// touch a control itself.
WNDPreferences::WNDPreferences() : SmoothWindow(nullptr, WindowFrame::Document), m_signIn(desktop())
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

WNDPreferences::~WNDPreferences()
{
    // QPointer would clear itself only when the base class destructor runs. Clearing it here keeps
    // existing() from handing out a window whose own members are already being destroyed. The
    // comparison leaves the pointer alone if it holds another window.
    if (theWindow() == this)
        theWindow() = nullptr;
}

void WNDPreferences::Layout()
{
    setObjectName(QStringLiteral("WNDPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    // No close box: Save and Cancel close the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The height matters for createWindowControls: whatever is placed from y 328 down stays out of
    // sight.
    setFixedSize(558, 328);
}

void WNDPreferences::showEvent(QShowEvent *event)
{
    // Read before the base class handles the event, so that the first show is recognised as such.
    // Later shows leave the window where the user has moved it.
    const bool first = !hasOpened();
    SmoothWindow::showEvent(event);
    if (first)
        placeOnScreen();
}

void WNDPreferences::placeOnScreen()
{
    // Centred over the window in front, or on the main screen; always with
    // the whole window, title bar included, inside the screen's free area.
    QWidget *front = QApplication::activeWindow();
    // Centring over itself would say nothing about the window in front, so this counts as having
    // none.
    if (front == this)
        front = nullptr;
    QScreen *screen = front ? front->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect over = front && front->isVisible() ? front->frameGeometry() : available;
    QRect frame = frameGeometry();
    frame.moveCenter(over.center());
    // With a free area from 0 to 1919 and a frame 558 wide, the left edge may go up to 1361, so
    // 1500 becomes 1361. The inner qMax keeps the upper bound from falling below the lower one: a
    // window larger than the screen starts at the left and top edges, with its title bar in reach.
    frame.moveLeft(qBound(available.left(), frame.left(), qMax(available.left(), available.right() - frame.width())));
    frame.moveTop(qBound(available.top(), frame.top(), qMax(available.top(), available.bottom() - frame.height())));
    // The rectangle describes the frame while move() sets pos(); the added difference covers a
    // platform where the two do not coincide.
    move(frame.topLeft() + (pos() - frameGeometry().topLeft()));
}

void WNDPreferences::place(QWidget *control, int page, const QRect &at)
{
    if (page == kWindow) {
        control->setGeometry(at);
        return;
    }
    // Designed positions are in window coordinates, controls on pages included.
    const QPoint origin = m_tabs->geometry().topLeft() + static_cast<TabPanel *>(m_tabs)->pageOrigin();
    // With the panel at (20, 4) and a page area starting at (2, 30) inside it, the origin is (22,
    // 34), and a control designed at (230, 86) lands at (208, 52) on its page. The size is kept.
    control->setGeometry(at.translated(-origin));
}

// Creates a label and places it in the design's window coordinates. A small one wraps inside its
// rectangle from the top left; the others stay on one line, which fitLabelColumn relies on when it
// compares their size hints. Pass 0 as number for a label with a name of its own: the caller then
// renames it and keeps the pointer.
QLabel *WNDPreferences::addLabel(int number, int page, const QString &text, const QRect &at, bool small)
{
    QWidget *parent = page == kWindow ? contentArea() : m_pages.at(page);
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("StaticText%1").arg(number));
    label->setTextFormat(Qt::PlainText);
    if (small) {
        label->setFont(DialogParts::smallFont(this));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    place(label, page, at);
    // m_text has 17 entries and slot 0 stays null, so a number can be used as its index. Numbers
    // outside 1 to 16 are not filed.
    if (number > 0 && number < 17)
        m_text[number] = label;
    return label;
}

void WNDPreferences::CreateControls()
{
    m_tabs = new TabPanel(contentArea());
    m_tabs->setObjectName(QStringLiteral("TabPanel1"));
    m_tabs->setGeometry(20, 4, 516, 272);
    // The order gives the indexes of Page. All tabs are added before the first control is placed,
    // because the height of the tab bar decides where a page starts.
    for (const char *caption : {"General Settings", "Link Spidering", "Scanning Files", "Pagloom"}) {
        auto *page = new QWidget;
        m_pages << page;
        m_tabs->addTab(page, QString::fromLatin1(caption));
    }
    m_tabs->setCurrentIndex(0);
    setTabIndex(m_tabs, 0);
    createGeneralPage();
    createSpideringPage();
    createFilesPage();
    createAccountPage();
    createWindowControls();
}

void WNDPreferences::createGeneralPage()
{
    addLabel(4, kGeneral,
        QStringLiteral("The following settings will be applied by default to the URLs that do not have the property "
                       "set. Filters will override these settings."),
        QRect(48, 40, 471, 34), true);
    addLabel(3, kGeneral, QStringLiteral("Default Priority:"), QRect(48, 86, 100, 20), false);
    m_priority = new QComboBox(m_pages.at(kGeneral));
    m_priority->setObjectName(QStringLiteral("popDefaultPriority"));
    m_priority->addItems(PreferencesSettings::priorityRows());
    // The row list and the preselected row come from the same class; if its rows change, the
    // constant has to follow.
    m_priority->setCurrentIndex(PreferencesSettings::kPriorityRow);
    place(m_priority, kGeneral, QRect(230, 86, 241, 20));
    addLabel(5, kGeneral, QStringLiteral("Default Change Frequency:"), QRect(48, 114, 179, 20), false);
    m_frequency = new QComboBox(m_pages.at(kGeneral));
    m_frequency->setObjectName(QStringLiteral("PopDefaultFreq"));
    m_frequency->addItems(PreferencesSettings::frequencyRows());
    m_frequency->setCurrentIndex(PreferencesSettings::kFrequencyRow);
    place(m_frequency, kGeneral, QRect(230, 114, 241, 20));
    addLabel(6, kGeneral, QStringLiteral("Default Modified Date:"), QRect(48, 144, 161, 20), false);
    m_date = new SelectDateBevel(m_pages.at(kGeneral));
    m_date->setObjectName(QStringLiteral("BVLEnterDate"));
    m_date->setCaption(QStringLiteral("Enter Date"));
    m_date->setFocusPolicy(Qt::NoFocus);
    place(m_date, kGeneral, QRect(230, 144, 241, 20));
}

void WNDPreferences::createSpideringPage()
{
    addLabel(1, kSpidering, QStringLiteral("Max Connections:"), QRect(48, 69, 123, 20), false);
    addLabel(2, kSpidering, QStringLiteral("Timeout After:"), QRect(48, 143, 109, 20), false);
    m_connections = new QComboBox(m_pages.at(kSpidering));
    m_connections->setObjectName(QStringLiteral("popMaxConnections"));
    place(m_connections, kSpidering, QRect(169, 69, 80, 20));
    addLabel(7, kSpidering, QStringLiteral("The following settings are used when your web site is crawled for links. "),
        QRect(48, 40, 471, 27), true);
    addLabel(8, kSpidering,
        QStringLiteral("Set the Maximum number of connections to use when scanning your web site for links. "
                       "Specifying a higher number of connections will be faster but requires much more CPU time."),
        QRect(48, 95, 472, 42), true);
    // The text is just the starting value; the limits come from PreferencesSettings, so the field
    // and the settings logic work with the same range.
    m_timeout = addNumberField("TXTTimeout", u"5"_qs, PreferencesSettings::kTimeoutMin,
        PreferencesSettings::kTimeoutMax, QRect(169, 140, 80, 22));
    addLabel(9, kSpidering, QStringLiteral("seconds"), QRect(257, 143, 87, 20), false);
    addLabel(10, kSpidering,
        QStringLiteral("If no connection can be established after the above seconds the web page will be considered "
                       "unaccessible and not added to your sitemap."),
        QRect(48, 169, 472, 37), true);
    addLabel(11, kSpidering, QStringLiteral("Connection Delay:"), QRect(48, 212, 117, 20), false);
    m_delay = addNumberField(
        "TXTDelay", u"125"_qs, PreferencesSettings::kDelayMin, PreferencesSettings::kDelayMax, QRect(169, 210, 80, 22));
    addLabel(12, kSpidering, QStringLiteral("ms"), QRect(255, 212, 71, 20), false);
    addLabel(13, kSpidering,
        QStringLiteral("A shorter delay will result in a faster scan but may use up more resources on your web site. "
                       "Lengthen the delay to ease the burden on your site."),
        QRect(48, 237, 472, 27), true);
    // Built here but placed on the general page, so its parent and the page given to place() must
    // both be kGeneral. If they differed, it would show on the wrong tab.
    m_checkUpdate = new QCheckBox(QStringLiteral("Check For New Versions On Open"), m_pages.at(kGeneral));
    m_checkUpdate->setObjectName(QStringLiteral("chkCheckUpdate"));
    m_checkUpdate->setChecked(true);
    place(m_checkUpdate, kGeneral, QRect(48, 231, 240, 20));
}

// Serves the spidering page alone: both the parent and the placement are fixed to it. The text
// goes in last, when the field's limits are already the final ones.
NumbField *WNDPreferences::addNumberField(
    const char *name, const QString &text, qint64 low, qint64 high, const QRect &at)
{
    auto *field = new NumbField(m_pages.at(kSpidering));
    field->setObjectName(QString::fromLatin1(name));
    // The field's own opening step resets its bounds: run it before setting them.
    field->open();
    field->minvalue = low;
    field->maxvalue = high;
    field->setText(text);
    place(field, kSpidering, at);
    return field;
}

MegaListbox *WNDPreferences::addList(const char *name, const QRect &at)
{
    auto *list = new MegaListbox(m_pages.at(kFiles));
    list->setObjectName(QString::fromLatin1(name));
    setupList(list);
    list->setFont(DialogParts::smallFont(this));
    place(list, kFiles, at);
    return list;
}

AddRemoveButtons *WNDPreferences::addButtons(const char *name, const QRect &at)
{
    auto *buttons = new AddRemoveButtons(m_pages.at(kFiles));
    buttons->setObjectName(QString::fromLatin1(name));
    // Keeps the pair out of the tab order, and a click on it does not by itself give it the
    // keyboard focus.
    buttons->setFocusPolicy(Qt::NoFocus);
    place(buttons, kFiles, at);
    return buttons;
}

void WNDPreferences::createFilesPage()
{
    addLabel(14, kFiles,
        QStringLiteral("Only files with the following extensions will be scanned for links. All other files will just "
                       "be added according to the filters you have set."),
        QRect(43, 40, 220, 60), true);
    m_extensions = addList("LSTExcludeList", QRect(43, 106, 220, 123));
    // Just this list reports a cell that loses the focus; the variable list below has no such
    // handler.
    connect(m_extensions, &MegaListbox::CellLostFocus, this, &WNDPreferences::LSTExcludeList_CellLostFocus);
    m_extensionButtons = addButtons("AddRemoveButtons1", QRect(208, 241, 55, 21));
    connect(m_extensionButtons, &AddRemoveButtons::Add, this, &WNDPreferences::AddRemoveButtons1_Add);
    connect(m_extensionButtons, &AddRemoveButtons::Remove, this, &WNDPreferences::AddRemoveButtons1_Remove);

    addLabel(15, kFiles,
        QStringLiteral("Strip the following variables from a URL's query path before adding it your sitemap."),
        QRect(298, 41, 220, 60), true);
    m_variables = addList("LSTVarExclude", QRect(298, 106, 220, 123));
    m_variableButtons = addButtons("AddRemoveButtons2", QRect(463, 241, 55, 21));
    connect(m_variableButtons, &AddRemoveButtons::Add, this, &WNDPreferences::AddRemoveButtons2_Add);
    connect(m_variableButtons, &AddRemoveButtons::Remove, this, &WNDPreferences::AddRemoveButtons2_Remove);

    // The user agent is not shown; it passes through the window unchanged.
    addLabel(16, kGeneral, QStringLiteral("User Agent:"), QRect(48, 181, 161, 20), false)->setVisible(false);
    // Being hidden, the field still needs its place in the column, because fitDesign moves it
    // together with the visible controls.
    m_userAgent = new QLineEdit(QStringLiteral("Trevik"), m_pages.at(kGeneral));
    m_userAgent->setObjectName(QStringLiteral("txtuserAgent"));
    m_userAgent->setVisible(false);
    place(m_userAgent, kGeneral, QRect(230, 175, 80, 22));
}

void WNDPreferences::createAccountPage()
{
    QWidget *page = m_pages.at(kPagloom);
    // The labels of this page pass 0 and get their names afterwards, so they are reached through
    // their own members and not through m_text.
    m_label1 = addLabel(0, kPagloom,
        QStringLiteral("Enter your Pagloom login details below to list below to publish your Pagloom website."),
        QRect(43, 40, 476, 20), true);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2 = addLabel(0, kPagloom, QStringLiteral("Email:"), QRect(102, 72, 100, 20), false);
    m_label2->setObjectName(QStringLiteral("Label2"));
    // Right-aligned towards the fields at x 214, which is why fitDesign lets these labels grow to
    // the left.
    m_label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_email = new QLineEdit(page);
    m_email->setObjectName(QStringLiteral("txtEmailAddress"));
    place(m_email, kPagloom, QRect(214, 72, 193, 22));
    m_label3 = addLabel(0, kPagloom, QStringLiteral("Password:"), QRect(102, 104, 100, 20), false);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    place(m_password, kPagloom, QRect(214, 104, 193, 22));
    m_signInButton = new QPushButton(QStringLiteral("Sign In"), page);
    m_signInButton->setObjectName(QStringLiteral("PBSignIn"));
    m_signInButton->setAutoDefault(false);
    place(m_signInButton, kPagloom, QRect(327, 136, 80, 20));
    connect(m_signInButton, &QPushButton::clicked, this, &WNDPreferences::PBSignIn_Action);
    m_wheel = new QProgressBar(page);
    m_wheel->setObjectName(QStringLiteral("PWWheel"));
    // Minimum and maximum both 0 make QProgressBar a busy indicator without a value. It starts
    // hidden, as nothing is running yet.
    m_wheel->setRange(0, 0);
    m_wheel->setTextVisible(false);
    m_wheel->setVisible(false);
    place(m_wheel, kPagloom, QRect(214, 138, 16, 16));
    m_keychain = new QCheckBox(QStringLiteral("Add to Keychain"), page);
    m_keychain->setObjectName(QStringLiteral("chkAddtoKeychain"));
    m_keychain->setFont(DialogParts::smallFont(this));
    place(m_keychain, kPagloom, QRect(214, 168, 193, 20));
    m_autoAdd = new QCheckBox(QStringLiteral("Add Pagloom sites after sign in"), page);
    m_autoAdd->setObjectName(QStringLiteral("chkAutoAddPagloomWebsites"));
    m_autoAdd->setFont(DialogParts::smallFont(this));
    m_autoAdd->setToolTip(
        QStringLiteral("Add your Pagloom sites to Velmora after signing in if they are not already added."));
    place(m_autoAdd, kPagloom, QRect(214, 192, 193, 20));
}

void WNDPreferences::createWindowControls()
{
    // These controls belong to the content area, so their coordinates need no conversion and they
    // stay visible on every tab.
    QWidget *content = contentArea();
    m_save = new QPushButton(QStringLiteral("Save"), content);
    m_save->setObjectName(QStringLiteral("PushButton1"));
    m_save->setDefault(true);
    m_save->setGeometry(430, 288, 89, 20);
    setTabIndex(m_save, 1);
    connect(m_save, &QPushButton::clicked, this, &WNDPreferences::PushButton1_Action);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), content);
    m_cancel->setObjectName(QStringLiteral("PushButton2"));
    m_cancel->setAutoDefault(false);
    setCancelButton(m_cancel);
    m_cancel->setGeometry(329, 288, 89, 20);
    setTabIndex(m_cancel, 2);
    connect(m_cancel, &QPushButton::clicked, this, &WNDPreferences::PushButton2_Action);
    for (QPushButton *button : {m_save, m_cancel}) {
        QFont font = button->font();
        font.setPointSize(12);
        button->setFont(font);
    }

    // Placed below the window by the design: they exist, out of sight.
    m_status = addLabel(0, kWindow, QStringLiteral("Status"), QRect(135, 351, 193, 20), true);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_accountStatus = addLabel(0, kWindow, QStringLiteral("Status"), QRect(-28, 401, 193, 20), true);
    m_accountStatus->setObjectName(QStringLiteral("lblAccountStatus"));
    m_nextDueDate = addLabel(0, kWindow, QStringLiteral("Status"), QRect(-28, 367, 193, 20), true);
    m_nextDueDate->setObjectName(QStringLiteral("lblNextDueDate"));
    m_accounts = new QComboBox(content);
    m_accounts->setObjectName(QStringLiteral("popAccounts"));
    m_accounts->setGeometry(233, 365, 193, 20);
    m_manage = new QPushButton(QStringLiteral("Manage Account"), content);
    m_manage->setObjectName(QStringLiteral("PBManageAccount"));
    m_manage->setAutoDefault(false);
    m_manage->setGeometry(456, 367, 133, 20);
}

// Corrects the design for the fonts in use, so it needs every control to exist. The panel is
// widened first, because the label columns are then fitted to the page width that results.
void WNDPreferences::fitDesign()
{
    // Every tab caption shows: the panel, and the window with it, widen to the tab bar.
    auto *panel = static_cast<TabPanel *>(m_tabs);
    // The page's left inset is counted on both sides. A tab bar of 540 with an inset of 2 needs
    // 544, which is 28 more than the designed 516: the window goes from 558 to 586, Save from x
    // 430 to 458 and Cancel from 329 to 357.
    const int tabsNeed = m_tabs->tabBar()->sizeHint().width() + 2 * panel->pageOrigin().x();
    if (tabsNeed > m_tabs->width()) {
        const int extra = tabsNeed - m_tabs->width();
        m_tabs->resize(m_tabs->width() + extra, m_tabs->height());
        // The height must stay as it is, or the controls parked below the window would come into
        // view.
        setFixedSize(width() + extra, height());
        for (QPushButton *button : {m_save, m_cancel})
            button->move(button->x() + extra, button->y());
    }
    const int pageWidth = panel->pageRect().width();
    // One column for the whole general page, so the two combo boxes and the date stay aligned
    // whichever label is the longest.
    fitLabelColumn(
        {m_text[3], m_text[5], m_text[6], m_text[16]}, {m_priority, m_frequency, m_date, m_userAgent}, pageWidth);
    // The unit labels 9 and 12 count as part of the column, so "seconds" and "ms" move along with
    // their number fields instead of being covered by them.
    fitLabelColumn(
        {m_text[1], m_text[2], m_text[11]}, {m_connections, m_timeout, m_text[9], m_delay, m_text[12]}, pageWidth);
    fitRightAlignedLabels({m_label2, m_label3});
}
