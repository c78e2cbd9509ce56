/*
 * Builds the main window's toolbar from a small table and passes every triggered entry on through
 * the Action signal. The actions are kept in table order, and useDoubleResolution finds the two
 * entries with pictures by their positions, 0 and 1.
 */
#include "TBMain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "core/ui/Resources.h"

namespace
{
QString resourceFile(const QString &name)
{
    return QDir(Resources::GetResourceFolder()).filePath(name);
}

// Each picture is loaded once and then shared.
QIcon picture(const QString &file)
{
    // Lives as long as the program. A missing file is remembered as an empty icon, so it is not
    // looked for again.
    static QHash<QString, QIcon> cache;
    auto it = cache.find(file);
    if (it == cache.end()) {
        QIcon icon;
        if (QFileInfo::exists(file))
            icon = QIcon(file);
        it = cache.insert(file, icon);
    }
    return *it;
}
} // namespace

TBMain::TBMain(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("TBMain1"));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setMovable(false);
    const struct {
        const char16_t *name;
        const char16_t *caption;
        bool flexibleSpace;
    } design[] = {
        {u"ToolItem1", u"New Sitemap", false},
        {u"ToolItem2", u"Open Sitemap", false},
        {u"ToolItem3", u"Untitled", true},
        {u"TBSearch", u"Search", false},
    };
    int index = 0;
    for (const auto &row : design) {
        QAction *item = nullptr;
        if (row.flexibleSpace) {
            // An empty widget that takes all the spare width, which pushes the search entry to the
            // far end.
            auto *space = new QWidget(this);
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            item = addWidget(space);
        } else {
            item = new QAction(this);
            // Only the first two entries have pictures.
            if (index < 2)
                item->setIcon(picture(pictureFile(index, false)));
            addAction(item);
        }
        item->setObjectName(QString::fromUtf16(row.name));
        item->setText(QString::fromUtf16(row.caption));
        item->setEnabled(true);
        item->setToolTip(QString());
        m_items.append(item);
        ++index;
    }
    connect(this, &QToolBar::actionTriggered, this, [this](QAction *item) { Q_EMIT Action(item); });
}

TBMain::~TBMain() = default;

QList<QAction *> TBMain::items() const
{
    return m_items;
}

// An action that is not in the list is ignored. The deletion is deferred because the removal may
// come from the action's own signal.
void TBMain::removeItem(QAction *item)
{
    if (!m_items.removeOne(item))
        return;
    removeAction(item);
    item->deleteLater();
}

void TBMain::useDoubleResolution()
{
    if (!m_items.isEmpty())
        m_items.at(0)->setIcon(picture(pictureFile(0, true)));
    if (m_items.size() > 1)
        m_items.at(1)->setIcon(picture(pictureFile(1, true)));
}

QString TBMain::pictureFile(int item, bool doubleResolution)
{
    const QString base = item == 0 ? QStringLiteral("networkglobeadd") : QStringLiteral("globePage");
    return resourceFile(base + (doubleResolution ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
}
