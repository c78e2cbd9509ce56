// The whole road, as a user takes it through the real windows: from an empty
// profile to a sitemap that two servers hold and the search engines were
// told about. Each result is checked where it lands: the site database, the
// files on the servers, the requests the servers got, the settings file and
// the credential store. The servers are real and on the loopback of the test
// program's own network namespace (see RoadServers.h).

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>

#include "KeyringEnvironment.h"
#include "QtPrinters.h"
#include "RoadDesktop.h"
#include "RoadServers.h"
#include "SecretService.h"
#include "TestSupport.h"
#include "account/mKeyChain.h"
#include "app/Startup.h"
#include "net/ftp/FTPSocket.h"
#include "publish/ui/CertificateWin.h"
#include "publish/ui/SessionWin.h"
#include "publish/ui/WNDFTPUpload.h"
#include "publish/ui/logic/FTPAccountStore.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/TextFieldUndo.h"
#include "core/Preferences.h"
#include "core/TransportManager.h"
#include "net/http/SocketSubmitter.h"
#include "platform/SqliteDb.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/controls/AddLabel.h"
#include "ui/controls/MegaListbox.h"
#include "ui/controls/bevelButtonReplacement.h"
#include "ui/main/WNDMain.h"
#include "ui/main/cWebSiteList.h"
#include "ui/main/logic/SiteProfile.h"

using namespace std::chrono_literals;
using Road::click;
using Road::waitStep;

namespace
{
// The workflow pages of the main window.
constexpr int kScanPage = 1;
// Also the base for the sitemap page, which exportAndGenerate() awaits as kEditPage + 1.
constexpr int kEditPage = 2;
// The publishing window's protocols.
constexpr int kFtpWithTls = 1;
// Like the value above, a position in the protocol popup: addAccount() steps to it with the arrow
// keys, so it has to match the order of the items.
constexpr int kSftp = 2;

// Takes one column of a list, top to bottom. The callers sort the result before comparing, so row
// order is not part of what they check.
QStringList column(const Listbox *list, int col)
{
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts << list->Cell(row, col);
    return texts;
}

// One method per stretch of the road, run in order by the single test below. The steps hand
// results on through the members: the scan sets databaseFile, the generation sets folder and
// generated, and desktop gathers the message boxes throughout. Inside this class the plain name
// Road means the class, so the namespace has to be written ::Road.
class Road : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The outcome is only stored here; SetUp() turns it into a skip or a failure, where it
        // belongs to a test.
        s_servers = new ::Road::Servers;
        s_failure = s_servers->start();
    }
    static void TearDownTestSuite()
    {
        delete s_servers;
        s_servers = nullptr;
    }
    void SetUp() override
    {
        // Skips are decided before failures: start() returns an empty string for a skipped run as
        // well, so s_failure alone would let the test go on without servers.
        if (!s_servers->why().isEmpty())
            GTEST_SKIP() << s_servers->why().toStdString();
        if (!TestSupport::onPrivateSessionBus())
            GTEST_SKIP() << TestSupport::whyNoPrivateBus().toStdString();
        ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
        ASSERT_TRUE(AccountTest::keyringProblem().isEmpty()) << AccountTest::keyringProblem().toStdString();
        // The program's pictures come from the built resource folder.
        qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
        // Step 9 closes the main window and opens a new one in the same process, so the last
        // window closing must not ask the application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    // Runs after a failed or skipped test too, so the program may be half way along the road here,
    // or never have been started.
    void TearDown() override
    {
        Startup::Release();
        MenuDispatcher::clearBindings();
    }

    QString site() const { return u"https://127.0.0.1:%1/"_qs.arg(::Road::Servers::kHttpsPort); }
    QString url(const QString &path) const { return site() + path.mid(1); }
    // Looked up on each use and never kept, because step 9 replaces the window; a stored pointer
    // would outlive it.
    WNDMain *main() const { return WNDMain::existing(); }
    // The program's home of the run, made by the test program's entry.
    static QDir home() { return QDir(QDir::homePath()); }
    QString boxesSeen() const { return desktop.boxes.join(u" | "_qs); }

    // 1. The profile: the search engines' pings go to the receiver, and the
    // run's certificate authority is trusted through the extra-CA setting.
    void freshProfile()
    {
        // An engine named Google gets the receiver's address with /google?sitemap= at its end. The
        // receiver's handler tells the engines apart by that path, and step 8 reads their order
        // from it.
        for (const SocketSubmitter::PingEngine &engine : SocketSubmitter::Engines()) {
            Preferences::SetStringValue(QString::fromUtf16(engine.settingKey),
                s_servers->receiver().url(u"/"_qs + QString::fromUtf16(engine.name).toLower() + u"?sitemap="_qs));
        }
        Preferences::SetStringValue(u"Trusted_CA_File"_qs, s_servers->caFile());
        // Saving has to come before the reset below: what is not in the file by then would be
        // missing when the settings are read again.
        Preferences::Save();
        // As a new process: the settings are read from the file.
        Preferences::ResetForTesting();
    }

    void startProgram()
    {
        // Used for the first start and again in step 9. The assertions only leave this method, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(Startup::Run({})) << "no main window";
        ASSERT_NE(main(), nullptr);
        main()->activateWindow();
        // Waits for the window to be active, because the steps that follow type into its fields
        // and need the keyboard focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    }

    // 2. The site into the website list, then "Create Sitemap »".
    void scanTheSite()
    {
        // Counted first, so the check holds whatever rows the list already has.
        const int rows = main()->siteRowCount();
        ASSERT_TRUE(MenuDispatcher::invoke(u"FileNew"_qs));
        ASSERT_EQ(main()->siteRowCount(), rows + 1);
        QLineEdit *field = main()->LSTWebSites()->ActiveCell();
        ASSERT_NE(field, nullptr) << "File > New opens the new row for typing";
        ::Road::typeInto(field, site());
        QTest::keyClick(field, Qt::Key_Return);
        // The address shown in the main window tells that the typed row was taken over as the
        // current site; scanning before that could start without it.
        ASSERT_TRUE(waitStep(
            u"2. add the site"_qs, u"the typed address shown as the site"_qs,
            [&] { return main()->txtURLToCheck()->text() == site(); }, 10s,
            [&] {
                return QStringList {main()->txtURLToCheck()->text(), boxesSeen()}.join(u"; boxes: "_qs);
            }));
        // A click toggles the box, so it is clicked only when unchecked. The expectations below
        // rest on the robots rules being followed.
        if (!main()->chkRespectRobotsTXTFile()->isChecked())
            click(main()->chkRespectRobotsTXTFile());
        ASSERT_TRUE(main()->chkRespectRobotsTXTFile()->isChecked());
        click(main()->btnScanWebSite());
        // Nothing here turns the page: the program does so itself when the scan ends. The last
        // function is there for the time-out's message.
        ASSERT_TRUE(waitStep(
            u"2. scan"_qs, u"the Edit Pages page after the scan"_qs,
            [&] { return main()->TabPanel1()->currentIndex() == kEditPage; }, 60s,
            [&] {
                return u"page %1, %2 found, %3 rejected; boxes: "_qs.arg(main()->TabPanel1()->currentIndex())
                           .arg(main()->LBUrlsFound()->ListCount())
                           .arg(main()->LSTErrorUrls()->ListCount()) +
                    boxesSeen();
            }));
        EXPECT_TRUE(desktop.boxes.isEmpty()) << boxesSeen().toStdString();

        const ::Road::Site &served = s_servers->site();
        // Found: every page served with 200, and the 301 as it answered (a
        // crawl does not follow redirects: its target is linked from nowhere).
        QStringList expected = {url(served.redirect)};
        // With the redirect this makes 58 addresses: 55 section pages, the front page, about.html
        // and /old.html.
        for (const QString &path : served.pages)
            expected << url(path);
        expected.sort();
        QStringList found = column(main()->LBUrlsFound(), 0);
        found.sort();
        EXPECT_EQ(found, expected);
        QStringList rejected;
        // The three columns are address, linking page and reason, joined so that one comparison
        // covers them all.
        for (int row = 0; row < main()->LSTErrorUrls()->ListCount(); ++row)
            rejected << main()->LSTErrorUrls()->Cell(row, 0) + u" | "_qs + main()->LSTErrorUrls()->Cell(row, 1) +
                    u" | "_qs + main()->LSTErrorUrls()->Cell(row, 2);
        rejected.sort();
        // The linking page must be the first one that led to the address, as writeSite() worked it
        // out: the front page for /missing.html and /private/1.html, but /pages/35.html for
        // /private/2.html. This only holds while the scan takes pages in the same breadth-first
        // order.
        QStringList expectedRejected = {
            url(served.broken) + u" | "_qs + url(served.referrer.value(served.broken)) + u" | Page not found (404)"_qs};
        for (const QString &path : served.disallowed)
            expectedRejected << url(path) + u" | "_qs + url(served.referrer.value(path)) + u" | Robots disallowed"_qs;
        expectedRejected.sort();
        EXPECT_EQ(rejected, expectedRejected);

        // The counters: every unique address met, each checked once, and
        // every link of every page read (the site's own address the first).
        const qint64 unique = expected.size() + expectedRejected.size();
        // Repeated links count each time here, unlike in the unique total. The front page has 8
        // links, about.html 2 and the section pages 107, which with the starting address makes
        // 118; the unique addresses are 58 found and 3 rejected, so 61.
        qint64 links = 1;
        for (const QString &path : served.pages)
            links += served.links.value(path).size();
        EXPECT_EQ(main()->lblttluniquelinks()->text().toLongLong(), unique);
        EXPECT_EQ(main()->lblNumUniqueLinksChecked()->text().toLongLong(), unique);
        EXPECT_EQ(main()->LBLTotalLinks()->text().toLongLong(), links);
        EXPECT_EQ(main()->LBLLinksChecked()->text().toLongLong(), links);

        // The robots rules were kept: nginx never saw the disallowed pages.
        const QStringList requested = s_servers->requestedPaths();
        // The rejected list only shows what the program reports; the server's own log shows
        // whether it kept to it.
        for (const QString &path : served.disallowed)
            EXPECT_FALSE(requested.contains(path)) << path.toStdString();
        EXPECT_TRUE(requested.contains(u"/robots.txt"_qs));

        // The site database: each address with its result and date.
        databaseFile = QDir(main()->profile().SiteMapFolder()).filePath(main()->profile().DBName());
        QHash<QString, QStringList> stored = storedLinks();
        EXPECT_EQ(stored.size(), unique);
        for (const QString &path : served.pages) {
            // Only the day is compared, without the time. Pages under /plain/ come without
            // Last-Modified, so their stored date has to be empty.
            const QString modified = served.withoutLastModified.contains(path)
                ? QString()
                : served.modified.value(path).date().toString(Qt::ISODate);
            EXPECT_EQ(stored.value(url(path)), (QStringList {u"200"_qs, modified})) << path.toStdString();
        }
        // value(0) gives an empty string for an address that was not stored, so a missing row
        // fails the comparison and does not crash the test.
        EXPECT_EQ(stored.value(url(served.broken)).value(0), u"404"_qs);
        EXPECT_EQ(stored.value(url(served.redirect)).value(0), u"301"_qs);
        for (const QString &path : served.disallowed)
            EXPECT_EQ(stored.value(url(path)).value(0), u"-4"_qs) << path.toStdString();
    }

    // The kept pages of the site database, as the page list shows them: row,
    // address, date, change frequency, priority.
    QList<QStringList> keptPages() const
    {
        QList<QStringList> rows;
        Sqlite::Database db;
        // ADD_FAILURE and not an assertion, because the ASSERT macros return without a value and
        // this method has to return one. The empty list then fails the caller's comparisons too.
        if (!db.open(databaseFile, false)) {
            ADD_FAILURE() << "cannot open the site database " << databaseFile.toStdString();
            return rows;
        }
        // The result code filter leaves out the redirect, which was found but answered with 301,
        // so a full scan leaves the 57 pages of the served site.
        Sqlite::Statement query = db.prepare(
            u"SELECT _rowid, link, modified, frequency, priority FROM linksinfo WHERE checked = 2 AND resultcode = 200"_qs);
        while (query.step())
            rows << QStringList {query.text(0), query.text(1), query.text(2), query.text(3), query.text(4)};
        return rows;
    }

    // 4. The page list exported as CSV; the sitemap generated and tested.
    void exportAndGenerate()
    {
        const QString csv = home().filePath(u"pages.csv"_qs);
        // Both choices are queued before the click, because the menu and the file dialog are
        // answered while they are open.
        desktop.menuChoice = u"Export as CSV..."_qs;
        desktop.fileChoice = csv;
        ::Road::contextClick(main()->LBData(), 0, 1);
        ASSERT_TRUE(waitStep(
            u"4. export"_qs, u"the CSV file"_qs, [&] { return QFileInfo::exists(csv); }, 10s,
            [&] { return boxesSeen(); }));
        const QList<QStringList> kept = keptPages();
        QList<QStringList> exported;
        // Trimming the whole text first drops the final newline, which would otherwise add an
        // empty last line; trimming each line removes a carriage return.
        const QList<QByteArray> lines = TestSupport::readFile(csv).trimmed().split('\n');
        EXPECT_EQ(
            lines.value(0).trimmed(), QByteArray(R"("ID","Pages","Last Modified","Change Frequency","Priority")"));
        for (const QByteArray &line : lines.mid(1)) {
            const QString text = QString::fromUtf8(line.trimmed());
            // The outer quotes go first, then the text is split at quote, comma, quote. A line
            // "7","a","" becomes 7, a and an empty field, so empty dates and attributes keep their
            // place.
            exported << text.mid(1, text.size() - 2).split(u"\",\""_qs);
        }
        // Both sides are sorted the same way, since the export need not follow the order in which
        // the query returns its rows.
        std::sort(exported.begin(), exported.end());
        QList<QStringList> expected = kept;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(exported, expected) << "the CSV file is the site database's list";

        click(main()->btnGenerateSitemap());
        ASSERT_TRUE(waitStep(
            u"4. generate"_qs, u"the sitemap page"_qs,
            [&] { return main()->TabPanel1()->currentIndex() == kEditPage + 1; }, 20s, [&] { return boxesSeen(); }));
        EXPECT_TRUE(desktop.boxes.isEmpty()) << boxesSeen().toStdString();
        folder = main()->profile().SiteMapFolder();
        // Listed while the folder holds only the program's own files. The publishing steps use
        // this list as the exact set that must reach the server, so it must not be read again
        // after mine.xml is added.
        generated = QDir(folder).entryList({u"*.xml"_qs}, QDir::Files);
        ASSERT_EQ(generated, QStringList {u"sitemap.xml"_qs}) << "sixty pages fit one sitemap file";
        const QString sitemap = QDir(folder).filePath(generated.first());
        EXPECT_EQ(::Road::xmllintErrors(sitemap, TestSupport::testData(u"data/schemas/sitemap.xsd"_qs)), QString());
        QList<QStringList> listed = ::Road::sitemapEntries(sitemap);
        std::sort(listed.begin(), listed.end());
        // Each kept page with its date and attributes; an empty one is left out.
        QList<QStringList> entries;
        for (const QStringList &page : kept)
            entries << page.mid(1);
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(listed, entries);

        // Nothing is on the server yet.
        desktop.takeBoxes();
        click(main()->PushButton1());
        // The old boxes were taken away before the click, so the first one to appear is the answer
        // to this test.
        ASSERT_TRUE(waitStep(
            u"4. test before publishing"_qs, u"the test's message"_qs, [&] { return !desktop.boxes.isEmpty(); }, 20s));
        EXPECT_TRUE(desktop.boxes.first().startsWith(u"Your Sitemap is Not Properly Installed on Your Server"_qs) &&
            desktop.boxes.first().contains(u"error of 404"_qs))
            << boxesSeen().toStdString();
    }

    // The publishing window: an account added with +, its fields typed.
    void addAccount(const QString &name, int protocol, const QString &directory)
    {
        WNDFTPUpload *window = WNDFTPUpload::existing();
        ASSERT_NE(window, nullptr);
        MegaListbox *accounts = window->LSTAccounts();
        const int rows = accounts->ListCount();
        AddRemoveButtons *buttons = window->AddRemoveButtons1();
        // The plus is in the left half of the control, so the click goes to a quarter of its
        // width, half way down.
        click(buttons, QPoint(buttons->width() / 4, buttons->height() / 2));
        ASSERT_EQ(accounts->ListCount(), rows + 1);
        QLineEdit *cell = accounts->ActiveCell();
        ASSERT_NE(cell, nullptr) << "the new account's name is typed first";
        ::Road::typeInto(cell, name);
        QTest::keyClick(cell, Qt::Key_Return);
        // The old row count is also the new row's index: with 1 account before, the new one is row
        // 1. Typing into the fields waits until the name's editor has closed and that row is
        // selected.
        ASSERT_TRUE(waitStep(
            u"add the account "_qs + name, u"the account selected"_qs,
            [&] { return !accounts->ActiveCell() && accounts->ListIndex() == rows; }, 5s));
        ::Road::typeInto(window->TXTServer(), u"127.0.0.1"_qs);
        ::Road::typeInto(window->TXTName(), s_servers->login());
        ::Road::typeInto(window->TXTPass(), s_servers->password());
        ::Road::typeInto(window->TXTDir(), directory);
        QComboBox *kind = window->popProtocol();
        kind->setFocus(Qt::TabFocusReason);
        // The arrow keys move one item at a time, in whichever direction is needed; a second
        // account may start from a different protocol than the first.
        while (kind->currentIndex() < protocol)
            QTest::keyClick(kind, Qt::Key_Down);
        while (kind->currentIndex() > protocol)
            QTest::keyClick(kind, Qt::Key_Up);
        ASSERT_EQ(kind->currentIndex(), protocol);
    }

    // Upload, then the success message; the window closes.
    void upload(const QString &step)
    {
        // The window deletes itself after a successful upload. QPointer turns null then, which is
        // what the second wait looks for and what the status text checks before reading from it.
        QPointer<WNDFTPUpload> window = WNDFTPUpload::existing();
        ASSERT_TRUE(window);
        desktop.takeBoxes();
        click(window->BTNUpload());
        ASSERT_TRUE(waitStep(
            step, u"the success message"_qs,
            [&] {
                // Searches all the boxes and not just the first, because the SFTP upload asks
                // about the host key before it reports success.
                return std::any_of(desktop.boxes.cbegin(), desktop.boxes.cend(), [](const QString &box) {
                    return box.startsWith(u"Your files have been published successfully!"_qs);
                });
            },
            60s,
            [&] { return boxesSeen() + u"; status: "_qs + (window ? window->TXTResponse()->text() : u"closed"_qs); }));
        ASSERT_TRUE(waitStep(
            step, u"the window closing"_qs,
            [&] {
                // Qt may hold back a deleteLater() until control returns to an outer event loop,
                // which does not happen during a wait. Sending the deferred deletions by hand lets
                // the window really go.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return window.isNull();
            },
            10s));
    }

    // The files of the site's folder on the server: exactly the generated
    // ones, byte for byte.
    void checkServerFiles(const QString &step)
    {
        SCOPED_TRACE(step.toStdString());
        // Reads the folder directly on disk and not through a protocol, so it checks what really
        // arrived. An extra XML file fails the comparison just as a missing one does.
        QStringList held = QDir(s_servers->www()).entryList({u"*.xml"_qs}, QDir::Files);
        EXPECT_EQ(held, generated);
        for (const QString &name : generated)
            EXPECT_EQ(TestSupport::readFile(s_servers->www() + u'/' + name),
                TestSupport::readFile(QDir(folder).filePath(name)))
                << name.toStdString();
    }

    // 5. Publish over FTP with TLS, the folder chosen in the remote browser.
    void publishOverFtps()
    {
        // A file of the user's own beside the sitemap is not published.
        ASSERT_TRUE(TestSupport::writeFile(QDir(folder).filePath(u"mine.xml"_qs), "<mine/>"));
        click(main()->BtnUpload());
        ASSERT_TRUE(waitStep(
            u"5. publish"_qs, u"the publishing window"_qs, [] { return WNDFTPUpload::existing() != nullptr; }, 5s,
            [&] { return boxesSeen(); }));
        WNDFTPUpload *window = WNDFTPUpload::existing();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The folder is left empty on purpose: the remote browser below has to fill it in.
        ASSERT_NO_FATAL_FAILURE(addAccount(u"Secure FTP"_qs, kFtpWithTls, QString()));

        click(window->BBBrowse());
        SessionWin *browser = nullptr;
        ASSERT_TRUE(waitStep(
            u"5. browse"_qs, u"the remote browser"_qs,
            [&] {
                // The browser is a window of its own, so it is looked for among the top-level
                // windows; being visible tells it from one that exists but is not shown.
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (auto *b = qobject_cast<SessionWin *>(w); b && b->isVisible())
                        browser = b;
                }
                return browser != nullptr;
            },
            5s));
        // The server's certificate is of the run's own authority: the user trusts it.
        CertificateWin *question = nullptr;
        ASSERT_TRUE(waitStep(
            u"5. browse"_qs, u"the certificate question"_qs,
            [&] {
                // The question is a child of the browser window and appears only once the TLS
                // connection has got that far, so each pass looks for it again.
                const auto sheets = browser->findChildren<CertificateWin *>();
                question = sheets.isEmpty() ? nullptr : sheets.first();
                return question && question->isVisible();
            },
            20s, [&] { return browser->windowTitle(); }));
        click(question->TrustButton());
        // Rows alone are not enough: the connection must also be idle, so that the choice is not
        // made in the middle of a listing.
        ASSERT_TRUE(waitStep(
            u"5. browse"_qs, u"the login folder listed"_qs,
            [&] { return browser->FileList()->ListCount() > 0 && browser->mySocket()->IsIdle(); }, 20s,
            [&] { return browser->windowTitle(); }));
        int row = -1;
        for (int r = 0; r < browser->FileList()->ListCount(); ++r) {
            if (browser->FileList()->Cell(r, 0) == u"www")
                row = r;
        }
        ASSERT_GE(row, 0) << "no www in the login folder";
        ::Road::clickCell(browser->FileList(), row, 0);
        // Taken before the click, because the browser is deleted on closing and the plain pointer
        // must not be used after that.
        QPointer<SessionWin> closing(browser);
        click(browser->btnSelect());
        ASSERT_TRUE(waitStep(
            u"5. browse"_qs, u"the browser closing"_qs, [&] { return closing.isNull(); }, 10s));
        EXPECT_EQ(window->TXTDir()->text(), u"/www"_qs) << "the login folder is the server's root";

        ASSERT_NO_FATAL_FAILURE(upload(u"5. upload over FTP with TLS"_qs));
        checkServerFiles(u"5. FTP with TLS"_qs);
        EXPECT_FALSE(QFileInfo::exists(s_servers->www() + u"/mine.xml"_qs));
        // The settings file holds no password; the credential store holds it.
        EXPECT_FALSE(TestSupport::readFile(Preferences::GetPreferencesFile()).contains(s_servers->password().toUtf8()));
        QString stored;
        // Looked up under the same server and login that were typed into the window, so it also
        // checks that the key is built from those two.
        EXPECT_TRUE(
            mKeyChain::getPassword(FTPAccountStore::credentialKey(u"127.0.0.1"_qs, s_servers->login()), stored));
        EXPECT_EQ(stored, s_servers->password());
    }

    // 6. and the tests after publishing: nginx serves the uploaded sitemap.
    void testPublished(const QString &step)
    {
        desktop.takeBoxes();
        click(main()->PushButton1());
        ASSERT_TRUE(waitStep(
            step, u"the test's message"_qs, [&] { return !desktop.boxes.isEmpty(); }, 20s));
        EXPECT_TRUE(desktop.boxes.first().startsWith(u"Your Sitemap is functional"_qs)) << boxesSeen().toStdString();
        // The log is in order of requests, so the last entry shows that the test really fetched
        // the sitemap from the server and did not judge by the local file.
        EXPECT_EQ(s_servers->requestedPaths().constLast(), u"/sitemap.xml"_qs);
    }

    // 7. Publish over SFTP into the same folder, the server's key accepted.
    void publishOverSftp()
    {
        // Clears away the copies from the FTP upload. Otherwise checkServerFiles() would find the
        // right bytes even if SFTP had sent nothing.
        for (const QString &name : generated)
            ASSERT_TRUE(QFile::remove(s_servers->www() + u'/' + name));
        click(main()->BtnUpload());
        ASSERT_TRUE(waitStep(
            u"7. publish"_qs, u"the publishing window"_qs, [] { return WNDFTPUpload::existing() != nullptr; }, 5s,
            [&] { return boxesSeen(); }));
        WNDFTPUpload *window = WNDFTPUpload::existing();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->LSTAccounts()->Cell(window->LSTAccounts()->ListIndex(), 0), u"Secure FTP"_qs)
            << "the site's account is chosen";
        // SFTP paths start at the server's root.
        ASSERT_NO_FATAL_FAILURE(addAccount(u"Secure Shell"_qs, kSftp, s_servers->www()));
        // Queued for the host key question, the first box of this upload. An empty queue
        // afterwards proves that a box took the answer.
        desktop.answers = {u"Yes"_qs};
        ASSERT_NO_FATAL_FAILURE(upload(u"7. upload over SFTP"_qs));
        EXPECT_TRUE(desktop.answers.isEmpty()) << "the unknown host key was asked about";
        EXPECT_TRUE(desktop.boxes.value(0).contains(u"Velmora does not know the server 127.0.0.1 (port 22)"_qs))
            << boxesSeen().toStdString();
        checkServerFiles(u"7. SFTP"_qs);
        EXPECT_FALSE(QFileInfo::exists(s_servers->www() + u"/mine.xml"_qs));
    }

    // 8. The search engines told, one request each, in their order.
    void notifySearchEngines()
    {
        // Both the requests and the boxes start empty, so the checks below see this step only.
        s_servers->receiver().clearRequests();
        desktop.takeBoxes();
        desktop.answers = {u"Already Added To Account"_qs};
        click(main()->btnNotify());
        // Two boxes are awaited: the question answered from the queue, then the message with the
        // outcome, which is read as the last one.
        ASSERT_TRUE(waitStep(
            u"8. notify"_qs, u"the outcome's message"_qs, [&] { return desktop.boxes.size() >= 2; }, 60s,
            [&] {
                QString seen = boxesSeen();
                seen += u"; status: "_qs;
                seen += main()->txtSubmitStatus()->text();
                return seen;
            }));
        const QString sitemap = url(u"/sitemap.xml"_qs);
        const QList<HttpFixture::Received> &requests = s_servers->receiver().requests();
        QStringList order;
        for (const HttpFixture::Received &request : requests) {
            // Keeps the part before the question mark, so /google?sitemap=... counts as /google.
            order << QString::fromLatin1(request.target).section(u'?', 0, 0);
            EXPECT_EQ(TestSupport::queryValue(request.target, u"sitemap"_qs), sitemap) << request.target.constData();
            EXPECT_TRUE(request.target.contains(QUrl::toPercentEncoding(u"https://"_qs)))
                << "the address is URL-encoded";
        }
        EXPECT_EQ(order, (QStringList {u"/google"_qs, u"/yahoo"_qs, u"/ask"_qs, u"/bing"_qs}));
        // One engine refused: the message names each one's outcome.
        const QString outcome = desktop.boxes.last();
        // Ask is the engine the receiver answers with 503; its failure must neither stop Bing,
        // which comes after it, nor put Ask among the accepted names below.
        for (const char *line : {"Google: accepted", "Yahoo: accepted", "Ask: failed", "Bing: accepted"})
            EXPECT_TRUE(outcome.contains(QString::fromLatin1(line))) << outcome.toStdString();
        EXPECT_TRUE(outcome.startsWith(u"Your sitemap was accepted by Google, Yahoo, Bing"_qs))
            << outcome.toStdString();
    }

    // 9. Quit, start again: the site, its pages and both accounts come back.
    void quitAndStartAgain()
    {
        // Read before quitting, as the list the restarted program has to show again.
        const QList<QStringList> kept = keptPages();
        desktop.takeBoxes();
        ASSERT_TRUE(MenuDispatcher::invoke(u"FileQuit"_qs));
        // What main() does once the event loop has ended.
        Startup::Shutdown();
        MenuDispatcher::clearBindings();
        // The old window has to be gone before the restart; otherwise main() could find it and the
        // checks would pass on what was still in memory.
        ASSERT_EQ(WNDMain::existing(), nullptr);
        // A new process reads the settings afresh.
        Preferences::ResetForTesting();
        ASSERT_NO_FATAL_FAILURE(startProgram());

        int row = -1;
        // The row is found by its address and not by position, and stays -1 when the site is
        // missing, which the assertion then reports.
        for (int r = 0; r < main()->LSTWebSites()->ListCount(); ++r) {
            if (main()->LSTWebSites()->Cell(r, 0).contains(u"127.0.0.1:8443"_qs))
                row = r;
        }
        ASSERT_GE(row, 0) << "the site is in the website list";
        ::Road::clickCell(main()->LSTWebSites(), row, 0);
        // The pages appear some time after the click, so the row count is awaited before the
        // addresses are read.
        ASSERT_TRUE(waitStep(
            u"9. open the site"_qs, u"its pages listed"_qs,
            [&] { return main()->LBData()->ListCount() == kept.size(); }, 20s,
            [&] { return u"%1 rows; boxes: "_qs.arg(main()->LBData()->ListCount()) + boxesSeen(); }));
        // Column 1 holds the address, as in the rows of keptPages(), where column 0 is the row id.
        QStringList shown = column(main()->LBData(), 1);
        QStringList addresses;
        for (const QStringList &page : kept)
            addresses << page.at(1);
        shown.sort();
        addresses.sort();
        EXPECT_EQ(shown, addresses);

        // Both accounts, as the publishing window keeps them, with no
        // password in the settings file; their passwords in the credential store.
        const QByteArray settings = TestSupport::readFile(Preferences::GetPreferencesFile());
        // The account names are stored encoded, so the file is searched for their encoded form; a
        // search for the plain name would not match.
        for (const char *name : {"Secure FTP", "Secure Shell"})
            EXPECT_TRUE(QString::fromUtf8(settings).contains(TransportManager::ToBase64Lines(QByteArray(name))))
                << name;
        EXPECT_FALSE(settings.contains(s_servers->password().toUtf8()));
        QString stored;
        EXPECT_TRUE(
            mKeyChain::getPassword(FTPAccountStore::credentialKey(u"127.0.0.1"_qs, s_servers->login()), stored));
        EXPECT_EQ(stored, s_servers->password());
    }

    // The site database's addresses with their result code and date.
    QHash<QString, QStringList> storedLinks() const
    {
        // Every address is included, rejected ones too. Being keyed by address, the hash counts
        // distinct addresses, which is the number the scan compares with its unique total.
        QHash<QString, QStringList> rows;
        Sqlite::Database db;
        if (!db.open(databaseFile, false)) {
            ADD_FAILURE() << "cannot open the site database " << databaseFile.toStdString();
            return rows;
        }
        Sqlite::Statement query = db.prepare(u"SELECT link, resultcode, modified FROM linksinfo"_qs);
        while (query.step())
            rows.insert(query.text(0), {query.text(1), query.text(2)});
        return rows;
    }

    QString databaseFile;
    QString folder; // the site's folder of sitemap files
    QStringList generated; // the sitemap files written there
    ::Road::Desktop desktop;
    // Static, so that the servers are started once for the suite and not for each test object;
    // SetUpTestSuite() creates them and TearDownTestSuite() ends them.
    static inline ::Road::Servers *s_servers = nullptr;
    static inline QString s_failure;
};
} // namespace

// A fatal assertion inside a step only leaves that step, so each call that can fail this way is
// wrapped to end the whole road. The order cannot change: each step builds on what the ones before
// left in the profile, in the members and on the servers.
TEST_F(Road, FromAnEmptyProfileToAPublishedAndAnnouncedSitemap)
{
    // Comes before the program starts, so that its first reading of the settings already finds the
    // receiver's addresses and the extra certificate authority.
    freshProfile();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(scanTheSite());
    ASSERT_NO_FATAL_FAILURE(exportAndGenerate());
    ASSERT_NO_FATAL_FAILURE(publishOverFtps());
    ASSERT_NO_FATAL_FAILURE(testPublished(u"6. test after publishing over FTP with TLS"_qs));
    ASSERT_NO_FATAL_FAILURE(publishOverSftp());
    ASSERT_NO_FATAL_FAILURE(testPublished(u"7. test after publishing over SFTP"_qs));
    ASSERT_NO_FATAL_FAILURE(notifySearchEngines());
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
}
