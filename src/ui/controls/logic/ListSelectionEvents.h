#pragma once

// How a list turns each selection change of its base list box into its own
// events: nothing while NoChange is set; LastSelectedRow first, whose true
// answer vetoes the rest; SelectionChanged when the selected row or the
// number of selected rows differs from the last handled change; Change unless
// DontFireChange; then the state is stored. The current selection is read
// through callbacks, after the handlers ran, since a handler may change it.
//
// A handler that changes the selection again is answered once it returns,
// not from inside it, against the state before the change it was handling; a
// handler that keeps doing so gets its events kMaxRounds times, and handle()
// then answers false.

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

    static constexpr int kMaxRounds = 10;

    // Runs one selection change, and those its handlers made; false when the
    // handlers were still changing the selection after kMaxRounds.
    bool handle(const Hooks &hooks);
    // The list opened: the next change always counts as changed.
    void reset() { LastRow = -1; }

    int LastRow = -1;
    int OldSelCount = -1;
    bool NoChange = false;
    bool DontFireChange = false;

private:
    void handleOnce(const Hooks &hooks);

    bool m_handling = false;
    bool m_again = false;
};
