#pragma once

// The program's one menu bar: File, Edit, Results, Window, Help and an empty
// sixth menu. Every item carries the name by which commands reach code.

#include "platform/gui/MenuBar.h"

class MenuBar1 final : public MenuBar
{
    Q_OBJECT
public:
    // The one bar, built at the first call.
    static MenuBar1 *instance();
    // Forgets the bar (tests).
    static void resetForTesting();

    void FileMenu();
    void EditMenu();
    void ResultsMenu();
    void WindowMenu();
    void HelpMenu();
    void UntitledMenu9();

private:
    MenuBar1();
    void Constructor();
    // Sets up the item and appends it to the bar, a menu of the bar, or a
    // submenu of that menu.
    MenuItem *add(MenuItem *item, const QString &menu, const QString &submenu, const QString &name, const QString &text,
        const QString &shortcut, bool autoEnabled);
};
