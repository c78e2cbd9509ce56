/*
 * Renames a row by replacing it with a new one at the same index.
 */
#include "EnhancedPopupmenu.h"

void EnhancedPopupmenu::Rename(qint64 row, const QString &text)
{
    if (row < 0 || row >= count())
        return;
    const int at = int(row);
    const QVariant tag = itemData(at);
    removeItem(at);
    insertItem(at, text);
    setItemData(at, tag);
}
