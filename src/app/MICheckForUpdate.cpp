#include "MICheckForUpdate.h"

#include "AppHooks.h"

void MICheckForUpdate::enableMenu()
{
    setText(AppHooks::hooks().checkForUpdateText());
}

bool MICheckForUpdate::action()
{
    AppHooks::hooks().checkForUpdate();
    // Not consumed: a handler bound to the item's name may still run.
    return false;
}
