/*
 * Maps a point to a half of the pair: halfAt first rejects y on or beyond the top and bottom
 * limits, then leaves x to halfAtX.
 */
#include "AddRemoveHitTest.h"

namespace AddRemoveHitTest
{
Half halfAtX(int x, int width, bool addEnabled, bool removeEnabled)
{
    if (x > 0 && x < kRemoveLeft && addEnabled)
        return AddHalf;
    if (x >= kRemoveLeft && x < width && removeEnabled)
        return RemoveHalf;
    return None;
}

Half halfAt(int x, int y, int width, int height, bool addEnabled, bool removeEnabled)
{
    if (y <= 0 || y >= height)
        return None;
    return halfAtX(x, width, addEnabled, removeEnabled);
}
} // namespace AddRemoveHitTest
