#include "ListSelectionEvents.h"

void ListSelectionEvents::handle(const Hooks &hooks)
{
    if (NoChange)
        return;
    if (hooks.lastSelectedRow && hooks.lastSelectedRow(LastRow))
        return;
    const int index = hooks.listIndex();
    if (index != LastRow || hooks.selCount() != OldSelCount) {
        if (hooks.selectionChanged)
            hooks.selectionChanged(index);
    }
    if (!DontFireChange && hooks.change)
        hooks.change();
    LastRow = hooks.listIndex();
    OldSelCount = hooks.selCount();
}
