// The verification-file window and the retired MobileMe lookup, driven as a
// user drives them.

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include "FitCheck.h"
#include "PublishingWindowTest.h"
#include "core/FileCommands.h"
#include "publish/ui/WNDDotMac.h"
#include "publish/ui/WNDVerificationFileName.h"

using PublishingTest::Caller;
using PublishingTest::WindowTest;

namespace
{
// Swaps the window's outside services for hooks on the fixture's own members: a test sets site or
// chosen beforehand and reads helps, messages and caller afterwards. The hooks capture this, so
// they must be gone before the fixture is.
class VerificationWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // services() hands out a reference to one shared set, so a copy is kept before the hooks
        // overwrite it.
        saved = WNDVerificationFileName::services();
        WNDVerificationFileName::Services &services = WNDVerificationFileName::services();
        // The hooks read the members when they are called, so a test may change site or chosen
        // after the window has been made.
        services.currentURL = [this] { return site; };
        services.caller = [this]() -> MessageReceiver * { return &caller; };
        services.chooseFile = [this](QWidget *) { return chosen; };
        services.message = [this](const QString &text) { messages << text; };
        services.beep = [this] { ++beeps; };
        services.openHelp = [this] { ++helps; };
    }
    void TearDown() override
    {
        // A window the test left open goes while the hooks are still in place; only then is the
        // saved set put back.
        if (WNDVerificationFileName *open = WNDVerificationFileName::existing())
            delete open;
        WNDVerificationFileName::services() = saved;
        WindowTest::TearDown();
    }
    // Every file gets the same text, which names google1234.html; tests tell their files apart by
    // name alone.
    QString download(const QString &name)
    {
        const QString path = downloads.filePath(name);
        TestSupport::writeFile(path, "google-site-verification: google1234.html");
        return path;
    }
    // Drops the files on the window as a file manager does.
    static bool drop(QWidget *window, const QStringList &files)
    {
        // The events hold only a pointer to this data, so it has to live until both have been
        // sent.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        // As in a real drag, a refused enter is never followed by a drop. The result tells whether
        // the enter was accepted, not what the window did with the files.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &dropped);
        return true;
    }

    WNDVerificationFileName::Services saved;
    QTemporaryDir downloads;
    // The publishing tests expect its path, without the leading slash, as sitePath(): "blog/".
    QString site = u"http://example.com/blog/"_qs;
    // What the file dialog gives back; while it is empty the dialog counts as cancelled.
    QString chosen;
    Caller caller;
    int helps = 0;
};
} // namespace

TEST_F(VerificationWindow, ChoosingAFile)
{
    WNDVerificationFileName *window = WNDVerificationFileName::instance();
    EXPECT_EQ(window->windowTitle(), u"Select Verification File"_qs);
    EXPECT_EQ(window->txtPath()->text(), u"<no selection>"_qs);
    EXPECT_FALSE(window->PBPublishFTP()->isEnabled());
    EXPECT_EQ(window->PBPublishFTP()->text(), u"Publish\u2026"_qs);

    // chosen is still empty here, which is what a cancelled dialog returns.
    window->PushButton1()->click();
    EXPECT_FALSE(window->PBPublishFTP()->isEnabled()) << "a cancelled dialog changes nothing";
    chosen = download(u"google1.html"_qs);
    window->PushButton1()->click();
    EXPECT_TRUE(window->PBPublishFTP()->isEnabled());
    EXPECT_EQ(window->txtPath()->text(), FileCommands::GetDisplayPath(chosen));
    // A second choice must replace the first, both in the path shown and in VerificationFile().
    chosen = download(u"google2.html"_qs);
    window->PushButton1()->click();
    EXPECT_EQ(window->VerificationFile(), chosen);
    EXPECT_EQ(window->txtPath()->text(), FileCommands::GetDisplayPath(chosen));

    window->BevelButton1()->click();
    EXPECT_EQ(helps, 1);
}

TEST_F(VerificationWindow, DroppingFiles)
{
    WNDVerificationFileName *window = WNDVerificationFileName::instance();
    const QString text = download(u"notes.txt"_qs);
    EXPECT_FALSE(drop(window, {text})) << "only HTML and XML files are taken";
    EXPECT_TRUE(window->VerificationFile().isEmpty());
    const QString first = download(u"google1.html"_qs);
    const QString second = download(u"verify2.xml"_qs);
    // One suitable file is enough for the drop to be accepted. The text file is passed over and
    // the first match in list order wins, so google1.html is taken and verify2.xml is not.
    EXPECT_TRUE(drop(window, {text, first, second}));
    EXPECT_EQ(window->VerificationFile(), first);
    EXPECT_TRUE(window->PBPublishFTP()->isEnabled());
}

TEST_F(VerificationWindow, PublishesTheRepairedFileTwice)
{
    // The second round goes through a new verification window and must again find exactly one file
    // to publish, so nothing may pile up from the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        WNDVerificationFileName *window = WNDVerificationFileName::instance();
        window->SetVerificationFile(download(u"google1234-1.html"_qs));
        // Becomes null when the window is deleted, so the wait below never touches a dangling
        // pointer.
        QPointer<WNDVerificationFileName> closing(window);
        // The Return key has to publish just as the button does.
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_TRUE(TestSupport::waitFor([&] {
            // Merely processing events can leave deferred deletes pending, so they are sent by
            // hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closing.isNull();
        }));
        WNDFTPUpload *publishing = WNDFTPUpload::existing();
        ASSERT_NE(publishing, nullptr);
        ASSERT_EQ(publishing->SiteFiles().size(), 1);
        // The file chosen was google1234-1.html; it must be published under the name its text
        // gives.
        EXPECT_EQ(QFileInfo(publishing->SiteFiles().first()).fileName(), u"google1234.html"_qs);
        EXPECT_EQ(publishing->sitePath(), u"blog/"_qs);
        EXPECT_TRUE(caller.names().contains(u"get-ftpserver"_qs));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    }
}

TEST_F(VerificationWindow, AFileGoneSinceItWasChosenPublishesNothing)
{
    site.clear();
    WNDVerificationFileName *window = WNDVerificationFileName::instance();
    const QString file = download(u"google1234-1.html"_qs);
    window->SetVerificationFile(file);
    // The file vanishes between choice and click. The window must then stay open with its button
    // enabled, and no publishing window may appear.
    QFile::remove(file);
    window->PBPublishFTP()->click();
    EXPECT_EQ(WNDVerificationFileName::existing(), window);
    EXPECT_TRUE(window->PBPublishFTP()->isEnabled());
    EXPECT_EQ(WNDFTPUpload::existing(), nullptr);
    EXPECT_TRUE(messages.isEmpty());

    // Before any site is open the publishing window gets an empty address.
    window->SetVerificationFile(download(u"google9.html"_qs));
    window->PBPublishFTP()->click();
    ASSERT_NE(WNDFTPUpload::existing(), nullptr);
    EXPECT_EQ(WNDFTPUpload::existing()->sitePath(), QString());
}

TEST_F(VerificationWindow, TextFitsAtEveryScale)
{
    // The check deletes each window it is given, so instance() has to supply a new one for each
    // scale.
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDVerificationFileName::instance(); }), QStringList());
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDDotMac::instance(); }), QStringList());
}

TEST(MobileMeLookup, SendsNothingAndFindsNothing)
{
    QPointer<WNDDotMac> window = WNDDotMac::instance();
    window->MyURL = u"http://web.me.com/member/"_qs;
    window->show();
    EXPECT_EQ(window->LBlStatus()->text(), u"Status"_qs);
    EXPECT_FALSE(window->ProgressWheel1()->isVisible());
    window->PushButton2()->click();
    EXPECT_TRUE(window->LBlStatus()->text().startsWith(u"MobileMe has been retired"_qs));
    // The notice takes the place of the short "Status", so the fit is checked again with the new
    // text.
    EXPECT_EQ(FitCheck::problems(window), QStringList());
    EXPECT_TRUE(window->NewURl.isEmpty());
    EXPECT_FALSE(window->OK);
    // Escape must close the window and delete it too, which the null pointer below proves.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(TestSupport::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }));
}
