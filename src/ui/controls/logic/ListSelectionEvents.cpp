/*
 * Turns a selection change into hook calls, looping instead of recursing: a nested handle() only
 * sets m_again, and the outer call runs another round.
 */
#include "ListSelectionEvents.h"

#include <utility>

bool ListSelectionEvents::handle(const Hooks &hooks)
{
    if (NoChange)
        return true;
    if (m_handling) {
        m_again = true;
        return true;
    }
    struct Handling {
        ListSelectionEvents &events;
        // Clears the flag even if a hook throws; left set, it would keep later changes from being
        // handled.
        ~Handling() { events.m_handling = false; }
    } handling {*this};
    m_handling = true;
    int rounds = 0;
    do {
        m_again = false;
        handleOnce(hooks);
    } while (m_again && ++rounds < kMaxRounds && !NoChange);
    if (!std::exchange(m_again, false) || NoChange)
        return true;
    // The rounds ran out, so the current selection becomes the state the next change is compared
    // with.
    LastRow = hooks.listIndex();
    OldSelCount = hooks.selCount();
    return false;
}

void ListSelectionEvents::handleOnce(const Hooks &hooks)
{
    // A veto leaves the stored state as it was.
    if (hooks.lastSelectedRow && hooks.lastSelectedRow(LastRow))
        return;
    const int index = hooks.listIndex();
    if (index != LastRow || hooks.selCount() != OldSelCount) {
        if (hooks.selectionChanged)
            hooks.selectionChanged(index);
    }
    if (!DontFireChange && hooks.change)
        hooks.change();
    // A handler's own change is measured against the state before this one,
    // as it would be had it been answered at once.
    if (m_again)
        return;
    LastRow = hooks.listIndex();
    OldSelCount = hooks.selCount();
}
