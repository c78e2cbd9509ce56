/*
 * Adds each child menu to a window's QMenuBar as an action, skipping placeholders.
 */
#include "MenuBar.h"

#include <QMenuBar>

MenuBar::MenuBar(QObject *parent) : MenuItem(parent) { }

MenuBar::~MenuBar() = default;

void MenuBar::attach(QMenuBar *bar) const
{
    for (MenuItem *menu : children()) {
        if (!menu->isPlaceholder())
            bar->addAction(menu);
    }
}
