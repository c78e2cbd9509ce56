#pragma once

// How a list turns each selection change of its base list box into its own
// events: nothing while NoChange is set; LastSelectedRow first, whose true
// answer vetoes the rest; SelectionChanged when the selected row or the
// number of selected rows differs from the last handled change; Change unless
// DontFireChange; then the state is stored. The current selection is read
// through callbacks, after the handlers ran, since a handler may change it.

#include <functional>

class ListSelectionEvents final
{
public:
    struct Hooks {
        std::function<int()> listIndex;
        std::function<int()> selCount;
        std::function<bool(int lastRow)> lastSelectedRow;
        std::function<void(int row)> selectionChanged;
        std::function<void()> change;
    };

    // Runs one selection change.
    void handle(const Hooks &hooks);
    // The list opened: the next change always counts as changed.
    void reset() { LastRow = -1; }

    int LastRow = -1;
    int OldSelCount = -1;
    bool NoChange = false;
    bool DontFireChange = false;
};
