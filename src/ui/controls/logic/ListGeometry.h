#pragma once

// Geometry of a list in points, from its column widths and row height, with
// no widget: rows under a y, column edges and halves, the rows to scroll
// while something is dragged near an edge, and the row buttons' places.

#include <QList>

namespace ListGeometry
{
// The row under y: the quotient is truncated toward zero and not limited to
// the rows that exist.
int rowFromY(int y, int headerHeight, int rowHeight, int scrollPosition);
// x of a column's left edge from column 0's; 0 outside the columns.
int columnLeft(const QList<int> &widths, int column);
// The column in whose left (or right) half x lies; -1 on an edge or middle.
int withinColumn(const QList<int> &widths, int x, bool leftHalf);
// Rows to scroll while dragging at y: positive down near the bottom edge,
// negative up over the heading, 0 elsewhere.
int dragScrollRows(int y, int height, int rowHeight, int headerHeight);

// The row buttons of one row, rightmost first: each button's width, or -1
// for a button left out of this row. The buttons end 5 points left of
// `right` with 5 points between them.
struct ButtonPlace {
    int index;
    int left;
    int width;
};
QList<ButtonPlace> buttonPlaces(const QList<int> &widths, int right);
// The button drawn at x, or -1.
int buttonAt(const QList<int> &widths, int right, int x);
} // namespace ListGeometry
