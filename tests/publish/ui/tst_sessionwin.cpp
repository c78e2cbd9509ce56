// The remote folder browser's window and sheets, driven like a user against
// the scripted FTP server: designed geometry and fit, rows, walking, Select,
// progress and error sheets.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "BrowserTestSupport.h"
#include "FakeFtpServer.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "core/ui/Resources.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuDispatcher.h"

using namespace BrowserTestSupport;

namespace
{
// Registered with GoogleTest as a global environment, so its SetUp runs once before the first test
// of the program and the quiet reporter is in place before a window or sheet asks for a picture.
class QuietResources final : public testing::Environment
{
public:
    // The test program has no resource folder: blank pictures, no message.
    void SetUp() override
    {
        Resources::SetReporter([](const QString &, const QString &) {});
    }
};
// The variable exists for its initialiser: registering during static initialisation puts the
// environment in place before the tests are run. GoogleTest takes ownership of the object, so it
// must not be deleted here.
[[maybe_unused]] testing::Environment *const kQuiet = testing::AddGlobalTestEnvironment(new QuietResources);

// One row for each case the browser tells apart: the two dot entries and a hidden file, which must
// not appear, then a folder, a link, a character device and a plain file. The rows shown keep this
// order, so public_html is row 0, www 1, null 2 and notes.txt 3; tests that use row numbers depend
// on it.
const QByteArray kHome = "drwxr-xr-x 2 u g 4096 Jun 10 12:05 .\r\n"
                         "drwxr-xr-x 2 u g 4096 Jun 10 12:05 ..\r\n"
                         "-rw-r--r-- 1 u g 10 Jun 10 12:05 .profile\r\n"
                         "drwxr-xr-x 2 u g 4096 Jun 10 12:05 public_html\r\n"
                         "lrwxrwxrwx 1 u g 11 Jun 10 12:05 www -> public_html\r\n"
                         "crw-rw-rw- 1 u g 0 Jun 10 12:05 null\r\n"
                         "-rw-r--r-- 1 u g 120 Jun 10 12:05 notes.txt\r\n";

QRect place(const QWidget *control)
{
    return control->geometry();
}

class SessionWinTest : public testing::Test
{
protected:
    // The listings are keyed by absolute path and must be there before Start, because the login
    // folder is listed as soon as the login is through.
    SessionWinTest()
    {
        server.listings.insert(s("/home"), kHome);
        server.listings.insert(s("/home/public_html"),
            "drwxr-xr-x 2 u g 4096 Jun 10 12:05 blog\r\n"
            "-rw-r--r-- 1 u g 120 Jun 10 12:05 index.html\r\n");
    }
    // The window is null here when the test already closed the browser, and deleting null does
    // nothing. Otherwise it goes now, before the server member it is connected to.
    ~SessionWinTest() override { delete window.data(); }

    // Opens the browser and waits until the login folder is on show.
    void start(MessageReceiver *to)
    {
        window = SessionWin::instance();
        window->Start(s("127.0.0.1"), server.port(), s("bob"), s("secret"), false, to);
        // ASSERT_TRUE returns from the function it stands in, so start() has to be void. A timeout
        // ends start() and marks the test failed, but the caller's next line still runs.
        ASSERT_TRUE(waitIdle());
    }
    bool waitIdle()
    {
        // Waits for rows as well as an idle socket, since the socket may also be idle before the
        // login has begun. An empty folder would therefore run into the timeout. The window is
        // tested first because it can delete itself during the wait.
        return TestSupport::waitFor([this] {
            return window && window->FileList()->ListCount() > 0 && window->mySocket()->IsIdle() &&
                !progressShown(window);
        });
    }
    // Runs a user's action and waits for the listing it asks for.
    QString listAfter(const std::function<void()> &act)
    {
        // The count is taken before the action. Without it the wait would end at once, as the
        // socket is still idle from the previous listing. The wait's own result is dropped; a
        // timeout shows up as a wrong title in the caller's comparison.
        const qsizetype before = server.commands().size();
        act();
        TestSupport::waitFor([&] {
            return server.commands().size() > before && window->mySocket()->IsIdle() && !progressShown(window);
        });
        return window->windowTitle();
    }

    FakeFtpServer server;
    QPointer<SessionWin> window;
};

TEST_F(SessionWinTest, DesignedPlacesWhereTheTextFits)
{
    const FitCheck::ScopedFont font(8);
    // The browser is made without Start, so the layout is checked on a window that is already
    // visible but has no connection and no rows.
    window = SessionWin::instance();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->contentArea()->size(), QSize(515, 319));
    EXPECT_EQ(place(window->UpButton()), QRect(12, 14, 114, 22));
    EXPECT_EQ(place(window->RootButton()), QRect(138, 14, 114, 22));
    // The right edge is 409 + 86 = 495, which leaves 20 of the 515 wide content. The resize below
    // keeps that gap.
    EXPECT_EQ(place(window->btnSelect()), QRect(409, 14, 86, 22));
    EXPECT_EQ(place(window->StaticText1()), QRect(12, 41, 400, 20));
    // The list starts at 63 and is 256 high, and 63 + 256 = 319, so it reaches the bottom of the
    // content exactly.
    EXPECT_EQ(place(window->FileList()), QRect(0, 63, 515, 256));
    EXPECT_EQ(window->FileList()->HeaderAt(0), s("Filename"));
    EXPECT_EQ(window->FileList()->HeaderAt(1), s("Modified"));
    EXPECT_EQ(window->FileList()->RowSelectionType(), 1);
    // With no row selected there is no folder to hand back.
    EXPECT_FALSE(window->btnSelect()->isEnabled());
    // Never seen, never reached.
    for (QWidget *unused :
        {static_cast<QWidget *>(window->DownloadButton()), static_cast<QWidget *>(window->TypeMenu())}) {
        EXPECT_FALSE(unused->isVisible()) << unused->objectName().toStdString();
        EXPECT_FALSE(unused->isEnabled()) << unused->objectName().toStdString();
    }
    EXPECT_EQ(window->TypeMenu()->currentText(), s("Automatic"));

    // The list follows every edge, Select the right one; the rest stays.
    window->resize(800, 600);
    // Lets the layout settle before any geometry is read. The content size is then asked for
    // rather than assumed, since 800 by 600 is the size of the whole window.
    QCoreApplication::processEvents();
    const QSize content = window->contentArea()->size();
    EXPECT_EQ(place(window->FileList()), QRect(0, 63, content.width(), content.height() - 63));
    // The 106 is the button's width of 86 plus the gap of 20. At the designed width it gives 515 -
    // 106 = 409, the place checked above.
    EXPECT_EQ(place(window->btnSelect()), QRect(content.width() - 106, 14, 86, 22));
    EXPECT_EQ(place(window->UpButton()), QRect(12, 14, 114, 22));
    EXPECT_EQ(place(window->StaticText1()), QRect(12, 41, 400, 20));
    // Far below the minimum on purpose: the window must stop at 400 by 300.
    window->resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_GE(window->width(), 400);
    EXPECT_GE(window->height(), 300);
}

TEST_F(SessionWinTest, TextFitsAtEveryScale)
{
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return SessionWin::instance(); }), QStringList());
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] {
        auto *sheet = new ProgressWin;
        sheet->Update(s("Logging In..."), s("Opening Connection"));
        sheet->Transfer(3000000, 10485760, 0);
        return sheet;
    }),
        QStringList());
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] {
        auto *sheet = new ErrorWin;
        // The long path offers few places to break a line and the sentences after it need several
        // lines, so both kinds of wrapping are tried.
        sheet->Set(nullptr, s("Protocol Error"),
            s("550 /home/bob/public_html/a-folder-with-a-very-long-name-indeed/and-another-one-below-it: "
              "Permission denied. The server gave no further reason for refusing the listing of this folder."));
        return sheet;
    }),
        QStringList());
}

TEST_F(SessionWinTest, RowsShowEachKindOfEntry)
{
    Recorder receiver;
    start(&receiver);
    EXPECT_EQ(window->windowTitle(), s("127.0.0.1/home"));
    EXPECT_EQ(column(window, 0), QStringList({s("public_html"), s("www"), s("null"), s("notes.txt")}));
    const MegaListbox *list = window->FileList();
    // Bold marks the folder and italics the link; the device and the file get neither.
    EXPECT_TRUE(list->CellBold(0, 0));
    EXPECT_TRUE(list->CellItalic(1, 0));
    for (int row : {2, 3})
        EXPECT_FALSE(list->CellBold(row, 0) || list->CellItalic(row, 0)) << row;
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(list->RowPicture(row).isNull()) << row;
    // The two pictures are shared, not made per row.
    EXPECT_EQ(list->RowPicture(0).cacheKey(), list->RowPicture(1).cacheKey());
    // The device uses the same picture as the plain file.
    EXPECT_EQ(list->RowPicture(2).cacheKey(), list->RowPicture(3).cacheKey());
    EXPECT_FALSE(list->Cell(0, 1).isEmpty());
    EXPECT_TRUE(receiver.messages.isEmpty());
}

TEST_F(SessionWinTest, WalksByDoubleClickReturnUpAndRoot)
{
    Recorder receiver;
    start(&receiver);
    EXPECT_EQ(listAfter([&] { doubleClickRow(window, "public_html"); }), s("127.0.0.1/home/public_html"));
    EXPECT_EQ(column(window, 0), QStringList({s("blog"), s("index.html")}));
    // Opening a folder changes into it by absolute path and then asks for LIST -a, while Up,
    // below, ends in a plain LIST. Both forms are pinned here.
    EXPECT_TRUE(server.commands().contains(s("CWD /home/public_html")));
    EXPECT_EQ(server.commands().last(), s("LIST -a"));

    // Return acts on the selected row, so the row has to be clicked first.
    clickRow(window, "blog");
    // This file registers no listing for blog. That works here because listAfter waits for a
    // command and an idle socket, not for rows as waitIdle does.
    EXPECT_EQ(
        listAfter([&] { QTest::keyClick(window->FileList(), Qt::Key_Return); }), s("127.0.0.1/home/public_html/blog"));
    EXPECT_EQ(listAfter([&] { window->UpButton()->click(); }), s("127.0.0.1/home/public_html"));
    EXPECT_EQ(server.commands().last(), s("LIST"));
    EXPECT_EQ(listAfter([&] { window->RootButton()->click(); }), s("127.0.0.1/"));

    // A file opens nothing, by double-click or Return, and two rows with
    // Return neither.
    EXPECT_EQ(listAfter([&] { window->UpButton()->click(); }), s("127.0.0.1/"));
    // Gives the root folder rows of each kind. The browser shows them after the next listing,
    // hence the second click on Root.
    server.listings.insert(s("/"), kHome);
    listAfter([&] { window->RootButton()->click(); });
    // Taken after the reload has finished, so any command sent by the steps below changes the
    // count.
    const qsizetype before = server.commands().size();
    doubleClickRow(window, "notes.txt");
    QTest::keyClick(window->FileList(), Qt::Key_Return);
    clickRow(window, "public_html");
    QTest::mouseClick(
        window->FileList()->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(window, rowOf(window, "www")));
    ASSERT_EQ(window->FileList()->SelCount(), 2);
    QTest::keyClick(window->FileList(), Qt::Key_Enter);
    // Nothing is expected to happen, so there is no event to wait for; pending events are run once
    // and the count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.commands().size(), before);
}

TEST_F(SessionWinTest, SelectIsForFoldersAndLinksAndClosesTheBrowser)
{
    Recorder receiver;
    start(&receiver);
    // The order makes the button change both ways: from enabled to disabled between the first two
    // rows, and back again at the last.
    const struct {
        const char *row;
        bool enabled;
    } cases[] = {{"public_html", true}, {"notes.txt", false}, {"null", false}, {"www", true}};
    for (const auto &c : cases) {
        clickRow(window, c.row);
        EXPECT_EQ(window->btnSelect()->isEnabled(), c.enabled) << c.row;
    }
    // A file as the first selected row: only a beep.
    window->FileList()->setListIndex(rowOf(window, "notes.txt"));
    window->btnSelect_Action();
    EXPECT_TRUE(receiver.messages.isEmpty());
    EXPECT_TRUE(window->isVisible());

    clickRow(window, "www");
    window->btnSelect()->click();
    // The path is that of the link itself, /home/www, not of its target /home/public_html.
    EXPECT_EQ(receiver.messages, (QList<QPair<QString, QString>> {{s("Directory_Path"), s("/home/www")}}));
    EXPECT_TRUE(TestSupport::waitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(TestSupport::waitFor([&] { return server.commands().last() == s("QUIT"); }));
    EXPECT_EQ(SessionWin::current(), nullptr);
}

TEST_F(SessionWinTest, WithoutAReceiverSelectOnlyRemembersThePath)
{
    // Made on the heap so that it can be destroyed while the browser is still open. The browser
    // has to notice the loss by itself.
    auto *gone = new WindowReceiver;
    start(gone);
    // The publishing window closed before Select.
    delete gone;
    clickRow(window, "public_html");
    window->btnSelect()->click();
    // With nobody to tell, the path can be read from the window, which stays open instead of
    // closing as it does after a delivered Select.
    EXPECT_EQ(window->SelectedPath(), s("/home/public_html"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SessionWinTest, FailuresOpenErrorSheetsAndTheSessionStays)
{
    Recorder receiver;
    start(&receiver);
    // From here on every CWD is refused, whichever row is opened.
    server.on(s("CWD"), [](FakeFtpServer &srv, const QString &) { srv.reply(s("550 Not a directory.")); });
    // Select is disabled for a device, yet a double-click still tries to enter it. The CWD this
    // sends brings back the 550.
    doubleClickRow(window, "null");
    ASSERT_TRUE(TestSupport::waitFor([&] { return !errorSheets(window).isEmpty(); }));
    EXPECT_EQ(errorSheets(window), QStringList({s("Protocol Error | 550 Not a directory.")}));
    // The sheet closed for good; the next operation makes a new one.
    EXPECT_EQ(window->progressSheet(), nullptr);
    // The title keeps the last folder that was really entered.
    EXPECT_EQ(window->windowTitle(), s("127.0.0.1/home"));
    EXPECT_TRUE(window->mySocket()->IsLoggedIn());

    // A second failure stacks a second sheet; OK closes only its own.
    window->AbortTransfer();
    doubleClickRow(window, "www");
    ASSERT_TRUE(TestSupport::waitFor([&] { return errorSheets(window).size() == 2; }));
    // The pointers are collected before either sheet closes. Escape and Return both act as OK,
    // each on the sheet that gets the key.
    const QList<ErrorWin *> sheets = window->findChildren<ErrorWin *>(QString(), Qt::FindDirectChildrenOnly);
    QTest::keyClick(sheets.last(), Qt::Key_Escape);
    EXPECT_EQ(errorSheets(window).size(), 1);
    QTest::keyClick(sheets.first(), Qt::Key_Return);
    EXPECT_TRUE(errorSheets(window).isEmpty());
    EXPECT_TRUE(receiver.messages.isEmpty());
}

TEST_F(SessionWinTest, ProgressSheetShowsTheLoginAndAbortDropsIt)
{
    // Without a greeting the login cannot go on after the connection is made, so the sheet holds
    // still while its fields are read. start() is not used here, as it would wait for rows that do
    // not come.
    server.greeting.clear();
    Recorder receiver;
    window = SessionWin::instance();
    window->Start(s("127.0.0.1"), server.port(), s("bob"), s("secret"), false, &receiver);
    // Checked without waiting: Start itself must show the sheet before it returns.
    ASSERT_TRUE(progressShown(window));
    ProgressWin *sheet = window->progressSheet();
    EXPECT_EQ(sheet->windowTitle(), s("Progress"));
    EXPECT_EQ(sheet->TaskField()->text(), s("Logging In..."));
    EXPECT_EQ(sheet->ProgressField()->text(), s("Opening Connection"));
    // A Qt progress bar whose minimum and maximum are both 0 shows a busy indicator, which suits a
    // step of unknown length.
    EXPECT_EQ(sheet->TransferBar()->maximum(), 0);
    EXPECT_TRUE(sheet->TransferDetails()->text().isEmpty());
    EXPECT_EQ(sheet->Parent(), window.data());
    // The connection must exist before Escape, or the check that it was dropped would prove
    // nothing.
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->mySocket()->IsConnected(); }));

    // Escape is Abort: before the login it drops the connection and the sheet.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(window->mySocket()->IsConnected());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(sheet->TaskField()->text().isEmpty());
    EXPECT_EQ(window->progressSheet(), sheet) << "hidden, not closed";
    EXPECT_TRUE(errorSheets(window).isEmpty());

    // Shown again by the next progress, Abort still reaches this browser.
    sheet->Transfer(5000, 0, 1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->TransferDetails()->text(), s("5K transferred"));
    sheet->AbortButton()->click();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(SessionWinTest, ClosingDuringAListingSaysQuitAndTellsNobody)
{
    Recorder receiver;
    start(&receiver);
    // A 150 reply only announces the listing. With no final reply after it, the transfer is still
    // open when the window closes.
    server.on(s("LIST"), [](FakeFtpServer &srv, const QString &) { srv.reply(s("150 Here it comes")); });
    window->RootButton()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return server.commands().last() == s("LIST") && progressShown(window); }));
    // A guarded pointer, since the sheet must be destroyed along with its window and is watched
    // until it is.
    const QPointer<ProgressWin> sheet = window->progressSheet();
    window->close();
    EXPECT_TRUE(TestSupport::waitFor([&] { return server.commands().last() == s("QUIT"); }));
    EXPECT_TRUE(TestSupport::waitFor([&] {
        // Qt holds back objects marked with deleteLater until a suitable event loop runs, so each
        // poll sends those deletions itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull() && sheet.isNull();
    }));
    EXPECT_TRUE(receiver.messages.isEmpty());
}

TEST_F(SessionWinTest, ProgressSheetDesignedPlaces)
{
    const FitCheck::ScopedFont font(8);
    ProgressWin sheet;
    EXPECT_EQ(sheet.size(), QSize(253, 123));
    EXPECT_EQ(place(sheet.TaskField()), QRect(20, 12, 213, 18));
    EXPECT_EQ(place(sheet.ProgressField()), QRect(20, 32, 213, 16));
    EXPECT_EQ(place(sheet.TransferBar()), QRect(20, 54, 213, 16));
    // The button ends at 163 + 70 = 233, in line with the fields above it (20 + 213), leaving a
    // margin of 20 in the width of 253.
    EXPECT_EQ(place(sheet.AbortButton()), QRect(163, 84, 70, 24));
    EXPECT_TRUE(sheet.AbortButton()->isEnabled());
}

TEST_F(SessionWinTest, ASheetTallerThanItsWindowStaysOnTheScreen)
{
    window = SessionWin::instance();
    // In the corner of the usable screen there is no room above the window, so a sheet centred on
    // it by height alone would start off the screen.
    window->move(window->screen()->availableGeometry().topLeft());
    QString reply = s("500 ");
    for (int i = 0; i < 60; ++i)
        reply += s("The server has a great deal to say about this. ");
    auto *sheet = new ErrorWin(window);
    sheet->Set(window, s("Protocol Error"), reply);
    // If the sheet were not taller than the window, the check below would pass without testing
    // anything.
    ASSERT_GT(sheet->height(), window->height());
    // Asks for the top left corner of the frame, title bar included; a very long message may still
    // reach past the bottom.
    EXPECT_TRUE(window->screen()->availableGeometry().contains(sheet->frameGeometry().topLeft()));
}

TEST_F(SessionWinTest, FileCloseInItsMenuBarClosesTheBrowser)
{
    MenuBar bar;
    auto *file = new MenuItem;
    file->setName(s("FileMenu"));
    file->setItemText(s("File"));
    bar.append(file);
    auto *close = new MenuItem;
    close->setName(s("FileClose"));
    close->setItemText(s("Close"));
    close->setShortcutText(s("Ctrl+W"));
    close->setAutoEnabled(true);
    file->append(close);
    // Set before the browser is made, so that its own menu bar has items when it is looked at
    // below.
    MenuDispatcher::setMenuBar(&bar);
    window = SessionWin::instance();
    EXPECT_FALSE(window->menuBar()->actions().isEmpty());
    // Names the window that menu commands go to, so the test does not depend on which window the
    // desktop has made active.
    MenuDispatcher::setFrontWindowOverride(window);
    EXPECT_TRUE(MenuDispatcher::invoke(s("FileClose")));
    // The dispatcher's state is static and outlives the test. Both settings are taken back before
    // the window and the local menu bar are gone.
    MenuDispatcher::setFrontWindowOverride(nullptr);
    MenuDispatcher::setMenuBar(nullptr);
    EXPECT_TRUE(TestSupport::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }));
    EXPECT_EQ(SessionWin::current(), nullptr);
}

TEST_F(SessionWinTest, ErrorSheetGrowsToItsMessage)
{
    const FitCheck::ScopedFont font(8);
    ErrorWin shortOne;
    shortOne.Set(nullptr, s("Login Failure"), s("530 Login incorrect."));
    EXPECT_EQ(shortOne.size(), QSize(303, 105));
    EXPECT_EQ(place(shortOne.IconCanvas()), QRect(13, 10, 48, 48));
    EXPECT_EQ(place(shortOne.TitleField()), QRect(73, 10, 210, 19));
    // The message ends at 30 + 28 = 58, level with the icon (10 + 48). That makes 28 the height
    // for a short message, and the button follows 14 below.
    EXPECT_EQ(place(shortOne.MessageField()), QRect(73, 30, 210, 28));
    EXPECT_EQ(place(shortOne.OKButton()), QRect(214, 72, 69, 20));
    EXPECT_EQ(shortOne.windowTitle(), s("Error"));

    ErrorWin longOne;
    QString reply = s("421 ");
    for (int i = 0; i < 12; ++i)
        reply += s("The server is shutting down for maintenance, please come back later. ");
    longOne.Set(nullptr, s("Connection Lost"), reply);
    EXPECT_GT(longOne.MessageField()->height(), 28);
    EXPECT_EQ(longOne.MessageField()->text(), reply) << "nothing cut";
    // The button has to move down with the message, or the longer text would run underneath it.
    EXPECT_GT(longOne.OKButton()->y(), longOne.MessageField()->geometry().bottom());
    EXPECT_EQ(FitCheck::problems(&longOne), QStringList());

    // Resizing moves nothing; empty texts still make a sheet.
    const QRect ok = place(longOne.OKButton());
    longOne.resize(600, 500);
    EXPECT_EQ(place(longOne.OKButton()), ok);
    ErrorWin empty;
    empty.Set(nullptr, QString(), QString());
    EXPECT_TRUE(empty.isVisible());
}
} // namespace
