/*
 * Sends an undo message at each timeout until the messenger is cleared; the next timeout after
 * that stops the timer.
 */
#include "TMRUndoTimer.h"

#include "undoMessenger.h"

TMRUndoTimer::TMRUndoTimer(undoMessenger *messenger, QObject *parent) : QTimer(parent), myMessenger(messenger)
{
    connect(this, &QTimer::timeout, this, &TMRUndoTimer::Action);
}

TMRUndoTimer::~TMRUndoTimer()
{
    myMessenger = nullptr;
}

void TMRUndoTimer::Action()
{
    if (!myMessenger) {
        stop();
        return;
    }
    myMessenger->sendMessage(QStringLiteral("undoAction"), QVariant());
}
