/*
 * Remembers a list item's file as an alias and resolves it on request.
 */
#include "cListItem.h"

#include <QFileInfo>

void cListItem::SetFolderItem(const QString &file)
{
    // An empty path leaves an earlier alias in place.
    if (file.isEmpty())
        return;
    m_file = std::make_unique<RBAlias>();
    m_file->CreateAlias(file);
}

QString cListItem::GetFile() const
{
    if (!m_file)
        return {};
    const QString file = m_file->ResolveAlias();
    return !file.isEmpty() && QFileInfo::exists(file) ? file : QString();
}
