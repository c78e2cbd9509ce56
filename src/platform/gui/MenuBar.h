#pragma once

// The program's menu bar: an item whose children are the top-level menus.
// One instance is shared; every window that shows a bar shows this one.

#include "MenuItem.h"

class QMenuBar;

class MenuBar : public MenuItem
{
    Q_OBJECT
public:
    explicit MenuBar(QObject *parent = nullptr);
    ~MenuBar() override;

    // Shows the top-level menus in a window's menu bar widget.
    void attach(QMenuBar *bar) const;
};
