/*
 * Stays hidden: the constructor hides it, and each menu refresh does so again because MenuBar1
 * shows the items it adds.
 */
#include "CharacterPaletteMenuItem.h"

CharacterPaletteMenuItem::CharacterPaletteMenuItem(QObject *parent) : MenuItem(parent)
{
    setVisible(false);
}

void CharacterPaletteMenuItem::enableMenu()
{
    setVisible(false);
}

bool CharacterPaletteMenuItem::action()
{
    return false;
}
