#pragma once

// The arithmetic of the workflow tab bar: equal tab slots from x = 0, the
// overflow rule with the arrow strip at the right edge, the flexible width
// that shares the bar among the tabs, hit testing of tabs and of the small
// picture buttons inside a tab, and where a tab's caption goes.

#include <QtGlobal>

namespace TabBarLayout
{
// Width of the arrow strip while the bar is not flexible.
constexpr qint64 kMenuArrowWidth = 20;
// Picture buttons of a tab stand this far apart from 4 points inside its
// left edge and answer over this width.
constexpr qint64 kPictureStep = 16;
constexpr qint64 kPictureInset = 4;
constexpr qint64 kPictureZone = 13;

// Tabs do not fit: fixed mode and fewer points than the slots need.
bool overflows(bool flex, qint64 viewWidth, qint64 tabCount, qint64 tabWidth);
// How many tabs are drawn and answer the pointer.
qint64 shownTabs(bool flex, qint64 viewWidth, qint64 tabCount, qint64 tabWidth);
// Flexible tab width: the bar's width shared by the tabs, rounded up. A bar
// without tabs keeps one slot of its own width instead of dividing by 0.
qint64 flexTabWidth(qint64 width, qint64 tabCount);
// The tab whose slot holds x, or -1.
qint64 hitTab(qint64 x, bool flex, qint64 viewWidth, qint64 tabCount, qint64 tabWidth);
// Picture button `index` of a tab at tabLeft answers for h < x < h + 13.
bool inPictureZone(qint64 x, qint64 tabLeft, qint64 index);
// The overflow arrow's strip, right of the view; empty while flexible.
bool inArrowArea(qint64 x, qint64 viewWidth, qint64 width);
// Whether a tab's redraw is worth asking for.
bool redrawWanted(qint64 tabLeft, qint64 barWidth, qint64 tabWidth, bool flex);
// Where the right end of a state picture goes: after the middle pieces that
// fill from the left end's width while x < tabWidth - 1.
qint64 rightEndX(qint64 tabWidth, qint64 leftWidth, qint64 middleWidth, qint64 rightWidth);
// Caption x inside the doubled tab picture: 0 centred, 1 after the custom
// pictures (x is their end), anything else at the left edge.
qint64 captionX(qint64 align, qint64 doubledWidth, double textWidth, qint64 afterPictures);
} // namespace TabBarLayout
