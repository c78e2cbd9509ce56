/*
 * Empties and saves the recent list when chosen, and is enabled only while that list has entries.
 */
#include "ClearMenu.h"

#include "RecentItems.h"

void ClearMenu::enableMenu()
{
    setEnabled(RecentItems::HasItems());
}

bool ClearMenu::action()
{
    RecentItems::ClearMenu();
    RecentItems::SaveItems();
    return false;
}
