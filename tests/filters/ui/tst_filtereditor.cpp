/*
 * Drives the filter editor through its controls and checks the filter it sends to a recording
 * receiver. ShowMe prepares the dialog for a new filter or for one to edit, and OK answers with
 * Add_Filter or Edit_Filter and a filter built from what the controls show. OK and Cancel close
 * the dialog, but its deletion is deferred, so tests flush it before they check that it is gone or
 * ask for another. The resource folder and its error reporter are shared by the process and are
 * set up before the dialog is made.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "FitCheck.h"
#include "FilterUiTestSupport.h"
#include "core/mLocalization.h"
#include "core/ui/Resources.h"
#include "filters/ui/WNDFilter.h"
#include "ui/controls/cRetinaCanvas.h"
#include "ui/controls/EnhancedPopup.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/dialogs/SelectDateBevel.h"

using FilterUiTest::makeFilter;
using FilterUiTest::Recorder;
using FilterUiTest::s;

namespace
{
// The dialog can be deleted in the middle of a test by OK or Cancel. The QPointer then turns null
// by itself, which the tests check and TearDown relies on.
class FilterEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This comes before instance(), because the dialog loads its heading picture when it is
        // created.
        FilterUiTest::useBuiltResources();
        dialog = WNDFilter::instance();
        // Messages go into a list, so a test can count them and goes on without anybody answering.
        dialog->showMessage = [this](const QString &text) { messages.append(text); };
    }
    void TearDown() override
    {
        if (dialog)
            dialog->close();
        // No event loop runs between tests, so the deferred deletion has to be carried out by
        // hand. It also happens before the receiver, a member of this fixture, is destroyed.
        FilterUiTest::flushDeletes();
    }

    // The visible rows of the option popup.
    QStringList options() const
    {
        // A hidden popup counts as offering nothing, whatever rows it may still hold from an
        // earlier action.
        if (!dialog->popOptions()->isVisible())
            return {};
        return dialog->popOptions()->rows();
    }

    QPointer<WNDFilter> dialog;
    Recorder receiver;
    QStringList messages;
};
} // namespace

// The heading's picture is decoration: without it the box stays empty and
// nobody is told.
TEST(FilterEditorHeading, AMissingPictureLeavesTheBoxEmptyAndSaysNothing)
{
    // An empty folder in place of the resources makes sure that the picture cannot be found.
    QTemporaryDir noResources;
    qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(noResources.path()));
    QStringList reported;
    Resources::SetReporter([&](const QString &, const QString &text) { reported << text; });
    QPointer<WNDFilter> dialog = WNDFilter::instance();
    EXPECT_TRUE(dialog->Canvas1()->picRetina.isNull());
    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'|').toStdString();
    dialog->close();
    // The first dialog has to be gone before the next instance() call, which is expected to build
    // one that loads its picture anew.
    FilterUiTest::flushDeletes();

    // This also replaces the reporter above, which refers to a local list.
    FilterUiTest::useBuiltResources();
    dialog = WNDFilter::instance();
    EXPECT_FALSE(dialog->Canvas1()->picRetina.isNull());
    dialog->close();
    FilterUiTest::flushDeletes();
}

TEST_F(FilterEditorTest, NewFilterOpensInTheDesignedStateAndOkFollowsTheValue)
{
    // The arguments ask for a new filter: no parent, not an edit, and no filter to show.
    dialog->ShowMe(nullptr, &receiver, false, nullptr);
    EXPECT_EQ(dialog->windowTitle(), s("New Filter"));
    EXPECT_EQ(dialog->PopColumn()->currentText(), s("Full URL:"));
    EXPECT_EQ(dialog->popFilterURL()->currentText(), s("Is"));
    EXPECT_EQ(dialog->popAction()->currentText(), s("Do Not Add"));
    EXPECT_TRUE(dialog->txtFilterURL()->text().isEmpty());
    EXPECT_FALSE(dialog->BTNok()->isEnabled());
    EXPECT_FALSE(dialog->popOptions()->isVisible());
    EXPECT_FALSE(dialog->BVLEnterDate()->isVisible());
    EXPECT_EQ(dialog->BVLEnterDate()->parentWidget(), dialog->contentArea());
    // OK was put before Cancel when the window opened.
    EXPECT_LT(dialog->BTNok()->x(), dialog->PushButton1()->x());

    QTest::keyClicks(dialog->txtFilterURL(), s("a"));
    EXPECT_TRUE(dialog->BTNok()->isEnabled());
    QTest::keyClick(dialog->txtFilterURL(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog->BTNok()->isEnabled());
    // Blanks count as a value. The text is not trimmed, neither for enabling OK nor in the filter
    // that is sent.
    QTest::keyClicks(dialog->txtFilterURL(), s("  "));
    EXPECT_TRUE(dialog->BTNok()->isEnabled());

    dialog->BTNok()->click();
    ASSERT_EQ(receiver.names, QStringList {s("Add_Filter")});
    EXPECT_EQ(receiver.filters.at(0)->FilterString, s("  "));
    FilterUiTest::flushDeletes();
    EXPECT_TRUE(dialog.isNull()) << "OK closes and deletes the dialog";
}

TEST_F(FilterEditorTest, EachActionShowsItsOwnValueControl)
{
    dialog->ShowMe(nullptr, &receiver, false, nullptr);
    const QStringList priorities = s("0.0,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1.0").split(u',');
    const QStringList frequencies = s("always,hourly,daily,weekly,monthly,yearly,never").split(u',');
    struct Case {
        int action;
        QStringList options;
        bool date;
    };
    // The numbers are rows of the action popup. Row 1 comes again at the end, so the list must
    // also return after the date control was shown.
    const Case cases[] = {
        {1, priorities, false}, {2, frequencies, false}, {0, {}, false}, {3, {}, true}, {1, priorities, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        // Selecting the last row first gives the check below its meaning: after the priorities the
        // popup stands at row 10, and the next list must still start at 0. With an empty popup
        // this is -1, no selection.
        dialog->popOptions()->setCurrentIndex(dialog->popOptions()->count() - 1);
        dialog->popAction()->setCurrentIndex(c.action);
        EXPECT_EQ(options(), c.options);
        if (!c.options.isEmpty()) {
            EXPECT_EQ(dialog->popOptions()->currentIndex(), 0) << "a list action starts at its first value";
        }
        EXPECT_EQ(dialog->BVLEnterDate()->isVisible(), c.date);
    }
}

TEST_F(FilterEditorTest, OkBuildsTheFilterFromTheControlsAlone)
{
    struct Case {
        // These are rows counted from 0, while the codes in the filter count from 1: comparison
        // row 2 gives pFilterID 3, and action row 1 gives TypeID 2. Column rows 0, 1 and 2 stand
        // for link, filename and parentdir.
        int column, comparison;
        const char *value;
        int action;
        const char *option;
        // A date action without a date is accepted and gives modified = '' with nothing between
        // the quotes.
        std::optional<QDate> date;
        qint64 typeID, filterID;
        const char *columnName, *actionSQL;
    };
    const Case cases[] = {
        {1, 2, "index", 1, "0.8", std::nullopt, 2, 3, "filename", "priority = '0.8'"},
        {0, 0, "https://example.com/a", 0, "", std::nullopt, 1, 1, "link", "checked = -1"},
        {2, 5, "archive", 2, "weekly", std::nullopt, 3, 6, "parentdir", "frequency = 'weekly'"},
        {0, 3, "it's", 3, "", QDate(2024, 2, 29), 4, 4, "link", "modified = '2024-02-29'"},
        {0, 4, "%_", 3, "", std::nullopt, 4, 5, "link", "modified = ''"},
        {0, 1, "'; DROP TABLE linksinfo; --", 1, "0.0", std::nullopt, 2, 2, "link", "priority = '0.0'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // A recorder for each case means that the first filter in it belongs to that case.
        Recorder rec;
        // The first pass gets the dialog the fixture opened. Each OK and flush deletes it, so
        // later passes start from a new one.
        WNDFilter *editor = WNDFilter::instance();
        editor->ShowMe(nullptr, &rec, false, nullptr);
        editor->PopColumn()->setCurrentIndex(c.column);
        editor->popFilterURL()->setCurrentIndex(c.comparison);
        editor->txtFilterURL()->setText(s(c.value));
        // The action comes before the option, because it decides which rows the option popup
        // holds.
        editor->popAction()->setCurrentIndex(c.action);
        editor->popOptions()->SelectText(s(c.option));
        // The late hour checks that the time is dropped: 23:59 on 29 February 2024 still gives
        // modified = '2024-02-29'.
        if (c.date)
            editor->BVLEnterDate()->SetDate(QDateTime(*c.date, QTime(23, 59)));
        editor->BTNok()->click();
        FilterUiTest::flushDeletes();
        ASSERT_EQ(rec.filters.size(), 1);
        const LinkFilter &f = *rec.filters.at(0);
        EXPECT_EQ(f.TypeID, c.typeID);
        EXPECT_EQ(f.pFilterID, c.filterID);
        EXPECT_EQ(f.FilterString, s(c.value)) << "the value is passed exactly as typed";
        EXPECT_EQ(f.ColumnName, s(c.columnName));
        EXPECT_EQ(f.ActionSQL, s(c.actionSQL));
        // The expected text comes from the same function the filter uses, so this checks that
        // code, value and column are passed on correctly. The wording of the condition is tested
        // with LinkFilter itself.
        EXPECT_EQ(f.SQLExtension, LinkFilter::conditionText(c.filterID, s(c.value), s(c.columnName)));
    }
}

TEST_F(FilterEditorTest, EditingRestoresTheControlsAndAnswersWithANewFilter)
{
    struct Case {
        const char *name;
        LinkFilterPtr filter;
        const char *column, *comparison, *action, *option;
        std::optional<QDate> date;
        // OK writes the SQL from the controls and not from the old text, so the spelling can
        // change: '0.50' finds the row 0.5 and is sent as '0.5', and 'Daily' becomes 'daily'. A
        // value without a row, such as '7', falls back to the first row, and so do codes and
        // columns that are not known.
        const char *actionSQLAfterOk;
    };
    const Case cases[] = {
        {"frequency", makeFilter(3, 6, s("archive"), s("parentdir"), s("frequency = 'monthly'")),
            "Parent Folder:", "Ends With", "Set Change Frequency", "monthly", std::nullopt, "frequency = 'monthly'"},
        {"numeric option", makeFilter(2, 3, s("blog"), s("filename"), s("priority = '0.50'")), "File Name:", "Contains",
            "Set Priority", "0.5", std::nullopt, "priority = '0.5'"},
        {"option in capitals", makeFilter(3, 1, s("x"), s("LINK"), s("frequency = 'Daily'")), "Full URL:", "Is",
            "Set Change Frequency", "daily", std::nullopt, "frequency = 'daily'"},
        {"unknown option", makeFilter(2, 1, s("x"), s("link"), s("priority = '7'")), "Full URL:", "Is", "Set Priority",
            "0.0", std::nullopt, "priority = '0.0'"},
        {"date", makeFilter(4, 5, s("news"), s("link"), s("modified = '2023-12-31'")), "Full URL:", "Starts With",
            "Set Last Modified Date", "", QDate(2023, 12, 31), "modified = '2023-12-31'"},
        {"damaged codes", makeFilter(9, 0, s("x"), s("linksinfo"), s("checked = -1")), "Full URL:", "Is", "Do Not Add",
            "", std::nullopt, "checked = -1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the contents taken before the edit. It is compared at the end of the pass, to
        // show that the edited filter itself was left alone.
        const LinkFilter before(c.filter.get());
        Recorder rec;
        WNDFilter *editor = WNDFilter::instance();
        editor->ShowMe(nullptr, &rec, true, c.filter);
        EXPECT_EQ(editor->PopColumn()->currentText(), s(c.column));
        EXPECT_EQ(editor->popFilterURL()->currentText(), s(c.comparison));
        EXPECT_EQ(editor->popAction()->currentText(), s(c.action));
        // The popup is hidden for the date action and for Do Not Add, and then counts as an empty
        // option.
        EXPECT_EQ(editor->popOptions()->isVisible() ? editor->popOptions()->currentText() : QString(), s(c.option));
        const auto chosen = editor->BVLEnterDate()->DateModified();
        EXPECT_EQ(chosen ? std::optional<QDate>(chosen->date()) : std::nullopt, c.date);
        EXPECT_EQ(editor->txtFilterURL()->text(), c.filter->FilterString);
        // The value is already filled in, so OK is available without typing.
        EXPECT_TRUE(editor->BTNok()->isEnabled());
        editor->BTNok()->click();
        FilterUiTest::flushDeletes();
        ASSERT_EQ(rec.names, QStringList {s("Edit_Filter")});
        EXPECT_NE(rec.filters.at(0), c.filter) << "a new filter, never the one edited";
        EXPECT_EQ(rec.filters.at(0)->ActionSQL, s(c.actionSQLAfterOk));
        FilterUiTest::expectSame(*c.filter, before);
    }
}

TEST_F(FilterEditorTest, SlashIsRefusedAsTypedInFileAndFolderNames)
{
    dialog->ShowMe(nullptr, &receiver, false, nullptr);
    TextFieldUndo *field = dialog->txtFilterURL();
    // Row 1 is File Name, where a typed slash is dropped and reported. The letters around it are
    // kept, so a/b becomes ab.
    dialog->PopColumn()->setCurrentIndex(1);
    QTest::keyClicks(field, s("a/b"));
    EXPECT_EQ(field->text(), s("ab"));
    EXPECT_EQ(messages, QStringList {mLocalization::kDontUseSlash()});
    // Pasted text is not tested.
    field->setText(s("x/y"));
    EXPECT_EQ(field->text(), s("x/y"));
    // A full URL needs its slashes, so they pass in this column and the message count stays at 1.
    dialog->PopColumn()->setCurrentIndex(0);
    field->clear();
    QTest::keyClicks(field, s("/blog/"));
    EXPECT_EQ(field->text(), s("/blog/"));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(FilterEditorTest, CancelAndAMissingReceiverSendNothing)
{
    dialog->ShowMe(nullptr, &receiver, true, makeFilter(1, 1, s("x"), s("link"), s("checked = -1")));
    dialog->txtFilterURL()->setText(s("changed"));
    // PushButton1 is Cancel. The text was changed first, so there is something that could have
    // been sent.
    dialog->PushButton1()->click();
    FilterUiTest::flushDeletes();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(receiver.names.isEmpty());

    QPointer<WNDFilter> lone = WNDFilter::instance();
    // An edit without a filter or a receiver: OK has nobody to answer and must still close the
    // dialog.
    lone->ShowMe(nullptr, nullptr, true, nullptr);
    lone->txtFilterURL()->setText(s("x"));
    lone->BTNok()->click();
    FilterUiTest::flushDeletes();
    EXPECT_TRUE(lone.isNull());
}

TEST(FilterEditorFitTest, TextFitsAtEveryScale)
{
    FilterUiTest::useBuiltResources();
    // The check is given a function that makes the window, and an empty list of problems is a
    // pass. Row 2 selects the frequency action, so that its option popup belongs to the layout
    // being measured.
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] {
        WNDFilter *editor = WNDFilter::instance();
        editor->popAction()->setCurrentIndex(2);
        return editor;
    }),
        QStringList());
    FilterUiTest::flushDeletes();
}
