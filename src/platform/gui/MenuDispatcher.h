#pragma once

// Routes menu commands to code by item name, the way the program's windows
// expect it: a chosen item first runs its own Action, then the handlers bound
// to its name by the focused control (and its containers), by the front
// window, and by the application, until one answers true. Names match
// without regard to case.
//
// Before a menu shows and before a shortcut is acted on, the enable pass runs:
// every item is enabled when its auto-enable flag is on and disabled when it
// is off, each item's EnableMenu runs, then the EnableMenuItems handlers of
// the front window and of the focused control.

#include <functional>

#include <QString>

class MenuBar;
class MenuItem;
class QObject;
class QWidget;

namespace MenuDispatcher
{
using Handler = std::function<bool()>;
using EnableHandler = std::function<void()>;

// The application's menu bar (not owned); nullptr until start-up installs it.
void setMenuBar(MenuBar *bar);
MenuBar *menuBar();
// The item of that name anywhere in the application's menu bar, or nullptr.
MenuItem *findItem(const QString &name);

void bindApplication(const QString &name, Handler handler);
// A window's or a control's handler; it goes when the owner goes.
void bind(QObject *owner, const QString &name, Handler handler);
void setEnableMenuItems(QObject *owner, EnableHandler handler);
// Drops every binding (tests).
void clearBindings();

// The window whose handlers count; the active window unless a test sets one.
QWidget *frontWindow();
void setFrontWindowOverride(QWidget *window);

void enablePass();
// Runs the item's command; true when something handled it.
bool dispatch(MenuItem *item);
// Finds the item by name and dispatches it; false when there is none.
bool invoke(const QString &name);
} // namespace MenuDispatcher
