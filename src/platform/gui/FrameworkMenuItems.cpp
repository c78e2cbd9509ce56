/*
 * Closes all windows before it asks the application to quit.
 */
#include "FrameworkMenuItems.h"

#include <QApplication>

bool QuitMenuItem::action()
{
    QApplication::closeAllWindows();
    QCoreApplication::quit();
    return true;
}
