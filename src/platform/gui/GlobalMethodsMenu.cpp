/*
 * Fills a QMenu with MenuItem objects, one per call and in the order of the calls.
 */
#include "GlobalMethodsMenu.h"

#include <QMenu>

#include "MenuItem.h"

namespace GlobalMethods
{
void AppendTQM(QMenu *menu, const QString &text, const QVariant &tag, bool enabled, const QIcon &icon, bool checked,
    const QString &name, bool autoEnabled)
{
    auto *item = new MenuItem(menu);
    if (!icon.isNull())
        item->setIcon(icon);
    item->setItemText(text);
    item->setData(tag);
    item->setAutoEnabled(false);
    item->setEnabled(enabled);
    // The checked flag also decides whether the item is checkable, so an item passed as unchecked
    // becomes a plain one.
    item->setCheckable(checked);
    item->setChecked(checked);
    item->setName(name);
    item->setAutoEnabled(autoEnabled);
    menu->addAction(item);
}

void AddSeparatorTQM(QMenu *menu)
{
    auto *item = new MenuItem(menu);
    // The separator is an ordinary item with a dash as its text, disabled so that it cannot be
    // chosen.
    item->setItemText(QStringLiteral("-"));
    item->setAutoEnabled(false);
    item->setEnabled(false);
    menu->addAction(item);
}
} // namespace GlobalMethods
