/*
 * Drives the small controls through their public methods and synthetic mouse, key and focus
 * events, then checks the resulting text, selection, colours or pixels and the order in which
 * signals arrive. Signals are recorded into lists or read from inside a slot, so a check can tell
 * what the owner sees at the moment it is told. Speaker, reporters, clipboard, palette, menu
 * bindings and picture cache belong to the whole process; the two fixtures and a few tests put
 * back what they replaced, because a later test would otherwise inherit it. Focus and pixel checks
 * need a window that is really exposed, so these tests show one and wait before they go on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "TestSupport.h"
#include "core/kZezerConstants.h"
#include "core/ui/Resources.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"
#include "ui/controls/AddLabel.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/CondensedStaticText.h"
#include "ui/controls/ControlPictures.h"
#include "ui/controls/EditContextMenu.h"
#include "ui/controls/EnhancedComboBox.h"
#include "ui/controls/EnhancedPopupmenu.h"
#include "ui/controls/LinkText.h"
#include "ui/controls/NumbField.h"
#include "ui/controls/ShadowCanvas.h"
#include "ui/controls/SpeechOutput.h"
#include "ui/controls/TMRUndoTimer.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/controls/cAppIcon.h"
#include "ui/controls/cAppIconAnySize.h"
#include "ui/controls/cRetinaCanvas.h"
#include "ui/controls/selectAllField.h"

namespace
{
// What a control told its owner, in order.
class EventLog : public QObject
{
public:
    // Shared by the watched signals and by callbacks that append to it directly, so one list gives
    // their order relative to each other.
    QStringList events;
    // Works for signals with different parameters because the connected lambda takes none of them.
    // Passing this as the context ends the connection with the log. The tests declare the log
    // after the control, so the log dies first and nothing raised by a dying control can reach it.
    template<typename Sender, typename Signal>
    void watch(Sender *sender, Signal signal, const QString &name)
    {
        QObject::connect(sender, signal, this, [this, name] { events << name; });
    }
};

// Speech goes to a list instead of the engine.
class SpeechTest : public ::testing::Test
{
protected:
    // The speaker lambda captures this fixture, so it must be gone before the fixture is. TearDown
    // sees to that.
    void SetUp() override
    {
        SpeechOutput::SetSpeaker([this](const QString &text, bool interrupt) {
            spoken << text;
            interrupts << interrupt;
        });
    }
    void TearDown() override
    {
        // An empty function takes out the lambda that points at this fixture. Left in place, the
        // next spoken text would write into a destroyed list.
        SpeechOutput::SetSpeaker({});
        MenuDispatcher::clearBindings();
    }
    // Filled in step with interrupts: entry i of both lists comes from the same call.
    QStringList spoken;
    QList<bool> interrupts;
};

// ---- Undo text field -------------------------------------------------------

using TextFieldUndoTest = SpeechTest;

// Line ends are stripped in nested passes that all run inside setText. The raw text raises
// TextChange, the strip raises Action, and the shortened text raises TextChange again and is
// examined in turn. "abc\r\n\r\n" therefore takes two passes and gives five events, while "abc"
// takes none and gives one.
TEST_F(TextFieldUndoTest, TrailingLineEndsRaiseActionAndTextChange)
{
    const struct {
        QString set;
        QString text;
        QStringList events;
    } cases[] = {
        {u"abc\r\n"_qs, u"abc"_qs, {u"TextChange"_qs, u"Action"_qs, u"TextChange"_qs}},
        {u"abc\n\r"_qs, u"abc\n"_qs, {u"TextChange"_qs, u"Action"_qs, u"TextChange"_qs}},
        {u"abc\r\n\r\n"_qs, u"abc"_qs,
            {u"TextChange"_qs, u"Action"_qs, u"TextChange"_qs, u"Action"_qs, u"TextChange"_qs}},
        {u"abc"_qs, u"abc"_qs, {u"TextChange"_qs}},
    };
    for (const auto &c : cases) {
        TextFieldUndo field;
        // Set before the log is attached, so this change is not recorded.
        field.setText(u"x"_qs);
        EventLog log;
        log.watch(&field, &TextFieldUndo::TextChange, u"TextChange"_qs);
        log.watch(&field, &TextFieldUndo::Action, u"Action"_qs);
        field.setText(c.set);
        // "abc\n\r" loses the CR, then its nested pass the LF.
        const QString expected = c.set == u"abc\n\r"_qs ? u"abc"_qs : c.text;
        // Two passes here as well: CR and LF in this order are two separate line ends, which gives
        // two Action and three TextChange, the same list as for "abc\r\n\r\n".
        const QStringList events = c.set == u"abc\n\r"_qs
            ? QStringList {u"TextChange"_qs, u"Action"_qs, u"TextChange"_qs, u"Action"_qs, u"TextChange"_qs}
            : c.events;
        EXPECT_EQ(field.text(), expected) << c.set.toStdString();
        EXPECT_EQ(field.cursorPosition(), expected.size());
        EXPECT_EQ(log.events, events) << c.set.toStdString();
    }
}

// Suppression covers the nested pass too: "line\n" still loses its line end and raises Action, but
// neither the raw nor the stripped text raises TextChange.
TEST_F(TextFieldUndoTest, SetTextNoTextChangeStillStripsAndActs)
{
    TextFieldUndo field;
    EventLog log;
    log.watch(&field, &TextFieldUndo::TextChange, u"TextChange"_qs);
    log.watch(&field, &TextFieldUndo::Action, u"Action"_qs);
    field.SetTextNoTextChange(u"plain"_qs);
    EXPECT_TRUE(log.events.isEmpty());
    field.SetTextNoTextChange(u"line\n"_qs);
    EXPECT_EQ(field.text(), u"line"_qs);
    EXPECT_EQ(log.events, QStringList {u"Action"_qs});
}

TEST_F(TextFieldUndoTest, ReturnAndEnterActWithoutReachingKeyDown)
{
    TextFieldUndo field;
    QStringList keys;
    // The return value decides what happens to the key: true keeps it from the field, false lets
    // the field insert it. Return and Enter raise Action and do not get as far as this callback.
    field.onKeyDown = [&](const QString &key) {
        keys << key;
        return key == u"x"_qs;
    };
    QSignalSpy actions(&field, &TextFieldUndo::Action);
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Enter);
    EXPECT_EQ(actions.count(), 2);
    EXPECT_TRUE(keys.isEmpty());
    QTest::keyClick(&field, Qt::Key_X);
    QTest::keyClick(&field, Qt::Key_Y);
    EXPECT_EQ(keys, (QStringList {u"x"_qs, u"y"_qs}));
    // The owner consumed x; y went in.
    EXPECT_EQ(field.text(), u"y"_qs);
}

TEST_F(TextFieldUndoTest, LosingTheFocusCollapsesTheSelectionBeforeTheOwnerHears)
{
    QWidget window;
    auto *field = new TextFieldUndo(&window);
    auto *other = new QLineEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setText(u"abcdef"_qs);
    field->setFocus();
    ASSERT_TRUE(TestSupport::waitFor([&] { return field->HasFocus(); }));
    // Selects "cde", characters 2 to 4. The caret would normally stand at the end, 5, so finding
    // it at 2 later shows that the collapse goes to the start of the selection.
    field->setSelection(2, 3);
    // Starts at -1, a value no real answer has, so a signal that never came cannot pass for a
    // collapsed selection.
    qsizetype selectedWhenHeard = -1;
    int startWhenHeard = -1;
    // Reads the field while the signal is being delivered. Checking after the focus had moved
    // would not show whether the collapse came before or after the owner was told.
    QObject::connect(field, &TextFieldUndo::LostFocus, [&] {
        selectedWhenHeard = field->selectedText().size();
        startWhenHeard = field->cursorPosition();
    });
    other->setFocus();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !field->HasFocus(); }));
    EXPECT_EQ(selectedWhenHeard, 0);
    EXPECT_EQ(startWhenHeard, 2);
}

// Start Speaking says the selection if there is one, otherwise the whole text. Stop Speaking sends
// a single space with the interrupt flag set, which replaces whatever is being said. EditUndo and
// EditRedo return false and change nothing, unlike the other handlers here, which return true.
TEST_F(TextFieldUndoTest, MenuHandlersSpeakSelectAllAndLeaveUndoOpen)
{
    TextFieldUndo field;
    field.setText(u"hello world"_qs);
    EXPECT_TRUE(field.SpeechStartSpeaking());
    field.setSelection(6, 5);
    EXPECT_TRUE(field.SpeechStartSpeaking());
    EXPECT_TRUE(field.SpeechStopSpeaking());
    EXPECT_EQ(spoken, (QStringList {u"hello world"_qs, u"world"_qs, u" "_qs}));
    EXPECT_EQ(interrupts, (QList<bool> {true, true, true}));
    EXPECT_TRUE(field.EditSelectAll());
    EXPECT_EQ(field.selectedText(), u"hello world"_qs);
    EXPECT_FALSE(field.EditUndo());
    EXPECT_FALSE(field.EditRedo());
    EXPECT_EQ(field.text(), u"hello world"_qs);
}

TEST_F(TextFieldUndoTest, PasswordFieldIsNeitherSpokenNorCopied)
{
    TextFieldUndo field;
    field.setEchoMode(QLineEdit::Password);
    field.setText(u"secret"_qs);
    // Copy and Cut need a selection to have anything to do, so without this line the checks below
    // would pass for the wrong reason.
    field.selectAll();
    // A known value in the clipboard makes a leaked copy visible: it would replace "before".
    QGuiApplication::clipboard()->setText(u"before"_qs);
    field.SpeechStartSpeaking();
    field.carryOut(EditContextMenu::Choice::Copy);
    field.carryOut(EditContextMenu::Choice::Cut);
    EXPECT_TRUE(spoken.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_qs);
    EXPECT_EQ(field.text(), u"secret"_qs);

    // Passing false builds the menu without an Undo entry, and looking that entry up then gives
    // null. Delete stays enabled because it removes the text without revealing it.
    const auto menu = EditContextMenu::build(field.popupStates(), false, &field);
    EXPECT_FALSE(EditContextMenu::entry(*menu, EditContextMenu::Choice::Cut)->isEnabled());
    EXPECT_FALSE(EditContextMenu::entry(*menu, EditContextMenu::Choice::Copy)->isEnabled());
    EXPECT_TRUE(EditContextMenu::entry(*menu, EditContextMenu::Choice::Delete)->isEnabled());
    EXPECT_FALSE(EditContextMenu::entry(*menu, EditContextMenu::Choice::StartSpeaking)->isEnabled());
    EXPECT_FALSE(EditContextMenu::entry(*menu, EditContextMenu::Choice::Undo));
    field.carryOut(EditContextMenu::Choice::Delete);
    EXPECT_EQ(field.text(), QString());
}

TEST_F(TextFieldUndoTest, ContextMenuEntriesAct)
{
    TextFieldUndo field;
    field.setText(u"one two"_qs);
    // Takes the space along: "one " goes to the clipboard and "two" stays. Pasting at position 3,
    // the end, then gives "twoone ".
    field.setSelection(0, 4);
    field.carryOut(EditContextMenu::Choice::Cut);
    EXPECT_EQ(field.text(), u"two"_qs);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"one "_qs);
    field.setCursorPosition(3);
    field.carryOut(EditContextMenu::Choice::Paste);
    EXPECT_EQ(field.text(), u"twoone "_qs);
    // Delete without a selection deletes nothing.
    field.setCursorPosition(0);
    field.carryOut(EditContextMenu::Choice::Delete);
    EXPECT_EQ(field.text(), u"twoone "_qs);
    field.setReadOnly(true);
    // With everything selected, a Cut or Paste that got through would change the text. The menu
    // states below are taken in this same condition, read-only and fully selected.
    field.selectAll();
    field.carryOut(EditContextMenu::Choice::Cut);
    field.carryOut(EditContextMenu::Choice::Paste);
    EXPECT_EQ(field.text(), u"twoone "_qs);
    const auto menu = EditContextMenu::build(field.popupStates(), false, &field);
    EXPECT_FALSE(EditContextMenu::entry(*menu, EditContextMenu::Choice::SelectAll)->isEnabled());
    EXPECT_TRUE(EditContextMenu::entry(*menu, EditContextMenu::Choice::Copy)->isEnabled());
    EXPECT_TRUE(EditContextMenu::entry(*menu, EditContextMenu::Choice::StopSpeaking)->isEnabled());
}

// Snapshots are taken by calling the timer's Action by hand instead of waiting 500 ms for it to
// run out. Three of them give a, ab, abc; one undo returns to ab with the caret at its end, and
// one redo brings back abc and the full history. A read-only field ignores UndoAction.
TEST_F(TextFieldUndoTest, SnapshotsUndoRedoAndReplace)
{
    TextFieldUndo field;
    EXPECT_FALSE(field.undoTimer()->isActive());
    EXPECT_EQ(field.undoTimer()->interval(), 500);
    for (const QString &t : {u"a"_qs, u"ab"_qs, u"abc"_qs}) {
        field.setText(t);
        field.undoTimer()->Action();
    }
    field.UndoAction();
    EXPECT_EQ(field.text(), u"ab"_qs);
    EXPECT_EQ(field.cursorPosition(), 2);
    field.RedoAction();
    EXPECT_EQ(field.text(), u"abc"_qs);
    EXPECT_EQ(field.history().undoString(), (QStringList {u"a"_qs, u"ab"_qs, u"abc"_qs}));
    field.setReadOnly(true);
    field.UndoAction();
    EXPECT_EQ(field.text(), u"abc"_qs);
    field.setReadOnly(false);

    QSignalSpy changes(&field, &TextFieldUndo::TextChange);
    field.setText(u"aaaa"_qs);
    // Drops the signal raised by setText, so that the count below covers the replacement alone.
    changes.clear();
    // The search ignores case, and a replacement is not searched again. "aaaa" holds two separate
    // matches, each becoming "a", which gives "aa"; scanning the result once more would shorten it
    // to "a". TextChange is raised twice.
    field.StyleReplaceAll(u"AA"_qs, u"a"_qs);
    EXPECT_EQ(field.text(), u"aa"_qs);
    EXPECT_EQ(changes.count(), 2);
}

TEST(TMRUndoTimer, WithoutMessengerTheTimerStopsItself)
{
    TMRUndoTimer timer(nullptr, nullptr);
    // The interval is long enough not to run out during the test, so it is the direct call to
    // Action that stops the timer.
    timer.start(1000);
    timer.Action();
    EXPECT_FALSE(timer.isActive());
}

// ---- Undo text area --------------------------------------------------------

using TextAreaUndoTest = SpeechTest;

// The area differs from the field in two ways. It removes a single line end per change, so
// "abc\n\n" keeps one, and it raises Action first, then one TextChange instead of one before and
// one after. A multiline area keeps its line end and raises no Action.
TEST_F(TextAreaUndoTest, OneLineAreaDropsOneLineEndPerChange)
{
    const struct {
        bool multiline;
        QString set;
        QString text;
        QStringList events;
    } cases[] = {
        {false, u"abc\r\n"_qs, u"abc"_qs, {u"Action"_qs, u"TextChange"_qs}},
        {false, u"abc\n\n"_qs, u"abc\n"_qs, {u"Action"_qs, u"TextChange"_qs}},
        {false, u"abc"_qs, u"abc"_qs, {u"TextChange"_qs}},
        {true, u"abc\n"_qs, u"abc\n"_qs, {u"TextChange"_qs}},
    };
    for (const auto &c : cases) {
        TextAreaUndo area;
        area.setMultiline(c.multiline);
        EventLog log;
        log.watch(&area, &TextAreaUndo::TextChange, u"TextChange"_qs);
        log.watch(&area, &TextAreaUndo::Action, u"Action"_qs);
        area.setPlainText(c.set);
        EXPECT_EQ(area.toPlainText(), c.text) << c.set.toStdString();
        EXPECT_EQ(log.events, c.events) << c.set.toStdString();
        // The caret is checked just for the rows where something was stripped: it must stand at
        // the end of the shortened text, 3 for "abc\r\n" and 4 for "abc\n\n".
        if (!c.multiline && c.text != c.set) {
            EXPECT_EQ(area.selectionStart(), c.text.size());
        }
    }
}

TEST_F(TextAreaUndoTest, LosingTheFocusCollapsesTheSelectionBeforeTheOwnerHears)
{
    QWidget window;
    auto *area = new TextAreaUndo(&window);
    auto *other = new QLineEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    area->setPlainText(u"abcdef"_qs);
    area->setFocus();
    ASSERT_TRUE(TestSupport::waitFor([&] { return area->HasFocus(); }));
    // Selects "bcd". After the focus is lost the owner must find an empty selection at 1, the old
    // start, not at 4, the old end.
    area->setSelection(1, 3);
    qsizetype lengthWhenHeard = -1;
    qsizetype startWhenHeard = -1;
    QObject::connect(area, &TextAreaUndo::LostFocus, [&] {
        lengthWhenHeard = area->selectionLength();
        startWhenHeard = area->selectionStart();
    });
    other->setFocus();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !area->HasFocus(); }));
    EXPECT_EQ(lengthWhenHeard, 0);
    EXPECT_EQ(startWhenHeard, 1);
}

// In a one-line area Return raises Action and then still goes to onKeyDown, whereas the field
// keeps Return from its callback. In a multiline area Return is an ordinary key.
TEST_F(TextAreaUndoTest, ReturnActsOnlyWhenOneLineAndStillReachesKeyDown)
{
    for (const bool multiline : {false, true}) {
        TextAreaUndo area;
        area.setMultiline(multiline);
        EventLog log;
        log.watch(&area, &TextAreaUndo::Action, u"Action"_qs);
        // Returning true consumes both keys, which is why the area is still empty at the end,
        // without a line end or an "a".
        area.onKeyDown = [&](const QString &) {
            log.events << u"KeyDown"_qs;
            return true;
        };
        QTest::keyClick(&area, Qt::Key_Return);
        QTest::keyClick(&area, Qt::Key_A);
        const QStringList expected = multiline ? QStringList {u"KeyDown"_qs, u"KeyDown"_qs}
                                               : QStringList {u"Action"_qs, u"KeyDown"_qs, u"KeyDown"_qs};
        EXPECT_EQ(log.events, expected) << multiline;
        EXPECT_EQ(area.toPlainText(), QString());
    }
}

TEST_F(TextAreaUndoTest, EditUndoStepsBackAndMenuFollowsTheHistory)
{
    TextAreaUndo area;
    // True even though there is no snapshot to go back to: the area claims the command, where the
    // field's EditUndo returns false. The menu entry, in contrast, follows the history and is
    // disabled here.
    EXPECT_TRUE(area.EditUndo());
    {
        const auto menu = EditContextMenu::build(area.popupStates(), true, &area);
        EXPECT_FALSE(EditContextMenu::entry(*menu, EditContextMenu::Choice::Undo)->isEnabled());
    }
    for (const QString &t : {u"a"_qs, u"ab"_qs, u"abc"_qs}) {
        area.setPlainText(t);
        // This message name makes the area take a snapshot of its present text, so the history
        // grows to a, ab, abc without a timer running.
        area.sendMessage(u"UNDOACTION"_qs, {});
    }
    // A message with another name adds no snapshot. If it stored "abc" a second time, the next
    // undo would land on "abc" instead of "ab".
    area.sendMessage(u"other"_qs, {});
    {
        const auto menu = EditContextMenu::build(area.popupStates(), true, &area);
        EXPECT_TRUE(EditContextMenu::entry(*menu, EditContextMenu::Choice::Undo)->isEnabled());
    }
    EXPECT_TRUE(area.EditUndo());
    EXPECT_EQ(area.toPlainText(), u"ab"_qs);
    EXPECT_EQ(area.selectionStart(), 2);
    // Goes from "ab" to "a" through the menu path. The EditUndo after it finds the oldest snapshot
    // alone and leaves both the text and that snapshot in place.
    area.carryOut(EditContextMenu::Choice::Undo);
    area.EditUndo();
    EXPECT_EQ(area.toPlainText(), u"a"_qs);
    EXPECT_EQ(area.history().undoString(), QStringList {u"a"_qs});
}

TEST_F(TextAreaUndoTest, ReadOnlyAreaCopiesAndSpeaksButChangesNothing)
{
    TextAreaUndo area;
    area.setPlainText(u"abcB"_qs);
    area.setReadOnly(true);
    // Selects "bc", which is what Copy and Start Speaking must deliver below although the area
    // cannot be edited.
    area.setSelection(1, 2);
    area.StyleReplace(u"b"_qs, u"x"_qs);
    area.carryOut(EditContextMenu::Choice::Cut);
    area.carryOut(EditContextMenu::Choice::Delete);
    EXPECT_EQ(area.toPlainText(), u"abcB"_qs);
    area.carryOut(EditContextMenu::Choice::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"bc"_qs);
    area.SpeechStartSpeaking();
    EXPECT_EQ(spoken, QStringList {u"bc"_qs});
    const auto menu = EditContextMenu::build(area.popupStates(), true, &area);
    for (const auto choice : {EditContextMenu::Choice::Undo, EditContextMenu::Choice::Cut,
             EditContextMenu::Choice::Paste, EditContextMenu::Choice::Delete})
        EXPECT_FALSE(EditContextMenu::entry(*menu, choice)->isEnabled()) << int(choice);
    EXPECT_TRUE(EditContextMenu::entry(*menu, EditContextMenu::Choice::Copy)->isEnabled());

    area.setReadOnly(false);
    // Replaces the first match only and ignores case: in "abcB" the search for "B" hits the "b" at
    // index 1 and leaves the last letter alone.
    area.StyleReplace(u"B"_qs, u"x"_qs);
    EXPECT_EQ(area.toPlainText(), u"axcB"_qs);
    area.setPlainText(u"aaa"_qs);
    // The replacement contains the searched text, so the search has to continue behind what it
    // inserted. Three matches give six letters; searching the inserted text again would not come
    // to an end.
    area.StyleReplaceAll(u"a"_qs, u"aa"_qs);
    EXPECT_EQ(area.toPlainText(), u"aaaaaa"_qs);
}

// ---- Counter, condensed and select-all labels and fields -------------------

TEST(AddLabel, AddRaisesAddedAfterTheCaptionChanged)
{
    AddLabel label;
    label.setText(u"0"_qs);
    QStringList seen;
    QList<qint64> amounts;
    // Reads the caption from inside the slot, which shows that it has already changed when Added
    // arrives: 1, then 1 + 5 = 6. Add(0) still raises Added with the caption unchanged, while
    // Reset raises nothing, hence three entries.
    QObject::connect(&label, &AddLabel::Added, [&](qint64 n) {
        amounts << n;
        seen << label.text();
    });
    label.Add(1);
    label.Add(5);
    label.Add(0);
    label.Reset();
    EXPECT_EQ(label.text(), u"0"_qs);
    EXPECT_EQ(amounts, (QList<qint64> {1, 5, 0}));
    EXPECT_EQ(seen, (QStringList {u"1"_qs, u"6"_qs, u"6"_qs}));
}

// The full text is kept apart from what is displayed, and Resized shortens from the full text
// again. A label that was made narrow can therefore recover its whole path when it widens.
TEST(CondensedStaticText, ShortensInTheMiddleToTheWidth)
{
    // Ten points a character.
    const auto measure = [](const QString &t) { return 10.0 * double(t.size()); };
    const QString path = u"/home/user/sites/example/sitemap.xml"_qs; // 36 characters
    CondensedStaticText label;
    // A fixed measure takes the place of the font's own widths, so the expected cuts do not depend
    // on which fonts are installed.
    label.setMeasure(measure);
    label.resize(360, 20);
    // 36 characters need exactly 360 points, and an exact fit is not shortened.
    label.SetText(path);
    EXPECT_EQ(label.text(), path);
    label.resize(359, 20);
    label.Resized();
    // 36 - 2 = 34 characters left, 17 on each side: 340 + 30 = 370, too wide;
    // the first that fits keeps 16 on each side: 350.
    EXPECT_EQ(label.text(), path.left(16) + u"..."_qs + path.right(16));
    // Three characters on each side need 60 + 30 = 90 points; four on each side would need 110,
    // more than the 100 available.
    label.resize(100, 20);
    label.Resized();
    EXPECT_EQ(label.text(), path.left(3) + u"..."_qs + path.right(3));
    // The dots alone would just fit into 30 points, but with no room for a character beside them
    // the label goes blank. pMyText still returns the whole path.
    label.resize(30, 20);
    label.Resized();
    EXPECT_EQ(label.text(), QString());
    EXPECT_EQ(label.pMyText(), path);
    // Writes to the display without touching the stored text, so the next Resized puts the path
    // back.
    label.setText(u"typed over"_qs);
    label.resize(400, 20);
    label.Resized();
    EXPECT_EQ(label.text(), path);
}

// EditSelectAll returns false although it has selected the text, so a caller cannot read false as
// "nothing was done". The text has characters outside ASCII, and both sizes are counted in the
// same QString units.
TEST(selectAllField, SelectsEverythingAndKeepsTheCommandOpen)
{
    selectAllField field;
    field.setText(u"héllo wörld ✓"_qs);
    EXPECT_FALSE(field.EditSelectAll());
    EXPECT_EQ(field.selectionStart(), 0);
    EXPECT_EQ(field.selectedText().size(), field.text().size());
    field.setText(QString());
    field.selectAll();
    EXPECT_EQ(field.selectedText(), QString());

    // While focused it keeps Edit > Select All enabled, even when empty.
    MenuBar bar;
    auto *edit = new MenuItem(&bar);
    edit->setName(u"EditMenu"_qs);
    bar.append(edit);
    auto *selectAll = new MenuItem(edit);
    selectAll->setName(u"EditSelectAll"_qs);
    // Without automatic enabling, the entry depends on the focused control to turn it on, which is
    // what the enable pass below has to show.
    selectAll->setAutoEnabled(false);
    edit->append(selectAll);
    MenuDispatcher::setMenuBar(&bar);
    QWidget window;
    auto *placed = new selectAllField(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    placed->setFocus();
    // Names the front window explicitly, so the pass does not depend on the window system having
    // activated it.
    MenuDispatcher::setFrontWindowOverride(&window);
    MenuDispatcher::enablePass();
    EXPECT_TRUE(selectAll->isEnabled());
    // The dispatcher would otherwise keep pointers to a window and a menu bar that live on this
    // test's stack. This test has no fixture to clear the bindings either, so it does so itself.
    MenuDispatcher::setFrontWindowOverride(nullptr);
    MenuDispatcher::setMenuBar(nullptr);
    MenuDispatcher::clearBindings();
}

// ---- Hyperlink label -------------------------------------------------------

TEST(LinkText, ColoursFollowTheUrlAndTheMouse)
{
    QWidget window;
    // Fixes the palette for this window, so the exact colours below do not depend on the desktop
    // theme.
    window.setPalette(QApplication::style()->standardPalette());
    auto *link = new LinkText(&window);
    link->setText(u"Home page"_qs);
    link->resize(100, 20);
    QList<QUrl> opened;
    QStringList problems;
    // Records the URL instead of starting a browser; true reports that opening succeeded, so no
    // problem is raised.
    link->openUrl = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    link->reportProblem = [&](const QString &message) { problems << message; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Opened without a URL: link colour and underlined, but deaf to the mouse.
    EXPECT_EQ(link->textColour(), QColor(0, 0, 255));
    EXPECT_TRUE(link->font().underline());
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(opened.isEmpty());

    // Setting an empty URL differs from having set none: the label turns into plain black text
    // without an underline.
    link->setSURL(QString());
    EXPECT_EQ(link->textColour(), QColor(0, 0, 0));
    EXPECT_FALSE(link->font().underline());
    link->setSURL(u"https://example.org/"_qs);
    EXPECT_EQ(link->textColour(), QColor(0, 0, 255));
    EXPECT_TRUE(link->font().underline());

    // A click passes through two colours: one while the button is held and another after the
    // release, when the mouse is still over the label.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(link->textColour(), QColor(0x33, 0x66, 0xFF));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(link->textColour(), QColor(0, 0x66, 0x99));
    EXPECT_EQ(opened, QList<QUrl> {QUrl(u"https://example.org/"_qs)});

    // A release on the edge opens nothing but still shows the hover colour.
    for (const QPoint edge : {QPoint(0, 10), QPoint(10, 0), QPoint(100, 10), QPoint(10, 20)}) {
        // On a label of 100 x 20 a release counts as inside for x from 1 to 99 and y from 1 to 19.
        // The four points lie just on the limits, 0 and 100 or 0 and 20.
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(link, Qt::LeftButton, {}, edge);
    }
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(link->textColour(), QColor(0, 0x66, 0x99));
    // Sent directly, so the label returns to its resting colour without the real pointer having to
    // move.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->textColour(), QColor(0, 0, 255));
    EXPECT_TRUE(problems.isEmpty());
}

TEST(LinkText, OnlyWebAndMailAddressesAreOpenedAndFailuresAreTold)
{
    LinkText link;
    link.resize(100, 20);
    int openCalls = 0;
    bool answer = true;
    // Counts the call and then returns answer. Both are captured by reference, so changing answer
    // later switches this hook from success to failure.
    link.openUrl = [&](const QUrl &) { return ++openCalls, answer; };
    QStringList problems;
    link.reportProblem = [&](const QString &message) { problems << message; };
    // The scheme is refused before openUrl is asked, so the call count stays 0, and the message
    // names the refused address.
    link.setSURL(u"file:///etc/passwd"_qs);
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(openCalls, 0);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.at(0).contains(u"file:///etc/passwd"_qs));
    link.setSURL(u"mailto:someone@example.org"_qs);
    // Now the address is acceptable but opening fails. The hook is called once and the failure
    // adds a second problem to the first.
    answer = false;
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(openCalls, 1);
    EXPECT_EQ(problems.size(), 2);
}

// The label takes its colours from the palette it inherits from its window. Without a URL it uses
// the window's text colour; with one it needs a link colour lighter than the plain blue used on
// light windows, whose lightness is about the middle of the scale and would not pass.
TEST(LinkText, DarkPaletteKeepsTheLabelReadable)
{
    QWidget window;
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    window.setPalette(dark);
    auto *link = new LinkText(&window);
    link->setSURL(QString());
    EXPECT_EQ(link->textColour(), QColor(230, 230, 230));
    link->setSURL(u"https://example.org/"_qs);
    EXPECT_GT(link->textColour().lightness(), 128);
}

// ---- Combo box with unique entries ----------------------------------------

TEST(EnhancedComboBox, AddsOnlyNewEntries)
{
    // Gives row1 up to the requested number, so numbered(3) is row1, row2, row3. numbered(8) is
    // thus numbered(9) without its last row.
    const auto numbered = [](int n) {
        QStringList rows;
        for (int i = 1; i <= n; ++i)
            rows << u"row%1"_qs.arg(i);
        return rows;
    };
    // The two methods compare differently. AddUnique appends unless a row equals the text,
    // ignoring case. AddUniqueInstr inserts on top unless a row contains the text, with case
    // counting, and a row contained in the new text is no obstacle. It also drops the last row
    // from lists of nine or twelve, whereas a single row grows to two.
    const struct {
        const char *name;
        QStringList rows;
        bool onTop;
        QString text;
        QStringList result;
    } cases[] = {
        {"append to empty", {}, false, u"a"_qs, {u"a"_qs}},
        {"top of empty", {}, true, u"a"_qs, {u"a"_qs}},
        {"append ignores case", {u"Site"_qs}, false, u"SITE"_qs, {u"Site"_qs}},
        {"append a longer text", {u"Site"_qs}, false, u"Site2"_qs, {u"Site"_qs, u"Site2"_qs}},
        {"append never trims", numbered(12), false, u"new"_qs, numbered(12) << u"new"_qs},
        {"top: contained text", {u"http://a.org/x"_qs}, true, u"a.org"_qs, {u"http://a.org/x"_qs}},
        {"top: case counts", {u"http://a.org/x"_qs}, true, u"A.ORG"_qs, {u"A.ORG"_qs, u"http://a.org/x"_qs}},
        {"top: longer text containing a row", {u"a.org"_qs}, true, u"http://a.org"_qs,
            {u"http://a.org"_qs, u"a.org"_qs}},
        {"top: nine rows stay nine", numbered(9), true, u"new"_qs, QStringList {u"new"_qs} + numbered(8)},
        {"top: twelve rows stay twelve", numbered(12), true, u"new"_qs, QStringList {u"new"_qs} + numbered(11)},
    };
    for (const auto &c : cases) {
        EnhancedComboBox box;
        box.addItems(c.rows);
        // Filling an empty combo box can select its first row, so the selection is cleared and
        // some text typed. Both must survive the insertion, even when a new row is put on top or
        // is the very first.
        box.setCurrentIndex(-1);
        box.setEditText(u"typed"_qs);
        if (c.onTop)
            box.AddUniqueInstr(c.text);
        else
            box.AddUnique(c.text);
        EXPECT_EQ(box.rows(), c.result) << c.name;
        EXPECT_EQ(box.currentText(), u"typed"_qs) << c.name;
        EXPECT_EQ(box.currentIndex(), -1) << c.name;
    }
}

// ---- Popups with lookup ----------------------------------------------------

TEST(EnhancedPopup, LookupsSelectTheFirstMatchOrLeaveTheSelection)
{
    EnhancedPopup popup;
    popup.AddRow(u"5 seconds"_qs, 5);
    popup.AddRow(u"10 seconds"_qs, u"ten"_qs);
    // Two to the power of 40 does not fit into 32 bits, so a tag cut down to an int would not be
    // found again.
    popup.AddRow(u"Apple"_qs, qint64(1) << 40);
    popup.AddRow(u"Pear"_qs);
    popup.AddRow(u"pear"_qs);
    // The cases run in order on one popup, so a failed lookup is expected to leave the row chosen
    // by the case before it: "Plum" stays on 3 after "PEAR", and "eleven" stays on 1 after "TEN".
    // Reordering the rows would change these numbers. "10" picks "10 seconds" without being equal
    // to it, and "PEAR" picks row 3 because it comes before row 4.
    const struct {
        const char *name;
        std::function<void()> lookup;
        int selected;
    } cases[] = {
        {"number", [&] { popup.SelectText(u"10"_qs); }, 1},
        {"text ignores case", [&] { popup.SelectText(u"PEAR"_qs); }, 3},
        {"absent text", [&] { popup.SelectText(u"Plum"_qs); }, 3},
        {"tag text", [&] { popup.SelectRowTag(u"TEN"_qs); }, 1},
        {"absent tag", [&] { popup.SelectRowTag(u"eleven"_qs); }, 1},
        {"tag variant", [&] { popup.SelectRowTagVariant(5); }, 0},
        {"tag int64", [&] { popup.SelectRowTagInt64(qint64(1) << 40); }, 2},
        {"empty tag without placeholder", [&] { popup.SelectRowTag(QString()); }, -1},
    };
    popup.setCurrentIndex(-1);
    for (const auto &c : cases) {
        c.lookup();
        EXPECT_EQ(popup.currentIndex(), c.selected) << c.name;
    }
    EXPECT_EQ(popup.IndexOf(u"PEAR"_qs), 3);
    EXPECT_EQ(popup.IndexOf(u"Plum"_qs), -1);

    EnhancedPopup empty;
    // An empty tag selects the placeholder row if the popup has one and otherwise clears the
    // selection. The placeholder is recognised in capitals too, and is found at 0 although row 1
    // was selected.
    empty.SelectRowTag(QString());
    EXPECT_EQ(empty.currentIndex(), -1);
    EnhancedPopup placeholder;
    placeholder.AddRow(kZezerConstants::No_Selection().toUpper());
    placeholder.AddRow(u"x"_qs);
    placeholder.setCurrentIndex(1);
    placeholder.SelectRowTag(QString());
    EXPECT_EQ(placeholder.currentIndex(), 0);
}

// LastSelectedIndex moves on after the signals have been delivered, so a slot can compare the old
// row with the new one, as in 0->1. UserSelected is raised before Change and requires
// UserMouseDown, which the change then uses up.
TEST(EnhancedPopup, ChangeEventsTellTheUserFromCode)
{
    EnhancedPopup popup;
    popup.AddRow(u"a"_qs);
    popup.AddRow(u"b"_qs);
    popup.AddRow(u"c"_qs);
    popup.setCurrentIndex(0);
    // Set by hand to match the current row, giving the first recorded change a known starting
    // point.
    popup.LastSelectedIndex = 0;
    QStringList events;
    QObject::connect(&popup, &EnhancedPopup::UserSelected,
        [&] { events << u"UserSelected %1->%2"_qs.arg(popup.LastSelectedIndex).arg(popup.currentIndex()); });
    QObject::connect(&popup, &EnhancedPopup::Change,
        [&] { events << u"Change %1->%2"_qs.arg(popup.LastSelectedIndex).arg(popup.currentIndex()); });

    popup.setCurrentIndex(1);
    EXPECT_EQ(events, QStringList {u"Change 0->1"_qs});
    EXPECT_EQ(popup.LastSelectedIndex, 1);

    // A press whose release never comes (the list closed) marks the next change as the user's.
    events.clear();
    bool pressSeen = false;
    popup.onMouseDown = [&](qint64, qint64) { return pressSeen = true; };
    QTest::mousePress(&popup, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(pressSeen);
    EXPECT_TRUE(popup.UserMouseDown);
    popup.setCurrentIndex(2);
    EXPECT_EQ(events, (QStringList {u"UserSelected 1->2"_qs, u"Change 1->2"_qs}));
    EXPECT_FALSE(popup.UserMouseDown);

    events.clear();
    // With preventChange set, the row changes but none of the bookkeeping follows: no signal is
    // raised, LastSelectedIndex keeps 2 while row 0 is current, and UserMouseDown is not used up.
    popup.preventChange = true;
    popup.UserMouseDown = true;
    popup.setCurrentIndex(0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(popup.LastSelectedIndex, 2);
    EXPECT_TRUE(popup.UserMouseDown);
}

TEST(EnhancedPopupmenu, RenameKeepsTagAndPosition)
{
    EnhancedPopupmenu popup;
    popup.AddRow(u"a"_qs, 1);
    popup.AddRow(u"b"_qs, 2);
    popup.AddRow(u"c"_qs, 3);
    // Indexes past the end and below zero are ignored. After the valid rename the neighbours' tags
    // are checked as well, since a tag that slipped to another row would not show in the captions.
    popup.Rename(5, u"x"_qs);
    popup.Rename(-1, u"x"_qs);
    EXPECT_EQ(popup.rows(), (QStringList {u"a"_qs, u"b"_qs, u"c"_qs}));
    popup.Rename(1, u"B2"_qs);
    EXPECT_EQ(popup.rows(), (QStringList {u"a"_qs, u"B2"_qs, u"c"_qs}));
    EXPECT_EQ(popup.RowTag(0), QVariant(1));
    EXPECT_EQ(popup.RowTag(1), QVariant(2));
    EXPECT_EQ(popup.RowTag(2), QVariant(3));
}

// ---- Numeric field ---------------------------------------------------------

TEST(NumbField, TypingPastingAndLeaving)
{
    QWidget window;
    auto *field = new NumbField(&window);
    auto *other = new QLineEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(field->maxvalue, 99999999);
    QSignalSpy changes(field, &NumbField::TextChange);
    field->setFocus();
    // Keys that do not fit are refused one by one: "12.5" is accepted, then the second point and
    // the "x" are dropped. Typing raises no TextChange, unlike pasting further down.
    QTest::keyClicks(field, u"12.5.x"_qs);
    EXPECT_EQ(field->text(), u"12.5"_qs);
    EXPECT_EQ(changes.count(), 0);
    field->clear();
    changes.clear();
    field->IntegersOnly = true;
    // The minus is refused because signs are not allowed yet, and the point because only integers
    // are, which leaves "34".
    QTest::keyClicks(field, u"-3.4"_qs);
    EXPECT_EQ(field->text(), u"34"_qs);
    field->PlusMinusAllowed = true;
    // A minus is accepted at the front. The second one is typed with the caret behind the first
    // and is refused, so the text stays "-34".
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Minus);
    EXPECT_EQ(field->text(), u"-34"_qs);
    QTest::keyClick(field, Qt::Key_Minus);
    EXPECT_EQ(field->text(), u"-34"_qs);
    EXPECT_EQ(changes.count(), 0);

    // Pasted text is cleaned once and pulled inside the bounds at once.
    field->IntegersOnly = false;
    field->PlusMinusAllowed = false;
    field->selectAll();
    QGuiApplication::clipboard()->setText(u"1a2b"_qs);
    field->paste();
    EXPECT_EQ(field->text(), u"12"_qs);
    EXPECT_EQ(changes.count(), 1);
    // Selecting everything makes the paste replace the text. 123456789 is above the default
    // maximum and becomes 99999999 without the field being left.
    field->selectAll();
    QGuiApplication::clipboard()->setText(u"123456789"_qs);
    field->paste();
    EXPECT_EQ(field->text(), u"99999999"_qs);

    // Leaving pulls a typed value inside the bounds; an empty field stays empty.
    field->minvalue = 10;
    // Values below the minimum have to be allowed during typing, because a 3 may be on its way to
    // 35. The bound of 10 is applied when the field is left.
    field->clear();
    QTest::keyClicks(field, u"3"_qs);
    EXPECT_EQ(field->text(), u"3"_qs);
    QString seenOnLeave;
    // Records the text while LostFocus is being delivered, which shows that the owner already gets
    // the corrected value.
    QObject::connect(field, &NumbField::LostFocus, [&] { seenOnLeave = field->text(); });
    other->setFocus();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !seenOnLeave.isEmpty(); }));
    EXPECT_EQ(seenOnLeave, u"10"_qs);
    field->setText(QString());
    EXPECT_FALSE(field->value().has_value());
    // Text set from code is checked against the bounds at once: 5 is below 10, so the field shows
    // 10 without losing the focus.
    field->setText(u"5."_qs);
    EXPECT_EQ(field->text(), u"10"_qs);
}

// ---- Add/remove pair -------------------------------------------------------

class PicturesTest : public ::testing::Test
{
protected:
    // Makes the folder that holds the resource folder look like the program's own. The variable is
    // set before the cache is emptied, so pictures loaded from here on come from there. Reports of
    // missing resources are collected in a list.
    void SetUp() override
    {
        qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
        ControlPictures::ResetForTesting();
        Resources::ResetMessageForTesting();
        Resources::SetReporter([this](const QString &, const QString &text) { missing << text; });
    }
    // The reporter captures this fixture and has to be removed with it. The palette is
    // application-wide and some of these tests darken it, so the standard one is put back.
    void TearDown() override
    {
        Resources::SetReporter({});
        Resources::ResetMessageForTesting();
        qunsetenv("VELMORA_EXECUTABLE_DIR");
        ControlPictures::ResetForTesting();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    // Pixel checks that differ between ordinary and high-density screens branch on this.
    static bool scaled() { return qApp->devicePixelRatio() > 1.0; }
    // The widget as the screen shows it, over its window's background.
    static QImage grab(QWidget &widget)
    {
        // Grabs from the window and not from the widget, so transparent parts show the real
        // background and can be compared with the window's colour.
        QWidget *window = widget.window();
        const QRect area(widget.mapTo(window, QPoint(0, 0)), widget.size());
        return window->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // A logical point of a grabbed image, whatever its scale.
    static QColor at(const QImage &image, int x, int y)
    {
        // The grabbed image has physical pixels: at a ratio of 2 the logical point (11, 11) is
        // pixel (22, 22).
        const double dpr = image.devicePixelRatio();
        return QColor::fromRgba(image.pixel(int(x * dpr), int(y * dpr)));
    }
    QStringList missing;
};

// Follows presses through both halves, where 1 is Add, 2 is Remove and 0 is neither. The half
// under the mouse at the release decides which signal is raised, not the half where the press
// began. The pair takes its own size of 45 x 22 when it opens, whatever was asked for, and reports
// Add as enabled only from then on.
TEST_F(PicturesTest, AddRemoveButtonsClicksAndPushes)
{
    QWidget window;
    auto *pair = new AddRemoveButtons(&window);
    pair->resize(55, 21);
    EXPECT_FALSE(pair->AddEnabled());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(pair->size(), QSize(45, 22));
    EXPECT_TRUE(pair->AddEnabled());
    EXPECT_TRUE(pair->RemoveEnabled());

    QStringList events;
    QObject::connect(pair, &AddRemoveButtons::Add, [&] { events << u"Add %1"_qs.arg(pair->pressedHalf()); });
    QObject::connect(pair, &AddRemoveButtons::Remove, [&] { events << u"Remove %1"_qs.arg(pair->pressedHalf()); });
    QObject::connect(pair, &AddRemoveButtons::MouseDown,
        [&](int x, int, int half) { events << u"MouseDown %1 %2"_qs.arg(x).arg(half); });

    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(10, 10));
    // Dragging from Add to Remove moves the pressed half along, so the release raises Remove. The
    // slot still reads 2, and after the release the value is 0.
    QTest::mouseMove(pair, QPoint(30, 10));
    EXPECT_EQ(pair->pressedHalf(), 2);
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(pair->pressedHalf(), 0);
    // The left edge belongs to neither half: MouseDown is raised with 0 and the release raises
    // nothing. In the next press the release lies on the top edge, y = 0, and again raises
    // nothing.
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(0, 10));
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(0, 10));
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(10, 0));
    // A press on the disabled half counts as half 0, so MouseDown is all that comes. PushRemove
    // just below raises Remove regardless of the disabled state, and its slot reads 0 because no
    // mouse is involved.
    pair->setRemoveEnabled(false);
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(30, 10));
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(30, 10));
    pair->PushRemove();
    pair->PushAdd();
    // The handler still sees the pressed half of the last drag.
    EXPECT_EQ(events,
        (QStringList {u"MouseDown 10 1"_qs, u"Remove 2"_qs, u"MouseDown 0 0"_qs, u"MouseDown 10 1"_qs,
            u"MouseDown 30 0"_qs, u"Remove 0"_qs, u"Add 0"_qs}));
}

TEST_F(PicturesTest, AddRemoveButtonsDrawTheirStates)
{
    QWidget window;
    window.setAutoFillBackground(true);
    auto *pair = new AddRemoveButtons(&window);
    window.resize(60, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // (11, 11) lies in the middle of the left half, on its symbol, and (34, 11) is the matching
    // point of the right half. Point (26, 4), used further down, is on the right half's fill,
    // clear of the symbol.
    const QColor normalSymbol = at(grab(*pair), 11, 11);
    pair->setAddEnabled(false);
    const QColor disabledSymbol = at(grab(*pair), 11, 11);
    // The symbol is dark when enabled, pale when disabled.
    EXPECT_LT(normalSymbol.lightness(), 100);
    EXPECT_GT(disabledSymbol.lightness(), 150);
    pair->setAddEnabled(true);
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(30, 10));
    // Has to be grabbed while the button is still held; after the release the half is drawn in its
    // resting state again.
    const QColor pressedFill = at(grab(*pair), 26, 4);
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(30, 10));
    const QColor restingFill = at(grab(*pair), 26, 4);
    EXPECT_LT(pressedFill.lightness(), restingFill.lightness());
    // Disabled as a whole, both halves show their disabled pictures.
    pair->setEnabled(false);
    EXPECT_GT(at(grab(*pair), 11, 11).lightness(), 150);
    EXPECT_GT(at(grab(*pair), 34, 11).lightness(), 150);
}

// ---- Canvases: render spot checks at the screen's scale, light and dark ----

void setDark(bool dark)
{
    // Starts from the standard palette in both cases, so a call with false also undoes an earlier
    // dark one.
    QPalette p = QApplication::style()->standardPalette();
    if (dark) {
        p.setColor(QPalette::Window, QColor(32, 33, 36));
        p.setColor(QPalette::WindowText, QColor(232, 234, 237));
    }
    QApplication::setPalette(p);
}

TEST_F(PicturesTest, ShadowCanvasDrawsItsStripOnLightAndDark)
{
    for (const bool dark : {false, true}) {
        setDark(dark);
        QWidget window;
        window.setAutoFillBackground(true);
        auto *shadow = new ShadowCanvas(&window);
        shadow->setGeometry(0, 0, 8, 70);
        window.resize(20, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QImage image = grab(*shadow);
        const QColor background = window.palette().color(QPalette::Window);
        // The strip picture is 5 wide, narrower than the canvas of 8, and as tall as the canvas at
        // the time it was built.
        EXPECT_EQ(shadow->Backpic().size(), QSize(5, 70));
        // Column 1 is the solid grey line, at every scale and on either palette.
        EXPECT_EQ(at(image, 1, 30).rgb(), QColor(0x7D, 0x7E, 0x80).rgb()) << dark;
        EXPECT_NE(at(image, 1, 30).rgb(), background.rgb());
        // Columns 5 to 7 stay the window's own.
        EXPECT_EQ(at(image, 6, 30).rgb(), background.rgb()) << dark;
        // Column 2 is shaded darker than the window.
        EXPECT_LT(at(image, 2, 30).lightness(), background.lightness()) << dark;

        // Counted relative to this point because showing and grabbing have already painted.
        // Growing from 70 to 71 needs a taller strip and one rebuild; shrinking back to 70 reuses
        // the strip of 71, so neither the count nor the height changes.
        const int builds = shadow->rebuilds();
        shadow->resize(8, 71);
        grab(*shadow);
        EXPECT_EQ(shadow->rebuilds(), builds + 1);
        EXPECT_EQ(shadow->Backpic().height(), 71);
        shadow->resize(8, 70);
        grab(*shadow);
        EXPECT_EQ(shadow->rebuilds(), builds + 1);
        EXPECT_EQ(shadow->Backpic().height(), 71);
    }
}

QPixmap solid(int w, int h, const QColor &colour)
{
    // Sizes here are raw pixels, as a new pixmap has a device pixel ratio of 1.
    QPixmap p(w, h);
    p.fill(colour);
    return p;
}

TEST_F(PicturesTest, RetinaCanvasPicksThePictureOfTheScreen)
{
    for (const bool dark : {false, true}) {
        setDark(dark);
        QWidget window;
        window.setAutoFillBackground(true);
        auto *both = new cRetinaCanvas(&window);
        both->setGeometry(0, 0, 32, 32);
        // Different colours show which picture was drawn. The odd size of 63 makes the half-size
        // drawing end on half a point, where rounding would be noticed.
        both->picNormal = solid(16, 16, Qt::red);
        both->picRetina = solid(63, 63, Qt::blue);
        auto *onlyRetina = new cRetinaCanvas(&window);
        onlyRetina->setGeometry(40, 0, 32, 32);
        onlyRetina->picRetina = solid(64, 64, Qt::blue);
        auto *onlyNormal = new cRetinaCanvas(&window);
        onlyNormal->setGeometry(80, 0, 32, 32);
        onlyNormal->picNormal = solid(16, 16, Qt::red);
        window.resize(120, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QColor background = window.palette().color(QPalette::Window);
        const QImage a = grab(*both);
        const QImage b = grab(*onlyRetina);
        const QImage c = grab(*onlyNormal);
        // The pictures do not stand in for one another: on a dense screen the canvas with just the
        // normal picture stays empty, and on an ordinary screen the one with just the retina
        // picture does.
        if (scaled()) {
            EXPECT_TRUE(both->isRetina());
            // 63 x 63 drawn at half size covers 31.5 points.
            const int edge = int(31.5 * a.devicePixelRatio());
            // Reads raw pixels. At a ratio of 2 the edge is 63, so pixel 62 is the last blue one
            // and pixel 63 already belongs to the window.
            EXPECT_EQ(QColor(a.pixel(edge - 1, 20)).rgb(), QColor(Qt::blue).rgb());
            EXPECT_EQ(QColor(a.pixel(edge, 20)).rgb(), background.rgb());
            EXPECT_EQ(at(b, 31, 31).rgb(), QColor(Qt::blue).rgb());
            EXPECT_EQ(at(c, 5, 5).rgb(), background.rgb());
        } else {
            EXPECT_FALSE(both->isRetina());
            // The normal picture is drawn at its own size, so 15 is the last red point in both
            // directions and 16 is background, although the canvas is 32 wide.
            EXPECT_EQ(at(a, 15, 15).rgb(), QColor(Qt::red).rgb());
            EXPECT_EQ(at(a, 16, 16).rgb(), background.rgb());
            EXPECT_EQ(at(b, 5, 5).rgb(), background.rgb());
            EXPECT_EQ(at(c, 5, 5).rgb(), QColor(Qt::red).rgb());
        }
    }
}

TEST_F(PicturesTest, IconCanvasesShowTheProgramsIcon)
{
    for (const bool dark : {false, true}) {
        setDark(dark);
        QWidget window;
        window.setAutoFillBackground(true);
        auto *icon = new cAppIcon(&window);
        // Larger than the icon on purpose, leaving a margin at (70, 70). Point (1, 1) is inside
        // the 64 x 64 picture, but in a corner that the rounding leaves transparent.
        icon->setGeometry(0, 0, 80, 80);
        auto *any = new cAppIconAnySize(&window);
        any->setGeometry(100, 0, 32, 32);
        window.resize(140, 90);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QColor background = window.palette().color(QPalette::Window);
        const QImage big = grab(*icon);
        // The icon's rounded square fills its middle; outside 64 x 64 the window shows.
        EXPECT_NE(at(big, 32, 32).rgb(), background.rgb()) << dark;
        EXPECT_EQ(at(big, 70, 70).rgb(), background.rgb()) << dark;
        EXPECT_EQ(at(big, 1, 1).rgb(), background.rgb()) << dark;
        // The request is in pixels: a canvas of 32 points asks for a picture of 64 on a dense
        // screen and of 32 otherwise.
        EXPECT_EQ(any->wantedSize(), scaled() ? 64 : 32);
        const QImage small = grab(*any);
        EXPECT_NE(at(small, 16, 18).rgb(), background.rgb()) << dark;
        // The icon starts 2 points down: the top rows are the window's.
        EXPECT_EQ(at(small, 16, 0).rgb(), background.rgb()) << dark;
    }
}

TEST_F(PicturesTest, AppIconIsSharedAndAMissingFolderGivesNone)
{
    const QPixmap first = ControlPictures::AppIcon();
    ASSERT_FALSE(first.isNull());
    // Equal cache keys mean the same pixmap data, so the second request did not load the icon
    // again.
    EXPECT_EQ(first.cacheKey(), ControlPictures::AppIcon().cacheKey());
    EXPECT_EQ(ControlPictures::AppIconForSize(256).width(), 256);
    EXPECT_EQ(ControlPictures::PicAdd2X().size(), QSize(46, 44));
    EXPECT_EQ(ControlPictures::PicRemove().size(), QSize(23, 22));

    TestSupport::PrivateHome home;
    qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(home.root()));
    // Pictures already loaded would hide the change of folder, so the cache is emptied after the
    // variable points to a folder without them.
    ControlPictures::ResetForTesting();
    EXPECT_TRUE(ControlPictures::PicAdd().isNull());
    EXPECT_TRUE(ControlPictures::PicAdd().isNull());
    // Told once, however often the picture is asked for.
    EXPECT_EQ(missing.size(), 1);
}

// ---- Speech without a voice ------------------------------------------------

TEST(SpeechOutput, NoVoiceIsToldOnce)
{
    QStringList told;
    // Captures the local list by reference, so it has to be taken out before this test returns.
    SpeechOutput::SetReporter([&](const QString &message) { told << message; });
    SpeechOutput::ResetForTesting(u"no-such-engine"_qs);
    // No speaker is installed here, so the call goes on to the engine lookup, which fails for this
    // name. The second call fails too but adds no second message.
    SpeechOutput::Speak(u"one"_qs, true);
    SpeechOutput::Speak(u"two"_qs, true);
    EXPECT_EQ(told, QStringList {SpeechOutput::NoVoiceMessage()});
    SpeechOutput::ResetForTesting(QString());
    SpeechOutput::SetReporter({});
}
} // namespace
