#pragma once

// Which half of the drawn +/- pair a point falls on. The add half covers
// columns 1 to 22, the remove half column 23 to the right edge; column 0
// belongs to neither. Only enabled halves count.

namespace AddRemoveHitTest
{
constexpr int kWidth = 45;
constexpr int kHeight = 22;
constexpr int kRemoveLeft = 23;
// The box each half's double-resolution picture is drawn into; the remove
// box starts at 22 so the two share column 22.
constexpr int kBoxWidth = 23;
constexpr int kRemoveBoxLeft2x = 22;

enum Half { None = 0, AddHalf = 1, RemoveHalf = 2 };

// The press looks at x only.
Half halfAtX(int x, int width, bool addEnabled, bool removeEnabled);
// Drags and the release need the point inside vertically as well.
Half halfAt(int x, int y, int width, int height, bool addEnabled, bool removeEnabled);
} // namespace AddRemoveHitTest
