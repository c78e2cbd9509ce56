#include <gtest/gtest.h>

#include <cctype>

#include <QImage>
#include <QPainter>

#include "ui/controls/logic/AddLabelCount.h"
#include "ui/controls/logic/AddRemoveHitTest.h"
#include "ui/controls/logic/LinkTextRules.h"
#include "ui/controls/logic/NumbFieldFilter.h"
#include "ui/controls/logic/PopupLookup.h"
#include "ui/controls/logic/ShadowStrip.h"
#include "ui/controls/logic/TextFieldRules.h"
#include "ui/controls/logic/UndoHistory.h"
#include "ui/controls/logic/UniqueEntries.h"
#include "ui/controls/logic/mGraphics.h"

namespace
{
// A test name from a case's description.
template<typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &param)
{
    // GoogleTest accepts only letters, digits and underscores here, so "empty text" becomes
    // "empty_text". Names must also be unique within a suite, so two descriptions may not differ
    // in punctuation alone.
    std::string name = param.param.name;
    for (char &ch : name) {
        // The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

// ---- Undo snapshots -------------------------------------------------------

// One step of a history run: a tick with the text, an undo or a redo.
struct HistoryStep {
    enum Kind { Tick, Undo, Redo } kind;
    QString text; // the control's text for a tick
};

// Drives a history as a control would: undo and redo set the control's text.
QString run(UndoHistory &history, const QList<HistoryStep> &steps)
{
    // Holds what the control would be showing. It starts empty and keeps its value when an undo or
    // redo is not possible.
    QString shown;
    for (const HistoryStep &step : steps) {
        switch (step.kind) {
        case HistoryStep::Tick:
            shown = step.text;
            history.tick(QStringLiteral("undoAction"), shown);
            break;
        case HistoryStep::Undo:
            if (history.canUndo()) {
                // The shown text is saved before it is overwritten, because undone() needs the
                // text that was replaced to offer it for redo. With a, ab, abc recorded, an undo
                // shows "ab" and passes "abc".
                const QString replaced = shown;
                shown = history.undoTarget();
                history.undone(replaced);
            }
            break;
        case HistoryStep::Redo:
            if (history.canRedo()) {
                // Unlike undo, redone() is given the text that is now shown, not the one it
                // replaced.
                shown = history.redoTarget();
                history.redone(shown);
            }
            break;
        }
    }
    return shown;
}

// One run and the state it must end in. Both lists are compared whole; the undo list runs from the
// oldest snapshot to the newest, so its last entry is the one an undo steps back from.
struct HistoryCase {
    const char *name;
    bool withRedo;
    QList<HistoryStep> steps;
    QString shown;
    QStringList undo;
    QStringList redo;
};

class UndoHistoryTable : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P(UndoHistoryTable, SnapshotsUndoAndRedo)
{
    const HistoryCase &c = GetParam();
    UndoHistory history(c.withRedo);
    // The run has to come first, since it fills the history that the next two checks read.
    EXPECT_EQ(run(history, c.steps), c.shown);
    EXPECT_EQ(history.undoString(), c.undo);
    EXPECT_EQ(history.redoString(), c.redo);
}

using S = HistoryStep;
// Take the case that drops the redo list: ticks a and ab, then an undo, show "a" with "ab" kept
// for redo. The tick with "ax" records a new snapshot and empties the redo list, so the final redo
// does nothing and the undo list is a, ax.
INSTANTIATE_TEST_SUITE_P(Steps, UndoHistoryTable,
    ::testing::Values(HistoryCase {"unchanged text records once", true, {{S::Tick, u"abc"_qs}, {S::Tick, u"abc"_qs}},
                          u"abc"_qs, {u"abc"_qs}, {}},
        HistoryCase {"letter case alone records nothing", true, {{S::Tick, u"abc"_qs}, {S::Tick, u"ABC"_qs}}, u"ABC"_qs,
            {u"abc"_qs}, {}},
        HistoryCase {"the empty start is never recorded", true, {{S::Tick, QString()}, {S::Tick, u"a"_qs}}, u"a"_qs,
            {u"a"_qs}, {}},
        HistoryCase {"undo steps back and keeps the replaced text for redo", true,
            {{S::Tick, u"a"_qs}, {S::Tick, u"ab"_qs}, {S::Tick, u"abc"_qs}, {S::Undo, {}}}, u"ab"_qs,
            {u"a"_qs, u"ab"_qs}, {u"abc"_qs}},
        HistoryCase {"redo shows the undone text again", true,
            {{S::Tick, u"a"_qs}, {S::Tick, u"ab"_qs}, {S::Tick, u"abc"_qs}, {S::Undo, {}}, {S::Redo, {}}}, u"abc"_qs,
            {u"a"_qs, u"ab"_qs, u"abc"_qs}, {}},
        HistoryCase {"the base snapshot cannot be undone", true,
            {{S::Tick, u"a"_qs}, {S::Tick, u"ab"_qs}, {S::Undo, {}}, {S::Undo, {}}, {S::Undo, {}}}, u"a"_qs, {u"a"_qs},
            {u"ab"_qs}},
        HistoryCase {"a new snapshot after an undo drops the redo list", true,
            {{S::Tick, u"a"_qs}, {S::Tick, u"ab"_qs}, {S::Undo, {}}, {S::Tick, u"ax"_qs}, {S::Redo, {}}}, u"ax"_qs,
            {u"a"_qs, u"ax"_qs}, {}},
        // The last seen text is not brought up to date by an undo, so the
        // next tick records the restored text again.
        HistoryCase {"a tick after an undo records the restored text", false,
            {{S::Tick, u"a"_qs}, {S::Tick, u"ab"_qs}, {S::Tick, u"abc"_qs}, {S::Undo, {}}, {S::Tick, u"ab"_qs}},
            u"ab"_qs, {u"a"_qs, u"ab"_qs, u"ab"_qs}, {}},
        HistoryCase {"without redo the undone text is not kept", false,
            {{S::Tick, u"a"_qs}, {S::Tick, u"ab"_qs}, {S::Undo, {}}, {S::Redo, {}}}, u"a"_qs, {u"a"_qs}, {}}),
    caseName<HistoryCase>);

TEST(UndoHistory, OnlyTheUndoMessageRecordsInAnyLetterCase)
{
    UndoHistory history(true);
    // tick() returns false both for a foreign message and for one that records, so the return
    // value does not tell them apart. Only the undo list shows whether a snapshot was taken.
    EXPECT_FALSE(history.tick(u"somethingElse"_qs, u"a"_qs));
    EXPECT_TRUE(history.undoString().isEmpty());
    EXPECT_FALSE(history.tick(u"UNDOACTION"_qs, u"a"_qs));
    EXPECT_EQ(history.undoString(), QStringList {u"a"_qs});
}

// ---- Line ends, keys and replacing ----------------------------------------

TEST(TextFieldRules, StripsOneTrailingLineEnd)
{
    // A "\r\n" pair counts as one line end and goes as a whole, while "\n\r" is two ends, of which
    // only the last is removed. Breaks inside the text stay.
    const struct {
        QString in;
        QString out;
        bool removed;
    } cases[] = {
        {u"abc\r\n"_qs, u"abc"_qs, true},
        {u"abc\n\r"_qs, u"abc\n"_qs, true},
        {u"abc\r"_qs, u"abc"_qs, true},
        {u"abc\n\n"_qs, u"abc\n"_qs, true},
        {u"abc\r\n\r\n"_qs, u"abc\r\n"_qs, true},
        {u"abc"_qs, u"abc"_qs, false},
        {QString(), QString(), false},
        {u"a\nb"_qs, u"a\nb"_qs, false},
    };
    for (const auto &c : cases) {
        // The function edits its argument in place and returns whether it removed anything, so it
        // works on a copy.
        QString text = c.in;
        EXPECT_EQ(TextFieldRules::stripTrailingLineEnd(text), c.removed) << c.in.toStdString();
        EXPECT_EQ(text, c.out);
    }
}

TEST(TextFieldRules, ReplaceWorksThroughRangesAndNeverRescansInsertedText)
{
    // Matching ignores letter case, so "B" first hits the b in "abcB". For "aa" with a replaced by
    // ab, the first step gives "aba" and the search goes on at index 2, behind the inserted text,
    // to end at "abab". An empty search text changes nothing.
    const struct {
        QString text;
        QString find;
        QString with;
        bool all;
        QString result;
    } cases[] = {
        {u"abcB"_qs, u"B"_qs, u"x"_qs, false, u"axcB"_qs},
        {u"aaaa"_qs, u"aa"_qs, u"a"_qs, true, u"aa"_qs},
        {u"aa"_qs, u"a"_qs, u"ab"_qs, true, u"abab"_qs},
        {u"aaa"_qs, u"a"_qs, u"aa"_qs, true, u"aaaaaa"_qs},
        {u"Hello hello"_qs, u"HELLO"_qs, u"bye"_qs, true, u"bye bye"_qs},
        {u"abc"_qs, QString(), u"x"_qs, true, u"abc"_qs},
        {u"abc"_qs, u"z"_qs, u"x"_qs, false, u"abc"_qs},
    };
    for (const auto &c : cases) {
        QString text = c.text;
        int replacements = 0;
        // Returns the text as it stands at each call, so the replacing code sees its own earlier
        // edits.
        const auto read = [&] { return text; };
        const auto replace = [&](qsizetype s, qsizetype n, const QString &w) {
            text.replace(s, n, w);
            ++replacements;
            ASSERT_LT(replacements, 100) << "replacing does not end";
        };
        if (c.all)
            TextFieldRules::replaceAll(read, replace, c.find, c.with);
        else
            TextFieldRules::replaceFirst(read, replace, c.find, c.with);
        EXPECT_EQ(text, c.result) << c.text.toStdString() << " / " << c.find.toStdString();
    }
}

TEST(TextFieldRules, ContextMenuStates)
{
    using TextFieldRules::EditState;
    // In each state the flags for read-only and masked come first, then the selected length and
    // the text length. With 2 of 5 characters selected, Select All is on; with 5 of 5 it is off,
    // as nothing more can be selected. Masked text can still be deleted, but not cut, copied or
    // spoken.
    const struct {
        const char *name;
        EditState state;
        bool undo, cut, copy, paste, del, selectAll, speak;
    } cases[] = {
        {"plain with selection", {false, false, 2, 5, true, true}, true, true, true, true, true, true, true},
        {"masked: no cut, copy or speech", {false, true, 2, 5, false, false}, false, false, false, false, true, true,
            false},
        {"read-only keeps copy", {true, false, 2, 5, true, true}, false, false, true, false, false, true, true},
        {"all selected", {false, false, 5, 5, false, false}, false, true, true, false, true, false, true},
        {"empty", {false, false, 0, 0, false, false}, false, false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        const auto e = TextFieldRules::editMenuEnabled(c.state);
        EXPECT_EQ(e.undo, c.undo) << c.name;
        EXPECT_EQ(e.cut, c.cut) << c.name;
        EXPECT_EQ(e.copy, c.copy) << c.name;
        EXPECT_EQ(e.paste, c.paste) << c.name;
        EXPECT_EQ(e.del, c.del) << c.name;
        EXPECT_EQ(e.selectAll, c.selectAll) << c.name;
        EXPECT_EQ(e.startSpeaking, c.speak) << c.name;
        // Stop Speaking has no column in the table because it is expected to be on in each of
        // these states, even for an empty field.
        EXPECT_TRUE(e.stopSpeaking) << c.name;
    }
}

// ---- Counter ---------------------------------------------------------------

TEST(AddLabelCount, AddsToTheCaptionsLeadingNumber)
{
    // Only the leading number counts and the rest of the caption is dropped: "12 pages" plus 0
    // gives "12". A caption without a number counts as 0, results may go below zero, and
    // 4000000000 shows that the sum needs more than 32 bits.
    const struct {
        QString caption;
        qint64 amount;
        QString result;
    } cases[] = {
        {u"0"_qs, 1, u"1"_qs},
        {u"1"_qs, 5, u"6"_qs},
        {u"6"_qs, -6, u"0"_qs},
        {u"0"_qs, -3, u"-3"_qs},
        {QString(), 3, u"3"_qs},
        {u"abc"_qs, 3, u"3"_qs},
        {u"12 pages"_qs, 0, u"12"_qs},
        {u"999999"_qs, 1, u"1000000"_qs},
        {u"4000000000"_qs, 1, u"4000000001"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddLabelCount::add(c.caption, c.amount), c.result) << c.caption.toStdString();
}

// ---- Numeric field ---------------------------------------------------------

// The option sets both numeric field tables draw on.
struct NumbOptionSets {
    NumbOptionSets()
    {
        // Each set differs from the defaults in one flag, so a different result in the tables can
        // be put down to that flag.
        integers.integersOnly = true;
        signs.plusMinusAllowed = true;
    }
    // The order of these members matters. The tests unpack them by position with a structured
    // binding, and as the types are equal, a swap would compile and silently exchange the sets.
    NumbFieldFilter::Options plain;
    NumbFieldFilter::Options integers;
    NumbFieldFilter::Options signs;
};

TEST(NumbFieldFilter, KeyFilter)
{
    using NumbFieldFilter::Options;
    const auto [plain, integers, signs] = NumbOptionSets();
    const struct {
        const char *name;
        int code;
        QString text;
        // The caret matters for signs: a minus at 0 is accepted, a plus at 1 is refused.
        qsizetype caret;
        Options options;
        // The two results allow three outcomes: the key passes and edits the text, it passes
        // without counting as an edit, as with tab or an arrow, or it is swallowed. No row has
        // both set.
        bool swallow;
        bool edits;
    } cases[] = {
        {"digit", '7', u"12"_qs, 2, plain, false, true},
        {"return", 13, u"12"_qs, 2, plain, false, false},
        {"enter", 3, u"12"_qs, 2, plain, false, false},
        {"tab", 9, u""_qs, 0, plain, false, false},
        {"arrow", 28, u"12"_qs, 1, plain, false, false},
        {"space", ' ', u"12"_qs, 1, plain, false, false},
        {"backspace", 8, u"12"_qs, 1, plain, false, true},
        {"delete", 127, u"12"_qs, 1, plain, false, true},
        {"first point", '.', u"12"_qs, 2, plain, false, true},
        {"second point", '.', u"12.5"_qs, 1, plain, true, false},
        {"point in integers", '.', u"12"_qs, 2, integers, true, false},
        {"minus not allowed", '-', u""_qs, 0, plain, true, false},
        {"minus at start", '-', u"5"_qs, 0, signs, false, true},
        {"plus after start", '+', u"5"_qs, 1, signs, true, false},
        {"letter", 'a', u""_qs, 0, plain, true, false},
        {"key without text", 0, u""_qs, 0, plain, true, false},
    };
    for (const auto &c : cases) {
        // A second point is refused wherever the caret is, because the whole text is searched:
        // "12.5" already has one, although the caret stands before it.
        const auto d = NumbFieldFilter::filterKey(c.code, c.text, c.caret, c.options);
        EXPECT_EQ(d.swallow, c.swallow) << c.name;
        EXPECT_EQ(d.editsText, c.edits) << c.name;
    }
}

TEST(NumbFieldFilter, CleansArrivingTextAndPullsValuesInsideTheBounds)
{
    using NumbFieldFilter::Options;
    const auto [plain, integers, signs] = NumbOptionSets();
    Options min10;
    min10.minvalue = 10;
    Options crossed;
    // The minimum lies above the maximum on purpose, to pin down which bound wins: 30 comes out as
    // 50, the minimum.
    crossed.minvalue = 50;
    crossed.maxvalue = 20;
    // Each text passes two stages, first dropping characters and then applying the bounds. "-5"
    // with signs allowed survives the first and becomes "0" in the second, as the default minimum
    // is zero. Values inside the bounds keep their spelling, so "5." and "007" are not rewritten.
    const struct {
        QString text;
        Options options;
        QString kept;
        QString clamped;
    } cases[] = {
        {u"1a2b"_qs, plain, u"12"_qs, u"12"_qs},
        {u"3.1.4"_qs, plain, u"3.14"_qs, u"3.14"_qs},
        {u"3.1.4"_qs, integers, u"314"_qs, u"314"_qs},
        {u"5-"_qs, signs, u"5"_qs, u"5"_qs},
        {u"-5"_qs, signs, u"-5"_qs, u"0"_qs},
        {u"-5"_qs, plain, u"5"_qs, u"5"_qs},
        {u"1 2"_qs, plain, u"1 2"_qs, u"1 2"_qs},
        {u"123456789"_qs, plain, u"123456789"_qs, u"99999999"_qs},
        {u"5."_qs, plain, u"5."_qs, u"5."_qs},
        {u"007"_qs, plain, u"007"_qs, u"007"_qs},
        {u"3"_qs, min10, u"3"_qs, u"10"_qs},
        {u"30"_qs, crossed, u"30"_qs, u"50"_qs},
        {QString(), min10, QString(), QString()},
    };
    for (const auto &c : cases) {
        const QString kept = NumbFieldFilter::keptText(c.text, c.options);
        EXPECT_EQ(kept, c.kept) << c.text.toStdString();
        // The bounds are applied to the cleaned text, not to the raw input, because a stray letter
        // or second point would spoil the number.
        EXPECT_EQ(NumbFieldFilter::checkmaxandmin(kept, c.options), c.clamped) << c.text.toStdString();
    }
    // An empty field has no value at all and is not raised to the minimum, whereas "3" is read as
    // 10, so value() applies the bounds too.
    EXPECT_FALSE(NumbFieldFilter::value(QString(), min10).has_value());
    EXPECT_EQ(NumbFieldFilter::value(u"3"_qs, min10), 10.0);
    EXPECT_EQ(NumbFieldFilter::value(u"125"_qs, plain), 125.0);
}

// ---- Lookups and unique entries -------------------------------------------

TEST(PopupLookup, MatchesRowsByTextNumberAndTag)
{
    // A search text that is a number is compared with the number at the start of the row, so "10"
    // finds "10 seconds". Any other search text must equal the whole row, apart from letter case.
    EXPECT_TRUE(PopupLookup::textMatches(u"10 seconds"_qs, u"10"_qs));
    EXPECT_FALSE(PopupLookup::textMatches(u"5 seconds"_qs, u"10"_qs));
    EXPECT_TRUE(PopupLookup::textMatches(u"Pear"_qs, u"pear"_qs));
    EXPECT_FALSE(PopupLookup::textMatches(u"Pear"_qs, u"Plum"_qs));
    // "10 s" is not a number as a whole, so it needs an equal text.
    EXPECT_FALSE(PopupLookup::textMatches(u"10 seconds"_qs, u"10 s"_qs));
    EXPECT_FALSE(PopupLookup::readsAsNumber(QString()));
    EXPECT_TRUE(PopupLookup::readsAsNumber(u" 2.5 "_qs));

    EXPECT_EQ(PopupLookup::tagText(QVariant()), QString());
    EXPECT_EQ(PopupLookup::tagText(QVariant(42)), u"42"_qs);
    // A text tag is read by its leading number, and the next check uses a value beyond 32 bits to
    // show that nothing is cut off.
    EXPECT_EQ(PopupLookup::tagInt64(QVariant(u"17 rows"_qs)), 17);
    EXPECT_EQ(PopupLookup::tagInt64(QVariant(qint64(1) << 40)), qint64(1) << 40);
    EXPECT_TRUE(PopupLookup::tagsEqual(QVariant(u"Key"_qs), QVariant(u"KEY"_qs)));
    // Numeric tags are compared by value, so an int and a qint64 can be equal. A nil tag does not
    // equal 3.
    EXPECT_TRUE(PopupLookup::tagsEqual(QVariant(3), QVariant(qint64(3))));
    EXPECT_FALSE(PopupLookup::tagsEqual(QVariant(3), QVariant()));

    const QStringList rows {u"a"_qs, u"B"_qs, u"b"_qs};
    // The first match wins: "B" at row 1 is returned although row 2 has the same letter case as
    // the search text.
    EXPECT_EQ(PopupLookup::indexOf(rows, u"b"_qs), 1);
    EXPECT_EQ(PopupLookup::indexOf(rows, u"c"_qs), -1);
}

TEST(UniqueEntries, EqualityIgnoresCaseContainmentDoesNot)
{
    // Containment runs one way: the row must contain the search text. The last check uses a text
    // longer than the row, which therefore finds nothing.
    const QStringList rows {u"http://example.org/a"_qs, u"Short"_qs};
    EXPECT_EQ(UniqueEntries::firstEqualRow(rows, u"SHORT"_qs), 1);
    EXPECT_EQ(UniqueEntries::firstEqualRow(rows, u"Sho"_qs), -1);
    EXPECT_EQ(UniqueEntries::firstContainingRow(rows, u"example"_qs), 0);
    EXPECT_EQ(UniqueEntries::firstContainingRow(rows, u"EXAMPLE"_qs), -1);
    EXPECT_EQ(UniqueEntries::firstContainingRow(rows, u"http://example.org/a/b"_qs), -1);
}

// ---- Link rules and hit testing -------------------------------------------

TEST(LinkTextRules, OpensOnlyWebAndMailAddresses)
{
    const struct {
        const char *url;
        bool opens;
    } cases[] = {
        {"http://example.org/", true},
        {"HTTPS://example.org/page", true},
        {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"http://", false},
        {"", false},
        {"example.org", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinkTextRules::canOpen(QUrl(QString::fromLatin1(c.url))), c.opens) << c.url;
}

TEST(AddRemoveHitTest, HalvesAndEdges)
{
    using namespace AddRemoveHitTest;
    // The rows sit on the borders: x from 1 to 22 is the add half, 23 to 44 the remove half, and 0
    // and 45 belong to neither. A half that is switched off gives None even when hit.
    const struct {
        int x, y;
        bool addOn, removeOn;
        Half pressed;
        Half released;
    } cases[] = {
        {0, 10, true, true, None, None},
        {1, 10, true, true, AddHalf, AddHalf},
        {22, 10, true, true, AddHalf, AddHalf},
        {23, 10, true, true, RemoveHalf, RemoveHalf},
        {44, 10, true, true, RemoveHalf, RemoveHalf},
        {45, 10, true, true, None, None},
        {10, 0, true, true, AddHalf, None},
        {10, 22, true, true, AddHalf, None},
        {10, -5, true, true, AddHalf, None},
        {10, 10, false, true, None, None},
        {30, 10, true, false, None, None},
    };
    for (const auto &c : cases) {
        // The press looks at x alone, so y = -5 still counts as the add half. The release also
        // checks y, and there the rows at 0, 22 and -5 miss.
        EXPECT_EQ(halfAtX(c.x, kWidth, c.addOn, c.removeOn), c.pressed) << c.x << "," << c.y;
        EXPECT_EQ(halfAt(c.x, c.y, kWidth, kHeight, c.addOn, c.removeOn), c.released) << c.x << "," << c.y;
    }
}

// ---- Gradient --------------------------------------------------------------

TEST(mGraphics, GradientColoursAcrossTheSteps)
{
    // Collects n + 1 levels, both ends included. Red alone is enough because the two colours are
    // greys.
    const auto levels = [](qint64 n) {
        QList<int> out;
        for (qint64 p = 0; p <= n; ++p)
            out.append(mGraphics::gradientColour(0xEEEEEE, 0xFFFFFF, p, n).red());
        return out;
    };
    // Values are rounded down: step 3 of 5 is 238 + 17 * 3 / 5 = 248.2, which gives 248. The last
    // step reaches 255 exactly.
    EXPECT_EQ(levels(5), (QList<int> {238, 241, 244, 248, 251, 255}));
    EXPECT_EQ(levels(8), (QList<int> {238, 240, 242, 244, 246, 248, 250, 252, 255}));
    // Transparency bits play no part; every line is opaque.
    const QColor c = mGraphics::gradientColour(0x80102030, 0x00102030, 1, 2);
    EXPECT_EQ(c, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(c.alpha(), 255);
    // With zero steps there is nothing to divide by, and the first colour is returned.
    EXPECT_EQ(mGraphics::gradientColour(0x112233, 0xFFFFFF, 0, 0), QColor(0x11, 0x22, 0x33));
    // Channels are taken separately: red into green does not bleed.
    EXPECT_EQ(mGraphics::gradientColour(0xFF0000, 0x00FF00, 1, 2), QColor(127, 127, 0));
}

TEST(mGraphics, GradientDrawsOneLinePerStepEndsIncluded)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read below.
        QPainter g(&image);
        // Vertical blend, x from 20 back to 10, y 0..10.
        mGraphics::gradient(&g, 20, 10, 0, 10, 0x000000, 0x0000FF, true);
    }
    EXPECT_EQ(QColor(image.pixel(15, 0)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(image.pixel(15, 10)), QColor(0, 0, 255));
    // Blue grows by 255 / 10 per line, rounded down: 127 at y = 5 and 76 at y = 3.
    EXPECT_EQ(QColor(image.pixel(15, 5)), QColor(0, 0, 127));
    // Columns 10 and 20 are both painted, so the sides may be given in either order and both
    // belong to the area. The white checks further down lie one pixel outside.
    EXPECT_EQ(QColor(image.pixel(10, 3)).blue(), 76);
    EXPECT_EQ(QColor(image.pixel(20, 3)).blue(), 76);
    EXPECT_EQ(QColor(image.pixel(15, 11)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(9, 5)), QColor(Qt::white));

    // A negative number of steps and a null painter draw nothing.
    QImage untouched(10, 10, QImage::Format_RGB32);
    // A new QImage has undefined content, so it is filled before the check for untouched pixels
    // means anything.
    untouched.fill(Qt::white);
    {
        QPainter g(&untouched);
        mGraphics::gradient(&g, 0, 9, 0, -1, 0, 0, true);
    }
    EXPECT_EQ(QColor(untouched.pixel(5, 0)), QColor(Qt::white));
    // Nothing is compared for the null painter calls; they pass by returning without a crash.
    mGraphics::gradient(nullptr, 0, 9, 0, 5, 0, 0, true);
    mGraphics::gradient(nullptr, 0, 5, 0, 0);
}

TEST(mGraphics, ShortFormSpansPastTheRightEdge)
{
    // The edge lies 5 past the given width and the fraction is dropped, so 100.5 and 100 both give
    // 105.
    EXPECT_EQ(mGraphics::shortFormRightEdge(100.5), 105);
    EXPECT_EQ(mGraphics::shortFormRightEdge(100), 105);
}

// ---- CenterText ------------------------------------------------------------

// Every character is 10 points wide, lines 17 high with an ascent of 13.
mGraphics::TextMeasure fixedMeasure()
{
    // A made-up measure keeps the expected positions independent of the fonts installed. Three
    // characters are 30 wide and successive lines start 17 apart.
    mGraphics::TextMeasure m;
    m.width = [](const QString &t) { return 10.0 * double(t.size()); };
    m.height = 17;
    m.ascent = 13;
    return m;
}

struct PlaceCase {
    const char *name;
    QString text;
    qint64 width;
    qint64 height;
    // As the table uses them, 0 is left, 1 is centred and 2 is right. For the vertical value, 0 is
    // top and 1 is centred.
    qint64 hAlign;
    qint64 vAlign;
    QStringList lines;
    // An empty xs or tops means the case does not check these positions, not that there are none.
    QList<double> xs;
    QList<qint64> tops;
    qint64 used;
};

class CenterTextTable : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(CenterTextTable, BreaksAndPlacesLines)
{
    const PlaceCase &c = GetParam();
    // The box starts at left 5 and top 0 in each case, so the expected x values include that 5.
    // Right aligned, "ab" is 20 wide in a 65 box: 5 + 65 - 20 = 50.
    const auto placement =
        mGraphics::placeCenterText(c.text, 5, 0, c.width, c.height, c.hAlign, c.vAlign, u" "_qs, fixedMeasure());
    QStringList lines;
    QList<double> xs;
    QList<qint64> tops;
    for (const auto &line : placement.lines) {
        lines << line.text;
        xs << line.x;
        tops << line.top;
    }
    EXPECT_EQ(lines, c.lines);
    if (!c.xs.isEmpty()) {
        EXPECT_EQ(xs, c.xs);
    }
    if (!c.tops.isEmpty()) {
        EXPECT_EQ(tops, c.tops);
    }
    EXPECT_EQ(placement.heightUsed, c.used);
}

// For the vertically centred case, three lines take 51 of 100, so the first top is 49 / 2 = 24 and
// the others follow at 41 and 58. The height used counts that offset too: 24 + 51 = 75. A first
// word that does not fit leaves an empty line above it, which also counts towards the height.
INSTANTIATE_TEST_SUITE_P(Cases, CenterTextTable,
    ::testing::Values(PlaceCase {"three words on one line", u"a b c"_qs, 200, 100, 0, 0, {u"a b c"_qs}, {5}, {0}, 17},
        // "abcdef" measures 60: not smaller than a 60 box.
        PlaceCase {
            "first word as wide as the box", u"abcdef"_qs, 60, 100, 0, 0, {QString(), u"abcdef"_qs}, {}, {0, 17}, 34},
        // "ab " 30 + "cd " 30 reaches 60 exactly: cd moves down.
        PlaceCase {"exact fit wraps", u"ab cd ef"_qs, 60, 100, 0, 0, {u"ab "_qs, u"cd ef"_qs}, {}, {}, 34},
        PlaceCase {"line break", u"ab\ncd"_qs, 500, 100, 0, 0, {u"ab"_qs, u"cd"_qs}, {}, {0, 17}, 34},
        PlaceCase {"two line breaks give an empty line", u"ab\n\ncd"_qs, 500, 100, 0, 0,
            {u"ab"_qs, QString(), u"cd"_qs}, {}, {}, 51},
        PlaceCase {"empty text", QString(), 100, 100, 0, 0, {}, {}, {}, 0},
        PlaceCase {"centred vertically", u"ab\ncd\nef"_qs, 100, 100, 0, 1, {u"ab"_qs, u"cd"_qs, u"ef"_qs}, {},
            {24, 41, 58}, 75},
        // "ab " is 30 wide in a 45 box: (45 - 30) / 2 = 7 (integer), plus left 5.
        PlaceCase {"centred keeps the trailing blank in the width", u"ab cd"_qs, 45, 100, 1, 0, {u"ab "_qs, u"cd"_qs},
            {12, 17}, {}, 34},
        PlaceCase {"right aligned", u"ab"_qs, 65, 100, 2, 0, {u"ab"_qs}, {50}, {}, 17}),
    caseName<PlaceCase>);

TEST(mGraphics, CenterTextWithoutPainterOrBoxDrawsNothing)
{
    // Starts at a value other than zero so that the reset by CenterText can be seen.
    qint64 used = 99;
    mGraphics::CenterText(nullptr, u"abc"_qs, 0, 0, 100, 100, used, 0, 0, u" "_qs);
    EXPECT_EQ(used, 0);
    EXPECT_TRUE(mGraphics::placeCenterText(u"abc"_qs, 0, 0, 0, 100, 0, 0, u" "_qs, fixedMeasure()).lines.isEmpty());
    // Another horizontal alignment places the lines but draws none.
    const auto odd = mGraphics::placeCenterText(u"abc"_qs, 0, 0, 100, 100, 7, 0, u" "_qs, fixedMeasure());
    // A fatal check, since the next line reads the first element.
    ASSERT_EQ(odd.lines.size(), 1);
    EXPECT_FALSE(odd.lines.at(0).drawn);
}

// ---- Reflection and shadow strip ------------------------------------------

TEST(mGraphics, ReflectionFlipsTheLowerPartAndFades)
{
    QImage picture(4, 100, QImage::Format_ARGB32);
    // Red holds the row number, so a pixel of the reflection tells which row it came from. Column
    // 3 is half transparent to test how an existing alpha is treated.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, qRgba(y, 0, 0, x == 3 ? 128 : 255));
    const QImage r = mGraphics::GetOnlyReflection2(picture, 0.5f);
    // A share of 0.5 of 100 rows gives 50, taken from the bottom up: reflection row 49 is picture
    // row 99 - 49 = 50.
    ASSERT_EQ(r.size(), QSize(4, 50));
    // Row 0 of the reflection is the picture's bottom row.
    EXPECT_EQ(qRed(r.pixel(0, 0)), 99);
    EXPECT_EQ(qRed(r.pixel(0, 49)), 50);
    // Transparency rises from 0 in the first row to 255 in the last, so it is spread over 49 steps
    // and rounded: row 3 gives 255 * 3 / 49 = 15.6, hence 16.
    const int expected[] = {0, 5, 10, 16};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(255 - qAlpha(r.pixel(0, i)), expected[i]) << i;
    EXPECT_EQ(255 - qAlpha(r.pixel(0, 48)), 250);
    EXPECT_EQ(qAlpha(r.pixel(0, 49)), 0);
    // A partly transparent point keeps its own level.
    EXPECT_EQ(qAlpha(r.pixel(3, 20)), 128);

    // A single row has no steps to divide by and stays opaque. For the middle of three rows, 127.5
    // is rounded up to 128.
    EXPECT_EQ(mGraphics::reflectionLevel(0, 1), 0);
    EXPECT_EQ(mGraphics::reflectionLevel(1, 3), 128);
    // 0.001 of 100 rows is less than one row, so the result is a null image, as it is for a null
    // picture.
    EXPECT_TRUE(mGraphics::GetOnlyReflection2(picture, 0.001f).isNull());
    EXPECT_TRUE(mGraphics::GetOnlyReflection2(QImage(), 0.5f).isNull());
}

TEST(ShadowStrip, ColumnsFadeAndTheLineIsSolidGrey)
{
    // The levels match the gradient from 238 to 255 tested above, except that column 1 is the
    // opaque line. The strip ends one step before 255, so its last column is still faintly
    // visible.
    const struct {
        int size;
        QList<int> levels; // mask level per column, 0 opaque
    } cases[] = {
        {5, {238, 0, 244, 248, 251}},
        {8, {238, 0, 242, 244, 246, 248, 250, 252}},
    };
    for (const auto &c : cases) {
        const QImage strip = ShadowStrip::build(c.size, 70);
        ASSERT_EQ(strip.size(), QSize(c.size, 70));
        for (int x = 0; x < c.size; ++x) {
            EXPECT_EQ(255 - qAlpha(strip.pixel(x, 35)), c.levels.at(x)) << c.size << " column " << x;
            // The first and last rows agree in each column, as the fade runs across the strip and
            // not down it.
            EXPECT_EQ(strip.pixel(x, 0), strip.pixel(x, 69));
        }
        EXPECT_EQ(strip.pixel(1, 10), qRgba(0x7D, 0x7E, 0x80, 255));
        // Away from the line the colour is black, and only the alpha changes from column to
        // column.
        EXPECT_EQ(qRed(strip.pixel(3, 10)), 0);
    }
    // A strip with no width or no height is a null image.
    EXPECT_TRUE(ShadowStrip::build(0, 70).isNull());
    EXPECT_TRUE(ShadowStrip::build(5, 0).isNull());
}
} // namespace
