// The site profile without a window: opening site files, importing sitemaps
// and URL lists, the folder of a new scan, and what observers are told.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "SiteFixture.h"
#include "TestSupport.h"
#include "crawl/SiteURLS.h"
#include "ui/main/logic/SiteProfile.h"

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Returns the path only when the file was written and an empty string otherwise, so a caller can
// test the result for emptiness to see whether the setup worked.
QString write(const QString &path, const QByteArray &bytes)
{
    return TestSupport::writeFile(path, bytes) ? path : QString();
}

// GoogleTest builds a new fixture for each test, so no events or messages carry over. `home` is
// declared first, so it is constructed before `profile` and destroyed after it.
class Profile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profile.setNotifier(&notifier);
        // The connection state is sampled while the signal is being delivered, so a single string
        // records both the order of the signals and whether the site was still open.
        QObject::connect(&profile, &SiteProfile::closing, [this] {
            // Observers see the site still open when they are told.
            events << (profile.isConnected() ? s("closing open") : s("closing"));
        });
        QObject::connect(&profile, &SiteProfile::changed, [this] { events << s("changed"); });
    }

    // A site database "<host> Profile" for `url` in its own folder.
    QString site(const QString &host, const QString &url)
    {
        const QString folder = QDir(home.root()).filePath(host);
        QDir().mkpath(folder);
        SiteURLS db;
        db.NewDB(host, folder);
        // An empty `url` leaves the option unset, which gives a valid database that has no
        // address. The refusal test relies on this for its first case.
        if (!url.isEmpty())
            db.AddOption(s("CurrentURL"), url);
        const QString file = db.DataBaseFile;
        db.SaveDB();
        return file;
    }

    TestSupport::PrivateHome home;
    RecordingNotifier notifier;
    SiteProfile profile;
    QStringList events;
};
} // namespace

TEST_F(Profile, OpensASiteFileWithItsAddressFolderAndFilters)
{
    const QString file = site(s("example.com"), s("http://example.com/"));
    ASSERT_EQ(profile.open(file), SiteProfile::Opened::Site);
    EXPECT_EQ(profile.CurrentURL(), s("http://example.com/"));
    EXPECT_EQ(profile.DBName(), s("example.com Profile"));
    EXPECT_EQ(profile.SiteMapFolder(), QFileInfo(file).absolutePath());
    EXPECT_EQ(profile.databaseFile(), file);
    EXPECT_TRUE(profile.isConnected());
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(u'|').toStdString();

    // Another site: the first is let go before it is replaced.
    const QString other = site(s("other.example"), s("http://other.example/"));
    // Drops what the first open recorded, so that `first()` and `last()` below describe only the
    // switch to the second site. Events between those two are not checked.
    events.clear();
    ASSERT_EQ(profile.open(other), SiteProfile::Opened::Site);
    EXPECT_EQ(events.first(), s("closing open"));
    EXPECT_EQ(events.last(), s("changed"));
    EXPECT_EQ(profile.CurrentURL(), s("http://other.example/"));
}

TEST_F(Profile, FilesThatHoldNoSiteAreRefusedWithTheReason)
{
    // The initialisers write all the files before the loop starts. `message` is only the expected
    // beginning of the first notification, so the profile may add details after it.
    const struct {
        const char *name;
        QString file;
        SiteProfile::Opened opened;
        const char *message;
    } cases[] = {
        {"no address", site(s("noaddress.example"), QString()), SiteProfile::Opened::NoAddress, "Unable to Find A Url"},
        {"an empty file", write(home.root() + s("/empty Profile"), {}), SiteProfile::Opened::NoAddress,
            "Unable to Find A Url"},
        {"not a database", write(home.root() + s("/text Profile"), QByteArray(4096, 'x')), SiteProfile::Opened::Failed,
            ""},
        {"a malformed sitemap", write(home.root() + s("/broken.xml"), "<urlset><url><loc>http://a.example/"),
            SiteProfile::Opened::Failed, "An error occured while loading your sitemap file."},
        {"a list without addresses", write(home.root() + s("/blank.txt"), "\n \n"), SiteProfile::Opened::Failed,
            "Error opening sitemap.xml file."},
    };
    // The cases share one profile that has never opened a site, so the folder and address must
    // still be empty after each refusal.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        notifier.messages.clear();
        EXPECT_EQ(profile.open(c.file), c.opened);
        // A fatal assertion, because `first()` on an empty list is not allowed. A failure here
        // ends the whole test, not just the current case.
        ASSERT_FALSE(notifier.messages.isEmpty()) << "the user is told";
        EXPECT_TRUE(notifier.messages.first().startsWith(s(c.message))) << notifier.messages.first().toStdString();
        EXPECT_TRUE(profile.SiteMapFolder().isEmpty());
        EXPECT_TRUE(profile.CurrentURL().isEmpty());
    }
}

TEST_F(Profile, ASitemapBecomesANewProfileInTheSitesFolder)
{
    const QString sitemap = write(home.root() + s("/sitemap.xml"),
        "<?xml version=\"1.0\"?><urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
        "<url><loc>http://www.example.com/</loc><priority>0.8</priority></url>"
        "<url><loc>http://www.example.com/a.html</loc></url></urlset>");
    for (const char *folder : {"example.com", "example.com 1"}) {
        SCOPED_TRACE(folder);
        ASSERT_EQ(profile.open(sitemap), SiteProfile::Opened::Imported);
        EXPECT_EQ(profile.SiteMapFolder(), QDir(SiteProfile::sitesFolder()).filePath(s(folder)));
        EXPECT_EQ(profile.DBName(), s("example.com Profile"));
        EXPECT_EQ(profile.CurrentURL(), s("http://www.example.com/"));
        // Reads the database through a second object, which shows that the address reached the
        // file and not just the profile's memory.
        SiteURLS stored;
        stored.NewDB(profile.databaseFile());
        EXPECT_EQ(stored.GetOption(s("CurrentURL")), s("http://www.example.com/"));
    }
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(u'|').toStdString();
}

TEST_F(Profile, ANewScanGetsAFolderOfItsOwnAndLeavesTheOpenSite)
{
    ASSERT_EQ(profile.open(site(s("example.com"), s("http://example.com/"))), SiteProfile::Opened::Site);
    events.clear();
    profile.reset();
    // Compares the whole list, so `reset()` must announce closing while still connected, then the
    // change, and nothing else.
    EXPECT_EQ(events, QStringList({s("closing open"), s("changed")}));
    EXPECT_FALSE(profile.isConnected());
    ASSERT_TRUE(profile.create(s("http://new.example/start/")));
    EXPECT_EQ(profile.CurrentURL(), s("http://new.example/start/"));
    EXPECT_EQ(profile.SiteMapFolder(), QDir(SiteProfile::sitesFolder()).filePath(s("new.example")));
    EXPECT_TRUE(QFileInfo(profile.SiteMapFolder()).isDir());
    // Only the path is passed and no database is written here; the name expected next is the last
    // part of that path.
    profile.databaseCreated(QDir(profile.SiteMapFolder()).filePath(s("new.example Profile")));
    EXPECT_EQ(profile.DBName(), s("new.example Profile"));
}

TEST_F(Profile, TheSitesFolderIsMadeWhereDocumentsShouldBe)
{
    // A first start: no Documents folder yet.
    ASSERT_TRUE(QDir(home.documents()).removeRecursively());
    EXPECT_EQ(SiteProfile::sitesFolder(), QDir(home.documents()).filePath(s("Velmora Maps")));
    EXPECT_TRUE(QFileInfo(SiteProfile::sitesFolder()).isDir());
    // A Documents path that cannot be a folder: the home folder takes the sites.
    ASSERT_TRUE(QDir(home.documents()).removeRecursively());
    ASSERT_FALSE(write(home.documents(), "a file").isEmpty());
    EXPECT_EQ(SiteProfile::sitesFolder(), QDir(home.root()).filePath(s("Velmora Maps")));
}
