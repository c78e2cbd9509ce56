#pragma once

// The undo timer of the text fields and areas: each expiry sends
// "undoAction" to its messenger. Its owner sets the period and switches it
// on; without a messenger the first expiry switches the timer off.

#include <QTimer>

class undoMessenger;

class TMRUndoTimer final : public QTimer
{
    Q_OBJECT
public:
    TMRUndoTimer(undoMessenger *messenger, QObject *parent);
    ~TMRUndoTimer() override;

    // Clears the messenger (its owner is going).
    void clearMessenger() { myMessenger = nullptr; }
    bool hasMessenger() const { return myMessenger != nullptr; }
    // The expiry's work, also callable directly.
    void Action();

private:
    undoMessenger *myMessenger = nullptr;
};
