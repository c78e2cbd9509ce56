#pragma once

// File > Open Recent > Clear Menu.

#include "platform/gui/MenuItem.h"

class ClearMenu final : public MenuItem
{
    Q_OBJECT
public:
    using MenuItem::MenuItem;

    void enableMenu() override;
    bool action() override;
};
