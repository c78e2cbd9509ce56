/*
 * Keeps each site's file in a cListItem shared through the tag of the row's first cell, where
 * SetFolderitem puts it and GetFolderitem finds it.
 */
#include "cWebSiteList.h"

#include "ui/controls/logic/cListItem.h"

cWebSiteList::cWebSiteList(QWidget *parent) : cLSTLibraryList(parent)
{
    setObjectName(QStringLiteral("LSTWebSites"));
}

QString cWebSiteList::GetFolderitem(int row) const
{
    if (row < 0 || row >= ListCount())
        return {};
    const QVariant tag = CellTag(row, 0);
    if (!tag.canConvert<cListItemPtr>())
        return {};
    const cListItemPtr item = tag.value<cListItemPtr>();
    return item ? item->GetFile() : QString();
}

QString cWebSiteList::GetSelectedURL() const
{
    const int row = ListIndex();
    return row < 0 ? QString() : Cell(row, 0);
}

void cWebSiteList::SetFolderitem(int row, const QString &file)
{
    if (row < 0 || row >= ListCount() || IsHeader(row))
        return;
    cListItemPtr item;
    const QVariant tag = CellTag(row, 0);
    if (tag.canConvert<cListItemPtr>())
        item = tag.value<cListItemPtr>();
    // An item already in the tag is reused and just gets the new file.
    if (!item)
        item = std::make_shared<cListItem>();
    item->SetFolderItem(file);
    setCellTag(row, 0, QVariant::fromValue(item));
}

bool cWebSiteList::onMouseDown(int x, int y)
{
    // Below the rows RowFromXY is negative, and the true returned then keeps the base class from
    // seeing the click and clearing the selection.
    return RowFromXY(x, y) < 0 || cLSTLibraryList::onMouseDown(x, y);
}
