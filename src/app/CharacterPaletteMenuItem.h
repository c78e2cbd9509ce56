#pragma once

// Edit > Special Characters: the platform has no character palette to
// open, so the item hides itself at every menu refresh and does nothing.

#include "platform/gui/MenuItem.h"

class CharacterPaletteMenuItem final : public MenuItem
{
    Q_OBJECT
public:
    explicit CharacterPaletteMenuItem(QObject *parent = nullptr);

    void enableMenu() override;
    bool action() override;
};
