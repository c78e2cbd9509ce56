#pragma once

// Small rules of a list's pointer and keyboard handling that need no widget:
// the list's own double-click rule for cells, when a click in an option cell
// opens its menu, and the walk of Tab and Shift+Tab between editable cells.

#include <functional>
#include <optional>

#include <QtGlobal>

namespace ListCellRules
{
// The system double-click time in ticks (sixtieths of a second).
int doubleClickTicks(int milliseconds);

struct ClickMemory {
    qint64 ticks = 0;
    int row = -1;
    int column = -1;
};

// True when this click is the second click of a double click: on the cell of
// the remembered click and no later than the double-click time after it. A
// single click is remembered; a double click leaves the memory as it was.
bool click(ClickMemory &memory, qint64 nowTicks, int row, int column, int doubleClickTicks);

// Whether a click at x in an option cell opens the menu: editable cells, and
// every cell when only the arrows may open it, open it from the right 20
// points only.
bool optionMenuOpens(bool editableCell, bool onlyFromArrows, int x, int columnWidth);

struct CellPosition {
    int row;
    int column;
};
// The next editable cell after (row, column), or before it going backward;
// row -1 means no cell is edited.
std::optional<CellPosition> tabWalk(
    int rowCount, int columnCount, int row, int column, bool backward, const std::function<bool(int, int)> &editable);
} // namespace ListCellRules
