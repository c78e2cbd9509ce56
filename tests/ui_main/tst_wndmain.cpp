/*
 * Drives the main window through its toolbar, its list of sites and its stored position, without
 * starting a scan. The window is one shared instance: the first instance() call in a test makes it
 * from the preferences of that moment, so values it should read are set before that call. The
 * fixture deletes the window and clears the command bindings and preferences after each test, so
 * none of them reaches the next one.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QFileInfo>
#include <QListWidget>

#include "FitCheck.h"
#include "TestSupport.h"
#include "core/Preferences.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/main/TBMain.h"
#include "ui/main/WNDMain.h"

namespace
{
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Preferences::ResetForTesting();
        // path() drops the last segment: a resource folder /x/res makes the variable /x.
        qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
    }
    void TearDown() override
    {
        // The window goes first, while the bindings, the variable and the preferences it ran with
        // are still in place.
        delete WNDMain::existing();
        MenuDispatcher::clearBindings();
        qunsetenv("VELMORA_EXECUTABLE_DIR");
        Preferences::ResetForTesting();
    }
    // Built before SetUp and destroyed after TearDown, so it covers both preference resets.
    TestSupport::PrivateHome home;
};

QStringList itemNames(const TBMain &bar)
{
    // The names keep the bar's order, so comparing the lists checks the order of the items too.
    QStringList names;
    for (const QAction *item : bar.items())
        names << item->objectName();
    return names;
}
} // namespace

TEST_F(MainWindow, TheToolbarIsBuiltWithFourItemsAndTheWindowDropsTheSearchItem)
{
    TBMain bar;
    EXPECT_EQ(itemNames(bar), QStringList({u"ToolItem1"_qs, u"ToolItem2"_qs, u"ToolItem3"_qs, u"TBSearch"_qs}));
    EXPECT_FALSE(bar.ToolItem1()->icon().isNull());
    EXPECT_FALSE(bar.ToolItem2()->icon().isNull());
    EXPECT_TRUE(bar.ToolItem3()->icon().isNull());
    EXPECT_TRUE(bar.TBSearch()->icon().isNull());
    EXPECT_EQ(bar.ToolItem2()->text(), u"Open Sitemap"_qs);

    WNDMain *main = WNDMain::instance();
    EXPECT_EQ(WNDMain::instance(), main);
    EXPECT_EQ(itemNames(*main->TBMain1()), QStringList({u"ToolItem1"_qs, u"ToolItem2"_qs, u"ToolItem3"_qs}));
    // No context menu whose one unlabeled item would hide the toolbar.
    EXPECT_EQ(static_cast<QMainWindow *>(main)->createPopupMenu(), nullptr);
}

TEST_F(MainWindow, EveryTextFitsAtTheUsualAndALargerFont)
{
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDMain::instance(); }), QStringList());
}

TEST_F(MainWindow, ToolbarButtonsAddASiteOrAskForAFile)
{
    int opens = 0;
    // The comma expression counts the call and then returns false.
    MenuDispatcher::bindApplication(u"FileOpen"_qs, [&] { return ++opens, false; });
    WNDMain *main = WNDMain::instance();
    const int rows = main->siteRowCount();
    main->TBMain1()->ToolItem1()->trigger();
    EXPECT_EQ(main->siteRowCount(), rows + 1);
    // The count includes the header at row 0: with no sites rows is 1, which is also the index of
    // the new row.
    EXPECT_EQ(main->LSTWebSites()->item(rows)->text(), u"http://"_qs);
    // Without a menu bar the command cannot be found by name.
    main->TBMain1()->ToolItem2()->trigger();
    EXPECT_EQ(opens, 0);
}

TEST_F(MainWindow, ANewSiteRowLeftEmptyGoesAway)
{
    WNDMain *main = WNDMain::instance();
    const int rows = main->siteRowCount();
    const struct {
        const char *name;
        Qt::Key key;
        const char *typed;
        bool stays;
    } cases[] = {
        {"Esc", Qt::Key_Escape, "", false},
        {"Enter without an address", Qt::Key_Return, "", false},
        {"Enter with an address", Qt::Key_Return, "example.com", true},
    };
    // The rounds share one window and one starting count, so the case whose row stays has to come
    // last.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        main->AddnewWebsite(QString());
        auto *field = main->LSTWebSites()->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        QApplication::setActiveWindow(main);
        field->setFocus();
        field->end(false);
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        QTest::keyClick(field, c.key);
        // The delegate closes the editor from the event loop, and the row is looked at after that.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        // processEvents() alone does not run deferred deletes here; an old editor left alive could
        // be what findChild() returns in the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->siteRowCount(), rows + (c.stays ? 1 : 0));
    }
    EXPECT_EQ(main->LSTWebSites()->item(rows)->text(), u"http://example.com"_qs);
}

TEST_F(MainWindow, OpensWhereItWasAndRemembersItsPlaceWhenClosed)
{
    Preferences::SetIntegerValue(u"Main_Left"_qs, 40);
    Preferences::SetIntegerValue(u"Main_Top"_qs, 50);
    Preferences::SetIntegerValue(u"Main_Width"_qs, 700);
    Preferences::SetIntegerValue(u"Main_Height"_qs, 500);
    WNDMain *main = WNDMain::instance();
    EXPECT_EQ(main->geometry(), QRect(40, 50, 700, 500));
    // A size different from the stored one shows that closing writes the new values; the fallback
    // 0 below would expose a missing key.
    main->resize(720, 510);
    main->close();
    EXPECT_EQ(Preferences::IntegerValue(u"Main_Width"_qs, 0), 720);
    EXPECT_EQ(Preferences::IntegerValue(u"Main_Height"_qs, 0), 510);
}

TEST_F(MainWindow, RowsHoldTheirSiteFiles)
{
    WNDMain *main = WNDMain::instance();
    EXPECT_TRUE(main->GetFolderitem(0).isEmpty()) << "the header row holds no site";
    // With false an unlisted site adds no row, and the count of 1 is the header; with true it is
    // added and selected.
    main->OpenFIle(u"/sites/example Profile"_qs, false);
    EXPECT_EQ(main->siteRowCount(), 1);
    main->OpenFIle(u"/sites/example Profile"_qs, true);
    EXPECT_EQ(main->GetFolderitem(1), u"/sites/example Profile"_qs);
    EXPECT_EQ(main->LSTWebSites()->currentRow(), 1);
    EXPECT_TRUE(main->GetFolderitem(5).isEmpty());
}
