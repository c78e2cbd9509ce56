/*
 * Decides from plain numbers whether a click completes a double click, whether it opens an option
 * menu, and which editable cell the tab walk reaches next.
 */
#include "ListCellRules.h"

namespace ListCellRules
{
int doubleClickTicks(int milliseconds)
{
    // 500 ms gives 30 ticks; a fraction of a tick is cut off.
    return int(milliseconds / 1000.0 * 60.0);
}

bool click(ClickMemory &memory, qint64 nowTicks, int row, int column, int doubleClickTicks)
{
    if (nowTicks - memory.ticks <= doubleClickTicks && row == memory.row && column == memory.column)
        return true;
    memory = {nowTicks, row, column};
    return false;
}

bool optionMenuOpens(bool editableCell, bool onlyFromArrows, int x, int columnWidth)
{
    if (editableCell || onlyFromArrows)
        return x > columnWidth - 20;
    return true;
}

std::optional<CellPosition> tabWalk(
    int rowCount, int columnCount, int row, int column, bool backward, const std::function<bool(int, int)> &editable)
{
    const int last = columnCount - 1;
    if (backward) {
        // With no cell edited the walk starts one row past the end, which the r < rowCount test
        // skips.
        const int start = row == -1 ? rowCount : row;
        for (int r = start; r >= 0; --r) {
            for (int c = r == start ? column - 1 : last; c >= 0; --c) {
                if (r < rowCount && editable(r, c))
                    return CellPosition {r, c};
            }
        }
        return std::nullopt;
    }
    // With a single column the start stays at -1; the r >= 0 test skips that row, and row 0 is
    // then scanned from column 0.
    const int start = row == -1 && last > 0 ? 0 : row;
    for (int r = start; r < rowCount; ++r) {
        for (int c = r == start ? column + 1 : 0; c <= last; ++c) {
            if (r >= 0 && editable(r, c))
                return CellPosition {r, c};
        }
    }
    return std::nullopt;
}
} // namespace ListCellRules
