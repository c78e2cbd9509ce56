#include "HIToolbarItem.h"

// Neither constructor stores anything: there is no native item to name.
HIToolbarItem::HIToolbarItem(const QString &) { }

HIToolbarItem::HIToolbarItem(qint64) { }

void HIToolbarItem::setHelpTag(const QString &text)
{
    pShortHelpTag = text;
    SetHelpTags();
}

void HIToolbarItem::setLongHelpTag(const QString &text)
{
    pLongHelpTag = text;
    SetHelpTags();
}
