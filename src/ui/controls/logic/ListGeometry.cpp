/*
 * Maps points to rows, columns and row buttons by arithmetic on widths and heights; buttonAt
 * searches the places that buttonPlaces lays out.
 */
#include "ListGeometry.h"

#include <cmath>

namespace ListGeometry
{
int rowFromY(int y, int headerHeight, int rowHeight, int scrollPosition)
{
    // With a heading of 20 and rows of 10, y = 45 gives 2, and y = 15 gives 0 because -5 / 10 is
    // cut to 0.
    const int quotient = rowHeight == 0 ? 0 : (y - headerHeight) / rowHeight;
    return quotient + scrollPosition;
}

int columnLeft(const QList<int> &widths, int column)
{
    if (column < 0 || column >= widths.size())
        return 0;
    int left = 0;
    for (int i = 0; i < column; ++i)
        left += widths[i];
    return left;
}

int withinColumn(const QList<int> &widths, int x, bool leftHalf)
{
    double left = 0;
    for (int column = 0; column < widths.size(); ++column) {
        const double width = widths[column];
        // Kept as a double: a first column 25 wide has its middle at 12.5, so 12 is left and 13 is
        // right.
        const double middle = left + width / 2;
        if (leftHalf ? (left < x && x < middle) : (middle < x && x < left + width))
            return column;
        left += width;
    }
    return -1;
}

int dragScrollRows(int y, int height, int rowHeight, int headerHeight)
{
    if (y > height - rowHeight)
        return int(std::abs(height - y - rowHeight));
    if (y < headerHeight)
        return y - headerHeight;
    return 0;
}

QList<ButtonPlace> buttonPlaces(const QList<int> &widths, int right)
{
    QList<ButtonPlace> places;
    int total = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // A left-out button takes no gap, and the others keep their index.
        if (widths[i] < 0)
            continue;
        // With right = 100, widths 20 and 30 give lefts 75 and 40.
        total += widths[i] + 5;
        places.append({i, right - total, widths[i]});
    }
    return places;
}

int buttonAt(const QList<int> &widths, int right, int x)
{
    for (const ButtonPlace &place : buttonPlaces(widths, right)) {
        if (x >= place.left && x < place.left + place.width)
            return place.index;
    }
    return -1;
}
} // namespace ListGeometry
