#include "MICheckForUpdate.h"

#include "AppHooks.h"

void MICheckForUpdate::enableMenu()
{
    setText(AppHooks::hooks().checkForUpdateText());
}

bool MICheckForUpdate::action()
{
    AppHooks::hooks().checkForUpdate();
    return true;
}
