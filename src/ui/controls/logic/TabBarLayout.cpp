/*
 * Computes tab slots, pointer hits and drawing positions for a tab bar. The overflow rule decides
 * how many tabs are shown, and hit testing uses that same count, so tabs that are not shown do not
 * answer.
 */
#include "TabBarLayout.h"

#include <cmath>

namespace TabBarLayout
{
bool overflows(bool flex, qint64 viewWidth, qint64 tabCount, qint64 tabWidth)
{
    return !flex && viewWidth < tabCount * tabWidth;
}

qint64 shownTabs(bool flex, qint64 viewWidth, qint64 tabCount, qint64 tabWidth)
{
    if (!overflows(flex, viewWidth, tabCount, tabWidth))
        return tabCount;
    if (tabWidth <= 0)
        return 0;
    // Only whole tabs count: a view of 250 with tabs of 80 shows 3.
    return qBound<qint64>(0, viewWidth / tabWidth, tabCount);
}

qint64 flexTabWidth(qint64 width, qint64 tabCount)
{
    if (tabCount <= 0)
        return width;
    // Rounding up leaves no gap at the right: 100 shared by 3 gives 34.
    return qint64(std::ceil(double(width) / double(tabCount)));
}

qint64 hitTab(qint64 x, bool flex, qint64 viewWidth, qint64 tabCount, qint64 tabWidth)
{
    if (tabWidth <= 0)
        return -1;
    const qint64 tested = shownTabs(flex, viewWidth, tabCount, tabWidth);
    for (qint64 i = 0; i < tested; ++i) {
        if (x < (i + 1) * tabWidth)
            return i;
    }
    return -1;
}

bool inPictureZone(qint64 x, qint64 tabLeft, qint64 index)
{
    // Button 1 of a tab at 100 has h = 120 and answers from 121 to 132.
    const qint64 h = tabLeft + kPictureInset + kPictureStep * index;
    return h < x && x < h + kPictureZone;
}

bool inArrowArea(qint64 x, qint64 viewWidth, qint64 width)
{
    return viewWidth < x && x < width;
}

bool redrawWanted(qint64 tabLeft, qint64 barWidth, qint64 tabWidth, bool flex)
{
    return flex || tabLeft < barWidth - tabWidth;
}

qint64 rightEndX(qint64 tabWidth, qint64 leftWidth, qint64 middleWidth, qint64 rightWidth)
{
    qint64 x = leftWidth;
    // Without a positive step the loop would not end. Widths of 100 for the tab, 10 for each end
    // and 20 for the middle stop at 110 and return 101.
    if (middleWidth > 0) {
        while (x < tabWidth - 1)
            x += middleWidth;
    }
    return x - rightWidth + 1;
}

qint64 captionX(qint64 align, qint64 doubledWidth, double textWidth, qint64 afterPictures)
{
    if (align == 0)
        return qint64(double(doubledWidth) - textWidth) / 2;
    if (align == 1)
        return afterPictures + 4;
    return 0;
}
} // namespace TabBarLayout
