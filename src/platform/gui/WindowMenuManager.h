#pragma once

// The Window menu: one entry per open window after the menu's six fixed
// items, the front window's entry checked; plus the window commands
// (minimise, zoom, gather all windows onto the main screen, next window).
// Qt keeps no front-to-back list of windows, so the manager records the
// order in which windows were activated.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace WindowFrame
{
// The frame kinds of a window, as designed windows name them.
enum Kind {
    Document = 0,
    MovableModal = 1,
    Modal = 2,
    Floating = 3,
    GlobalFloating = 7,
    Sheet = 8,
    Drawer = 10,
};
// The kind of any top-level widget: a designed window's own, else read from its flags.
int of(const QWidget *window);
// Floating, global floating, sheet and drawer windows stay out of the Window menu.
bool staysOutOfWindowMenu(int kind);
} // namespace WindowFrame

namespace WindowMenuManager
{
// Top allowance for a window whose toolbar is visible.
constexpr int kToolbarAllowance = 122;

void Add(QWidget *window);
void Minimize(QWidget *window);
void Zoom(QWidget *window);
void GatherWindows();
void NextWindow();
bool IsWindowOpenedByTitle(const QString &title);

// The open windows, the front one first.
QList<QWidget *> windowsFrontToBack();
// True once the window was closed (hidden windows that may come back are open).
bool isClosed(const QWidget *window);
// Where Gather Windows puts a window of that size.
QPoint gatherPosition(const QRect &available, QSize window, bool toolbarVisible);
bool toolbarVisible(const QWidget *window);
} // namespace WindowMenuManager
