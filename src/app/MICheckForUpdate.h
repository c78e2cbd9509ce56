#pragma once

// Help > Check For Update...: starts the update check, which the self-update
// subsystem provides through the application hooks.

#include "platform/gui/FrameworkMenuItems.h"

class MICheckForUpdate final : public AppleMenuItem
{
    Q_OBJECT
public:
    using AppleMenuItem::AppleMenuItem;

    void enableMenu() override;
    bool action() override;
};
