#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "HttpFixture.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "platform/SpecialFolders.h"
#include "ui/dialogs/logic/SitemapDownload.h"

using HttpFixture::Reply;

using TestSupport::s;

namespace
{
struct Outcome {
    bool done = false;
    bool ok = false;
    QString file;
    QString text;
    QStringList statuses;
};

class SitemapDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listenPlain()); }

    Outcome download(const QString &address, SitemapDownload::Options options = {})
    {
        SitemapDownload downloader;
        Outcome outcome;
        QObject::connect(&downloader, &SitemapDownload::status, [&](const QString &t) { outcome.statuses.append(t); });
        QObject::connect(&downloader, &SitemapDownload::succeeded, [&](const QString &f) {
            outcome = Outcome {true, true, f, {}, outcome.statuses};
        });
        QObject::connect(&downloader, &SitemapDownload::failed, [&](const QString &t) {
            outcome = Outcome {true, false, {}, t, outcome.statuses};
        });
        downloader.start(address, options);
        TestSupport::waitFor([&] { return outcome.done; }, std::chrono::seconds(20));
        return outcome;
    }

    HttpFixture::Server server;
};

TEST_F(SitemapDownloadTest, FollowsRedirectsIntoAPrivateFile)
{
    const QByteArray sitemap = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><url><loc>"
                               "http://example.com/</loc></url></urlset>";
    server.route("/sitemap.xml", Reply::text(sitemap, "application/xml"));
    server.route("/old", Reply::redirect(301, "/older"));
    server.route("/older", Reply::redirect(302, "/sitemap.xml"));
    const Outcome outcome = download(server.url(s("/old")));
    ASSERT_TRUE(outcome.ok) << qPrintable(outcome.text);
    EXPECT_TRUE(outcome.file.endsWith(s("sitemap.xml")));
    EXPECT_TRUE(outcome.file.startsWith(SpecialFolders::temporary() + u'/')) << qPrintable(outcome.file);
    QFile file(outcome.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), sitemap);
    EXPECT_EQ(outcome.statuses.value(0), s("Connecting"));
    EXPECT_TRUE(outcome.statuses.contains(s("Connected")));
    EXPECT_EQ(outcome.statuses.last(), s("Done"));

    // A second download goes to a new file; the first stays.
    const Outcome again = download(server.url(s("/sitemap.xml")));
    ASSERT_TRUE(again.ok);
    EXPECT_NE(again.file, outcome.file);
    EXPECT_TRUE(QFileInfo::exists(outcome.file));
}

TEST_F(SitemapDownloadTest, SaysWhyItFailed)
{
    for (int i = 0; i < 12; ++i)
        server.route(QByteArray("/loop") + QByteArray::number(i),
            Reply::redirect(302, QByteArray("/loop") + QByteArray::number(i + 1)));
    server.route("/big.xml", Reply::text(QByteArray(4096, 'x'), "application/xml"));
    SitemapDownload::Options small;
    small.maxBytes = 1024;
    Reply stall;
    stall.stall = true;
    server.route("/stall.xml", stall);
    SitemapDownload::Options quick;
    quick.stallSeconds = 1;

    struct Case {
        QString address;
        SitemapDownload::Options options;
        const char *text;
    } cases[] = {
        {server.url(s("/missing.xml")), {}, "Unable To Locate Sitemap File"},
        {server.url(s("/loop0")), {}, "redirects more than 10 times"},
        {server.url(s("/big.xml")), small, "larger than"},
        {s("ftp://example.com/sitemap.xml"), {}, "Only http and https"},
        {s("file:///etc/passwd"), {}, "Only http and https"},
        {s("sitemap.xml"), {}, "Only http and https"},
        {server.url(s("/stall.xml")), quick, ""},
    };
    for (const Case &c : cases) {
        const Outcome outcome = download(c.address, c.options);
        ASSERT_TRUE(outcome.done) << qPrintable(c.address);
        EXPECT_FALSE(outcome.ok) << qPrintable(c.address);
        EXPECT_TRUE(outcome.text.contains(s(c.text))) << qPrintable(outcome.text);
        EXPECT_FALSE(outcome.text.isEmpty()) << qPrintable(c.address);
        EXPECT_EQ(outcome.statuses.last(), outcome.text);
    }
}

// A server that sends a byte now and then, directly or after a redirect, is
// given up like a scan's fetch; so is one that takes too long in all.
TEST_F(SitemapDownloadTest, ASlowServerIsGivenUp)
{
    Reply drip = Reply::text(QByteArray(2000, 'x'), "application/xml");
    drip.dripMs = 100;
    server.route("/drip.xml", drip);
    server.route("/to-drip", Reply::redirect(302, "/drip.xml"));
    SitemapDownload::Options slow;
    slow.minBytesPerSecond = 100;
    slow.minSpeedSeconds = 1;
    SitemapDownload::Options longer;
    longer.minBytesPerSecond = 1;
    longer.totalSeconds = 1;
    for (const auto &[path, options] :
        {std::pair {"/drip.xml", slow}, std::pair {"/to-drip", slow}, std::pair {"/drip.xml", longer}}) {
        const Outcome outcome = download(server.url(s(path)), options);
        ASSERT_TRUE(outcome.done) << path;
        EXPECT_FALSE(outcome.ok) << path;
        EXPECT_TRUE(outcome.text.contains(s("too slowly"))) << qPrintable(outcome.text);
    }
}

TEST_F(SitemapDownloadTest, AFolderItCannotWriteInIsNamedWithTheReason)
{
    // A file where the download folder would be; the downloads of this run
    // that went before it are not needed any more.
    const QString blocked = QDir(SpecialFolders::temporary()).filePath(s("Velmora"));
    QDir(blocked).removeRecursively();
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    server.route("/sitemap.xml", Reply::text("<urlset/>", "application/xml"));
    const Outcome outcome = download(server.url(s("/sitemap.xml")));
    ASSERT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.text.contains(blocked)) << qPrintable(outcome.text);
    EXPECT_TRUE(outcome.text.contains(s("File exists"))) << qPrintable(outcome.text);
    QFile::remove(blocked);
}

TEST(SitemapDownloadText, ProgressReadsAsTheStatusLine)
{
    EXPECT_EQ(SitemapDownload::progressText(12345, 1600000), s("Transfered: 12 K of 1.52 MB"));
    EXPECT_EQ(SitemapDownload::progressText(500, 1024), s("Transfered: 500 b of 1 K"));
}
} // namespace
