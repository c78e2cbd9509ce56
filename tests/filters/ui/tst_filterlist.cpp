/*
 * Exercises the window that edits a set of filters, with its table, its + and - buttons and its
 * popup of presets. ShowMe copies the caller's set into fSet, the table and the presets work on
 * that copy, and OK sends a set under the message name given at opening. Adding and editing go
 * through the filter editor, which answers through ReceiveMessage. Presets are kept as one group
 * under All_Presets in the process-wide Preferences, so the fixture resets these and registers the
 * decoders before a window opens. Name prompts, beeps and error messages are normally recorded
 * instead of shown.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "FitCheck.h"
#include "FilterUiTestSupport.h"
#include "core/Preferences.h"
#include "filters/FilterDecoders.h"
#include "filters/GroupFilterSets.h"
#include "filters/ui/WNDFilter.h"
#include "filters/ui/WNDFilterList.h"
#include "filters/ui/popFIlters.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/dialogs/WNDReturnString.h"

using FilterUiTest::makeFilter;
using FilterUiTest::Recorder;
using FilterUiTest::s;

namespace
{
// All filters made here have the same action, comparison and column, so rows differ only in their
// value, and the value alone identifies and orders them.
FilterSetPtr makeSet(const QString &name, const QStringList &values)
{
    auto set = std::make_shared<FilterSet>();
    set->FilterName = name;
    for (const QString &value : values)
        set->AddFilter(makeFilter(1, 3, value, s("link"), s("checked = -1")));
    return set;
}

// Gives the values in the order of the set. Compared with rowValues, which follows the table, it
// shows whether rows and filters still belong together.
QStringList valuesOf(const FilterSet &set)
{
    QStringList values;
    for (const LinkFilterPtr &filter : set.pFilters)
        values.append(filter->FilterString);
    return values;
}

// One window at a time is held in a QPointer, which turns null once OK or Cancel has led to its
// deletion. A test may call open again after that.
class FilterListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FilterUiTest::useBuiltResources();
        Preferences::ResetForTesting();
        FilterDecoders::registerAll();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        FilterUiTest::flushDeletes();
        Preferences::ResetForTesting();
    }

    // A new window on `set`, with the prompt, beeps and messages recorded.
    void open(const FilterSetPtr &set, const QString &message = s("Reapply_Filter"))
    {
        window = WNDFilterList::instance();
        window->askName = [this](const QString &, const QString &, const QString &defaultText) {
            // The offered text is recorded even when no answer is waiting, so an empty list proves
            // that the prompt was never opened.
            offered.append(defaultText);
            // An empty name stands for a cancelled prompt. Otherwise each prompt uses up one
            // answer, in order.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        window->beep = [this] { ++beeps; };
        // The hooks are set before ShowMe, because presets that cannot be read are already
        // reported while the window opens.
        window->popFilterSets()->showMessage = [this](
                                                   const QString &title, const QString &) { messages.append(title); };
        window->ShowMe(&receiver, set, message);
    }

    // Reads the cell texts from top to bottom as shown: column 1 holds the action and column 2 the
    // condition.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < window->LBFilters()->ListCount(); ++row)
            texts.append(window->LBFilters()->Cell(row, c));
        return texts;
    }
    // Goes through filterAt, which finds the filter behind a shown row, and so tests that link and
    // not just the cell texts.
    QStringList rowValues() const
    {
        QStringList values;
        for (int row = 0; row < window->LBFilters()->ListCount(); ++row)
            values.append(window->filterAt(row)->FilterString);
        return values;
    }
    QStringList popupRows() const { return window->popFilterSets()->rows(); }
    int rowOf(const QString &text) const { return int(window->popFilterSets()->IndexOf(text)); }
    // Works like a pick by the user: a preset's row loads it, and a command's row runs the command
    // before this returns.
    void choose(const QString &text) { window->popFilterSets()->setCurrentIndex(rowOf(text)); }

    // The presets as a fresh start of the program reads them from disk.
    QList<FilterSetPtr> storedPresets()
    {
        // Without the reset the values still in memory could hide a save that never reached the
        // file.
        Preferences::ResetForTesting();
        Preferences::Load();
        // No stored group, or a value of another type, gives null and ends as an empty list.
        auto group = std::dynamic_pointer_cast<GroupFilterSets>(Preferences::ObjectValue(s("All_Presets")));
        return group ? group->MySets : QList<FilterSetPtr>();
    }
    // Sets the value in memory and in the file. It has to run before open, so that the window
    // finds the presets when it fills its popup.
    void storePresets(const QList<FilterSetPtr> &sets)
    {
        Preferences::SetObjectValue(s("All_Presets"), std::make_shared<GroupFilterSets>(sets));
        Preferences::Save();
    }

    void clickHeading(int c)
    {
        QHeaderView *header = window->LBFilters()->header();
        // Clicks the middle of the heading, in the header's own coordinates: a section starting at
        // 30 and 100 wide is hit at x = 80. The middle also keeps clear of the edges, where a drag
        // would resize the column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
    }

    // Declared first and therefore destroyed last, after the other members.
    TestSupport::PrivateHome home;
    QPointer<WNDFilterList> window;
    Recorder receiver;
    QStringList answers;
    QStringList offered;
    QStringList messages;
    int beeps = 0;
};
} // namespace

TEST_F(FilterListTest, OpensOnACopyAndOkHandsItOver)
{
    const FilterSetPtr caller = makeSet(s("Site"), {s("/a/"), s("/b/"), s("/c/")});
    // The message name is chosen by the caller. Add_Filter differs from the default of open, so
    // the check on the answer shows that the given name is used.
    open(caller, s("Add_Filter"));
    EXPECT_EQ(window->windowTitle(), s("Filters"));
    EXPECT_EQ(column(1), QStringList(3, s("Do Not Add")));
    EXPECT_EQ(column(2),
        (QStringList {s("Full URL contains: /a/"), s("Full URL contains: /b/"), s("Full URL contains: /c/")}));
    // Removing needs a selected row, and a window that has just opened has none.
    EXPECT_FALSE(window->ARFilters()->RemoveEnabled());
    EXPECT_TRUE(window->ARFilters()->AddEnabled());
    EXPECT_EQ(window->popFilterSets()->currentText(), s("Custom"));
    // -1 means that no preset is chosen, which goes with Custom in the popup.
    EXPECT_EQ(window->popFilterSets()->LastSelectedFilter, -1);
    EXPECT_LT(window->PushButton2()->x(), window->PushButton3()->x()) << "OK stands left of Cancel";
    MegaListbox *list = window->LBFilters();
    EXPECT_EQ(list->HeaderAt(1), s("Action"));
    EXPECT_EQ(list->WidthActual(0), 30);
    // Whole-number arithmetic: a viewport 410 wide gives 14350 / 100 = 143. The first column has a
    // fixed width instead.
    EXPECT_EQ(list->WidthActual(1), list->viewport()->width() * 35 / 100) << "a share of the list as shown";

    window->PushButton2()->click();
    FilterUiTest::flushDeletes();
    EXPECT_TRUE(window.isNull());
    ASSERT_EQ(receiver.names, QStringList {s("Add_Filter")});
    const FilterSetPtr answer = receiver.sets.at(0);
    ASSERT_TRUE(answer);
    // The answer must be another object with equal contents, so that neither side can change the
    // other's set later.
    EXPECT_NE(answer, caller);
    EXPECT_EQ(answer->FilterName, s("Site"));
    EXPECT_EQ(valuesOf(*answer), valuesOf(*caller));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(answer->Item(i), caller->Item(i)) << "no filter is shared with the caller";
}

TEST_F(FilterListTest, NoSetGivesAnEmptyOneAndCancelSendsNothing)
{
    open(nullptr);
    EXPECT_EQ(window->LBFilters()->ListCount(), 0);
    // A null set is answered with an empty, unnamed set and not with null, so the receiver can use
    // it directly.
    window->PushButton2()->click();
    ASSERT_EQ(receiver.sets.size(), 1);
    EXPECT_EQ(receiver.sets.at(0)->Count(), 0);
    EXPECT_TRUE(receiver.sets.at(0)->FilterName.isEmpty());

    Recorder other;
    const FilterSetPtr caller = makeSet(QString(), {s("a"), s("b"), s("c")});
    // The first window is closed, but its deletion has not been flushed, so instance() must give a
    // usable window in this state too.
    window = WNDFilterList::instance();
    window->ShowMe(&other, caller, s("Reapply_Filter"));
    // A click in the first column removes that row's filter. Here it only affects the window's
    // copy, so after Cancel the caller still has all three.
    window->LBFilters_CellClick(0, 0, 5, 5);
    EXPECT_EQ(window->fSet->Count(), 2);
    window->PushButton3()->click();
    EXPECT_TRUE(other.names.isEmpty());
    EXPECT_EQ(valuesOf(*caller), (QStringList {s("a"), s("b"), s("c")}));
}

TEST_F(FilterListTest, AddAndEditGoThroughTheEditor)
{
    open(makeSet(QString(), {s("a"), s("b")}));
    window->ARFilters()->PushAdd();
    // The + button has opened the editor, and instance() returns that open window, which lets the
    // test operate it.
    QPointer<WNDFilter> editor = WNDFilter::instance();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->DoEdit);
    editor->txtFilterURL()->setText(s("it's 100%_"));
    editor->popAction()->setCurrentIndex(1);
    // The last step before OK, because the rows of the option popup depend on the action chosen
    // above.
    editor->popOptions()->SelectText(s("0.0"));
    editor->BTNok()->click();
    FilterUiTest::flushDeletes();
    ASSERT_EQ(window->LBFilters()->ListCount(), 3);
    EXPECT_EQ(window->LBFilters()->Cell(2, 1), s("Set priority To: '0.0'"));
    EXPECT_EQ(window->LBFilters()->Cell(2, 2), s("Full URL is: it's 100%_"));
    EXPECT_EQ(window->fSet->Item(2)->FilterString, s("it's 100%_"));
    EXPECT_EQ(window->LBFilters()->ListIndex(), -1) << "adding selects nothing";

    // Row 1 is the filter with the value b. Double-click edits the selected row, so the selection
    // has to come first.
    window->LBFilters()->setListIndex(1);
    EXPECT_TRUE(window->ARFilters()->RemoveEnabled());
    // Kept to show below that an edit replaces only its own filter and leaves the neighbour's
    // object in place.
    const LinkFilterPtr first = window->fSet->Item(0);
    window->LBFilters_DoubleClick();
    editor = WNDFilter::instance();
    EXPECT_TRUE(editor->DoEdit);
    EXPECT_EQ(editor->txtFilterURL()->text(), s("b"));
    editor->txtFilterURL()->setText(s("b2"));
    editor->BTNok()->click();
    FilterUiTest::flushDeletes();
    EXPECT_EQ(valuesOf(*window->fSet), (QStringList {s("a"), s("b2"), s("it's 100%_")}));
    EXPECT_EQ(rowValues(), valuesOf(*window->fSet));
    EXPECT_EQ(window->LBFilters()->Cell(1, 2), s("Full URL contains: b2"));
    EXPECT_EQ(window->fSet->Item(0), first);

    // An edit answered with no row selected changes nothing.
    window->LBFilters()->setListIndex(-1);
    window->ReceiveMessage(s("edit_filter"), QVariant::fromValue(makeFilter(1, 1, s("z"), s("link"), {})));
    EXPECT_EQ(valuesOf(*window->fSet), (QStringList {s("a"), s("b2"), s("it's 100%_")}));
    // A message with an unknown name is ignored, even though it carries a valid filter.
    window->ReceiveMessage(s("Other"), QVariant::fromValue(makeFilter(1, 1, s("z"), s("link"), {})));
    EXPECT_EQ(window->fSet->Count(), 3);
}

TEST_F(FilterListTest, SortingKeepsEachRowOnItsFilter)
{
    open(makeSet(QString(), {s("m"), s("z"), s("a")}));
    // The first click sorts upwards by the condition text. That text begins alike in every row
    // here, so m, z, a becomes a, m, z by value.
    clickHeading(2);
    EXPECT_EQ(rowValues(), (QStringList {s("a"), s("m"), s("z")}));
    EXPECT_EQ(valuesOf(*window->fSet), rowValues()) << "the set runs in the order shown";

    // Edit the row shown first: it is "a", whatever its place before.
    window->LBFilters()->setListIndex(0);
    window->LBFilters_DoubleClick();
    WNDFilter *editor = WNDFilter::instance();
    EXPECT_EQ(editor->txtFilterURL()->text(), s("a"));
    // The new value b still belongs before m, so the expected order holds whether or not the edit
    // sorts the table again.
    editor->txtFilterURL()->setText(s("b"));
    editor->BTNok()->click();
    FilterUiTest::flushDeletes();
    EXPECT_EQ(rowValues(), (QStringList {s("b"), s("m"), s("z")}));
    EXPECT_EQ(valuesOf(*window->fSet), rowValues());

    // A second click on the same heading turns the order round, and the set has to follow it.
    clickHeading(2);
    EXPECT_EQ(rowValues(), (QStringList {s("z"), s("m"), s("b")}));
    EXPECT_EQ(valuesOf(*window->fSet), rowValues());

    // Removing by the first column and by the - half hits the row shown.
    window->LBFilters_CellClick(1, 0, 5, 5);
    EXPECT_EQ(rowValues(), (QStringList {s("z"), s("b")}));
    EXPECT_EQ(valuesOf(*window->fSet), rowValues());
    window->LBFilters_CellClick(0, 1, 5, 5);
    window->LBFilters_CellClick(0, 2, 5, 5);
    EXPECT_EQ(window->fSet->Count(), 2) << "clicks outside the first column remove nothing";

    // Row 1 is now b, so the - button must leave only z.
    window->LBFilters()->setListIndex(1);
    window->ARFilters_Remove();
    EXPECT_EQ(valuesOf(*window->fSet), QStringList {s("z")});
    EXPECT_EQ(rowValues(), QStringList {s("z")});
    EXPECT_EQ(beeps, 0);

    // Without a selected row the - button beeps and removes nothing. The beep count was checked to
    // be 0 just before, so this one belongs to the call below.
    window->LBFilters()->setListIndex(-1);
    window->ARFilters_Remove();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(window->fSet->Count(), 1);
}

TEST_F(FilterListTest, SaveAsStoresAPresetInTheSettingsFile)
{
    open(makeSet(QString(), {s("/blog/"), s("'; DROP TABLE linksinfo; --")}));
    // The two empty rows are separators. Presets go between them and so begin at row 2, which is
    // also the number LastSelectedFilter holds for the first preset.
    EXPECT_EQ(popupRows(),
        (QStringList {s("Custom"), QString(), QString(), s("Save"), s("Save As..."), s("Rename"), s("Delete")}));
    answers = {s("Blog rules")};
    choose(s("Save As..."));
    EXPECT_EQ(popupRows().at(2), s("Blog rules"));
    EXPECT_EQ(window->popFilterSets()->currentIndex(), 2);
    EXPECT_EQ(window->fSet->FilterName, s("Blog rules"));
    // The prompt was opened once and offered an empty name, because the set had none yet.
    EXPECT_EQ(offered, QStringList {QString()});
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.isEmpty());
    window->PushButton2()->click();
    ASSERT_EQ(receiver.sets.size(), 1);
    EXPECT_EQ(receiver.sets.at(0)->FilterName, s("Blog rules"));

    // Read back from the file, with the quotes and dashes of the second value unchanged.
    const QList<FilterSetPtr> stored = storedPresets();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0)->FilterName, s("Blog rules"));
    EXPECT_EQ(valuesOf(*stored.at(0)), (QStringList {s("/blog/"), s("'; DROP TABLE linksinfo; --")}));

    // A later window lists it and loads a copy of it.
    FilterUiTest::flushDeletes();
    open(nullptr);
    EXPECT_EQ(popupRows().at(2), s("Blog rules"));
    // Choosing a preset fills the empty list. The checks below compare addresses, since equal
    // contents alone would not show that the preset is kept apart from the edits.
    choose(s("Blog rules"));
    EXPECT_EQ(rowValues(), (QStringList {s("/blog/"), s("'; DROP TABLE linksinfo; --")}));
    EXPECT_EQ(window->popFilterSets()->LastSelectedFilter, 2);
    EXPECT_NE(window->fSet, window->popFilterSets()->presetAt(2)) << "the list edits a copy of the preset";
    EXPECT_NE(window->fSet->Item(0), window->popFilterSets()->presetAt(2)->Item(0));
}

TEST_F(FilterListTest, ThePromptNamesTheNewPreset)
{
    // The window as the program makes it: the real name prompt.
    window = WNDFilterList::instance();
    window->ShowMe(&receiver, makeSet(QString(), {s("/blog/")}), s("Add_Filter"));
    QString shownDefault;
    // The prompt holds up choose until it is answered, so the answer is queued beforehand and runs
    // in the prompt's own event loop. For the same reason the locals taken by reference still
    // exist when it runs.
    QTimer::singleShot(0, [&] {
        WNDReturnString *prompt = WNDReturnString::instance();
        shownDefault = prompt->txtString()->text();
        prompt->txtString()->setText(s("From the prompt"));
        prompt->PBOK()->click();
    });
    choose(s("Save As..."));
    EXPECT_TRUE(shownDefault.isEmpty());
    // The new name also proves that the queued answer ran, which an empty shownDefault would not
    // show by itself.
    EXPECT_EQ(window->popFilterSets()->currentText(), s("From the prompt"));
    EXPECT_EQ(window->fSet->FilterName, s("From the prompt"));
}

TEST_F(FilterListTest, CommandsWithoutAPresetBeepAndStoreNothing)
{
    open(nullptr);
    // An answer is ready on purpose: a command that did open the prompt would take it and leave a
    // trace in offered.
    answers = {s("never asked")};
    // The first three need a chosen preset. Save As needs at least one filter, and the window was
    // opened without a set.
    for (const char *command : {"Save", "Rename", "Delete", "Save As..."}) {
        SCOPED_TRACE(command);
        choose(s(command));
        // After a refused command the popup goes back to its former row, so the command does not
        // stay selected.
        EXPECT_EQ(window->popFilterSets()->currentText(), s("Custom"));
    }
    EXPECT_EQ(beeps, 4);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_FALSE(Preferences::ObjectValue(s("All_Presets")));

    // Save As with filters but a cancelled prompt.
    window->ReceiveMessage(s("Add_Filter"), QVariant::fromValue(makeFilter(1, 1, s("x"), s("link"), {})));
    // The answer prepared above was never used and is still waiting. Without it askName returns an
    // empty name, which means cancelled.
    answers.clear();
    choose(s("Save As..."));
    // The four refused commands and this cancelled prompt make five.
    EXPECT_EQ(beeps, 5);
    EXPECT_EQ(window->popFilterSets()->currentText(), s("Custom"));
    EXPECT_FALSE(Preferences::ObjectValue(s("All_Presets")));
}

TEST_F(FilterListTest, SaveRenameAndDeleteActOnTheChosenPreset)
{
    storePresets({makeSet(s("A"), {s("a")}), makeSet(s("B"), {s("b")}), makeSet(s("C"), {s("c")})});
    open(nullptr);
    // Four rows from row 2: the three presets and the separator after them.
    EXPECT_EQ(popupRows().mid(2, 4), (QStringList {s("A"), s("B"), s("C"), QString()}));

    choose(s("B"));
    EXPECT_EQ(rowValues(), QStringList {s("b")});
    // Adds to the window's copy of B. Only the Save that follows carries the new filter over to
    // the preset.
    window->ReceiveMessage(s("Add_Filter"), QVariant::fromValue(makeFilter(1, 1, s("b2"), s("link"), {})));
    choose(s("Save"));
    EXPECT_EQ(window->popFilterSets()->currentText(), s("B"));
    EXPECT_EQ(rowValues(), (QStringList {s("b"), s("b2")}));

    answers = {s("Blog")};
    choose(s("Rename"));
    // Rename offers the present name as the default, where Save As for an unnamed set offers an
    // empty one.
    EXPECT_EQ(offered, QStringList {s("B")});
    EXPECT_EQ(window->popFilterSets()->currentText(), s("Blog"));
    EXPECT_EQ(window->fSet->FilterName, s("Blog"));

    // The presets are A, Blog and C in rows 2 to 4. When row 3 goes, C moves up into it and is
    // selected and loaded.
    choose(s("Delete"));
    EXPECT_EQ(window->popFilterSets()->currentText(), s("C"));
    EXPECT_EQ(rowValues(), QStringList {s("c")}) << "the preset after the deleted one is loaded";

    // This reloads the settings while the window stays open. The next Delete must still reach the
    // file, which is read once more afterwards.
    QList<FilterSetPtr> stored = storedPresets();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0)->FilterName, s("A"));
    EXPECT_EQ(stored.at(1)->FilterName, s("C"));

    // Deleting the last preset keeps the list and leaves no preset chosen.
    choose(s("Delete"));
    EXPECT_EQ(rowValues(), QStringList {s("c")});
    EXPECT_EQ(window->popFilterSets()->LastSelectedFilter, -1);
    // C was in the last preset row, so nothing followed it to be loaded, and only A is left in the
    // file.
    stored = storedPresets();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0)->FilterName, s("A"));
}

TEST_F(FilterListTest, APresetNamedLikeACommandRunsThatCommand)
{
    storePresets({makeSet(s("A"), {s("a")}), makeSet(s("delete"), {s("d")})});
    open(nullptr);
    // The row is a preset, but its name equals the Delete command apart from case, and the command
    // wins. With no preset chosen before, it can only beep.
    choose(s("delete"));
    EXPECT_EQ(beeps, 1) << "no preset was chosen before it";
    EXPECT_EQ(window->popFilterSets()->currentText(), s("Custom"));

    choose(s("A"));
    // Picked by number, to hit the preset's row and not the command's. Delete then acts on A,
    // which was chosen just before, and the preset called delete moves up from row 3 to row 2.
    window->popFilterSets()->setCurrentIndex(3);
    EXPECT_EQ(popupRows().mid(2, 2), (QStringList {s("delete"), QString()})) << "A was deleted";
}

TEST_F(FilterListTest, ReentrantSelectionEnds)
{
    storePresets({makeSet(s("A"), {s("a")}), makeSet(s("B"), {s("b")})});
    open(nullptr);
    popFIlters *popup = window->popFilterSets();
    int changes = 0;
    // A handler that always moves the selection on.
    QObject::connect(popup, &popFIlters::ChangeRow, popup, [&] {
        ++changes;
        // Rows 2 and 3 are the two presets. Each change selects the other one and so raises the
        // next change from inside the handler, which would go on for ever without a limit in the
        // popup.
        popup->setCurrentIndex(popup->currentIndex() == 2 ? 3 : 2);
    });
    popup->setCurrentIndex(2);
    EXPECT_LE(changes, popFIlters::kMaxNestedChanges);
    // At least one nested change must have come through, or the limit above would not have been
    // tested.
    EXPECT_GE(changes, 2);
}

TEST_F(FilterListTest, DamagedPresetsAreToldAndLeftOut)
{
    QDomDocument doc;
    QDomElement presets = doc.createElement(s("presets"));
    QDomElement set = doc.createElement(s("filterset"));
    set.setAttribute(s("name"), s("Broken"));
    QDomElement filter = doc.createElement(s("filter"));
    // Five children, one fewer than a filter needs, so reading it fails.
    for (int i = 0; i < 5; ++i)
        filter.appendChild(doc.createElement(s("v")));
    set.appendChild(filter);
    presets.appendChild(set);
    doc.appendChild(presets);
    // A settings value that hands out a ready-made element. It is not a GroupFilterSets, so the
    // presets reach the window as XML that still has to be read.
    struct Raw final : TransportableItem {
        QDomElement element;
        QDomElement AsXMLElement() const override { return element; }
        qint64 Type() const override { return 0; }
    };
    auto raw = std::make_shared<Raw>();
    raw->element = presets;
    Preferences::SetObjectValue(s("All_Presets"), raw);

    open(makeSet(QString(), {s("x")}));
    EXPECT_EQ(messages, QStringList {s("The Filter Presets Could Not Be Read")});
    // The two separators follow each other directly, so no preset was listed, not even the name of
    // the damaged one.
    EXPECT_EQ(popupRows().mid(0, 3), (QStringList {s("Custom"), QString(), QString()}));
    // The caller's own filters do not depend on the presets and are shown all the same.
    EXPECT_EQ(rowValues(), QStringList {s("x")});
}

TEST_F(FilterListTest, AFailedSettingsSaveIsTold)
{
    // A folder where the settings file belongs cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(Preferences::GetPreferencesFile()));
    // Opening succeeds, and the only message comes from the save that Save As sets off.
    open(makeSet(QString(), {s("x")}));
    answers = {s("Kept")};
    choose(s("Save As..."));
    EXPECT_EQ(messages, QStringList {s("The Filter Presets Could Not Be Saved")});
    EXPECT_EQ(popupRows().at(2), s("Kept")) << "the preset stays for this run";
}

TEST(FilterListFitTest, TextFitsAtEveryScale)
{
    FilterUiTest::useBuiltResources();
    // There is no fixture here, so the test brings its own home and resets the settings itself,
    // before the window reads its presets and again at the end.
    TestSupport::PrivateHome home;
    Preferences::ResetForTesting();
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] {
        WNDFilterList *window = WNDFilterList::instance();
        // A null receiver is enough, since the window is only measured and never answered. The one
        // filter gives the table a row of text to fit.
        window->ShowMe(nullptr, makeSet(QString(), {s("/blog/")}), s("Add_Filter"));
        return window;
    }),
        QStringList());
    FilterUiTest::flushDeletes();
    Preferences::ResetForTesting();
}
