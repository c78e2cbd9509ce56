/*
 * Drives the offer window and the download window from a new version being found to the package
 * being revealed, cancelled or refused. The fixture replaces the services the windows call with
 * lambdas that record messages, questions, opened pages and revealed files, so a test acts on a
 * window and then reads those lists. Downloads run against a local test server. Windows go away
 * asynchronously, so tests hold a QPointer and wait for it to become null before checking the
 * outcome. The last test installs the program's own wiring and follows the whole route from the
 * Help menu and from start-up.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "../UpdateTestServer.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/AppHooks.h"
#include "app/Startup.h"
#include "core/Preferences.h"
#include "core/ui/Resources.h"
#include "platform/SpecialFolders.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"
#include "update/CheckVersionStrings.h"
#include "update/UpdateDownload.h"
#include "update/ui/WNDCheckNew.h"
#include "update/ui/WNDDownloadUpdate.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
const QString kPage = QStringLiteral("https://example.com/velmora/");

// The service lambdas capture this, so they must not outlive the fixture; TearDown takes them out
// again.
class UpdateWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stored skips and check times would otherwise leak from one test into the next.
        Preferences::ResetForTesting();
        // The program's icon comes from the resource folder beside the executable.
        qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
        Resources::SetReporter([this](const QString &title, const QString &) { messages << title; });
        UpdateServices::Services &s = UpdateServices::services();
        s.shortVersion = [] { return QStringLiteral("3.9.9"); };
        s.message = [this](const QString &text) { messages << text; };
        s.ask = [this](const QString &message, const QString &explanation) {
            questions << message + u'|' + explanation;
            return answer;
        };
        s.openUrl = [this](const QUrl &url) {
            opened << url.toString();
            return true;
        };
        s.reveal = [this](const QString &file) { revealed << file; };
        s.okToDownload = [this](const QString &) { return okToDownload; };
        // Only the last step is the real one: an offer opens the actual window.
        s.offerNewVersion = [](const QString &v, const QString &n, const QString &p, const QString &d) {
            WNDCheckNew::instance()->NewVersion(v, n, p, d);
        };
    }
    void TearDown() override
    {
        // Windows a test left open go first, while the services they may call are still in place.
        // Either pointer may be null, which delete accepts.
        for (QWidget *w :
            {static_cast<QWidget *>(WNDCheckNew::existing()), static_cast<QWidget *>(WNDDownloadUpdate::existing())})
            delete w;
        UpdateServices::reset();
        Preferences::ResetForTesting();
        Resources::SetReporter({});
    }

    // Waits for the window object to be destroyed, not just hidden, since a QPointer turns null
    // only on deletion. The caller must therefore hold a QPointer; a raw pointer would dangle.
    static bool closed(const QPointer<QWidget> &window)
    {
        return waitFor([&] { return window.isNull(); });
    }
    QString folder() const { return QDir(SpecialFolders::temporary()).filePath(QStringLiteral("Velmora")); }

    TestSupport::PrivateHome home;
    QStringList messages;
    QStringList questions;
    QStringList opened;
    QStringList revealed;
    // The reply given to every question. With true, a failed download leads on to the web page.
    bool answer = true;
    bool okToDownload = true;
};
} // namespace

TEST_F(UpdateWindows, TheNewVersionWindowShowsTheOfferAsPlainText)
{
    WNDCheckNew *w = WNDCheckNew::instance();
    // The notes come from outside the program, so markup in them must appear literally, in the
    // labels as well as in the text field.
    w->NewVersion(u"4.0"_qs, u"<b>Faster</b> scans\n<script>x</script>"_qs, kPage, u"https://a/v.deb"_qs);
    EXPECT_EQ(w->windowTitle(), u"Software Update"_qs);
    EXPECT_EQ(w->StaticText1()->text(), u"A new version of Velmora is available"_qs);
    EXPECT_EQ(
        w->TxtINfo()->text(), u"Velmora 4.0 is now available (you have 3.9.9). Would you like to download it now?"_qs);
    EXPECT_EQ(w->EditField1()->toPlainText(), u"<b>Faster</b> scans\n<script>x</script>"_qs);
    for (QLabel *label : {w->StaticText1(), w->TxtINfo(), w->s1(), w->Label1()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    EXPECT_TRUE(w->EditField1()->isReadOnly());
    EXPECT_TRUE(w->PBGetUpdate()->isDefault());
    EXPECT_FALSE(w->ProgressIndicator()->isVisible());

    // A second offer refills the same window, the sentence included.
    WNDCheckNew::instance()->NewVersion(u"4.1"_qs, QString(), kPage, QString());
    EXPECT_EQ(WNDCheckNew::instance(), w);
    EXPECT_TRUE(w->TxtINfo()->text().startsWith(u"Velmora 4.1 is now available (you have 3.9.9)."_qs));
    EXPECT_EQ(w->EditField1()->toPlainText(), QString());
    EXPECT_EQ(w->pNewVersion, u"4.1"_qs);
}

TEST_F(UpdateWindows, TheNewVersionWindowKeepsItsEdgesWhenResized)
{
    WNDCheckNew *w = WNDCheckNew::instance();
    const QRect notes = w->EditField1()->geometry();
    const QRect install = w->PBGetUpdate()->geometry();
    const QRect skip = w->PBSkipThisVersion()->geometry();
    const QRect heading = w->StaticText1()->geometry();
    w->resize(w->width() + 100, w->height() + 50);
    // The new size reaches the child widgets only once events are processed, so the test waits for
    // one of them before comparing the rest.
    ASSERT_TRUE(waitFor([&] { return w->EditField1()->width() == notes.width() + 100; }));
    // With 100 more in width and 50 in height, the notes grow both ways, the install button
    // follows the bottom right corner, the skip button follows the bottom edge only, and the
    // heading just gets wider.
    EXPECT_EQ(w->EditField1()->geometry(), notes.adjusted(0, 0, 100, 50));
    EXPECT_EQ(w->PBGetUpdate()->geometry(), install.translated(100, 50));
    EXPECT_EQ(w->PBSkipThisVersion()->geometry(), skip.translated(0, 50));
    EXPECT_EQ(w->StaticText1()->geometry(), heading.adjusted(0, 0, 100, 0));
    EXPECT_GE(w->minimumWidth(), 563);
    EXPECT_GE(w->minimumHeight(), 350);
}

TEST_F(UpdateWindows, TheThreeAnswers)
{
    UpdateTestServer server;
    ASSERT_EQ(server.start(), QString());
    // A reply that stalls keeps the download unfinished, so its window still exists when the loop
    // looks for it.
    Reply stall;
    stall.stall = true;
    server.server.route("/v.deb", stall);
    const QByteArray package = server.server.url(u"/v.deb"_qs).toUtf8();
    const struct {
        const char *what;
        const char *button;
        QByteArray download;
        // The first flag is what the okToDownload service answers; the second is whether
        // SkipVersion-4.0 must be stored afterwards. Without a package address, installing opens
        // the web page instead; with one, a refusal from the service leaves neither a page nor a
        // download.
        bool okToDownload;
        bool skipStored;
        QStringList opened;
        bool downloads;
    } cases[] = {
        {"skip", "PBSkipThisVersion", package, true, true, {}, false},
        {"remind me later", "PBRemindMeLater", package, true, false, {}, false},
        {"install without a package", "PBGetUpdate", "", true, false, {kPage}, false},
        {"install", "PBGetUpdate", package, true, false, {}, true},
        {"install, not allowed", "PBGetUpdate", package, false, false, {}, false},
    };
    for (const auto &c : cases) {
        Preferences::ResetForTesting();
        opened.clear();
        okToDownload = c.okToDownload;
        // Each answer destroys the window, so every row begins with a new one. The pointer is
        // taken before the click to be able to see it go.
        QPointer<QWidget> w = WNDCheckNew::instance();
        WNDCheckNew::instance()->NewVersion(u"4.0"_qs, u"notes"_qs, kPage, QString::fromUtf8(c.download));
        auto *button = w->findChild<QPushButton *>(QString::fromUtf8(c.button));
        ASSERT_TRUE(button) << c.what;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(closed(w)) << c.what;
        EXPECT_EQ(Preferences::BooleanValue(u"SkipVersion-4.0"_qs, false), c.skipStored) << c.what;
        EXPECT_EQ(opened, c.opened) << c.what;
        EXPECT_EQ(WNDDownloadUpdate::existing() != nullptr, c.downloads) << c.what;
        if (WNDDownloadUpdate *d = WNDDownloadUpdate::existing()) {
            // downloadURL holds the web page handed on from the offer, not the address of the
            // package. The button action then cancels the stalled download, so the next row starts
            // without a download window.
            EXPECT_EQ(d->downloadURL(), kPage);
            d->PBMainButton_Action();
        }
    }
    // The close box stores nothing either.
    Preferences::ResetForTesting();
    QPointer<QWidget> w = WNDCheckNew::instance();
    WNDCheckNew::instance()->NewVersion(u"4.0"_qs, QString(), kPage, QString());
    w->close();
    EXPECT_TRUE(closed(w));
    EXPECT_FALSE(Preferences::BooleanValue(u"SkipVersion-4.0"_qs, false));
}

TEST_F(UpdateWindows, TheDownloadWindowShowsItsProgress)
{
    WNDDownloadUpdate *w = WNDDownloadUpdate::instance();
    EXPECT_EQ(w->windowTitle(), u"Updating Velmora"_qs);
    EXPECT_EQ(w->TXTLabel()->text(), u"Downloading Update..."_qs);
    EXPECT_EQ(w->txtTransfer()->text(), u"0b of 0b"_qs);
    EXPECT_EQ(w->PBMainButton()->text(), u"Cancel"_qs);
    // Units step at 1024 and values are cut, not rounded: 1536 bytes are 1.5 K and show as 1 K,
    // and 3500000 bytes are about 3.338 MB and show as 3.33 MB. A total of -1 means the size is
    // unknown, so only the received part is shown.
    const struct {
        qint64 received, total;
        const char *text;
    } cases[] = {
        {512, 1000, "512 b Of 1000 b"},
        {1536, 3500000, "1 K Of 3.33 MB"},
        {1024, 1024, "1 K Of 1 K"},
        {2048, -1, "2 K"},
    };
    for (const auto &c : cases) {
        w->HTTPGetFile_ReceiveProgress(c.received, c.total);
        EXPECT_EQ(w->txtTransfer()->text(), QString::fromUtf8(c.text));
    }
    // The last row had no known total, so a normal one is sent again before the bar is read.
    w->HTTPGetFile_ReceiveProgress(512, 1000);
    EXPECT_EQ(w->PBTransfer()->maximum(), 1000);
    EXPECT_EQ(w->PBTransfer()->value(), 512);

    // No connection in time: the message, then the window goes.
    QPointer<QWidget> gone = w;
    w->HTTPGetFile_TimedOut();
    EXPECT_TRUE(closed(gone));
    EXPECT_EQ(messages,
        QStringList {u"The operation has timed out\n\nThe file could not be downloaded because the operation timed "
                     u"out. The file may have been moved or temporarily unavailable. Please try again later."_qs});
}

TEST_F(UpdateWindows, TheDownloadEndsRevealedOrWithTheOffer)
{
    UpdateTestServer server;
    ASSERT_EQ(server.start(), QString());
    server.server.route("/v/velmora.deb", Reply::text("!<arch>\npackage"));
    Reply missing = Reply::text("no");
    missing.status = 404;
    server.server.route("/v/missing.deb", missing);
    Reply slow = Reply::text(QByteArray(4000, 'p'));
    slow.dripMs = 5;
    server.server.route("/v/slow.deb", slow);

    QPointer<QWidget> w = WNDDownloadUpdate::instance();
    WNDDownloadUpdate::instance()->GetFile(server.server.url(u"/v/velmora.deb"_qs), kPage);
    ASSERT_TRUE(closed(w));
    // The saved file has a fixed name, whatever the server called it, and keeps only the
    // extension.
    const QString file = QDir(folder()).filePath(u"Velmora Download.deb"_qs);
    EXPECT_EQ(revealed, QStringList {file});
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(QFileInfo(file).isExecutable());

    w = WNDDownloadUpdate::instance();
    WNDDownloadUpdate::instance()->GetFile(server.server.url(u"/v/missing.deb"_qs), kPage);
    ASSERT_TRUE(closed(w));
    // The question carries the message and the explanation joined by a bar in the fixture, with
    // the server's status added at the end. Since the answer is yes, the web page opens next.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.at(0).startsWith(CheckVersionStrings::kDownloadErrorMessage() + u'|' +
        CheckVersionStrings::kDownloadErrorExplanation() + u"\n\nThe server answered 404"_qs))
        << questions.at(0).toStdString();
    EXPECT_EQ(opened, QStringList {kPage});

    // Escape cancels half-way, without a part file.
    QFile::remove(file);
    WNDDownloadUpdate *d = WNDDownloadUpdate::instance();
    w = d;
    d->GetFile(server.server.url(u"/v/slow.deb"_qs), kPage);
    // The label leaves its initial text when progress arrives, so Escape falls in the middle of
    // the transfer and not before it.
    ASSERT_TRUE(waitFor([&] { return d->txtTransfer()->text() != u"0b of 0b"_qs; }));
    QTest::keyClick(d, Qt::Key_Escape);
    ASSERT_TRUE(closed(w));
    // Hidden files are listed too, so a part file with a leading dot would also be found.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(revealed.size(), 1);
}

TEST_F(UpdateWindows, TextFitsAtEveryScale)
{
    // The check receives a function that supplies the window, filled with a long version number so
    // that the sentence is tested near its widest.
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] {
        auto *w = WNDCheckNew::instance();
        w->NewVersion(u"10.12.3b4"_qs, u"notes"_qs, kPage, QString());
        return w;
    }),
        QStringList());
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDDownloadUpdate::instance(); }), QStringList());
}

TEST_F(UpdateWindows, TheHelpMenuAndStartUpChecksLeadToTheWindowAndNothingRunsAtQuit)
{
    UpdateTestServer server;
    ASSERT_EQ(server.start(), QString());
    server.server.route("/pads/velmixPAD.plist",
        Reply::text(UpdateTestServer::feed("4.0", {server.server.url(u"/v/velmora.deb"_qs).toUtf8()})));
    server.server.route("/v/velmora.deb", Reply::text("!<arch>\npackage"));

    AppHooks::reset();
    QStringList launched;
    AppHooks::hooks().message = [this](const QString &text) { messages << text; };
    AppHooks::hooks().launchFile = [&](const QString &file) {
        launched << file;
        return true;
    };
    Startup::_NewAppInstance();
    Startup::InstallUpdate();
    // Runs on an early return from a failed ASSERT as well. Being declared after launched and
    // server, it is destroyed before them, so the hook holding a reference to launched is gone
    // while that list still exists.
    auto cleanUp = qScopeGuard([] {
        Startup::Release();
        MenuDispatcher::clearBindings();
        AppHooks::reset();
    });
    // The tests' own reveal and trust stay; the rest is the program's.
    UpdateServices::services().reveal = [this](const QString &file) { revealed << file; };
    UpdateServices::services().extraCaFile = server.certificates.caFile;
    // Sends the check to the local server, whose certificate is accepted through the extra CA file
    // set just above.
    Preferences::SetStringValue(u"Update_Host"_qs, u"127.0.0.1:%1"_qs.arg(server.server.port()));

    MenuItem *item = MenuDispatcher::findItem(u"HelpCheckForUpdate"_qs);
    ASSERT_TRUE(item);
    item->enableMenu();
    EXPECT_EQ(item->text(), u"Check For Update..."_qs);
    item->action();
    ASSERT_TRUE(waitFor([] { return WNDCheckNew::existing() != nullptr; }));
    WNDCheckNew *offer = WNDCheckNew::existing();
    EXPECT_EQ(offer->pNewVersion, u"4.0"_qs);
    EXPECT_EQ(offer->TxtINfo()->text(),
        u"Velmora 4.0 is now available (you have 3.9.9). Would you like to download it now?"_qs);
    // Counted from 1904, 3.0e9 seconds falls in 1999, so any present time passes. The same moment
    // counted from 1970 would be well below the limit and fail.
    EXPECT_GT(Preferences::DoubleValue(u"Last_Update_Check"_qs, 0), 3.0e9) << "seconds since 1904";

    QPointer<QWidget> w = offer;
    offer->PBGetUpdate()->click();
    ASSERT_TRUE(closed(w));
    ASSERT_TRUE(waitFor([&] { return revealed.size() == 1; }));
    // The package is only revealed: no file is noted for quitting, so closing the program launches
    // nothing.
    EXPECT_TRUE(App::instance()->ourUpdateFile.isEmpty());
    App::instance()->Event_Close();
    EXPECT_TRUE(launched.isEmpty());

    // At start-up, when due, the same road, quietly.
    Preferences::SetDoubleValue(u"Last_Update_Check"_qs, 0);
    Preferences::Save();
    // Forgets the requests made by the menu route, so the count below covers start-up alone: one
    // request for the feed, and none for the package until the user agrees.
    server.server.clearRequests();
    App::instance()->Event_Open();
    ASSERT_TRUE(waitFor([] { return WNDCheckNew::existing() != nullptr; }));
    EXPECT_EQ(server.server.requests().size(), 1);
    // Covers the whole test: neither the menu route nor the start-up check may have shown a
    // message.
    EXPECT_TRUE(messages.isEmpty());
}
