#pragma once

// The Window-menu entry of one window. It keeps its text and check mark up
// to date at every menu refresh and takes itself out of the menu once its
// window is closed.

#include <QPointer>
#include <QWidget>

#include "MenuItem.h"

class WindowMenuItem final : public MenuItem
{
    Q_OBJECT
public:
    // Appends itself to the Window menu (when there is one).
    explicit WindowMenuItem(QWidget *window);
    ~WindowMenuItem() override;

    QWidget *GetWindow() const { return m_window; }
    void ShowWindow();

    void enableMenu() override;
    bool action() override;

private:
    QPointer<QWidget> m_window;
};
