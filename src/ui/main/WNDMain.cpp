#include "WNDMain.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>

#include "TBMain.h"
#include "core/Preferences.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/TextCompare.h"
#include "platform/gui/AnchorLayout.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"

namespace
{
QPointer<WNDMain> &theWindow()
{
    static QPointer<WNDMain> window;
    return window;
}

constexpr int kDesignedWidth = 800;
constexpr int kDesignedHeight = 560;
constexpr int kFileRole = Qt::UserRole + 1;

const QString kTop = QStringLiteral("Main_Top");
const QString kLeft = QStringLiteral("Main_Left");
const QString kWidth = QStringLiteral("Main_Width");
const QString kHeight = QStringLiteral("Main_Height");
} // namespace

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

WNDMain::WNDMain()
{
    setObjectName(QStringLiteral("WNDMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    Layout();
}

WNDMain::~WNDMain() = default;

void WNDMain::Layout()
{
    resize(kDesignedWidth, kDesignedHeight);
    if (MenuBar *bar = MenuDispatcher::menuBar())
        bar->attach(menuBar());
    m_toolbar = new TBMain(this);
    addToolBar(m_toolbar);
    connect(m_toolbar, &TBMain::Action, this, &WNDMain::TBMain1_Action);

    QWidget *content = contentArea();
    content->resize(kDesignedWidth, kDesignedHeight - 80);
    m_sites = new QListWidget(content);
    m_sites->setObjectName(QStringLiteral("LSTWebSites"));
    m_sites->setGeometry(10, 10, 260, content->height() - 20);
    auto *header = new QListWidgetItem(QStringLiteral("Websites"), m_sites);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setFlags(Qt::ItemIsEnabled);
    // Deferred: the editor's own commit runs after closeEditor.
    connect(m_sites->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
        [this] { QMetaObject::invokeMethod(this, &WNDMain::newSiteEditorClosed, Qt::QueuedConnection); });
    auto *anchors = new AnchorLayout(content);
    anchors->add(m_sites, AnchorLayout::LockLeft | AnchorLayout::LockTop | AnchorLayout::LockBottom);

    MenuDispatcher::bind(
        this, QStringLiteral("FilePublishVerificationFile"), [this] { return _FilePublishVerificationFile_Action(); });
}

void WNDMain::Open()
{
    const QRect designed = geometry();
    const int width = int(Preferences::IntegerValue(kWidth, designed.width()));
    const int height = int(Preferences::IntegerValue(kHeight, designed.height()));
    const int left = int(Preferences::IntegerValue(kLeft, designed.left()));
    const int top = int(Preferences::IntegerValue(kTop, designed.top()));
    setGeometry(left, top, qMax(width, 200), qMax(height, 150));
    TBMain1_Open();
    for (QAction *item : m_toolbar->items()) {
        if (item->objectName() == u"TBSearch") {
            m_toolbar->removeItem(item);
            break;
        }
    }
}

void WNDMain::TBMain1_Open()
{
    if (devicePixelRatioF() > 1)
        m_toolbar->useDoubleResolution();
}

void WNDMain::TBMain1_Action(QAction *item)
{
    if (TextCompare::equals(item->text(), u"New Sitemap"))
        AddnewWebsite(QString());
    else if (TextCompare::equals(item->text(), u"Open Sitemap"))
        MenuDispatcher::invoke(QStringLiteral("FileOpen"));
}

void WNDMain::EnableMenuItems()
{
    // The Results commands work on the Edit Pages panel, which this window does not have yet.
    const char16_t *results[] = {u"ResultsAddNewLink", u"ResultsEditSelectedLinks", u"ResultsGenerateSitemap",
        u"ResultsRemoveSelectedLinks", u"ResultsRescanWebSite", u"ResultsEditFilters"};
    for (const char16_t *name : results) {
        if (MenuItem *item = MenuDispatcher::findItem(QString::fromUtf16(name)))
            item->setEnabled(false);
    }
    if (MenuItem *item = MenuDispatcher::findItem(QStringLiteral("FilePublishVerificationFile")))
        item->setEnabled(true);
}

bool WNDMain::_FilePublishVerificationFile_Action()
{
    RuntimeExceptionPlus::DebugLog(QStringLiteral("verification-file window: not available in this build"));
    return true;
}

int WNDMain::siteRowCount() const
{
    return m_sites->count();
}

QString WNDMain::GetFolderitem(int row) const
{
    const QListWidgetItem *item = m_sites->item(row);
    return item ? item->data(kFileRole).toString() : QString();
}

void WNDMain::selectSiteRow(int row)
{
    m_sites->setCurrentRow(row);
}

void WNDMain::OpenFIle(const QString &file, bool addRow)
{
    RuntimeExceptionPlus::DebugLog(QStringLiteral("WNDMain.OpenFile: ") + file);
    if (!addRow)
        return;
    // A site file's name is the site's ("example.com Profile"): only the
    // extension of an imported sitemap or URL list is left out.
    const QFileInfo info(file);
    const bool imported = info.suffix().compare(u"xml", Qt::CaseInsensitive) == 0 ||
        info.suffix().compare(u"txt", Qt::CaseInsensitive) == 0;
    auto *item = new QListWidgetItem(imported ? info.completeBaseName() : info.fileName(), m_sites);
    item->setData(kFileRole, file);
    item->setToolTip(file);
    m_sites->setCurrentItem(item);
}

void WNDMain::AddnewWebsite(const QString &url)
{
    auto *item = new QListWidgetItem(QStringLiteral("http://") + url, m_sites);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (url.isEmpty()) {
        m_sites->setCurrentItem(item);
        m_newSite = item;
        m_sites->editItem(item);
    }
}

void WNDMain::newSiteEditorClosed()
{
    QListWidgetItem *item = std::exchange(m_newSite, nullptr);
    if (!item)
        return;
    // Esc, or Enter with nothing typed: no site was given, so no row stays.
    const QString text = item->text().trimmed();
    if (text.isEmpty() || text.compare(u"http://", Qt::CaseInsensitive) == 0 ||
        text.compare(u"https://", Qt::CaseInsensitive) == 0)
        delete item;
}

void WNDMain::closeEvent(QCloseEvent *event)
{
    SmoothWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    const QRect g = geometry();
    Preferences::SetIntegerValue(kTop, g.top());
    Preferences::SetIntegerValue(kLeft, g.left());
    Preferences::SetIntegerValue(kWidth, g.width());
    Preferences::SetIntegerValue(kHeight, g.height());
    QCoreApplication::quit();
}
