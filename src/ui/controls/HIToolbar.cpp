/*
 * Keeps a list of toolbar identifiers and passes calls on to the handlers the owner has set.
 * Registration, lookup and access by position share that one list, whose order is the order of
 * registration. Destruction takes the toolbar out of HIToolbarModule.
 */
#include "HIToolbar.h"

#include "platform/RuntimeException.h"
#include "platform/TextCompare.h"
#include "ui/controls/HIToolbarModule.h"

HIToolbar::~HIToolbar()
{
    // A virtual call made here reaches this class's Destroy and not an override, since the derived
    // part is already gone. After an explicit Destroy this is a second run, so Remove is called
    // twice for the same toolbar.
    Destroy();
}

void HIToolbar::HandleError(qint64 status)
{
    if (Error)
        Error(status);
}

void HIToolbar::RegisterToolbarItem(const QString &identifier)
{
    // Once "Open" is registered, "open" is ignored and the first spelling stays.
    if (IndexOf(identifier) == -1)
        pIdentifiers.append(identifier);
}

qint64 HIToolbar::IndexOf(const QString &identifier) const
{
    for (qsizetype i = 0; i < pIdentifiers.size(); ++i) {
        if (TextCompare::equals(pIdentifiers.at(i), identifier))
            return i;
    }
    return -1;
}

void HIToolbar::Destroy()
{
    SynchronizePreferences();
    HIToolbarModule::Remove(this);
}

QStringList HIToolbar::GetDefaultItems()
{
    QStringList items;
    if (DefaultItems)
        DefaultItems(items);
    return items;
}

bool HIToolbar::CreateItem(HIToolbarItem *item)
{
    return ItemCreated ? ItemCreated(item) : false;
}

QString HIToolbar::Item(qint64 position) const
{
    // With three identifiers, positions 0 to 2 are valid, while -1 and 3 throw.
    if (position < 0 || position >= pIdentifiers.size())
        throw OutOfBoundsException(QStringLiteral("HIToolbar.Item: position %1").arg(position));
    return pIdentifiers.at(position);
}

void HIToolbar::ClickItem(const QString &identifier)
{
    if (ItemClicked)
        ItemClicked(identifier);
}

void HIToolbar::TriggerEvent(qint64 kind)
{
    // The platform's toolbar event kinds.
    switch (kind) {
    case 7:
        if (DisplayModeChanged)
            DisplayModeChanged();
        break;
    case 8:
        if (DisplaySizeChanged)
            DisplaySizeChanged();
        break;
    case 9:
        if (LayoutChanged)
            LayoutChanged();
        break;
    case 5:
        if (ItemAdded)
            ItemAdded();
        break;
    case 6:
        if (ItemRemoved)
            ItemRemoved();
        break;
    default:
        break;
    }
}
