#pragma once

// The item classes the desktop framework brings along: the quit item, the
// preferences item and the application-menu item. On this platform the last
// two are plain items that stay where the menu bar places them.

#include "MenuItem.h"

class QuitMenuItem final : public MenuItem
{
    Q_OBJECT
public:
    using MenuItem::MenuItem;
    // Closes the windows (the main window's closing saves its state) and quits.
    bool action() override;
};

class PrefsMenuItem final : public MenuItem
{
    Q_OBJECT
public:
    using MenuItem::MenuItem;
};

class AppleMenuItem : public MenuItem
{
    Q_OBJECT
public:
    using MenuItem::MenuItem;
};
