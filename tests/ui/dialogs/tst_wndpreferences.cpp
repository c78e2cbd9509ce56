/*
 * Exercises the settings window by setting its controls, pressing Save (PushButton1) or Cancel
 * (PushButton2) and reading the preferences back. stored() gives a value as text with its type in
 * front, such as "integer:5", and an empty string for a key without a value. Tests that care about
 * the file drop the preferences in memory with ResetForTesting() and call Load() before they
 * compare. Window and preferences are shared by the whole process, so the fixture clears up around
 * each test, and closeWindow() has to succeed before instance() can be expected to give a fresh
 * window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "FitCheck.h"
#include "PreferencesTestTools.h"
#include "TestSupport.h"
#include "account/mWHMCS.h"
#include "core/Preferences.h"
#include "core/TransportableArray.h"
#include "core/TransportableString.h"
#include "net/http/HTTPSettings.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/NumbField.h"
#include "ui/dialogs/SelectDateBevel.h"
#include "ui/dialogs/WNDPreferences.h"

using PreferencesTest::stored;

namespace
{
class PreferencesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Preferences::ResetForTesting();
        mWHMCS::ResetForTesting();
    }
    void TearDown() override
    {
        // Several tests have closed the window themselves, so closeWindow() must return true with
        // none open as well. It comes before the reset, so that no window is left showing
        // preferences that are gone.
        EXPECT_TRUE(PreferencesTest::closeWindow());
        Preferences::ResetForTesting();
    }
};

QStringList rows(const MegaListbox *list)
{
    // Reads the first column from top to bottom; order and duplicates are kept, as the tests
    // compare both.
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts << list->Cell(row, 0);
    return texts;
}

void clickHalf(AddRemoveButtons *buttons, bool add)
{
    // The two buttons are one widget, told apart by where it is clicked: x 10 falls on the + half
    // and x 35 on the - half.
    QTest::mouseClick(buttons, Qt::LeftButton, {}, QPoint(add ? 10 : 35, 10));
}

// Return in a field presses the window's default button.
void pressReturn(QWidget *field)
{
    QTest::keyClick(field, Qt::Key_Return);
}

WNDPreferences *activeWindow()
{
    WNDPreferences *window = WNDPreferences::instance();
    // Typing and focus changes need an active window. The check is an EXPECT because a fatal
    // ASSERT cannot be used in a function that returns a value.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}
} // namespace

TEST_F(PreferencesWindow, FirstUseShowsTheDefaultsAndSaveStoresTheKeyTable)
{
    WNDPreferences *window = WNDPreferences::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), u"Preferences");
    EXPECT_EQ(window->TabPanel1()->currentIndex(), 0);
    EXPECT_EQ(window->popDefaultPriority()->currentText(), u"0.5");
    EXPECT_EQ(window->PopDefaultFreq()->currentIndex(), 0);
    EXPECT_EQ(window->BVLEnterDate()->Caption(), u"Enter Date");
    EXPECT_TRUE(window->chkCheckUpdate()->isChecked());
    EXPECT_EQ(window->popMaxConnections()->currentText(), u"8");
    // 19 is the length of the plain list. A stored number that is not among its rows adds one
    // more, as StoredConnectionCountsComeBackAsStored shows.
    EXPECT_EQ(window->popMaxConnections()->count(), 19);
    EXPECT_EQ(window->TXTTimeout()->text(), u"5");
    EXPECT_EQ(window->TXTDelay()->text(), u"125");
    EXPECT_EQ(rows(window->LSTExcludeList()).size(), 14);
    EXPECT_EQ(rows(window->LSTVarExclude()).size(), 9);
    EXPECT_TRUE(window->txtEmailAddress()->text().isEmpty());
    EXPECT_TRUE(window->chkAddtoKeychain()->isChecked());
    EXPECT_TRUE(window->chkAutoAddPagloomWebsites()->isChecked());
    EXPECT_EQ(window->PBSignIn()->text(), u"Sign In");
    EXPECT_FALSE(window->PWWheel()->isVisible());
    EXPECT_FALSE(window->txtuserAgent()->isVisible());
    EXPECT_EQ(window->txtuserAgent()->text(), u"Trevik");
    // Save stands left of Cancel; the window offers no close box.
    EXPECT_LT(window->PushButton1()->x(), window->PushButton2()->x());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // The account controls the design puts below the window exist out of sight.
    for (QWidget *outside : {static_cast<QWidget *>(window->lblStatus()), static_cast<QWidget *>(window->popAccounts()),
             static_cast<QWidget *>(window->PBManageAccount())})
        EXPECT_GE(outside->y(), window->contentArea()->height()) << outside->objectName().toStdString();

    window->PushButton1()->click();
    ASSERT_TRUE(PreferencesTest::closeWindow());
    // A list is stored as one text, its rows joined by "|" in the order shown: 14 extensions here
    // and 9 variables below, the same counts as in the list boxes above.
    const QString extensions = QStringLiteral("array:.html|.shtml|.shtm|.htm|.asp|.aspx|.php|.php3|.php4|.php5|.cfm|"
                                              ".cfml|.lasso|.xml");
    const QString variables =
        QStringLiteral("array:phpsession|phpsessionid|sid|pid|sessionid|session|phpsessid|osCsid|XTCsid");
    // A row with QString() is a key that Save must leave without a value. The date button still
    // reads "Enter Date", so no date is stored. The frequency differs: its empty choice is stored,
    // as an empty string, and reads "string:".
    const struct {
        const char *key;
        QString value;
    } table[] = {
        {"Default_Priority_ListIndex", u"integer:5"_qs},
        {"Default_Priority", u"double:0.5"_qs},
        {"Default_Frequency_ListIndex", u"integer:0"_qs},
        {"Default_Frequency", u"string:"_qs},
        {"Default_Date", QString()},
        {"Check_Version", u"boolean:1"_qs},
        {"User_Agent", u"string:Trevik"_qs},
        {"Max_Connections", u"integer:8"_qs},
        {"Timeout", u"integer:5"_qs},
        {"Delay", u"integer:125"_qs},
        {"chkAutoAddPagloomWebsites", u"boolean:1"_qs},
        {"Include_List", extensions},
        {"Var_Strip_List", variables},
        {"Email_Account", QString()},
        {"SavePasswordInKeychain", QString()},
    };
    // What Save wrote to the file.
    Preferences::ResetForTesting();
    Preferences::Load();
    for (const auto &row : table)
        EXPECT_EQ(stored(QString::fromUtf8(row.key)), row.value) << row.key;
}

TEST_F(PreferencesWindow, ChosenValuesAreStoredAndShownAgain)
{
    WNDPreferences *window = WNDPreferences::instance();
    // The row and its number go under separate keys: row 10 gives "integer:10" and "double:1",
    // just as the default row 5 gives "integer:5" and "double:0.5".
    window->popDefaultPriority()->setCurrentIndex(10);
    window->PopDefaultFreq()->setCurrentText(u"weekly"_qs);
    window->popMaxConnections()->setCurrentText(u"20"_qs);
    window->chkCheckUpdate()->setChecked(false);
    // The button's caption is the date itself: Save stores the caption, and a new window shows it
    // again.
    window->BVLEnterDate()->setCaption(u"2024-03-15"_qs);
    window->PushButton1()->click();
    ASSERT_TRUE(PreferencesTest::closeWindow());
    EXPECT_EQ(stored(u"Default_Priority_ListIndex"_qs), u"integer:10");
    EXPECT_EQ(stored(u"Default_Priority"_qs), u"double:1");
    EXPECT_EQ(stored(u"Default_Frequency"_qs), u"string:weekly");
    EXPECT_EQ(stored(u"Max_Connections"_qs), u"integer:20");
    EXPECT_EQ(stored(u"Default_Date"_qs), u"string:2024-03-15");
    EXPECT_EQ(stored(u"Check_Version"_qs), u"boolean:0");

    // A new window has to fill its controls from the stored values, not from its defaults.
    window = WNDPreferences::instance();
    EXPECT_EQ(window->popDefaultPriority()->currentText(), u"1.0 (highest)");
    EXPECT_EQ(window->PopDefaultFreq()->currentText(), u"weekly");
    EXPECT_EQ(window->popMaxConnections()->currentText(), u"20");
    EXPECT_EQ(window->BVLEnterDate()->Caption(), u"2024-03-15");
    EXPECT_FALSE(window->chkCheckUpdate()->isChecked());

    // Cancel stores nothing.
    window->popDefaultPriority()->setCurrentIndex(0);
    window->PushButton2()->click();
    ASSERT_TRUE(PreferencesTest::closeWindow());
    EXPECT_EQ(stored(u"Default_Priority_ListIndex"_qs), u"integer:10");
}

TEST_F(PreferencesWindow, OpeningKeepsWhatOtherPartsSetInMemory)
{
    // The file gets a timeout of 5 while memory moves on to 9 below. A window that read the file
    // again on opening would show 5 and lose the three values set since the save.
    Preferences::SetIntegerValue(u"Timeout"_qs, 5);
    Preferences::Save();
    // Set since the save, as the update check and a sign-in do.
    Preferences::SetBooleanValue(u"SkipVersion-4.0.1"_qs, true);
    Preferences::SetDoubleValue(u"Last_Update_Check"_qs, 123456.5);
    Preferences::SetStringValue(u"Email_Account"_qs, u"me@example.com"_qs);
    Preferences::SetIntegerValue(u"Timeout"_qs, 9);

    WNDPreferences *window = WNDPreferences::instance();
    EXPECT_EQ(window->TXTTimeout()->text(), u"9");
    EXPECT_EQ(window->txtEmailAddress()->text(), u"me@example.com");
    // Save has to write out what is in memory as a whole: the skipped version and the time of the
    // last check are not among the values entered in this window, and must still reach the file.
    window->PushButton1()->click();
    ASSERT_TRUE(PreferencesTest::closeWindow());
    // Memory is emptied first, so the checks below see what the file holds and not what was set
    // above.
    Preferences::ResetForTesting();
    Preferences::Load();
    EXPECT_EQ(stored(u"SkipVersion-4.0.1"_qs), u"boolean:1");
    EXPECT_EQ(stored(u"Last_Update_Check"_qs), u"double:123456.5");
    EXPECT_EQ(stored(u"Email_Account"_qs), u"string:me@example.com");
    EXPECT_EQ(stored(u"Timeout"_qs), u"integer:9");
}

TEST_F(PreferencesWindow, SaveTakesOnlyTheCrawlsRanges)
{
    // Timeout takes 1 to 600 and Delay 0 to 60,000, ends included. "7.9" passes and is stored as
    // 7. "601" is refused and becomes 600 when the field is left. An empty field is refused too,
    // but stays empty, as it holds no number to pull inside the bounds.
    const struct {
        bool timeoutField;
        const char *typed;
        const char *stored; // "" when refused
        const char *leftAs; // the field's text once the user leaves it
    } cases[] = {
        {true, "", "", ""},
        {true, "0", "", "1"},
        {true, "7.9", "integer:7", "7.9"},
        {true, "601", "", "600"},
        {false, "0", "integer:0", "0"},
        {false, "60001", "", "60000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this, the 7 stored by the "7.9" row would still be there when the "601" row
        // expects no value.
        Preferences::ResetForTesting();
        WNDPreferences *window = activeWindow();
        // Both fields are on this page, and a field has to be showing to take the typing.
        window->TabPanel1()->setCurrentIndex(1);
        NumbField *field = c.timeoutField ? window->TXTTimeout() : window->TXTDelay();
        PreferencesTest::typeInto(field, QString::fromUtf8(c.typed));
        pressReturn(field);
        const QString key = c.timeoutField ? u"Timeout"_qs : u"Delay"_qs;
        // An empty text in the table marks a refusal. Accepted rows end inside this block; what
        // follows it is about refused ones.
        if (*c.stored) {
            ASSERT_TRUE(PreferencesTest::closeWindow());
            EXPECT_EQ(stored(key), QString::fromUtf8(c.stored));
            continue;
        }
        // answerBox() closes the message and returns its text, which must name the field and give
        // its range.
        const QString message = PreferencesTest::answerBox(window);
        EXPECT_TRUE(message.contains(c.timeoutField ? u"Timeout After"_qs : u"Connection Delay"_qs))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.timeoutField ? u"1 to 600"_qs : u"0 to 60,000"_qs)) << message.toStdString();
        EXPECT_TRUE(stored(key).isEmpty());
        EXPECT_TRUE(window->isVisible());
        // Leaving the field pulls a typed value inside the bounds.
        PreferencesTest::typeInto(field, QString::fromUtf8(c.typed));
        // Moving the focus away is what corrects the number. Return leaves the focus in the field,
        // so Save judges the value as typed: it sees 601 and refuses it, and does not quietly
        // store 600.
        window->popMaxConnections()->setFocus();
        EXPECT_EQ(field->text(), QString::fromUtf8(c.leftAs));
        ASSERT_TRUE(PreferencesTest::closeWindow());
    }
}

TEST_F(PreferencesWindow, StoredConnectionCountsComeBackAsStored)
{
    // 8 is among the 19 rows, so none is added. 1 and 32 are not, and each gets a row of its own,
    // which makes 20. 100 is first brought down to 64, which also needs a new row, and Save then
    // stores the 64.
    const struct {
        qint64 stored;
        const char *shown;
        int rowCount;
        const char *saved;
    } cases[] = {{1, "1", 20, "integer:1"}, {8, "8", 19, "integer:8"}, {32, "32", 20, "integer:32"},
        {100, "64", 20, "integer:64"}};
    for (const auto &c : cases) {
        Preferences::ResetForTesting();
        Preferences::SetIntegerValue(u"Max_Connections"_qs, c.stored);
        // There is no row 42, so the window must fall back to row 5, the default.
        Preferences::SetIntegerValue(u"Default_Priority_ListIndex"_qs, 42);
        WNDPreferences *window = WNDPreferences::instance();
        EXPECT_EQ(window->popMaxConnections()->currentText(), QString::fromUtf8(c.shown)) << c.stored;
        EXPECT_EQ(window->popMaxConnections()->count(), c.rowCount) << c.stored;
        EXPECT_EQ(window->popDefaultPriority()->currentIndex(), 5);
        window->PushButton1()->click();
        ASSERT_TRUE(PreferencesTest::closeWindow());
        EXPECT_EQ(stored(u"Max_Connections"_qs), QString::fromUtf8(c.saved)) << c.stored;
    }
}

TEST_F(PreferencesWindow, TheListsKeepOneRowRefuseNoneAndGiveExtensionsAFullStop)
{
    WNDPreferences *window = activeWindow();
    window->TabPanel1()->setCurrentIndex(2);
    MegaListbox *extensions = window->LSTExcludeList();
    MegaListbox *variables = window->LSTVarExclude();

    // - with nothing selected changes nothing.
    extensions->setListIndex(-1);
    clickHalf(window->AddRemoveButtons1(), false);
    EXPECT_EQ(extensions->ListCount(), 14);
    // Down to one row; removing the last row selects the new last row.
    extensions->setListIndex(13);
    clickHalf(window->AddRemoveButtons1(), false);
    // The list had rows 0 to 13; with row 13, ".xml", gone, the selection has to move up to 12.
    EXPECT_EQ(extensions->ListIndex(), 12);
    // Taking rows from the top leaves the one at the end. That is ".lasso", because ".xml" after
    // it was removed above.
    while (extensions->ListCount() > 1) {
        extensions->setListIndex(0);
        clickHalf(window->AddRemoveButtons1(), false);
    }
    EXPECT_EQ(rows(extensions), QStringList({u".lasso"_qs}));
    // + twice gives two ".html" rows; a typed "asp" becomes ".asp".
    clickHalf(window->AddRemoveButtons1(), true);
    clickHalf(window->AddRemoveButtons1(), true);
    clickHalf(window->AddRemoveButtons1(), true);
    // The third + leaves its new row open for editing, and ActiveCell() is that row's field. The
    // check is fatal because the next line types into it.
    ASSERT_NE(extensions->ActiveCell(), nullptr);
    PreferencesTest::typeInto(extensions->ActiveCell(), u"asp"_qs);
    // Ends the edit and keeps the text; the full stop must be in front of it once the row is read
    // back.
    extensions->EndEdit(true);
    EXPECT_EQ(rows(extensions), QStringList({u".lasso"_qs, u".html"_qs, u".html"_qs, u".asp"_qs}));

    // Variables are taken as typed.
    clickHalf(window->AddRemoveButtons2(), true);
    ASSERT_NE(variables->ActiveCell(), nullptr);
    PreferencesTest::typeInto(variables->ActiveCell(), u"Session_ID"_qs);
    variables->EndEdit(true);
    EXPECT_EQ(rows(variables).last(), u"Session_ID");

    window->PushButton1()->click();
    ASSERT_TRUE(PreferencesTest::closeWindow());
    // The two ".html" rows are both stored: the list is written row by row, and duplicates are not
    // merged.
    EXPECT_EQ(stored(u"Include_List"_qs), u"array:.lasso|.html|.html|.asp");
    EXPECT_TRUE(stored(u"Var_Strip_List"_qs).endsWith(u"|XTCsid|Session_ID"_qs));

    // An empty list is refused, and nothing is stored.
    window = WNDPreferences::instance();
    window->TabPanel1()->setCurrentIndex(2);
    // The - half does take the last row away, so an empty list can be reached in the window and is
    // turned down by Save.
    while (window->LSTVarExclude()->ListCount() > 0) {
        window->LSTVarExclude()->setListIndex(0);
        clickHalf(window->AddRemoveButtons2(), false);
    }
    // A change on another page serves as a probe. If Save stored anything before it checked the
    // lists, the row read back below would be 1 and not the 5 from the earlier Save.
    window->popDefaultPriority()->setCurrentIndex(1);
    window->PushButton1()->click();
    EXPECT_TRUE(PreferencesTest::answerBox(window).contains(u"query variables"_qs));
    EXPECT_EQ(stored(u"Default_Priority_ListIndex"_qs), u"integer:5");
    EXPECT_TRUE(stored(u"Var_Strip_List"_qs).endsWith(u"|Session_ID"_qs));
}

TEST_F(PreferencesWindow, OneWindowAndShowTabOnAClosedAndAnOpenWindow)
{
    // Closed: ShowTab creates the window on the page.
    WNDPreferences::instance()->ShowTab(3);
    QPointer<WNDPreferences> window = WNDPreferences::existing();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->TabPanel1()->currentIndex(), 3);
    EXPECT_TRUE(window->isVisible());
    // Open: the same window switches page and keeps what was entered.
    window->TabPanel1()->setCurrentIndex(1);
    // Text that has not been saved: a window that was built again, or filled again from the
    // preferences, would lose it.
    window->txtEmailAddress()->setText(u"typed@example.com"_qs);
    WNDPreferences::instance()->ShowTab(3);
    EXPECT_EQ(WNDPreferences::existing(), window.data());
    EXPECT_EQ(window->TabPanel1()->currentIndex(), 3);
    EXPECT_EQ(window->txtEmailAddress()->text(), u"typed@example.com");
    WNDPreferences::instance()->Show();
    EXPECT_EQ(WNDPreferences::existing(), window.data());
    // Counting the top-level widgets of this class also finds a second window that existing()
    // would not report.
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += qobject_cast<WNDPreferences *>(w) != nullptr;
    EXPECT_EQ(windows, 1);
    // Escape is Cancel.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(PreferencesTest::closeWindow());
}

TEST_F(PreferencesWindow, TextFitsAtEveryScale)
{
    // Text is checked on the page that is showing, so the four pages are taken in turn. The lambda
    // selects the page itself, because FitCheck calls it for its own windows.
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(FitCheck::problemsAtEveryScale([page] {
            WNDPreferences *window = WNDPreferences::instance();
            window->TabPanel1()->setCurrentIndex(page);
            return window;
        }),
            QStringList())
            << "page " << page;
    }
}
