#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "HttpFixture.h"
#include "PingEngines.h"
#include "SiteFixture.h"
#include "core/Preferences.h"
#include "ui/main/logic/PageEdits.h"
#include "ui/main/logic/SearchEngineNotice.h"
#include "ui/main/logic/SitemapPublishing.h"
#include "ui/main/logic/SitemapWriter.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("<x/>") == 4;
}

} // namespace

// Publishing hands over exactly what the last write produced: not a user's
// own XML file, not a stale sitemap, and nothing once a file has gone.
TEST(PublishHandOverTest, ExactlyTheFilesOfTheLastWrite)
{
    SiteFixture fx;
    for (int i = 0; i < 5; ++i)
        fx.page(QStringLiteral("https://example.com/p%1.html").arg(i));
    const QString folder = QFileInfo(fx.file).absolutePath();
    ASSERT_TRUE(touch(folder + s("/mine.XML")));
    ASSERT_TRUE(touch(folder + s("/sitemap-old.xml")));

    PublishHandOver handOver;
    EXPECT_EQ(handOver.files().error, s("Can't find sitemap.xml file."));

    SitemapWriter writer;
    writer.setSiteMapFolder(folder);
    writer.setDatabaseFile(fx.file);
    writer.setCurrentURL(s("https://example.com/"));
    writer.setLimits(2, SitemapWriter::kMaxBytesPerFile);
    const SitemapWriter::Result written = writer.GenerateXML();
    ASSERT_TRUE(written.ok);
    handOver.remember(written.siteMapFile, written.files);

    const PublishHandOver::Files files = handOver.files();
    ASSERT_TRUE(files.ok) << qPrintable(files.error);
    QStringList names;
    for (const QString &file : files.files)
        names << QFileInfo(file).fileName();
    EXPECT_EQ(names, (QStringList {s("sitemap.xml"), s("sitemap2.xml"), s("sitemap3.xml"), s("sitemap_index.xml")}));

    ASSERT_TRUE(QFile::remove(folder + s("/sitemap2.xml")));
    const PublishHandOver::Files broken = handOver.files();
    EXPECT_FALSE(broken.ok);
    EXPECT_TRUE(broken.error.contains(s("sitemap2.xml"))) << qPrintable(broken.error);
    ASSERT_TRUE(QFile::remove(written.siteMapFile));
    EXPECT_EQ(handOver.files().error, s("Can't find sitemap.xml file."));
}

class NoticeTest : public PingEnginesTest
{
protected:
    struct Run {
        QStringList statuses;
        std::optional<SearchEngineNotice::Summary> summary;
    };
    Run notify(const QString &address)
    {
        Run run;
        SocketSubmitter submitter;
        submitter.PingTimeOut = 1;
        SearchEngineNotice notice(submitter);
        // As the main window hands the submitter's events on.
        QObject::connect(&submitter, &SocketSubmitter::NextURL, &notice, &SearchEngineNotice::NextURL);
        QObject::connect(&submitter, &SocketSubmitter::Finished, &notice, [&notice] { notice.Finished(); });
        QObject::connect(&submitter, &BasicHTTP::OperationError, &notice,
            [&notice](const QString &message) { notice.OperationError(message); });
        QObject::connect(&notice, &SearchEngineNotice::statusChanged, [&](const QString &t) { run.statuses << t; });
        QObject::connect(
            &notice, &SearchEngineNotice::finished, [&](const SearchEngineNotice::Summary &s) { run.summary = s; });
        notice.start(address);
        waitFor([&] { return run.summary.has_value(); }, std::chrono::seconds(30));
        return run;
    }
};

// Each engine's outcome is reported; success only when an engine accepted.
TEST_F(NoticeTest, EachEnginesOutcome)
{
    Reply missing = Reply::text("no");
    missing.status = 404;
    bool googleAccepts = true;
    server.setHandler([&](const HttpFixture::Received &r) {
        if (googleAccepts && r.target.startsWith("/google"))
            return Reply::text("ok");
        return missing;
    });
    const Run some = notify(s("https://example.com/sitemap.xml"));
    ASSERT_TRUE(some.summary);
    EXPECT_EQ(some.statuses,
        (QStringList {s("Submitting To Search Engines"), s("Submitting To Google"), s("Submitting To Yahoo"),
            s("Submitting To Ask"), s("Submitting To Bing")}));
    EXPECT_TRUE(some.summary->success);
    EXPECT_EQ(some.summary->accepted, 1);
    EXPECT_TRUE(some.summary->explanation.contains(s("Google: accepted")));
    EXPECT_TRUE(some.summary->explanation.contains(s("Bing: failed: The server responded with the following error; "
                                                     "404 - Page not found")))
        << qPrintable(some.summary->explanation);
    EXPECT_EQ(
        server.requests().first().target.toStdString(), "/google?sitemap=https%3A%2F%2Fexample%2Ecom%2Fsitemap%2Exml");

    googleAccepts = false;
    const Run none = notify(s("https://example.com/sitemap.xml"));
    ASSERT_TRUE(none.summary);
    EXPECT_FALSE(none.summary->success);
    EXPECT_EQ(none.summary->title, s("No search engine accepted your sitemap"));
    EXPECT_EQ(none.summary->explanation.count(s(": failed: ")), 4);

    const Run empty = notify(s(""));
    ASSERT_TRUE(empty.summary);
    EXPECT_FALSE(empty.summary->success);
}

TEST(NoticeAccountTest, AccountOptionIsKeptAndTheDatabaseStaysOpen)
{
    SiteFixture fx;
    for (const char *value : {"", "0", "word", "-1"}) {
        fx.site.AddOption(s("HasAccount"), s(value));
        EXPECT_FALSE(SearchEngineNotice::HasAccount(fx.site)) << value;
    }
    for (const char *value : {"1", "2", "1.5"}) {
        fx.site.AddOption(s("HasAccount"), s(value));
        EXPECT_TRUE(SearchEngineNotice::HasAccount(fx.site)) << value;
    }
    fx.site.AddOption(s("HasAccount"), s("0"));
    QString error;
    ASSERT_TRUE(SearchEngineNotice::RememberAccount(fx.site, &error)) << qPrintable(error);
    ASSERT_TRUE(fx.site.LinksDb && fx.site.LinksDb->isOpen());
    const qint64 id = fx.page(s("https://example.com/a.html"));
    EXPECT_TRUE(PageEdits::setValue(fx.site, id, PageEdits::FrequencyColumn, s("daily")).ok);

    SiteURLS again;
    again.NewDB(fx.file);
    EXPECT_TRUE(SearchEngineNotice::HasAccount(again));
}
