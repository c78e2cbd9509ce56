/*
 * Ties a menu entry to a file path: construction labels and places it in the Open Recent submenu,
 * and choosing it opens the file.
 */
#include "RecentItem.h"

#include <QFileInfo>

#include "App.h"
#include "platform/gui/MenuDispatcher.h"

RecentItem::RecentItem() = default;

RecentItem::RecentItem(const QString &file, bool flag)
{
    if (file.isEmpty())
        return;
    File = file;
    setItemText(QFileInfo(file).fileName());
    // Without the submenu the entry keeps its path and text but is placed nowhere.
    if (MenuItem *submenu = MenuDispatcher::findItem(QStringLiteral("FileOpenRecent"))) {
        if (flag)
            submenu->insert(0, this);
        else
            submenu->append(this);
    }
}

RecentItem::~RecentItem() = default;

void RecentItem::enableMenu()
{
    setEnabled(true);
}

bool RecentItem::action()
{
    // The submenu item itself has no file, so choosing it does nothing.
    if (File.isEmpty())
        return false;
    close();
    if (App *app = App::instance())
        app->OpenDocument(File);
    return false;
}
