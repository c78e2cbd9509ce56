/*
 * Registers the field with the menu dispatcher under one command name, which serves both to run
 * the command and to find the menu item to enable.
 */
#include "selectAllField.h"

#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"

selectAllField::selectAllField(QWidget *parent) : QLineEdit(parent)
{
    MenuDispatcher::bind(this, QStringLiteral("EditSelectAll"), [this] { return EditSelectAll(); });
    MenuDispatcher::setEnableMenuItems(this, [] {
        if (MenuItem *item = MenuDispatcher::findItem(QStringLiteral("EditSelectAll")))
            item->setEnabled(true);
    });
}

void selectAllField::selectAll()
{
    setSelection(0, int(text().size()));
}

bool selectAllField::EditSelectAll()
{
    selectAll();
    return false;
}
