/*
 * Ties a checkable menu item to a window held by a guarded pointer. The constructor puts it into
 * the Window menu, each enable pass refreshes or retires it through enableMenu, and choosing it
 * brings the window forward.
 */
#include "WindowMenuItem.h"

#include "MenuDispatcher.h"
#include "WindowMenuManager.h"

WindowMenuItem::WindowMenuItem(QWidget *window) : m_window(window)
{
    setCheckable(true);
    setAutoEnabled(false);
    setItemText(window ? window->windowTitle() : QString());
    if (MenuItem *menu = MenuDispatcher::findItem(QStringLiteral("WindowMenu")))
        menu->append(this);
}

WindowMenuItem::~WindowMenuItem() = default;

void WindowMenuItem::ShowWindow()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WindowMenuItem::enableMenu()
{
    if (!m_window || WindowMenuManager::isClosed(m_window)) {
        close();
        // Deferred, because the enable pass that called this still uses the item afterwards.
        deleteLater();
        return;
    }
    setText(m_window->windowTitle());
    // Overrules the reset, which has just disabled the item because its auto-enable flag is off.
    setEnabled(true);
    setChecked(false);
    // Only the first window that belongs in the menu counts, so a floating window in front does
    // not take the mark away.
    for (QWidget *window : WindowMenuManager::windowsFrontToBack()) {
        if (WindowFrame::staysOutOfWindowMenu(WindowFrame::of(window)))
            continue;
        setChecked(window == m_window);
        break;
    }
}

bool WindowMenuItem::action()
{
    ShowWindow();
    // False lets dispatch go on to the bound handlers after the window is shown.
    return false;
}
