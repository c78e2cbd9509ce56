/*
 * Exercises the main window's page list end to end: listing, cell edits, adding and removing
 * pages, generating the sitemap, testing and announcing it, copying and exporting. The fixture
 * writes a real SQLite site database whose links point at a loopback HTTP server, closes it, and
 * only then lets the window open it. Tests press the window's own buttons or emit the list's
 * signals, then compare three views of the result: the list's cells, the rows read back over a
 * separate connection, and the messages the window gave. Dialogs and desktop actions go through
 * replaceable functions in PageEditing::services() and WNDMain::hooks(), which a test must set
 * before the press that uses them. Network results arrive asynchronously, so those tests clear
 * messages, press, and wait for a new message before judging.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QAbstractSocket>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSslCertificate>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "HttpFixture.h"
#include "../MainWindowFixture.h"
#include "TestSupport.h"
#include "core/Preferences.h"
#include "crawl/SiteURLS.h"
#include "net/http/HTTPbasicTester.h"
#include "platform/SqliteDb.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/AddRemoveExtension.h"
#include "ui/controls/CondensedStaticText.h"
#include "ui/main/ListLinkData.h"
#include "ui/main/cWebSiteList.h"
#include "ui/main/PageEditing.h"
#include "ui/main/WNDMain.h"
#include "ui/main/logic/SiteProfile.h"
#include "ui/main/logic/PageEdits.h"

using HttpFixture::Reply;

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Stands in for the publishing window and records the arguments of its last ShowMe call. An empty
// handed list therefore shows that nothing was handed over. The receiver is only a borrowed
// pointer, kept for comparison.
class FakePublishing final : public SitemapPublishing
{
public:
    void ShowMe(const QString &siteAddress, const QStringList &files, MessageReceiver *caller) override
    {
        address = siteAddress;
        handed = files;
        receiver = caller;
    }
    QString address;
    QStringList handed;
    MessageReceiver *receiver = nullptr;
};

// The window on a real site database with four kept pages, one excluded
// page and one that failed; the site's address is a loopback server.
class PageEditingWindow : public MainWindowFixture
{
protected:
    // The order matters: the server must listen first because its address goes into each stored
    // link, and the database must be complete and closed before the window opens it.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(server.listenPlain());
        // The services are shared by all tests in the program, so they are emptied before this
        // test installs its own. A service that a test does not set stays unset, which the test
        // without a publishing window relies on.
        PageEditing::services() = {};
        // The comma expression records the file and then yields revealWorks. The flag is read at
        // the time of the call, so a test can change the outcome between two presses.
        PageEditing::services().reveal = [this](const QString &file) { return revealed << file, revealWorks; };

        const QString folder = home.documents() + s("/Velmora Maps/127.0.0.1");
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            // The inner scope ends the fixture's own use of the database before the window opens
            // the same file.
            SiteURLS site;
            site.NewDB(s("127.0.0.1"), folder);
            ASSERT_TRUE(site.LinksDb);
            database = site.DataBaseFile;
            const char *const links[] = {"a.html", "it's.html", "fail.html", "d.html"};
            // These four rows have checked 2 and result 200, which makes them the kept pages. Each
            // carries a different role: a plain page, one with an apostrophe, one whose changes
            // are refused, and another plain one.
            for (const char *link : links)
                add(site, server.url(u"/" + s(link)), 2, 200);
            // This row differs from the kept ones only in checked being -1, and the next only in
            // its 404 result. The count of 4 at the end of the setup shows that each of the two
            // values alone keeps a page off the list.
            add(site, server.url(s("/excluded.html")), -1, 200);
            add(site, server.url(s("/missing.html")), 2, 404);
            // SQLite undoes the whole statement on RAISE(ABORT), not just the refused row, and
            // passes the text on as the error. Tests look for that text in the message. Any UPDATE
            // touching a link that contains "fail" is hit, including one a test runs itself, so
            // such statements must leave that row out.
            site.SQLExecute(s("CREATE TRIGGER refuse BEFORE UPDATE ON linksinfo WHEN OLD.link LIKE '%fail%' BEGIN "
                              "SELECT RAISE(ABORT, 'disk full (test)'); END"));
            site.SQLExecute(s("CREATE TRIGGER refuse_delete BEFORE DELETE ON linksinfo WHEN OLD.link LIKE "
                              "'%fail%' BEGIN SELECT RAISE(ABORT, 'disk full (test)'); END"));
            // The site's address is stored with its trailing slash. The publishing test later
            // expects exactly this string to be handed over.
            site.AddOption(s("CurrentURL"), server.url(s("/")));
            site.WriteOptionsToDB();
            site.CloseDB();
        }
        main = WNDMain::instance();
        main->OpenFIle(database, true);
        // Stops the test here if the window did not list the four kept pages, since the row
        // lookups in the tests build on them. The joined messages show why opening failed.
        ASSERT_EQ(list().ListCount(), 4) << qPrintable(messages.join(u'|'));
    }

    // The hooks are emptied after the base class has finished, so anything it does to the window
    // still finds them. They must not outlast the fixture, because the reveal function holds a
    // pointer to it.
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        PageEditing::services() = {};
    }

    // Inserts a row straight into the table, with the same date, frequency and priority for each
    // page, so tests can expect 2020-01-01, daily and 0.5. The link goes through cDB::storedLink
    // first, which turns an apostrophe into a backslash: it's.html is stored as it\s.html.
    static void add(SiteURLS &site, const QString &link, qint64 checked, qint64 result)
    {
        site.SQLExecute(s("INSERT INTO linksinfo (link, checked, resultcode, typeid, modified, frequency, priority) "
                          "VALUES (?, ?, ?, 1, '2020-01-01', 'daily', '0.5')"),
            {cDB::storedLink(link), checked, result});
    }

    // The cast is unchecked, so it holds only as long as the window's LBData really is a
    // ListLinkData.
    ListLinkData &list() const { return *static_cast<ListLinkData *>(main->LBData()); }

    // The row's stored link, modified, frequency and priority, read from the file.
    QStringList stored(qint64 rowId) const
    {
        // A connection of its own sees only what has been committed to the file, so a change that
        // lives merely in the window or in an open transaction does not pass for a stored one.
        Sqlite::Database reader;
        // A failed open gives a non-empty list on purpose of the callers' checks: an empty list
        // means that the row does not exist, and a removal must not look successful because the
        // file could not be read.
        if (!reader.open(database, false))
            return {s("cannot open")};
        Sqlite::Statement query =
            reader.prepare(s("SELECT link, modified, frequency, priority FROM linksinfo WHERE _rowid=?"));
        query.bind(1, rowId);
        if (!query.step())
            return {};
        return {query.text(0), query.text(1), query.text(2), query.text(3)};
    }

    // Finds a row by the address as displayed, with its apostrophe. The added slash ties the match
    // to a whole file name, so a.html does not match a page called schema.html. Gives -1 when no
    // row matches. Row numbers shift when pages are removed, so look a page up again afterwards.
    int rowOf(const char *page) const
    {
        for (int row = 0; row < list().ListCount(); ++row) {
            if (list().Cell(row, 1).endsWith(u'/' + s(page)))
                return row;
        }
        return -1;
    }

    // Sets the state of each existing row, so earlier selections are cleared too. An empty list
    // deselects everything, and numbers outside the list, such as the -1 of a failed rowOf, have
    // no effect.
    void selectOnly(const QList<int> &rows)
    {
        for (int row = 0; row < list().ListCount(); ++row)
            list().setSelected(row, rows.contains(row));
    }

    HttpFixture::Server server;
    WNDMain *main = nullptr;
    QString database;
    // Collects the files passed to the reveal service, in call order, whether or not revealWorks
    // lets the call succeed.
    QStringList revealed;
    bool revealWorks = true;
};
} // namespace

// The list shows the kept pages with their stored values, the headings, the
// two option columns and the count.
TEST_F(PageEditingWindow, ListsTheKeptPagesWithTheirColumns)
{
    EXPECT_EQ(list().HeaderAt(1), s("Pages"));
    EXPECT_EQ(list().HeaderAt(4), s("Priority"));
    ASSERT_TRUE(list().ColumnOptions(3));
    // Comparing the whole list fixes the order of the options as well as their names.
    EXPECT_EQ(list().ColumnOptions(3)->Options,
        QStringLiteral("always,hourly,daily,weekly,monthly,yearly,never").split(u','));
    ASSERT_TRUE(main->PopOptions());
    EXPECT_EQ(list().ActivePopupMenu, main->PopOptions()) << "the window's popup until the list shows its own";
    ASSERT_TRUE(list().ColumnOptions(4));
    // The option's label carries an explanation that is not part of the value. Picking it has to
    // store just 1.0, which the next test checks.
    EXPECT_EQ(list().ColumnOptions(4)->Options.last(), s("1.0 (highest)"));
    const int quote = rowOf("it's.html");
    ASSERT_GE(quote, 0) << "a stored backslash is shown as an apostrophe";
    EXPECT_EQ(list().Cell(quote, 2), s("2020-01-01"));
    EXPECT_EQ(list().Cell(quote, 3), s("daily"));
    EXPECT_EQ(list().Cell(quote, 4), s("0.5"));
    // Column 0 holds the row's database id, which links a list row to its record. The doubled
    // backslash in the source is a single one in the string, so the file holds it\s.html while the
    // list shows it's.html.
    EXPECT_EQ(stored(list().Cell(quote, 0).toLongLong()).value(0), server.url(s("/it\\s.html")));
    EXPECT_EQ(main->txtLinksFound()->text(), s("4 Links Found"));
}

// A picked option is stored; a failed statement puts the cell back and says why.
TEST_F(PageEditingWindow, CellEditsAreStoredOrUndone)
{
    // The cell field is the text expected both in the list and in the database after the pick. For
    // a failing case it is the old value, not the picked one.
    struct Case {
        const char *page;
        int column;
        const char *picked;
        const char *cell;
        bool fails;
    };
    const Case cases[] = {
        {"a.html", 4, "1.0 (highest)", "1.0", false},
        {"a.html", 4, "0.0 (lowest)", "0.0", false},
        {"d.html", 3, "never", "never", false},
        {"fail.html", 4, "0.9", "0.5", true},
        {"fail.html", 3, "hourly", "daily", true},
    };
    // The cases run one after another on the same window, so the second a.html case starts from
    // the 1.0 that the first one stored.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked);
        const int row = rowOf(c.page);
        ASSERT_GE(row, 0);
        messages.clear();
        // What the list does after a pick: the option's text in the cell, then the event.
        list().setCell(row, c.column, s(c.picked));
        // The checks follow directly without running the event loop, so storing or undoing has to
        // be finished when the emit returns. For fail.html the cell briefly holds 0.9, the trigger
        // refuses the update, and the cell must read 0.5 again.
        Q_EMIT list().CellOptionChange(row, c.column, s(c.picked), 0);
        EXPECT_EQ(list().Cell(row, c.column), s(c.cell));
        // The stored list lacks the id column, so its index is one less than the list's column:
        // priority is column 4 in the list and index 3 here, frequency is 3 and 2.
        EXPECT_EQ(stored(list().Cell(row, 0).toLongLong()).value(c.column - 1), s(c.cell));
        EXPECT_EQ(messages.size(), c.fails ? 1 : 0);
        if (c.fails) {
            EXPECT_TRUE(messages.value(0).contains(s("disk full (test)"))) << qPrintable(messages.value(0));
        }
    }
}

// Adding, editing and removing through the URL editor's answers; a failing
// statement leaves the rows as they were.
TEST_F(PageEditingWindow, AddEditAndRemovePages)
{
    // The editor's next answer; no value means that the user cancelled. The service below captures
    // it by reference, so assigning to it changes what the following press receives.
    std::optional<URLitem> answer;
    const URLitem *asked = nullptr;
    URLitem askedCopy;
    PageEditing::services().urlEditor = [&](QWidget *, const URLitem *item, const auto &) {
        asked = item;
        // The item is copied during the call because the pointer need not stay valid once the
        // editor has returned. Later checks use asked only to see whether an item was passed.
        if (item)
            askedCopy = *item;
        return answer;
    };

    // Cancelled: nothing changes.
    main->ARURL()->PushAdd();
    EXPECT_EQ(list().ListCount(), 4);

    URLitem added;
    added.URL = server.url(s("/new page.html"));
    added.Priority = s("0.8");
    added.Frequency = s("weekly");
    answer = added;
    main->ARURL()->PushAdd();
    ASSERT_EQ(list().ListCount(), 5);
    // The new page is appended as row 4, after the four from the setup. Its id is kept because the
    // row number loses its meaning once rows are removed.
    const qint64 newId = list().Cell(4, 0).toLongLong();
    EXPECT_GT(newId, 0);
    EXPECT_EQ(list().Cell(4, 1), server.url(s("/new%20page.html")));
    // The date was left unset in the answer and must be stored as empty instead of some default.
    // The space in the address is stored percent-encoded.
    EXPECT_EQ(stored(newId), (QStringList {server.url(s("/new%20page.html")), {}, s("weekly"), s("0.8")}));

    // One page: the editor gets its values; an apostrophe is stored as a backslash.
    const int a = rowOf("a.html");
    selectOnly({a});
    URLitem edited;
    edited.URL = server.url(s("/a's.html"));
    edited.Modified(QDate(2024, 2, 29));
    edited.Priority = s("0.2");
    edited.Frequency = s("yearly");
    answer = edited;
    main->btnEdit()->Push();
    ASSERT_NE(asked, nullptr);
    // The editor must have been given the values from before the edit, so this is still a.html
    // although the row has been renamed by now.
    EXPECT_EQ(askedCopy.URL, server.url(s("/a.html")));
    EXPECT_EQ(askedCopy.Frequency, s("daily"));
    EXPECT_EQ(list().Cell(a, 1), server.url(s("/a's.html")));
    EXPECT_EQ(stored(list().Cell(a, 0).toLongLong()),
        (QStringList {server.url(s("/a\\s.html")), s("2024-02-29"), s("yearly"), s("0.2")}));

    // Several pages, one of which fails: no row changes.
    const int fail = rowOf("fail.html");
    const int d = rowOf("d.html");
    selectOnly({d, fail});
    // The answer for several pages carries no address, since a single one cannot apply to all of
    // them. Its other values would change d.html from daily to yearly if the edit went through.
    edited.URL.clear();
    answer = edited;
    messages.clear();
    main->btnEdit()->Push();
    EXPECT_TRUE(askedCopy.URL.isEmpty()) << "several pages: no address";
    // The update of d.html alone would succeed, so finding daily in both the cell and the file
    // shows that the selected pages are changed together or not at all.
    EXPECT_EQ(list().Cell(d, 3), s("daily"));
    EXPECT_EQ(stored(list().Cell(d, 0).toLongLong()).value(2), s("daily"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(s("disk full (test)")));

    // Removing with a failing row removes nothing; without it, exactly the selected rows go.
    main->ARURL()->PushRemove();
    // The removal above acts on the selection left from the failed edit, d.html and fail.html. The
    // delete trigger refuses the second, and all five rows must remain.
    EXPECT_EQ(list().ListCount(), 5);
    EXPECT_FALSE(stored(list().Cell(d, 0).toLongLong()).isEmpty());
    // The id is read before the removal, while the row still exists; afterwards the same row
    // number would belong to another page.
    const qint64 dId = list().Cell(d, 0).toLongLong();
    // Row 4 is the page added earlier. With it and d.html gone, the renamed a's.html, it's.html
    // and fail.html are left, which is the 3 that the label has to show.
    selectOnly({d, 4});
    main->ARURL()->PushRemove();
    EXPECT_EQ(list().ListCount(), 3);
    EXPECT_TRUE(stored(dId).isEmpty());
    EXPECT_TRUE(stored(newId).isEmpty());
    EXPECT_EQ(main->txtLinksFound()->text(), s("3 Links Found"));
}

// Generate: the files, the location label, the next page and the output
// buttons on again; Show On Disk asks for the file; Publish hands over
// exactly the written files.
TEST_F(PageEditingWindow, GenerateShowOnDiskAndPublish)
{
    FakePublishing publishing;
    PageEditing::services().publishing = [&] { return &publishing; };
    main->BtnUpload()->click();
    // No sitemap has been generated yet, so the press must stop with this message before anything
    // is handed to the publishing window.
    EXPECT_EQ(messages.value(0), s("Can't find sitemap.xml file."));
    EXPECT_TRUE(publishing.handed.isEmpty());

    const QString folder = QFileInfo(database).absolutePath();
    // Two files that Generate did not write, one of them named much like a sitemap, lie in the
    // same folder. They make the later check on the handed files meaningful, since picking up
    // every XML file there would fail it.
    for (const char *name : {"/notes.xml", "/sitemap-old.xml"}) {
        QFile other(folder + s(name));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    // The buttons are switched off and the panel is set to 2 beforehand, so that finding them
    // enabled and panel 3 showing can only come from Generate.
    main->btnRevealInFinder()->setEnabled(false);
    main->BtnUpload()->setEnabled(false);
    main->btnNotify()->setEnabled(false);
    main->GoToPanel(2);
    main->btnGenerateSitemap()->click();
    const QString sitemap = folder + s("/sitemap.xml");
    ASSERT_TRUE(QFileInfo::exists(sitemap)) << qPrintable(messages.join(u'|'));
    EXPECT_EQ(main->profile().SiteMapFile(), sitemap);
    EXPECT_EQ(main->TabPanel1()->currentIndex(), 3);
    EXPECT_TRUE(main->lblSitemapLocation()->toolTip().contains(s("sitemap.xml")) ||
        main->lblSitemapLocation()->text().contains(s("sitemap.xml")));
    EXPECT_TRUE(main->btnRevealInFinder()->isEnabled());
    EXPECT_TRUE(main->BtnUpload()->isEnabled());
    EXPECT_TRUE(main->btnNotify()->isEnabled());

    messages.clear();
    main->btnRevealInFinder()->click();
    EXPECT_EQ(revealed, QStringList {sitemap});
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
    // Nothing on this desktop could show it: the user is told where it is.
    revealWorks = false;
    main->btnRevealInFinder()->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(s("No file manager could show the sitemap.")))
        << qPrintable(messages.first());
    EXPECT_TRUE(messages.first().contains(sitemap)) << qPrintable(messages.first());
    messages.clear();

    // The lowest priority picked in the list is written; a page left unset is not given one.
    const int lowest = rowOf("a.html");
    // Cell and event are set together, as the list does after a pick. The value to be written is
    // 0.0, the lowest real priority, which has to be told apart from the plain 0 used for unset
    // below.
    list().setCell(lowest, 4, s("0.0 (lowest)"));
    Q_EMIT list().CellOptionChange(lowest, 4, s("0.0 (lowest)"), 0);
    {
        Sqlite::Database writer;
        ASSERT_TRUE(writer.open(database, false));
        // Writes the unset value directly to the file. The pattern also matches excluded.html,
        // which is not among the kept pages. The writer's scope ends before the sitemap is
        // generated again.
        ASSERT_TRUE(writer.exec(s("UPDATE linksinfo SET priority='0' WHERE link LIKE '%d.html'")));
    }
    main->GoToPanel(2);
    main->btnGenerateSitemap()->click();
    QFile written(sitemap);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray xml = written.readAll();
    EXPECT_TRUE(xml.contains("a.html</loc>\n\t\t<lastmod>2020-01-01</lastmod>\n\t\t<changefreq>daily</changefreq>\n\t\t"
                             "<priority>0.0</priority>"))
        << xml.constData();
    // The closing url tag follows the frequency directly, which shows that no priority element was
    // written. The a.html entry above has one with 0.0, so a lowest priority and a missing one
    // lead to different output.
    EXPECT_TRUE(
        xml.contains("d.html</loc>\n\t\t<lastmod>2020-01-01</lastmod>\n\t\t<changefreq>daily</changefreq>\n\t</url>"))
        << xml.constData();

    main->BtnUpload()->click();
    // The list holds the sitemap alone, without the two other XML files in the folder.
    EXPECT_EQ(publishing.handed, QStringList {sitemap});
    EXPECT_EQ(publishing.address, server.url(s("/")));
    EXPECT_EQ(publishing.receiver, main);
}

// Without the publishing window "Publish..." says what is not there yet and
// where the files are, and the sitemap test sends no one to that button.
TEST_F(PageEditingWindow, PublishWithoutThePublishingWindowSaysSo)
{
    // No publishing service is set here, as the fixture's setup emptied them all.
    main->btnGenerateSitemap()->click();
    ASSERT_EQ(main->TabPanel1()->currentIndex(), 3);
    messages.clear();
    main->BtnUpload()->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(s("Publishing is not part of this version")))
        << qPrintable(messages.first());
    EXPECT_TRUE(messages.first().contains(QFileInfo(database).absolutePath())) << qPrintable(messages.first());

    Reply missing = Reply::text("gone");
    missing.status = 404;
    server.route("/sitemap.xml", missing);
    messages.clear();
    main->PushButton1()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(messages.first().contains(s("reported an error of 404"))) << qPrintable(messages.first());
    // The test's usual advice names the Publish button, which would lead nowhere here, so a 404
    // must be reported without it.
    EXPECT_FALSE(messages.first().contains(s("'Publish' button"))) << qPrintable(messages.first());
}

// Remembered attributes come back after the pages are listed anew.
TEST_F(PageEditingWindow, RememberedAttributesAcrossARelisting)
{
    const int a = rowOf("a.html");
    const qint64 aId = list().Cell(a, 0).toLongLong();
    list().setCell(a, 4, s("0.9 (set)"));
    // The cell's text and the event's text differ here. The value that is stored, remembered and
    // brought back further down is 0.9.
    Q_EMIT list().CellOptionChange(a, 4, s("0.9"), 9);
    main->pages()->MetaDataSave();
    ASSERT_TRUE(main->pages()->hasRememberedMetadata());
    {
        // What a rescan leaves: unset attributes.
        Sqlite::Database writer;
        ASSERT_TRUE(writer.open(database, false));
        // The row with "fail" is left out because its trigger would abort the entire statement,
        // and no page would be unset.
        ASSERT_TRUE(writer.exec(s("UPDATE linksinfo SET modified='0', frequency='0', priority='0' WHERE link NOT "
                                  "LIKE '%fail%'")));
    }
    ASSERT_TRUE(main->ListSiteDetails(true)) << qPrintable(messages.join(u'|'));
    // Listing the pages anew uses up what was remembered. A second listing therefore cannot write
    // old values over newer ones.
    EXPECT_FALSE(main->pages()->hasRememberedMetadata());
    // The row was found by its old id, so the values came back to the same record and not to a new
    // one.
    EXPECT_EQ(stored(aId), (QStringList {server.url(s("/a.html")), s("2020-01-01"), s("daily"), s("0.9")}));
    EXPECT_EQ(list().Cell(rowOf("a.html"), 4), s("0.9"));

    // With the user's answer set to no, saving must leave nothing remembered.
    answerYes = false;
    main->pages()->MetaDataSave();
    EXPECT_FALSE(main->pages()->hasRememberedMetadata());
}

// The sitemap test and the notification through the window's buttons.
TEST_F(PageEditingWindow, TestAndNotifyReportWhatHappened)
{
    server.route("/sitemap.xml", Reply::redirect(301, "/real/sitemap.xml"));
    server.route("/real/sitemap.xml", Reply::text("<urlset/>", "application/xml"));
    main->PushButton1()->click();
    EXPECT_TRUE(messages.isEmpty()) << "no sitemap yet: nothing to test";

    main->btnGenerateSitemap()->click();
    messages.clear();
    main->PushButton1()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }));
    EXPECT_TRUE(messages.first().startsWith(s("Your Sitemap is functional"))) << qPrintable(messages.first());

    // Points each engine's ping address at the loopback server, under the engine's name in lower
    // case: Google becomes /google?sitemap=. No request leaves the machine.
    for (const auto &engine : SocketSubmitter::Engines()) {
        Preferences::SetStringValue(QString::fromUtf16(engine.settingKey),
            server.url(u"/" + QString::fromUtf16(engine.name).toLower() + u"?sitemap="));
    }
    // Only this one address is answered with success, so the other engines fail and the report has
    // to tell them apart. Qt leaves dots alone when it encodes, but the ping encodes them as well,
    // so sitemap.xml has to be matched as sitemap%2Exml.
    server.route("/google?sitemap=" + QUrl::toPercentEncoding(server.url(s("/sitemap.xml"))).replace(".", "%2E"),
        Reply::text("ok"));
    int asked = 0;
    PageEditing::services().askAccount = [&](const QString &, const QString &, const QString &) {
        ++asked;
        return 1;
    };
    messages.clear();
    main->btnNotify()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(30)));
    // One question serves the whole run, although several engines are pinged.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(messages.first().contains(s("Google: accepted"))) << qPrintable(messages.first());
    EXPECT_TRUE(messages.first().contains(s("Yahoo: failed")));
    EXPECT_FALSE(main->ProgressWheel1()->isVisible());
    // The window's own database connection must still be open after the ping, since later page
    // commands need it.
    ASSERT_TRUE(main->profile().MyLinksDB() && main->profile().MyLinksDB()->LinksDb &&
        main->profile().MyLinksDB()->LinksDb->isOpen());

    // The answer is kept: the next press does not ask.
    messages.clear();
    main->btnNotify()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(30)));
    // The counter is not reset between the two presses, so it would read 2 if the second had asked
    // again.
    EXPECT_EQ(asked, 1);
}

// "Test Sitemap" asks for the headers of the sitemap's address and judges the
// first answer: 200 and 301 work, any other status is a server error with a
// beep; no answer or no connection is reported too, without a beep.
TEST_F(PageEditingWindow, TestSitemapJudgesTheServersAnswer)
{
    main->btnGenerateSitemap()->click();
    ASSERT_FALSE(main->pages()->GetSiteMapURL().isEmpty()) << qPrintable(messages.join(u'|'));
    const auto withStatus = [](int status) {
        Reply reply = Reply::text("<urlset/>", "application/xml");
        reply.status = status;
        return reply;
    };
    Reply silent;
    // The server takes the request but never answers, which leaves it to the window to give up
    // after 2 seconds. The 10 second wait below has to stay longer than that.
    silent.stall = true;
    const struct {
        const char *name;
        Reply reply;
        const char *messageHas;
        int beeps;
    } cases[] = {
        {"200", withStatus(200), "Your Sitemap is functional", 0},
        {"301 is not followed", Reply::redirect(301, "/gone.xml"), "Your Sitemap is functional", 0},
        {"302", Reply::redirect(302, "/sitemap2.xml"), "reported an error of 302", 1},
        {"401", withStatus(401), "reported an error of 401", 1},
        {"404", withStatus(404), "reported an error of 404", 1},
        {"500", withStatus(500), "reported an error of 500", 1},
        {"no answer", silent, "no answer within 2 seconds", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("/sitemap.xml", c.reply);
        // Requests, messages and beeps are all reset for each case, so the counts below belong to
        // a single press.
        server.clearRequests();
        messages.clear();
        beeps = 0;
        main->PushButton1()->click();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(10)));
        EXPECT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(s(c.messageHas))) << qPrintable(messages.first());
        EXPECT_EQ(beeps, c.beeps);
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().method, QByteArray("HEAD"));
        EXPECT_EQ(server.requests().first().target, QByteArray("/sitemap.xml"));
    }

    // No server at the address any more.
    server.close();
    messages.clear();
    beeps = 0;
    main->PushButton1()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(messages.first().startsWith(s("Your Sitemap is Not Properly Installed")))
        << qPrintable(messages.first());
    EXPECT_TRUE(messages.first().contains(s("could not be tested"))) << qPrintable(messages.first());
    EXPECT_EQ(beeps, 0);
}

// Test Sitemap gives one verdict a test, also when the connection drops
// while the verdict's box is up (a modal box runs the program's events), and
// twice in a row: no second box, no socket left behind.
TEST_F(PageEditingWindow, TestSitemapGivesOneVerdictWhileItsBoxIsUp)
{
    main->btnGenerateSitemap()->click();
    ASSERT_FALSE(main->pages()->GetSiteMapURL().isEmpty()) << qPrintable(messages.join(u'|'));
    // Replaces the message hook with one that behaves like a modal box: it records the text and
    // then keeps running events before it returns. Whatever the connection reports in that time
    // reaches the window while it is still inside the first verdict.
    WNDMain::hooks().message = [this](const QString &text) {
        messages << text;
        // Up until the server has closed its side, and a little after.
        TestSupport::waitFor([&] { return !server.isOpen(server.connectionCount()); }, std::chrono::seconds(2));
        // Up to ten further rounds of at most 10 milliseconds let late socket events arrive. Both
        // waits are bounded, so the hook returns even if the connection stays open.
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    const auto withStatus = [](int status) {
        Reply reply = Reply::text("<urlset/>", "application/xml");
        reply.status = status;
        return reply;
    };
    const struct {
        const char *name;
        Reply reply;
        const char *messageHas;
    } cases[] = {
        {"200", withStatus(200), "Your Sitemap is functional"},
        {"301", Reply::redirect(301, "/gone.xml"), "Your Sitemap is functional"},
        {"404", withStatus(404), "reported an error of 404"},
        {"closed after the headers",
            Reply::rawBytes("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n"),
            "Your Sitemap is functional"},
    };
    for (const auto &c : cases) {
        // The second round starts on a tester that has just been used, so anything left from the
        // first would show up as an extra message or a remaining socket.
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(time));
            server.route("/sitemap.xml", c.reply);
            messages.clear();
            main->PushButton1()->click();
            ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(10)));
            // Whatever else the connection does comes and goes unseen.
            TestSupport::waitFor([&] { return !server.isOpen(server.connectionCount()); }, std::chrono::seconds(2));
            for (int turn = 0; turn < 10; ++turn)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Counted only after the connection has closed and events have run, so a late second
            // verdict would make this 2.
            EXPECT_EQ(messages.size(), 1) << qPrintable(messages.join(u'|'));
            EXPECT_TRUE(messages.value(0).contains(s(c.messageHas))) << qPrintable(messages.value(0));
            // The search covers all levels of children, and TLS sockets count too because they
            // derive from QAbstractSocket.
            EXPECT_TRUE(main->HTTPTester()->findChildren<QAbstractSocket *>().isEmpty()) << "the socket is gone";
        }
    }
}

// An https address is tested over TLS with the certificate checked: an
// untrusted server is reported and hears nothing.
TEST_F(PageEditingWindow, TestSitemapOverTlsChecksTheCertificate)
{
    // Declared before the TLS server, so the folder with the certificate files is deleted after
    // the server is gone.
    QTemporaryDir keys;
    const HttpFixture::Certificates certificates = HttpFixture::makeCertificates(keys.path());
    ASSERT_TRUE(certificates.ok) << qPrintable(certificates.error);
    HttpFixture::Server tls;
    ASSERT_TRUE(tls.listenTls(certificates.certificateFile, certificates.keyFile));
    tls.route("/sitemap.xml", Reply::text("<urlset/>", "application/xml"));
    {
        // The site moved to the TLS server: only its own pages go into the sitemap.
        SiteURLS site;
        site.NewDB(database);
        add(site, tls.url(s("/a.html")), 2, 200);
        // The extra page is added through a separate connection, which is closed before the window
        // reads the file to build the sitemap.
        ASSERT_TRUE(site.CloseDB());
    }
    main->profile().setCurrentURL(tls.url(s("/")));
    main->btnGenerateSitemap()->click();
    // The sitemap's address follows the site's current address, so the test below goes to the TLS
    // server and not to the plain one.
    ASSERT_EQ(main->pages()->GetSiteMapURL(), tls.url(s("/sitemap.xml")));

    messages.clear();
    main->PushButton1()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(messages.first().contains(s("could not be tested"))) << qPrintable(messages.first());
    // The certificate is checked during the handshake, which comes before the request, so a
    // refused server has received no HTTP at all.
    EXPECT_TRUE(tls.requests().isEmpty()) << "nothing is sent to an unverified server";

    const QList<QSslCertificate> ca = QSslCertificate::fromPath(certificates.caFile);
    ASSERT_FALSE(ca.isEmpty());
    // The server stays the same and only the tester's trusted authorities change. The success that
    // follows shows that the first test failed because of the certificate.
    main->HTTPTester()->ExtraCaCertificates = ca;
    messages.clear();
    main->PushButton1()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(messages.first().startsWith(s("Your Sitemap is functional"))) << qPrintable(messages.first());
    // A total of one also confirms that the refused attempt sent nothing, as the requests were not
    // cleared in between.
    ASSERT_EQ(tls.requests().size(), 1);
    EXPECT_EQ(tls.requests().first().method, QByteArray("HEAD"));
}

// A host without a dot is refused before anything is sent: the server-error
// message with the status of the tester's previous answer, no beep.
TEST_F(PageEditingWindow, TestSitemapRefusesAHostWithoutADot)
{
    Reply gone = Reply::text("no");
    gone.status = 404;
    server.route("/sitemap.xml", gone);
    main->btnGenerateSitemap()->click();
    main->PushButton1()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(messages.last().contains(s("an error of 404")));

    // The name still leads to the same machine and port, so the server could be reached. That no
    // request arrives shows that the host was refused beforehand.
    main->profile().setCurrentURL(QStringLiteral("http://localhost:%1/").arg(server.port()));
    main->btnGenerateSitemap()->click();
    server.clearRequests();
    messages.clear();
    beeps = 0;
    main->PushButton1()->click();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !messages.isEmpty(); }, std::chrono::seconds(10)));
    // This 404 comes from the earlier test, not from a new answer. A real 404 would have beeped.
    EXPECT_TRUE(messages.first().contains(s("an error of 404"))) << qPrintable(messages.first());
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

// A ping under way is dropped when the window closes (the close goes on) and
// when the window is reset for another site, so a later run can start.
TEST_F(PageEditingWindow, ClosingOrResettingDropsAPingUnderWay)
{
    // All engines share one address here because only the fact that a ping is waiting matters.
    for (const auto &engine : SocketSubmitter::Engines())
        Preferences::SetStringValue(QString::fromUtf16(engine.settingKey), server.url(s("/ping?sitemap=")));
    Reply silent;
    silent.stall = true;
    // Each request is left without an answer, so the ping stays under way until the window drops
    // it.
    server.setHandler([&](const HttpFixture::Received &) { return silent; });
    PageEditing::services().askAccount = [](const QString &, const QString &, const QString &) { return 1; };
    // Closing the window would otherwise ask the program to quit and take the remaining tests with
    // it. The next line turns off Qt's own quit on the last window closing, a setting for the
    // whole application.
    WNDMain::hooks().quit = [] {};
    QApplication::setQuitOnLastWindowClosed(false);
    main->btnGenerateSitemap()->click();

    // Waits until the server has a request and the submitter says it is connected, so the
    // interruption really hits a running ping. Old requests are cleared first, as they would
    // satisfy the wait at once.
    const auto startPing = [&] {
        server.clearRequests();
        main->btnNotify()->click();
        return TestSupport::waitFor(
            [&] { return !server.requests().isEmpty() && main->SocketSubmitter1()->Connected; });
    };
    ASSERT_TRUE(startPing());
    main->NewSitemapbutton();
    EXPECT_FALSE(main->SocketSubmitter1()->Connected);
    EXPECT_FALSE(main->pages()->notice().isRunning());
    // Asks whether the wheel is shown relative to the window, so the answer does not depend on the
    // window itself being visible.
    EXPECT_FALSE(main->ProgressWheel1()->isVisibleTo(main));

    main->OpenFIle(database, false);
    main->btnGenerateSitemap()->click();
    ASSERT_TRUE(startPing()) << "a new run starts after the reset";
    // A true result means that the close was accepted, even though a ping was running.
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->SocketSubmitter1()->Connected);
}

// The list's own events reach the page commands; Copy takes the addresses of
// the selected rows in row order.
TEST_F(PageEditingWindow, ListEventsReachThePageCommands)
{
    int editorCalls = 0;
    PageEditing::services().urlEditor = [&](QWidget *, const URLitem *, const auto &) {
        ++editorCalls;
        // The empty answer counts as cancelled, so the calls are counted without any page being
        // changed.
        return std::optional<URLitem>();
    };
    // The rows are given with d.html first, yet the copied text must start with a.html. The order
    // of the list decides, not the order of selecting.
    selectOnly({rowOf("d.html"), rowOf("a.html")});
    EXPECT_TRUE(list()._EditCopy_Action());
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        server.url(s("/a.html")) + s("\t2020-01-01\tdaily\t0.5\n") + server.url(s("/d.html")) +
            s("\t2020-01-01\tdaily\t0.5"));

    Q_EMIT list().DoubleClick(rowOf("a.html"));
    EXPECT_EQ(editorCalls, 1);

    QMenu menu;
    ASSERT_TRUE(list().ConstructContextualMenu(&menu, 5, 5));
    // Qt counts a separator as an action too, hence 2 + 1 + 3 = 6.
    ASSERT_EQ(menu.actions().size(), 6) << "two page commands, a rule, three exports";
    EXPECT_EQ(menu.actions().at(0)->text(), s("Edit Link"));
    EXPECT_EQ(menu.actions().at(1)->text(), s("Remove Link"));
    Q_EMIT list().ContextualMenuAction(menu.actions().at(0));
    EXPECT_EQ(editorCalls, 2);
    Q_EMIT list().ContextualMenuAction(menu.actions().at(1));
    // Both a.html and d.html are still selected from above, so removing takes the list from 4 rows
    // to 2.
    EXPECT_EQ(list().ListCount(), 2);

    selectOnly({0});
    // The address of the second row is noted because it has to move up to row 0 once the first is
    // deleted.
    const QString left = list().Cell(1, 1);
    ASSERT_TRUE(list().handlers.DeleteKey());
    ASSERT_EQ(list().ListCount(), 1);
    EXPECT_EQ(list().Cell(0, 1), left);
    EXPECT_TRUE(list().Selected(0)) << "the row that moved up is selected";

    selectOnly({});
    Q_EMIT list().DoubleClick(-1);
    EXPECT_EQ(editorCalls, 2) << "nothing selected: nothing to edit";
}

// Edit > Select All and Edit > Copy, from the menu bar's own items and their
// shortcuts, act on the focused list: the Edit Pages list selects every row
// and copies the selected addresses; the single-selection lists keep theirs.
// The page list's menu exports the list as comma- or tab-separated text or
// as XML, to the file the user picks.
TEST_F(PageEditingWindow, ThePageListExportsToAFile)
{
    QString asked;
    PageEditing::services().chooseExportFile = [&](QWidget *, const QString &suggested, const QString &) -> QString {
        asked = suggested;
        // The path takes its ending from the name the window suggests, so each expected file also
        // proves that the right ending was suggested for its format.
        return home.root() + u"/export." + QFileInfo(suggested).suffix();
    };
    QMenu menu;
    ASSERT_TRUE(main->pages()->LBData_ConstructContextualMenu(&menu));
    const struct {
        const char *item;
        const char *file;
        const char *holds;
    } cases[] = {
        {"Export as CSV...", "/export.csv", "Pages"},
        {"Export as Tab-Separated Text...", "/export.txt", "\tdaily\t"},
        {"Export as XML...", "/export.xml", "<"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        bool offered = false;
        for (const QAction *action : menu.actions())
            offered = offered || (action->text() == s(c.item) && action->isEnabled());
        EXPECT_TRUE(offered);
        // The command is chosen by the menu item's text, so the wording in the table has to match
        // the menu exactly.
        main->pages()->LBData_ContextualMenuAction(s(c.item));
        QFile written(home.root() + s(c.file));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        EXPECT_TRUE(text.contains(c.holds)) << text.constData();
        EXPECT_TRUE(text.contains("d.html")) << text.constData();
        // The suggested file lies in the folder of the site's database.
        EXPECT_TRUE(asked.startsWith(QFileInfo(database).absolutePath())) << qPrintable(asked);
    }
}

// Checks two routes to the same commands: a key press on the list itself and a dispatch of the
// menu item. Both depend on the active window and the focused control, so focus is set before each
// step.
TEST_F(PageEditingWindow, EditMenuItemsActOnTheFocusedList)
{
    MenuBar bar;
    // Uses the item's name as its visible text as well and returns the item for dispatching later.
    // The bar serves as the root of the tree, so it can be passed as a parent too.
    const auto add = [](MenuItem *parent, const QString &name, const QString &shortcut) {
        auto *item = new MenuItem;
        item->setName(name);
        item->setAutoEnabled(true);
        item->setItemText(name);
        item->setShortcutText(shortcut);
        parent->append(item);
        return item;
    };
    MenuItem *edit = add(&bar, s("EditMenu"), {});
    MenuItem *copy = add(edit, s("EditCopy"), s("Ctrl+C"));
    MenuItem *selectAll = add(edit, s("EditSelectAll"), s("Ctrl+A"));
    MenuDispatcher::setMenuBar(&bar);
    bar.attach(main->menuBar());
    main->activateWindow();
    ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == main; }));
    // Fixes the front window for the dispatcher, so its choice of target does not depend on which
    // window the desktop has in front.
    MenuDispatcher::setFrontWindowOverride(main);

    main->GoToPanel(2);
    list().setFocus();
    selectOnly({});
    QTest::keyClick(&list(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list().SelCount(), 4) << "the shortcut reaches the list";
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&list(), Qt::Key_C, Qt::ControlModifier);
    // Four rows give four parts only if the text does not end in a line break; a trailing one
    // would make five.
    EXPECT_EQ(QGuiApplication::clipboard()->text().split(u'\n').size(), 4);
    selectOnly({rowOf("d.html"), rowOf("a.html")});
    EXPECT_TRUE(MenuDispatcher::dispatch(copy));
    // The selected rows' visible columns, a tab between cells.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        server.url(s("/a.html")) + s("\t2020-01-01\tdaily\t0.5\n") + server.url(s("/d.html")) +
            s("\t2020-01-01\tdaily\t0.5"));
    selectOnly({});
    EXPECT_TRUE(MenuDispatcher::dispatch(selectAll));
    EXPECT_EQ(list().SelCount(), 4);

    // The single-selection lists: Select All leaves the selection as it was,
    // and Copy is not theirs.
    for (int i = 0; i < 2; ++i) {
        // Two rows in each list, because in a list with one row selecting everything would look
        // the same as keeping a single selection.
        main->LBUrlsFound()->AddRow(server.url(u"/found" + QString::number(i)));
        main->LSTErrorUrls()->AddRow(server.url(u"/rejected" + QString::number(i)));
    }
    main->AddnewWebsite(s("second.example"));
    main->LSTWebSites()->setFocus();
    main->LSTWebSites()->setListIndex(1);
    // The website list needs the cast because all entries of the braces must have one type.
    for (MegaListbox *single :
        {main->LBUrlsFound(), main->LSTErrorUrls(), static_cast<MegaListbox *>(main->LSTWebSites())}) {
        SCOPED_TRACE(single->objectName().toStdString());
        const int page = single == main->LBUrlsFound() || single == main->LSTErrorUrls() ? 1 : 0;
        main->GoToPanel(page);
        // The website list keeps the row 1 chosen above, since the index is set only for the other
        // two.
        if (single != main->LSTWebSites())
            single->setListIndex(0);
        single->setFocus();
        ASSERT_TRUE(TestSupport::waitFor([&] { return single->hasFocus(); }));
        const int before = single->ListIndex();
        MenuDispatcher::dispatch(selectAll);
        QTest::keyClick(single, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(single->SelCount(), 1);
        EXPECT_EQ(single->ListIndex(), before);
        // Known text is placed on the clipboard first, so a copy from the list would be noticed as
        // a change.
        QGuiApplication::clipboard()->setText(s("kept"));
        MenuDispatcher::dispatch(copy);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), s("kept"));
    }
    // The dispatcher's settings outlive the test, while the bar is a local object. Both are taken
    // back before the bar is destroyed, so no pointer to it remains.
    MenuDispatcher::setFrontWindowOverride(nullptr);
    MenuDispatcher::setMenuBar(nullptr);
}

// The edit button's pictures: the plain set at 1.0, the double-density one above.
TEST_F(PageEditingWindow, EditButtonPicturesFollowTheScale)
{
    // The pictures come in a fixed order: normal, disabled, pressed.
    EXPECT_EQ(PageEditing::editButtonPictures(1.0f),
        (QStringList {s("PicPrefs.png"), s("PicPrefsDisabled.png"), s("PicPrefsPressed.png")}));
    // A scale of 1.5 also takes the double-density set, so it is not reserved for whole multiples.
    for (const float scale : {1.5f, 2.0f}) {
        EXPECT_EQ(PageEditing::editButtonPictures(scale),
            (QStringList {s("PicPrefs@2x.png"), s("PicPrefsDisabled@2x.png"), s("PicPrefsPressed@2x.png")}));
    }
    // The pictures exist: a missing one would come back as a blank 32 by 32.
    EXPECT_EQ(main->btnEdit()->ImageEnabled.size(), QSize(23, 22));
}
