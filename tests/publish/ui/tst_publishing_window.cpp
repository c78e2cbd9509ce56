// The publishing window driven as a user drives it, without servers: its
// designed state, the path it shows, the account list and its fields, the
// hosting sites, and what it stores when it closes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "FitCheck.h"
#include "PublishingWindowTest.h"
#include "publish/curlFTPManager.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/EnhancedPopupmenu.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/TextFieldUndo.h"

using PublishingTest::account;
using PublishingTest::Caller;
using PublishingTest::KeyringWindowTest;
using PublishingTest::settingsText;
using PublishingTest::WindowTest;
using TestSupport::s;

namespace
{
// Commits what the user typed into the cell being edited.
void typeName(MegaListbox *list, const QString &name)
{
    // A cell exists only while a name is being edited, so this also checks that the step before
    // really opened the editor.
    ASSERT_NE(list->ActiveCell(), nullptr);
    list->ActiveCell()->setText(name);
    // True commits the text, as Return would; the list and the account then take the name or
    // replace an empty one.
    list->EndEdit(true);
}

// Reads the names as the list shows them. Tests compare them with accountAt(), which gives the
// account behind a row.
QStringList rows(const MegaListbox *list)
{
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts << list->Cell(row, 0);
    return texts;
}

// Only the size matters, for the byte count of the progress bar or to have something to upload.
QString makeFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    TestSupport::writeFile(path, QByteArray(size, 'x'));
    return path;
}
} // namespace

TEST_F(WindowTest, OpensInItsDesignedState)
{
    // No accounts are stored, so this is the window with an empty list: nothing to select, nothing
    // to remove, no target to upload to.
    WNDFTPUpload *window = open();
    EXPECT_EQ(window->windowTitle(), u"Publishing"_qs);
    EXPECT_EQ(window->TabPanel1()->currentIndex(), 0);
    EXPECT_EQ(window->TabPanel1()->tabText(0), u"Publish to FTP"_qs);
    EXPECT_EQ(window->TabPanel1()->tabText(1), u"Publish to Pagloom"_qs);
    EXPECT_FALSE(window->BTNUpload()->isEnabled());
    EXPECT_FALSE(window->BTNStop()->isEnabled());
    EXPECT_FALSE(window->BBBrowse()->isEnabled());
    EXPECT_EQ(window->popProtocol()->currentText(), u"FTP"_qs);
    EXPECT_EQ(window->popAccounts()->count(), 0);
    EXPECT_FALSE(window->PBPagloomSignIn()->isHidden());
    // The lone colon is the status text as designed. Later tests use it to tell that an upload
    // never began, since a stopped run leaves the text empty.
    EXPECT_EQ(window->TXTResponse()->text(), u":"_qs);
    EXPECT_EQ(window->LSTAccounts()->HeaderAt(0), u"FTP Accounts"_qs);
    EXPECT_EQ(window->TXTPass()->echoMode(), QLineEdit::Password);
    // Upload stands left of Cancel, Return and Escape press them.
    EXPECT_LT(window->BTNUpload()->x(), window->PushButton2()->x());
    EXPECT_EQ(window->LSTAccounts()->ListIndex(), -1);
    EXPECT_FALSE(window->AddRemoveButtons1()->RemoveEnabled());
}

TEST_F(WindowTest, TextFitsAtEveryScale)
{
    store({account(u"A rather long account name"_qs, u"ftp.example.com"_qs)});
    // The check is given a function rather than a window, so that it can create the window itself.
    // The account is stored beforehand to have a long name in the list as well.
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDFTPUpload::instance(); }), QStringList());
}

TEST_F(WindowTest, ShowMeShowsWhereTheFilesGo)
{
    const struct {
        const char *site;
        const char *remembered; // the account the caller remembers, or none
        const char *label;
        int selected;
    } cases[] = {
        {"http://example.com/", nullptr, "/", -1},
        {"http://example.com", "", "/", -1},
        {"http://example.com/index.html", "Plain", "/", 0},
        {"http://example.com/blog/", "Web", "/public_html/blog/", 1},
        {"https://example.com/a/b/c.html", "Web", "/public_html/a/b/", 1},
        {"example.com/blog/", "Gone", "/blog/", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.site);
        // Each case stores the accounts again and opens a new window, so that nothing the previous
        // window saved on closing carries over.
        store({account(u"Plain"_qs, u"one.example"_qs),
            account(u"Web"_qs, u"two.example"_qs, {}, {}, u"public_html"_qs)});
        WNDFTPUpload *window = open();
        Caller caller;
        // A null entry becomes an invalid value, for a caller that remembers nothing, which
        // differs from an empty name. Both have to end without a selection.
        caller.remembered = c.remembered ? QVariant(QString::fromUtf8(c.remembered)) : QVariant();
        window->ShowMe(QString::fromUtf8(c.site), {}, &caller);
        // The account found is remembered for the site again.
        QStringList told {u"get-ftpserver"_qs};
        // The window first asks for the name. Only if it finds that account does selecting it send
        // the name back, so the order of the two messages is fixed.
        if (c.selected >= 0)
            told << u"save-ftpserver"_qs;
        EXPECT_EQ(caller.names(), told);
        EXPECT_EQ(s(window->LBLPathToUpload()->text()), c.label);
        EXPECT_EQ(window->LSTAccounts()->ListIndex(), c.selected);
        EXPECT_EQ(window->TabPanel1()->currentIndex(), 0);
        // The pointer is guarded before closing, because the window deletes itself and the plain
        // pointer can't tell when.
        QPointer<WNDFTPUpload> closing(window);
        window->close();
        ASSERT_TRUE(gone(closing));
    }
}

TEST_F(WindowTest, ASecondShowMeKeepsOneSlashBetweenTheParts)
{
    store({account(u"Web"_qs, u"two.example"_qs, {}, {}, u"public_html"_qs)});
    WNDFTPUpload *window = open();
    QTemporaryDir dir;
    // With 1000 bytes a file, the total of the bar can be checked by simple sums below.
    const QString small = makeFile(dir, u"sitemap.xml"_qs, 1000);
    Caller caller;
    caller.remembered = u"Web"_qs;
    window->ShowMe(u"http://example.com/blog/"_qs, {small}, &caller);
    EXPECT_EQ(window->LBLPathToUpload()->text(), u"/public_html/blog/"_qs);
    // The same file is listed twice on purpose: the list is kept as given, without removing
    // duplicates. The new path replaces the old one instead of being added to it.
    window->ShowMe(u"http://example.com/shop/"_qs, {small, small}, &caller);
    EXPECT_EQ(window->LBLPathToUpload()->text(), u"/public_html/shop/"_qs);
    EXPECT_EQ(window->SiteFiles(), (QStringList {small, small}));
    // The bar counts the bytes handed over, from its designed 100.
    EXPECT_EQ(window->PBBytesSent()->maximum(), 100 + 3000);
    // The directory typed changes the path; an empty one leaves the site's.
    window->TXTDir()->setText(u"/www/"_qs);
    // The folder typed ends in a slash and the site's path begins with one, yet only one stands
    // between them. The same holds at the front, where the label adds no second slash.
    EXPECT_EQ(window->LBLPathToUpload()->text(), u"/www/shop/"_qs);
    window->TXTDir()->setText(QString());
    EXPECT_EQ(window->LBLPathToUpload()->text(), u"/shop/"_qs);
}

TEST_F(WindowTest, TheAccountFollowsTheSelection)
{
    // TLS can be stored in two ways: protocol 1, or protocol 0 with the secure flag, as in this
    // account. Both have to show as the second row of the popup.
    auto older = account(u"Older"_qs, u"old.example"_qs, u"me"_qs, u"pw"_qs, u"www"_qs, 0);
    older->secure = true;
    store({account(u"Plain"_qs, u""_qs), older, account(u"Ssh"_qs, u"ssh.example"_qs, u"me"_qs, {}, {}, 2)});
    WNDFTPUpload *window = open();
    MegaListbox *list = window->LSTAccounts();
    ASSERT_EQ(rows(list), (QStringList {u"Plain"_qs, u"Older"_qs, u"Ssh"_qs}));

    // The first account has no server, so it can be removed but neither uploaded to nor browsed.
    list->setListIndex(0);
    EXPECT_FALSE(window->BTNUpload()->isEnabled()) << "no server";
    EXPECT_FALSE(window->BBBrowse()->isEnabled());
    EXPECT_TRUE(window->AddRemoveButtons1()->RemoveEnabled());
    // A single letter is enough to enable both buttons, and deleting it disables them again. They
    // follow every keystroke and ask only whether the field is empty, not whether the server
    // exists.
    QTest::keyClicks(window->TXTServer(), u"h"_qs);
    EXPECT_TRUE(window->BTNUpload()->isEnabled());
    EXPECT_TRUE(window->BBBrowse()->isEnabled());
    QTest::keyClick(window->TXTServer(), Qt::Key_Backspace);
    EXPECT_FALSE(window->BTNUpload()->isEnabled());
    EXPECT_FALSE(window->BBBrowse()->isEnabled());

    // The older form of FTP with TLS shows as such, and loading writes nothing back.
    list->setListIndex(1);
    EXPECT_EQ(window->TXTServer()->text(), u"old.example"_qs);
    EXPECT_EQ(window->TXTName()->text(), u"me"_qs);
    EXPECT_EQ(window->TXTPass()->text(), u"pw"_qs);
    EXPECT_EQ(window->TXTDir()->text(), u"www"_qs);
    EXPECT_EQ(window->popProtocol()->currentIndex(), 1);
    // The pointer is shared with the window, so it shows each later change to the account without
    // being fetched again.
    FTPAccountItemPtr shown = window->accountAt(1);
    // Filling the fields sets the popup to row 1. If that counted as the user's choice, the
    // account would now hold protocol 1.
    EXPECT_TRUE(shown->secure);
    EXPECT_EQ(shown->protocol, 0);
    // Choosing a protocol writes the account at once.
    window->popProtocol()->setCurrentIndex(0);
    // Protocol 0 alone wouldn't mean plain FTP as long as the secure flag is set, so choosing the
    // first row has to clear the flag too.
    EXPECT_EQ(shown->protocol, 0);
    EXPECT_FALSE(shown->secure);
    window->popProtocol()->setCurrentIndex(1);
    // Choosing TLS by hand writes the newer form, protocol 1.
    EXPECT_EQ(shown->protocol, 1);

    // Browse is off for SSH.
    list->setListIndex(2);
    EXPECT_EQ(window->popProtocol()->currentIndex(), 2);
    EXPECT_TRUE(window->BTNUpload()->isEnabled());
    // A server is given and Upload is on, so it is the protocol alone that turns Browse off.
    EXPECT_FALSE(window->BBBrowse()->isEnabled());
}

TEST_F(WindowTest, EditsGoIntoTheAccountTheyWereMadeIn)
{
    // The two accounts have no login, so any text in a login can only have come from the typing
    // below.
    store({account(u"First"_qs, u"one.example"_qs), account(u"Second"_qs, u"two.example"_qs)});
    WNDFTPUpload *window = open();
    MegaListbox *list = window->LSTAccounts();
    list->setListIndex(0);
    window->TXTName()->setFocus();
    QTest::keyClicks(window->TXTName(), u"typed"_qs);
    // A click on the other row: the field loses the focus before the selection changes.
    list->scrollToTop();
    // The rectangle is read after scrolling, because visualRect() answers in coordinates of the
    // viewport as it is scrolled now. The click goes to the viewport too, which is where an item
    // view takes mouse events.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(list->ListIndex(), 1);
    // The typed login must be written while the first row is still the current one. Written after
    // the change of selection it would end up in the second account, or be lost when the fields
    // are filled anew.
    EXPECT_EQ(window->accountAt(0)->login, u"typed"_qs);
    EXPECT_EQ(window->accountAt(1)->login, QString());
    EXPECT_EQ(window->TXTName()->text(), QString());
}

TEST_F(WindowTest, AddRenameRemove)
{
    store({account(u"First"_qs, u"one.example"_qs, u"me"_qs)});
    WNDFTPUpload *window = open();
    MegaListbox *list = window->LSTAccounts();
    list->setListIndex(0);

    // + copies the fields; the new account is selected once its name is typed.
    window->AddRemoveButtons1()->PushAdd();
    // The new row is being edited but isn't selected yet, so the fields still belong to the first
    // account.
    EXPECT_EQ(list->ListIndex(), 0) << "the name is typed first";
    typeName(list, u"Second"_qs);
    EXPECT_EQ(rows(list), (QStringList {u"First"_qs, u"Second"_qs}));
    ASSERT_EQ(list->ListIndex(), 1);
    // The new account starts with a copy of the server and login. It must be an object of its own,
    // which the change of server further down proves.
    EXPECT_EQ(window->accountAt(1)->server, u"one.example"_qs);
    EXPECT_EQ(window->accountAt(1)->login, u"me"_qs);
    window->TXTServer()->setText(u"two.example"_qs);
    // Text set by code doesn't count as a finished edit in a line edit, so the fields are written
    // into the selected account by calling this directly.
    window->UpdateFTPItem();
    EXPECT_EQ(window->accountAt(0)->server, u"one.example"_qs) << "the first account is left alone";
    EXPECT_EQ(window->accountAt(1)->server, u"two.example"_qs);

    // + twice gives two "New Account" rows.
    window->AddRemoveButtons1()->PushAdd();
    // An empty name is filled in for a new account, whereas the blanks typed next are kept as they
    // are. Names needn't be unique either.
    typeName(list, QString());
    window->AddRemoveButtons1()->PushAdd();
    typeName(list, u"   "_qs);
    EXPECT_EQ(rows(list), (QStringList {u"First"_qs, u"Second"_qs, u"New Account"_qs, u"   "_qs}));
    EXPECT_EQ(window->accountAt(2)->Name, u"New Account"_qs);
    EXPECT_EQ(window->accountAt(3)->Name, u"   "_qs) << "a name of blanks is a name";

    // Renaming in place; an emptied name comes back.
    list->EditCell(0, 0);
    // For an account that already has a name, an emptied cell brings the old one back and not "New
    // Account".
    typeName(list, QString());
    EXPECT_EQ(list->Cell(0, 0), u"First"_qs);
    list->EditCell(0, 0);
    typeName(list, u"Renamed"_qs);
    EXPECT_EQ(window->accountAt(0)->Name, u"Renamed"_qs);

    // Removing: the row that takes the place is selected, the last one leaves none.
    list->setListIndex(0);
    // The second account moves up into row 0 and is selected there, so the index stays the same
    // while the fields have to change to its server.
    window->AddRemoveButtons1()->PushRemove();
    EXPECT_EQ(rows(list), (QStringList {u"Second"_qs, u"New Account"_qs, u"   "_qs}));
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(window->TXTServer()->text(), u"two.example"_qs);
    list->setListIndex(2);
    // The last of three rows has no successor, so the selection moves up from 2 to 1. Two more
    // removals empty the list and end at -1.
    window->AddRemoveButtons1()->PushRemove();
    EXPECT_EQ(list->ListIndex(), 1);
    window->AddRemoveButtons1()->PushRemove();
    window->AddRemoveButtons1()->PushRemove();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_FALSE(window->AddRemoveButtons1()->RemoveEnabled());
    EXPECT_EQ(window->TXTServer()->text(), u"two.example"_qs) << "the fields keep what they showed";
}

TEST_F(WindowTest, AFolderFromTheBrowser)
{
    store({account(u"First"_qs, u"one.example"_qs)});
    WNDFTPUpload *window = open();
    QStringList browsed;
    // The replacement only notes what it is given and opens nothing. The receiver has to be the
    // window itself, because that is how the chosen folder finds its way back.
    WNDFTPUpload::services().browse = [&](const QString &host, int port, const QString &user, const QString &,
                                          bool secure, MessageReceiver *receiver) {
        browsed << host + u':' + QString::number(port) + u' ' + user + (secure ? u" secure"_qs : QString());
        EXPECT_EQ(receiver, window);
    };
    window->LSTAccounts()->setListIndex(0);
    window->TXTName()->setText(u"me"_qs);
    // Row 1 is FTP with TLS, which the browser is told by the secure flag, with the port still 21.
    window->popProtocol()->setCurrentIndex(1);
    window->BBBrowse()->click();
    EXPECT_EQ(browsed, QStringList {u"one.example:21 me secure"_qs});

    // This is the message a browser sends when a folder is chosen. It fills the field and writes
    // the account in one step, and there is no value to answer with.
    EXPECT_EQ(window->ReceiveMessage(u"directory_path"_qs, u"/home/me/www"_qs), QVariant());
    EXPECT_EQ(window->TXTDir()->text(), u"/home/me/www"_qs);
    const FTPAccountItemPtr first = window->accountAt(0);
    EXPECT_EQ(first->directory, u"/home/me/www"_qs);
    EXPECT_EQ(first->login, u"me"_qs) << "the other fields go with it";
    // A message by any other name is ignored, even if what it carries looks like a path.
    EXPECT_EQ(window->ReceiveMessage(u"Something"_qs, u"/x"_qs), QVariant());
    EXPECT_EQ(window->TXTDir()->text(), u"/home/me/www"_qs);
}

TEST_F(KeyringWindowTest, ClosingStoresTheAccountsAndTheChoiceButNoPassword)
{
    // One account comes with a password and the other gets one typed later, so both ways into the
    // store are covered.
    store({account(u"A"_qs, u"a.example"_qs, u"ua"_qs, u"pw-a"_qs), account(u"B"_qs, u"b.example"_qs, u"ub"_qs)});
    WNDFTPUpload *window = open();
    Caller caller;
    caller.remembered = u"B"_qs;
    window->ShowMe(u"http://example.com/"_qs, {}, &caller);
    ASSERT_EQ(window->LSTAccounts()->ListIndex(), 1);
    // Typed, and still in the field when the window closes.
    window->TXTPass()->setFocus();
    // The focus stays in the field, so no change of focus has ended this edit before the new
    // account is added. The typed password must still reach account B.
    QTest::keyClicks(window->TXTPass(), u"pw-b-typed"_qs);
    window->AddRemoveButtons1()->PushAdd();
    typeName(window->LSTAccounts(), u"C"_qs);
    QPointer<WNDFTPUpload> closing(window);
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(gone(closing));
    // The new account became the selected one when its name was typed, so its name, not B's, is
    // the last one told to the caller.
    EXPECT_EQ(caller.messages.last(), (QPair<QString, QString>(u"save-ftpserver"_qs, u"C"_qs)));

    const QString text = settingsText();
    // The settings file holds its texts as Base64, so a search for the plain password alone would
    // miss one that was written there.
    for (const char *secret : {"pw-a", "pw-b-typed"}) {
        EXPECT_FALSE(text.contains(QString::fromUtf8(secret))) << secret;
        EXPECT_FALSE(text.contains(TransportManager::ToBase64Lines(QByteArray(secret)))) << secret;
    }
    // The password lies in the keyring under server and login, not under the account's name, so
    // renaming an account leaves the key as it is.
    EXPECT_EQ(
        PublishingTest::storedPassword(FTPAccountStore::credentialKey(u"b.example"_qs, u"ub"_qs)), u"pw-b-typed"_qs);

    // Opened again: the same accounts in the same order, with their passwords.
    Preferences::ResetForTesting();
    // Memory has been cleared before this, so the accounts that show up next can only have come
    // from the file and the keyring.
    Preferences::Load();
    window = open();
    ASSERT_EQ(rows(window->LSTAccounts()), (QStringList {u"A"_qs, u"B"_qs, u"C"_qs}));
    window->LSTAccounts()->setListIndex(1);
    EXPECT_EQ(window->TXTPass()->text(), u"pw-b-typed"_qs);
    // Closing with nothing selected tells the caller nothing.
    window->ShowMe(u"http://example.com/"_qs, {}, &caller);
    // ShowMe has just exchanged messages of its own. They are cleared so that the list holds only
    // what closing sends.
    caller.messages.clear();
    window->LSTAccounts()->setListIndex(-1);
    window->close();
    EXPECT_TRUE(caller.messages.isEmpty());
}

// What the user changes is kept at once, not only when the window closes.
TEST_F(KeyringWindowTest, EditsAreStoredAsTheyAreMade)
{
    store({account(u"A"_qs, u"a.example"_qs, u"ua"_qs), account(u"B"_qs, u"edited.example"_qs, u"ub"_qs)});
    WNDFTPUpload *window = open();
    Caller caller;
    window->ShowMe(u"http://example.com/"_qs, {}, &caller);
    // The messages of ShowMe are dropped, so that the next check sees the one caused by selecting
    // a row.
    caller.messages.clear();
    window->LSTAccounts()->setListIndex(1);
    // Selecting is enough for the caller to be told; it doesn't wait for an upload or for the
    // window to close.
    EXPECT_EQ(caller.messages, (QList<QPair<QString, QString>> {{u"save-ftpserver"_qs, u"B"_qs}}));
    window->TXTDir()->setFocus();
    QTest::keyClicks(window->TXTDir(), u"public_html"_qs);
    window->TXTPass()->setFocus();
    QTest::keyClicks(window->TXTPass(), u"typed-pw"_qs);
    // Moving the focus on ends the edit of the password, just as moving to the password field
    // ended that of the folder.
    window->TXTName()->setFocus();
    window->LSTAccounts()->EditCell(1, 0);
    window->LSTAccounts()->ActiveCell()->setText(u"Renamed"_qs);
    window->LSTAccounts()->EndEdit(true);
    // The caller remembers an account by name, so a rename has to be told as well, or the site
    // would point to a name that is gone.
    EXPECT_EQ(caller.messages.last(), (QPair<QString, QString>(u"save-ftpserver"_qs, u"Renamed"_qs)));
    // The file needn't be written yet when the edit returns, so it is read again and again until
    // the new name is in it. Only then is the text fetched for the checks that follow.
    ASSERT_TRUE(TestSupport::waitFor([] {
        return TestSupport::readFile(Preferences::GetPreferencesFile())
            .contains(TransportManager::ToBase64Lines(QByteArray("Renamed")).toLatin1());
    }));
    const QString text = settingsText();
    EXPECT_TRUE(text.contains(TransportManager::ToBase64Lines(QByteArray("public_html"))));
    EXPECT_FALSE(text.contains(TransportManager::ToBase64Lines(QByteArray("typed-pw"))));
    // The password reaches the keyring while the window is open, under the key made of this
    // account's server and login.
    EXPECT_EQ(
        PublishingTest::storedPassword(FTPAccountStore::credentialKey(u"edited.example"_qs, u"ub"_qs)), u"typed-pw"_qs);
    EXPECT_TRUE(WNDFTPUpload::existing()) << "the window is still open";
}

TEST_F(WindowTest, UploadNeedsATarget)
{
    store({account(u"Empty"_qs, QString())});
    WNDFTPUpload *window = open();
    Caller caller;
    window->ShowMe(u"http://example.com/"_qs, {}, &caller);
    window->LSTAccounts()->setListIndex(0);
    // An empty server: nothing at all happens.
    window->BTNUpload_Action();
    EXPECT_EQ(window->TXTResponse()->text(), u":"_qs);
    EXPECT_FALSE(window->run().isRunning());
    // A run locks the fields, so an enabled one is a further sign that none began.
    EXPECT_TRUE(window->TXTServer()->isEnabled());
    // Page 2 without a site says so.
    window->TabPanel1()->setCurrentIndex(1);
    EXPECT_FALSE(window->BTNUpload()->isEnabled());
    window->BTNUpload_Action();
    // On page 1 the missing server was passed over in silence; here there is exactly one message,
    // and still no run.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(u"No Pagloom website selected.\n\n"_qs));
    EXPECT_FALSE(window->run().isRunning());
}

TEST_F(WindowTest, ARunShowsItselfAndClosingAsksFirst)
{
    QTemporaryDir dir;
    const QString file = makeFile(dir, u"sitemap.xml"_qs, 10);
    store({account(u"Local"_qs, u"http://www.127.0.0.1"_qs, u"me"_qs, u"pw"_qs, u"public_html"_qs)});
    WNDFTPUpload *window = open();
    Caller caller;
    caller.remembered = u"Local"_qs;
    window->ShowMe(u"http://example.com/blog/"_qs, {file}, &caller);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(window->run().isRunning());
    // The reference is kept beyond the end of the run on purpose: stopping resets the engine but
    // doesn't destroy it, so it can still be looked at.
    const curlFTPManager &engine = *window->run().manager();
    EXPECT_EQ(engine.Server, u"127.0.0.1"_qs);
    // The engine's path has no slash in front, unlike the label in the window, so the server takes
    // it from the login folder.
    EXPECT_EQ(engine.DefaultPath, u"public_html/blog/"_qs);
    EXPECT_EQ(engine.Port, 21);
    EXPECT_FALSE(window->BTNUpload()->isEnabled());
    EXPECT_TRUE(window->BTNStop()->isEnabled());
    EXPECT_FALSE(window->TabPanel1()->isEnabled());
    EXPECT_FALSE(window->TXTServer()->isEnabled());
    // Everything that could change the target is locked during a run, but Cancel stays available.
    EXPECT_TRUE(window->PushButton2()->isEnabled());

    // Closing asks; No keeps the window and the run.
    answer = false;
    // Cancel takes the same way as closing the window, so it asks the same question and respects a
    // No.
    window->PushButton2()->click();
    EXPECT_EQ(questions.size(), 1);
    ASSERT_TRUE(WNDFTPUpload::existing());
    EXPECT_TRUE(window->run().isRunning());

    // Stop: idle with an empty status, Upload back.
    window->BTNStop()->click();
    EXPECT_FALSE(window->run().isRunning());
    EXPECT_EQ(window->TXTResponse()->text(), QString());
    EXPECT_TRUE(window->BTNUpload()->isEnabled());
    EXPECT_TRUE(engine.Server.isEmpty()) << "Stop resets the engine";

    // Yes stops the run before the window goes.
    window->BTNUpload()->click();
    // A second run from the same window shows that Stop left it fit for use.
    ASSERT_TRUE(window->run().isRunning());
    answer = true;
    QPointer<WNDFTPUpload> closing(window);
    window->close();
    // Two questions for two attempts to close. Stop in between ended the first run without asking.
    EXPECT_EQ(questions.size(), 2);
    ASSERT_TRUE(gone(closing));
}
