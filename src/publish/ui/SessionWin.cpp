/*
 * Runs the single window in which the user walks a server's folders and picks one. Double clicks,
 * keys and buttons go to m_browsing, whose signals come back as titles, listings, progress, errors
 * and certificate questions to show. Every list row carries its entry as a tag, which is how an
 * action finds what the row stands for. The usual run is instance(), Start() with a receiver,
 * browsing, then Select, which sends the chosen path to that receiver and closes the window.
 * Closing also ends the progress sheet and the browsing, and the window deletes itself.
 */
#include "SessionWin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include "core/ui/Resources.h"
#include "crawl/MessageReceiver.h"
#include "net/ftp/FTPSocket.h"
#include "platform/gui/AnchorLayout.h"
#include "platform/gui/DesignFit.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuDispatcher.h"
#include "publish/ui/CertificateWin.h"
#include "publish/ui/ErrorWin.h"
#include "publish/ui/ProgressWin.h"
#include "publish/ui/SheetPlacement.h"
#include "publish/ui/logic/BrowserRows.h"
#include "ui/controls/MegaListbox.h"

namespace
{
// The one place that knows the open window. As a QPointer it turns null by itself when the window
// is destroyed.
QPointer<SessionWin> &openBrowser()
{
    static QPointer<SessionWin> window;
    return window;
}

constexpr int kDesignedWidth = 515;
constexpr int kDesignedHeight = 319;
const QString kColumnWidths = QStringLiteral("55%,*");

QPushButton *addButton(QWidget *parent, const char *name, const QString &caption, const QRect &at)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(at);
    button->setFont(DesignFit::designFont(button, 11));
    button->setAutoDefault(false);
    return button;
}

// The width a push button needs for its caption.
int buttonWidth(const QPushButton *button, int designed)
{
    return qMax(designed, button->sizeHint().width());
}

// The picture of that name, sharp on a screen of more than one pixel a
// point when its @2x file is there.
QPixmap rowPicture(const QString &name, qreal ratio)
{
    if (ratio > 1.0) {
        QString large = name;
        large.insert(large.lastIndexOf(u'.'), QStringLiteral("@2x"));
        if (QFile::exists(Resources::GetFile(large, false))) {
            QPixmap picture = Resources::GetPNGPicture(large);
            // Twice the pixels for the same size: a picture of 32 pixels is drawn 16 points wide.
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return Resources::GetPNGPicture(name);
}
} // namespace

SessionWin *SessionWin::instance()
{
    QPointer<SessionWin> &window = openBrowser();
    if (!window) {
        window = new SessionWin;
        window->show();
    }
    return window;
}

SessionWin *SessionWin::current()
{
    // Null when no browser is open; unlike instance(), this makes none.
    return openBrowser();
}

SessionWin::SessionWin() : m_content(new QWidget(this))
{
    m_content->setObjectName(QStringLiteral("contentArea"));
    setCentralWidget(m_content);
    // The list, the signal connections and the pictures all have to be in place before Start(),
    // since the listings it leads to are shown with them.
    Layout();
    CreateControls();
    bindBrowsing();
    AddMenuHandlers();
    loadPictures();
}

SessionWin::~SessionWin() = default;

void SessionWin::Layout()
{
    setObjectName(QStringLiteral("SessionWin"));
    setWindowTitle(QStringLiteral("Remote Folder"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    int menuHeight = 0;
    // Without a menu bar the height stays 0. With one of 22 the window opens 341 high, so the
    // content keeps its designed 319.
    if (MenuBar *bar = MenuDispatcher::menuBar()) {
        bar->attach(menuBar());
        menuHeight = menuBar()->sizeHint().height();
    }
    setMinimumSize(400, 300 + menuHeight);
    setMaximumSize(32000, 32000);
    resize(kDesignedWidth, kDesignedHeight + menuHeight);
}

void SessionWin::CreateControls()
{
    QWidget *content = contentArea();
    content->resize(kDesignedWidth, kDesignedHeight);
    createButtons(content);
    createList(content);
    // The designed tab order: the list, then the buttons.
    QWidget::setTabOrder(m_list, m_up);
    QWidget::setTabOrder(m_up, m_root);
    QWidget::setTabOrder(m_root, m_select);

    // The design measured for other fonts: the buttons widen to their
    // captions (Select keeps its right edge), then rows grow to their text.
    m_up->resize(buttonWidth(m_up, m_up->width()), m_up->height());
    // As designed, Up ends at pixel 125, and 125 + 13 is Root's own 138, so Root stays; with Up
    // widened to 130 it moves to 154.
    m_root->move(qMax(m_root->x(), m_up->geometry().right() + 13), m_root->y());
    m_root->resize(buttonWidth(m_root, m_root->width()), m_root->height());
    const int selectWidth = buttonWidth(m_select, m_select->width());
    // A Select of 100 instead of 86 moves from 409 to 395, its right edge still at 495.
    m_select->setGeometry(
        m_select->geometry().right() + 1 - selectWidth, m_select->y(), selectWidth, m_select->height());
    m_prompt->resize(qMin(kDesignedWidth - 2 * m_prompt->x(), qMax(m_prompt->width(), m_prompt->sizeHint().width())),
        m_prompt->height());
    // A growth of 10 leaves the list 246 high instead of 256; it is not made lower than 60,
    // whatever the rows above took.
    const int growth = DesignFit::growToText(content);
    if (growth > 0) {
        // The list keeps its designed bottom: it gives up what the rows above took.
        m_list->setGeometry(m_list->x(), m_list->y(), m_list->width(), qMax(60, m_list->height() - growth));
    }
    createUnused(content);

    // Comes after createUnused(), whose two widgets are anchored as well.
    m_anchors = new AnchorLayout(content);
    m_anchors->add(m_download, AnchorLayout::Locks(AnchorLayout::LockLeft) | AnchorLayout::LockTop);
    // Held on all four sides, the list takes up what the window gains or loses; Select, held at
    // the right, moves with that edge.
    m_anchors->add(m_list, AnchorLayout::LockAll);
    m_anchors->add(m_up, AnchorLayout::Locks(AnchorLayout::LockLeft) | AnchorLayout::LockTop);
    m_anchors->add(m_root, AnchorLayout::Locks(AnchorLayout::LockLeft) | AnchorLayout::LockTop);
    m_anchors->add(m_type, AnchorLayout::Locks(AnchorLayout::LockLeft) | AnchorLayout::LockTop);
    m_anchors->add(m_select, AnchorLayout::Locks(AnchorLayout::LockRight) | AnchorLayout::LockTop);
    m_anchors->add(m_prompt, AnchorLayout::Locks(AnchorLayout::LockLeft) | AnchorLayout::LockTop);
}

void SessionWin::createButtons(QWidget *content)
{
    m_up = addButton(content, "UpButton", QStringLiteral("Up One Level"), QRect(12, 14, 114, 22));
    connect(m_up, &QPushButton::clicked, this, &SessionWin::UpButton_Action);
    m_root = addButton(content, "RootButton", QStringLiteral("Root Directory"), QRect(138, 14, 114, 22));
    connect(m_root, &QPushButton::clicked, this, &SessionWin::RootButton_Action);

    m_select = addButton(content, "btnSelect", QStringLiteral("Select"), QRect(409, 14, 86, 22));
    // Nothing is selected yet; FileList_Change() enables it once the current row may be handed
    // back.
    m_select->setEnabled(false);
    connect(m_select, &QPushButton::clicked, this, &SessionWin::btnSelect_Action);

    m_prompt = new QLabel(QStringLiteral("Select the directory containing your website files..."), content);
    m_prompt->setObjectName(QStringLiteral("StaticText1"));
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setGeometry(12, 41, 400, 20);
    m_prompt->setFont(DesignFit::designFont(m_prompt, 11));
}

void SessionWin::createUnused(QWidget *content)
{
    // Neither ever takes part: outside the content, disabled and hidden; made
    // after the fit, which they must not move anything for.
    m_download = addButton(content, "DownloadButton", QStringLiteral("Download"), QRect(588, -61, 73, 22));
    m_download->setEnabled(false);
    m_download->hide();
    connect(m_download, &QPushButton::clicked, this, &SessionWin::DownloadButton_Action);

    m_type = new QComboBox(content);
    m_type->setObjectName(QStringLiteral("TypeMenu"));
    m_type->setGeometry(95, -91, 89, 18);
    m_type->addItems({QStringLiteral("Automatic"), QStringLiteral("Binary"), QStringLiteral("Text")});
    m_type->setCurrentIndex(0);
    m_type->setEnabled(false);
    m_type->hide();
}

void SessionWin::createList(QWidget *content)
{
    m_list = new MegaListbox(content);
    m_list->setObjectName(QStringLiteral("FileList"));
    m_list->setGeometry(0, 63, kDesignedWidth, 256);
    m_list->setFont(DesignFit::designFont(m_list, 11));
    m_list->setColumnCount(2);
    m_list->setHeaderAt(0, QStringLiteral("Filename"));
    m_list->setHeaderAt(1, QStringLiteral("Modified"));
    m_list->setHasHeader(true);
    m_list->setDefaultRowHeight(20);
    m_list->setRowSelectionType(1);
    m_list->UseAlternateRows = true;
    m_list->EvenColor = QColor(0xED, 0xF3, 0xFE);
    m_list->OddColor = QColor(0xFF, 0xFF, 0xFF);
    m_list->EnableTypeSelection = true;
    m_list->drawRowBorders = true;
    m_list->setHasHorizontalScrollbar(true);
    m_list->setHasVerticalScrollbar(true);
    // The shares are of the list's width, known once it is laid out.
    m_list->viewport()->installEventFilter(this);
    MenuDispatcher::bind(m_list, QStringLiteral("EditSelectAll"), [this] { return m_list->EditSelectAllAction(); });
    m_list->handlers.KeyDown = [this](const QString &key) { return FileList_KeyDown(key); };
    connect(m_list, &MegaListbox::Open, this, &SessionWin::FileList_Open);
    connect(m_list, &MegaListbox::DoubleClick, this, &SessionWin::FileList_DoubleClick);
    connect(m_list, &MegaListbox::Change, this, &SessionWin::FileList_Change);
}

void SessionWin::bindBrowsing()
{
    connect(&m_browsing, &RemoteBrowsing::TitleChanged, this, &QWidget::setWindowTitle);
    connect(&m_browsing, &RemoteBrowsing::ListingShown, this, &SessionWin::showListing);
    // ShowProgress() makes the sheet when there is none, so myProgress is set on the next line.
    connect(&m_browsing, &RemoteBrowsing::ProgressUpdate, this, [this](const QString &task, const QString &message) {
        ShowProgress();
        myProgress->Update(task, message);
    });
    connect(&m_browsing, &RemoteBrowsing::ProgressTransfer, this, [this](double done, double total, double piece) {
        ShowProgress();
        myProgress->Transfer(done, total, piece);
    });
    // Hiding keeps the sheet for the next progress; dropping closes and forgets it, and a later
    // progress makes a new one.
    connect(&m_browsing, &RemoteBrowsing::ProgressHide, this, &SessionWin::CloseProgress);
    connect(&m_browsing, &RemoteBrowsing::ProgressDrop, this, &SessionWin::dropProgress);
    connect(&m_browsing, &RemoteBrowsing::ErrorShown, this, &SessionWin::ShowError);
    connect(&m_browsing, &RemoteBrowsing::CertificateAsked, this, &SessionWin::askCertificate);
}

void SessionWin::AddMenuHandlers()
{
    MenuDispatcher::bind(this, QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
    // The menu bar has no item of this name; the binding is kept for one.
    MenuDispatcher::bind(this, QStringLiteral("FileCloseWindow"), [this] {
        close();
        return true;
    });
}

void SessionWin::loadPictures()
{
    // Once for every row of every listing.
    m_folderPicture = rowPicture(BrowserRows::kFolderPicture, devicePixelRatioF());
    m_filePicture = rowPicture(BrowserRows::kFilePicture, devicePixelRatioF());
}

bool SessionWin::eventFilter(QObject *watched, QEvent *event)
{
    // The shares are worked out again whenever the viewport changes its size: at 515 wide the
    // first column gets about 283 and the second the rest.
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::Resize)
        m_list->setColumnWidths(kColumnWidths);
    return QMainWindow::eventFilter(watched, event);
}

// ---- Opening, starting and closing ----

void SessionWin::Start(
    const QString &host, int port, const QString &user, const QString &password, bool secure, MessageReceiver *receiver)
{
    setWindowTitle(host + u'/');
    show();
    raise();
    activateWindow();
    m_receiver = receiver;
    // A MessageReceiver need not be a QObject. When it is one, the guarded pointer notices its
    // destruction, and m_receiverGuarded records that it was one, so that a null pointer can later
    // be read as gone and not as never tracked.
    m_receiverObject = dynamic_cast<QObject *>(receiver);
    m_receiverGuarded = !m_receiverObject.isNull();
    m_browsing.Start(host, port, user, password, secure);
}

MessageReceiver *SessionWin::receiver() const
{
    // A receiver that is no QObject is returned as given, so it has to outlive the window.
    if (m_receiverGuarded && !m_receiverObject)
        return nullptr;
    return m_receiver;
}

void SessionWin::closeEvent(QCloseEvent *event)
{
    // The base class decides first; on a refused close nothing is taken down.
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A close() from the program is not spontaneous, so the sheet goes away instead of asking for
    // an abort.
    if (myProgress)
        myProgress->close();
    m_browsing.Close();
    // The deletion comes later, from the event loop. With the pointer cleared here, an instance()
    // call in between builds a new window and does not return this closing one; the comparison
    // leaves another window's entry alone.
    if (openBrowser() == this)
        openBrowser() = nullptr;
}

// ---- The list ----

void SessionWin::showListing(const FTPListingPtr &visible)
{
    // A null listing empties the list.
    const QList<BrowserRows::Row> rows = visible ? BrowserRows::build(*visible) : QList<BrowserRows::Row>();
    // Emptied first, so that row i of the list is rows.at(i) in the loop below.
    m_list->DeleteAllRows();
    QList<QList<QString>> cells;
    cells.reserve(rows.size());
    for (const BrowserRows::Row &row : rows)
        cells.append({row.name, row.modified});
    m_list->AddRows(std::move(cells));
    // The views hear of the rows once, after their styles and tags are set.
    for (int i = 0; i < rows.size(); ++i) {
        const BrowserRows::Row &row = rows.at(i);
        if (row.bold)
            m_list->setCellBold(i, 0, true);
        if (row.italic)
            m_list->setCellItalic(i, 0, true);
        m_list->setRowPicture(i, row.picture == BrowserRows::Picture::Folder ? m_folderPicture : m_filePicture);
        // entryAt() reads this tag back; without it an action on the row would find no entry.
        m_list->setCellTag(i, 0, QVariant::fromValue(row.entry));
    }
    m_list->listModel()->flushRows();
    m_list->Refresh();
}

FTPListItemPtr SessionWin::entryAt(int row) const
{
    // Null for no selection (-1), and also for a tag that holds no entry, since value() then gives
    // a default-made pointer.
    return row >= 0 ? m_list->CellTag(row, 0).value<FTPListItemPtr>() : FTPListItemPtr();
}

void SessionWin::FileList_Open()
{
    // Files may be dropped; nothing acts on a drop.
    m_list->setAcceptDrops(true);
}

bool SessionWin::FileList_KeyDown(const QString &key)
{
    // An empty key counts as 0; that, like several selected rows, starts nothing.
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    if ((code == 13 || code == 3) && m_list->SelCount() == 1)
        TakeAction(entryAt(m_list->ListIndex()));
    // The list's own key handling always follows.
    return false;
}

void SessionWin::FileList_DoubleClick(int)
{
    if (m_list->ListIndex() >= 0)
        TakeAction(entryAt(m_list->ListIndex()));
}

void SessionWin::FileList_Change()
{
    const FTPListItemPtr entry = entryAt(m_list->ListIndex());
    // The entry is tested first, because canHandBack() is given the object itself and not the
    // pointer.
    m_select->setEnabled(entry && BrowserRows::canHandBack(*entry));
}

void SessionWin::TakeAction(const FTPListItemPtr &entry)
{
    m_browsing.TakeAction(entry);
}

// ---- The buttons ----

void SessionWin::UpButton_Action()
{
    m_browsing.UpOneLevel();
}

void SessionWin::RootButton_Action()
{
    m_browsing.RootDirectory();
}

void SessionWin::btnSelect_Action()
{
    if (m_list->ListIndex() < 0)
        return;
    // Select() decides what the row means: with nothing chosen this leaves quietly, a row that is
    // no folder beeps, and in both cases the window stays open for another try.
    switch (m_browsing.Select(entryAt(m_list->ListIndex()))) {
    case RemoteBrowsing::Selection::Nothing:
        return;
    case RemoteBrowsing::Selection::NotAFolder:
        QApplication::beep();
        return;
    case RemoteBrowsing::Selection::Chosen:
        break;
    }
    // Asked for only now, as the receiver may have been destroyed while the user browsed; then no
    // path is sent and the window stays open.
    MessageReceiver *to = receiver();
    if (!to)
        return;
    // The receiver's code may itself delete this window; the guarded pointer shows that, and
    // close() is then not called on a dead object.
    const QPointer<SessionWin> self(this);
    to->ReceiveMessage(kDirectoryPath, m_browsing.SelectedPath());
    if (self)
        close();
}

// ---- Progress and errors ----

void SessionWin::AbortTransfer()
{
    m_browsing.AbortTransfer();
}

ProgressWin *SessionWin::progressSheet() const
{
    return myProgress;
}

void SessionWin::ShowProgress()
{
    // A hidden sheet also counts as there: Update() and Transfer() bring it up again.
    if (myProgress)
        return;
    myProgress = new ProgressWin(this);
    myProgress->Set(this);
}

void SessionWin::CloseProgress()
{
    if (myProgress)
        myProgress->Hide();
}

void SessionWin::dropProgress()
{
    if (!myProgress)
        return;
    // Forgotten before it is closed, so whatever the close sets off already finds no sheet.
    ProgressWin *sheet = myProgress;
    myProgress = nullptr;
    sheet->close();
}

void SessionWin::askCertificate(const ServerCertificate &certificate)
{
    auto *sheet = new CertificateWin(this, certificate);
    // The sheet opens without blocking and the answer comes after this method has returned, so the
    // certificate is captured by value; the reference may no longer hold by then. With this window
    // as the context, the connection ends when the window does.
    connect(sheet, &CertificateWin::Answered, this, [this, certificate](bool trust) {
        if (trust)
            m_browsing.TrustCertificate(certificate);
        else
            m_browsing.DeclineCertificate(certificate);
    });
    SheetPlacement::openSheet(sheet);
}

void SessionWin::ShowError(const QString &title, const QString &message)
{
    // No pointer is kept: the window owns the sheet as its parent, and the sheet deletes itself on
    // OK.
    auto *sheet = new ErrorWin(this);
    sheet->Set(this, title, message);
}
