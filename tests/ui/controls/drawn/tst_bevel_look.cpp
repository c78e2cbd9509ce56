// The bevel button's colours, caption fitting and click rules.

#include <gtest/gtest.h>

#include "ui/controls/logic/BevelButtonLook.h"

namespace
{
using BevelButtonLook::State;

const QColor kUnemphasized(100, 110, 120);
const QColor kFace(200, 201, 202);
const QColor kShadow(30, 31, 32);
const QColor kGrid(60, 61, 62);
// Red at 250 overruns when lightened by 30 and is held at 255; green and blue at 10 land exactly
// on 0 when darkened by 10.
const QColor kBack(0xFA, 0x0A, 0x0A);

struct FaceCase {
    const char *name;
    State state;
    QColor expected;
};

TEST(BevelButtonLook, FaceColourByFirstMatchingRow)
{
    // Rows follow precedence: disabled is settled first, then a back colour, then pressed or on,
    // then rest. With a back colour, pressed in light takes 10 off the channels (250, 10, 10 gives
    // 240, 0, 0) and on in dark adds 30. Without one, pressed and on darkens kUnemphasized by 10,
    // while on alone returns it unchanged.
    const FaceCase cases[] = {
        {"disabled light wins over all", {true, true, true, false, true, kBack}, QColor(244, 244, 244)},
        {"disabled dark", {true, false, false, true, false, {}}, QColor(59, 59, 59)},
        {"back colour pressed light", {false, true, false, false, true, kBack}, QColor(0xF0, 0, 0)},
        {"back colour on dark", {false, false, true, true, true, kBack}, QColor(255, 40, 40)},
        {"pressed and on", {false, true, true, false, false, {}}, QColor(90, 100, 110)},
        {"on only", {false, false, true, true, false, {}}, kUnemphasized},
        {"back colour at rest", {false, false, false, true, true, kBack}, kBack},
        {"plain light", {false, false, false, false, false, {}}, QColor(235, 235, 235)},
        {"plain dark", {false, false, false, true, false, {}}, kFace},
    };
    for (const FaceCase &c : cases)
        EXPECT_EQ(BevelButtonLook::faceColor(c.state, kUnemphasized, kFace), c.expected) << c.name;
}

TEST(BevelButtonLook, OutlineColour)
{
    // Disabled outlines are fixed greys that ignore both passed colours. Enabled in dark picks
    // between the arguments: the shadow colour at rest, the grid colour once the value is on.
    EXPECT_EQ(
        BevelButtonLook::outlineColor({true, false, false, false, false, {}}, kShadow, kGrid), QColor(170, 170, 170));
    EXPECT_EQ(
        BevelButtonLook::outlineColor({true, true, false, false, false, {}}, kShadow, kGrid), QColor(187, 187, 187));
    EXPECT_EQ(BevelButtonLook::outlineColor({true, true, false, true, false, {}}, kShadow, kGrid), QColor(67, 67, 67));
    EXPECT_EQ(BevelButtonLook::outlineColor({false, false, false, true, false, {}}, kShadow, kGrid), kShadow);
    EXPECT_EQ(BevelButtonLook::outlineColor({false, false, true, true, false, {}}, kShadow, kGrid), kGrid);
}

TEST(BevelButtonLook, Style3GreyAndClampedChannels)
{
    EXPECT_EQ(BevelButtonLook::style3Grey(false, false), QColor(88, 88, 88));
    EXPECT_EQ(BevelButtonLook::style3Grey(true, false), QColor(111, 112, 114));
    EXPECT_EQ(BevelButtonLook::style3Grey(true, true), QColor(45, 46, 47));
    // Out-of-range channels are clamped rather than wrapped.
    EXPECT_EQ(BevelButtonLook::lighten(kBack, 30), QColor(255, 40, 40));
    EXPECT_EQ(BevelButtonLook::darken(QColor(5, 5, 5)), QColor(0, 0, 0));
    EXPECT_EQ(BevelButtonLook::lighten(QColor(235, 235, 235), 30), QColor(255, 255, 255));
}

TEST(BevelButtonLook, BlendRunsFromStartToEnd)
{
    const QColor a(0, 100, 200);
    const QColor b(100, 200, 0);
    EXPECT_EQ(BevelButtonLook::blendLine(a, b, 0, 22), a);
    EXPECT_EQ(BevelButtonLook::blendLine(a, b, 22, 22), b);
    EXPECT_EQ(BevelButtonLook::blendLine(a, b, 11, 22), QColor(50, 150, 100));
    EXPECT_EQ(BevelButtonLook::blendLine(a, b, 0, 0), a);
}

TEST(BevelButtonLook, CircleOfStyles5And6)
{
    // The values fit the whole-number half of the size less 9.5, cut towards zero: 31 gives 15 -
    // 9.5 = 5.5, so 5, and 10 gives 5 - 9.5 = -4.5, so -4. Rounding down would give -5 there. A
    // button narrower than the circle gets a negative origin.
    EXPECT_EQ(BevelButtonLook::circleOrigin(100, 22), QPointF(40, 1));
    EXPECT_EQ(BevelButtonLook::circleOrigin(31, 22).x(), 5);
    EXPECT_EQ(BevelButtonLook::circleOrigin(19, 22).x(), 0);
    EXPECT_EQ(BevelButtonLook::circleOrigin(10, 22).x(), -4);
}

// Every character is 10 wide and the ellipsis 5, so the room decides the cut
// exactly.
double tenEach(const QString &text)
{
    // fitCaption takes the measuring function as a parameter, so this fixed rule can replace real
    // font metrics, which differ between machines.
    double width = 0;
    for (const QChar c : text)
        width += c == QChar(0x2026) ? 5 : 10;
    return width;
}

struct FitCase {
    const char *caption;
    qint64 room;
    const char *expected;
};

TEST(BevelButtonLook, CaptionShortensInTheMiddleAndEndsEmpty)
{
    // Letters leave the middle in pairs: a room of 83 has 79 usable, and dropping one letter would
    // fit at 75, yet d and e both go. With seven letters the longer half stays at the end. When no
    // letters fit, the ellipsis stands alone and needs 5; x in a room of 5 has 1 usable and ends
    // empty.
    const FitCase cases[] = {
        {"abcdefgh", 84, "abcdefgh"}, // exactly fits with margins 2 + 2
        {"abcdefgh", 83, "abc\u2026fgh"},
        {"abcdefgh", 60, "ab\u2026gh"},
        {"abcdefgh", 40, "a\u2026h"},
        {"abcdefgh", 20, "\u2026"},
        {"abcdefg", 70, "ab\u2026efg"},
        {"x", 10, "\u2026"},
        {"x", 5, ""},
        {"abcdefgh", 0, ""},
        {"", 0, ""},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(BevelButtonLook::fitCaption(QString::fromUtf8(c.caption), c.room, 2, tenEach),
            QString::fromUtf8(c.expected))
            << c.caption << " in " << c.room;
}

TEST(BevelButtonLook, MarginsAndCaptionPlace)
{
    EXPECT_EQ(BevelButtonLook::margin(70), 2);
    EXPECT_EQ(BevelButtonLook::margin(71), 10);
    // Centred without icon: 50 wide centres on the whole width, 51 on less the margin.
    EXPECT_EQ(BevelButtonLook::captionX(3, 50, 50, 20, 2, -1), 15);
    EXPECT_EQ(BevelButtonLook::captionX(3, 51, 51, 20, 2, -1), 14);
    EXPECT_EQ(BevelButtonLook::captionX(3, 100, 100, 20, 10, 16), 50);
    // An icon width of -1 means no icon, so the caption starts at the margin of 10. A 16 wide icon
    // and a gap of 4 push it to 30.
    EXPECT_EQ(BevelButtonLook::captionX(0, 100, 100, 20, 10, -1), 10);
    EXPECT_EQ(BevelButtonLook::captionX(0, 100, 100, 20, 10, 16), 30);
    EXPECT_EQ(BevelButtonLook::captionX(1, 100, 100, 20, 10, -1), 70);
    EXPECT_EQ(BevelButtonLook::captionX(1, 100, 100, 20, 10, 16), 46);
    EXPECT_EQ(BevelButtonLook::captionX(2, 100, 100, 20, 10, 16), 34);
}

TEST(BevelButtonLook, IconPlaceByAlignment)
{
    EXPECT_EQ(BevelButtonLook::iconPlace(0, 100, 22, 22, 16, 16), QPointF(4, 3));
    EXPECT_EQ(BevelButtonLook::iconPlace(3, 100, 22, 22, 16, 16), QPointF(80, 3));
    EXPECT_EQ(BevelButtonLook::iconPlace(5, 100, 22, 22, 16, 16), QPointF(42, 2));
    // These alignments have no icon place and give an empty result instead of a point, so it has
    // to be tested before use.
    for (qint64 align : {6, 7, 8, 9, -1})
        EXPECT_FALSE(BevelButtonLook::iconPlace(align, 100, 22, 22, 16, 16)) << align;
}

struct ClickCase {
    qint64 type;
    bool value;
    bool expected;
};

TEST(BevelButtonLook, ReleaseInsideAndValue)
{
    // The start is excluded and the end included: 1 to 80 across and 1 to 22 down are inside, 0 is
    // not.
    EXPECT_FALSE(BevelButtonLook::releaseInside(0, 5, 80, 22));
    EXPECT_FALSE(BevelButtonLook::releaseInside(5, 0, 80, 22));
    EXPECT_TRUE(BevelButtonLook::releaseInside(80, 22, 80, 22));
    EXPECT_FALSE(BevelButtonLook::releaseInside(81, 5, 80, 22));
    // Type 1 flips the value and type 2 sets it to true whatever it was. Type 0 leaves it alone,
    // and so does the unknown type 7.
    const ClickCase cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {1, true, false}, {2, false, true},
        {2, true, true}, {7, false, false}};
    for (const ClickCase &c : cases)
        EXPECT_EQ(BevelButtonLook::valueAfterClick(c.type, c.value), c.expected) << c.type << c.value;
}
} // namespace
