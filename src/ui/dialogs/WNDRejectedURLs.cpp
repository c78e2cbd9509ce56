/*
 * Shows a copy of another list's rejected URLs in a single floating window. instance() creates the
 * window or raises the open one, and Open() restores its place, copies the rows and then listens
 * to the source's model. A change there leads through follow() to a complete new copy on the next
 * turn of the event loop. The code kept as a tag in the third column becomes the text under the
 * list when a row is selected. An accepted close stores the geometry and gives up the shared
 * pointer, so the next instance() call builds a new window.
 */
#include "WNDRejectedURLs.h"

#include <algorithm>
#include <cmath>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include "core/Preferences.h"
#include "net/http/mServer.h"
#include "platform/gui/AnchorLayout.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/controls/MegaListbox.h"

namespace
{
// The one slot for the open window. A QPointer turns null by itself when the window is destroyed,
// so callers never get a dangling pointer from it.
QPointer<WNDRejectedURLs> &openList()
{
    static QPointer<WNDRejectedURLs> window;
    return window;
}

constexpr int kColumns = 3;
const QString kColumnWidths = QStringLiteral("40%,40%,20%");

void defaultShowInWeb(const QString &url, const QString &message)
{
    const QUrl address = QUrl::fromUserInput(url.trimmed());
    const QString scheme = address.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return;
    const auto answer = QMessageBox::question(nullptr, QString(), message, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        QDesktopServices::openUrl(address);
}
} // namespace

std::function<void(const QString &, const QString &)> WNDRejectedURLs::ShowInWeb = defaultShowInWeb;

// `parent` and `source` count only when a window is created; an open window keeps the source it
// was given first.
WNDRejectedURLs *WNDRejectedURLs::instance(QWidget *parent, const Listbox *source)
{
    QPointer<WNDRejectedURLs> &window = openList();
    if (!window) {
        window = new WNDRejectedURLs(parent, source);
        window->show();
    }
    window->raise();
    return window;
}

WNDRejectedURLs *WNDRejectedURLs::current()
{
    return openList();
}

WNDRejectedURLs::WNDRejectedURLs(QWidget *parent, const Listbox *source)
    : WindowMenuWindow(parent, WindowFrame::Floating), m_source(source)
{
    Layout();
    CreateControls();
}

WNDRejectedURLs::~WNDRejectedURLs() = default;

void WNDRejectedURLs::Layout()
{
    setObjectName(QStringLiteral("WNDRejectedURLs"));
    setWindowTitle(QStringLiteral("Rejected URLs"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(500, 200);
    resize(617, 300);
    // Centred on the parent's screen; the stored place, if any, follows.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Needs the size set above. On a 1920 x 1080 area at 0,0 the centre is (959, 539) and the
    // window's own is (308, 149), which puts it at (651, 390).
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void WNDRejectedURLs::CreateControls()
{
    QWidget *content = contentArea();
    content->resize(617, 300);
    m_list = new MegaListbox(content);
    m_list->setObjectName(QStringLiteral("LSTErrors"));
    m_list->setGeometry(0, 0, 617, 241);
    m_list->setColumnCount(kColumns);
    // The shares are of the list's width, known once it is laid out.
    m_list->viewport()->installEventFilter(this);
    m_list->setHeaderAt(0, QStringLiteral("Rejected URL"));
    m_list->setHeaderAt(1, QStringLiteral("Referring URL"));
    m_list->setHeaderAt(2, QStringLiteral("Reason"));
    m_list->setHasHeader(true);
    // Rows as tall as the font, so no URL or reason is cut.
    m_list->setDefaultRowHeight(m_list->fontMetrics().height() + 6);
    m_list->UseAlternateRows = true;
    m_list->EvenColor = QColor(0xED, 0xF3, 0xFE);
    m_list->OddColor = QColor(0xFF, 0xFF, 0xFF);
    m_list->drawRowBorders = true;
    m_list->UseGradient = false;
    m_list->setHasVerticalScrollbar(true);
    m_list->setHasHorizontalScrollbar(false);
    m_list->setRowSelectionType(0);
    MenuDispatcher::bind(m_list, QStringLiteral("EditSelectAll"), [this] { return m_list->EditSelectAllAction(); });
    connect(m_list, &MegaListbox::Change, this, &WNDRejectedURLs::LSTErrors_Change);
    connect(m_list, &MegaListbox::DoubleClick, this, &WNDRejectedURLs::LSTErrors_DoubleClick);

    m_reason = new QLabel(content);
    m_reason->setObjectName(QStringLiteral("LBLErrorReason"));
    // Room for two lines of text, but at least 27 pixels: a line spacing of 13 gives 26 and so 27,
    // one of 16 gives 32.
    m_reason->setGeometry(20, 253, 577, std::max(27, 2 * m_reason->fontMetrics().lineSpacing()));
    m_reason->setWordWrap(true);
    m_reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_anchors = new AnchorLayout(content);
    m_anchors->add(m_list, AnchorLayout::LockAll);
    m_anchors->add(
        m_reason, AnchorLayout::Locks(AnchorLayout::LockLeft) | AnchorLayout::LockRight | AnchorLayout::LockBottom);
}

bool WNDRejectedURLs::eventFilter(QObject *watched, QEvent *event)
{
    // Percentages have to be worked out again for each new width: at 600 pixels they come to 240,
    // 240 and 120. The event still goes on to the base class.
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::Resize)
        m_list->setColumnWidths(kColumnWidths);
    return WindowMenuWindow::eventFilter(watched, event);
}

void WNDRejectedURLs::Open()
{
    restoreGeometry();
    copyRows();
    if (m_source && m_source->model()) {
        const QAbstractItemModel *model = m_source->model();
        // These two signals share one signature, so a loop can hold both; the other two differ and
        // are connected singly.
        for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, &WNDRejectedURLs::follow);
        connect(model, &QAbstractItemModel::modelReset, this, &WNDRejectedURLs::follow);
        connect(model, &QAbstractItemModel::dataChanged, this, &WNDRejectedURLs::follow);
    }
}

// Gathers a burst of signals into one copy. The first sets m_following and starts the timer, and
// later ones return at once: a source that adds 50 rows one by one in a single turn causes one
// refill.
void WNDRejectedURLs::follow()
{
    if (m_following)
        return;
    m_following = true;
    // Once the list's changes of this turn are all made.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the copy, so that a change signalled from here on starts a new round.
        // With `this` as the timer's context, nothing runs if the window is destroyed first.
        m_following = false;
        m_list->DeleteAllRows();
        m_reason->clear();
        copyRows();
    });
}

void WNDRejectedURLs::restoreGeometry()
{
    // Applied as stored, each at once; nothing moves a place off every screen.
    QRect g = geometry();
    // Each stored value falls back to the current one, so a first run keeps the size and place
    // from Layout().
    g.moveTop(int(Preferences::IntegerValue(kTopKey, g.top())));
    setGeometry(g);
    g.setHeight(int(Preferences::IntegerValue(kHeightKey, g.height())));
    setGeometry(g);
    g.setWidth(int(Preferences::IntegerValue(kWidthKey, g.width())));
    setGeometry(g);
    g.moveLeft(int(Preferences::IntegerValue(kLeftKey, g.left())));
    setGeometry(g);
}

// Expects an empty m_list, because the tags are set by the source's row numbers; follow() clears
// it beforehand. A source that has been destroyed leaves the list as it is.
void WNDRejectedURLs::copyRows()
{
    if (!m_source)
        return;
    const int n = m_source->ListCount();
    QList<QList<QString>> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({m_source->Cell(i, 0), m_source->Cell(i, 1), m_source->Cell(i, 2)});
    // One insertion for the view, then the tags, which no view shows.
    m_list->AddRows(std::move(rows));
    for (int i = 0; i < n; ++i) {
        for (const int column : {1, 2}) {
            const QVariant tag = m_source->CellTag(i, column);
            if (tag.isValid())
                m_list->setCellTag(i, column, tag);
        }
    }
}

void WNDRejectedURLs::LSTErrors_Change()
{
    const int row = m_list->ListIndex();
    if (row < 0) {
        m_reason->clear();
        return;
    }
    // The sign and any fraction are dropped: -61.0 and 61.9 both give 61. A row without a tag
    // reads as 0.
    const double code = std::trunc(std::fabs(m_list->CellTag(row, 2).toDouble()));
    m_reason->setText(mServer::ReturnSocketError(qint64(code)));
}

void WNDRejectedURLs::LSTErrors_DoubleClick(int row)
{
    if (row < 0 || !ShowInWeb)
        return;
    // Column 1 is the referring page, not the rejected URL in column 0.
    const QString url = m_list->Cell(row, 1);
    ShowInWeb(url, QStringLiteral("Would you like to open the referring URL in your web browser?\n\n") + url);
}

void WNDRejectedURLs::closeEvent(QCloseEvent *event)
{
    // The base class decides first; a refused close must neither store the geometry nor give up
    // the slot.
    WindowMenuWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    const QRect g = geometry();
    Preferences::SetIntegerValue(kTopKey, g.top());
    Preferences::SetIntegerValue(kHeightKey, g.height());
    Preferences::SetIntegerValue(kWidthKey, g.width());
    Preferences::SetIntegerValue(kLeftKey, g.left());
    // Deletion on close comes later than this event, so the slot is emptied now; otherwise
    // instance() could hand out a window that is going away.
    if (openList() == this)
        openList() = nullptr;
}
