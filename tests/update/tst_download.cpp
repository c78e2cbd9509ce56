/*
 * Runs UpdateDownload against a loopback HTTPS server and checks both what it reports and what it
 * leaves on disk. Starting the server also changes the shared update services, so TearDown resets
 * them after each test. Most cases go through run(), which turns the three ways a download can end
 * into one string, while the cancel and replace tests watch the signals themselves because they
 * act in the middle of a transfer. The file name rules are tested apart, without a server.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "UpdateTestServer.h"
#include "platform/SpecialFolders.h"
#include "update/UpdateDownload.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
// 24 bytes repeated 400 times make 9600, well above the points where the short and stalled replies
// below break off.
const QByteArray kPackage = QByteArray("!<arch>\ndebian-binary   ").repeated(400);

class Download : public ::testing::Test
{
protected:
    // start() returns an empty string on success; otherwise its reason is shown and the test body
    // is skipped.
    void SetUp() override { ASSERT_EQ(server.start(), QString()); }
    void TearDown() override { UpdateServices::reset(); }

    QString folder() const { return QDir(SpecialFolders::temporary()).filePath(QStringLiteral("Velmora")); }
    // Hidden and system files are listed too, so a leftover part file cannot go unnoticed. A
    // folder that does not exist gives an empty list.
    QStringList files() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QString url(const char *path) const { return server.server.url(QString::fromLatin1(path)); }

    // Runs a download to its end: "completed", "timed out" or the reason offered.
    QString run(UpdateDownload &download, const QString &address)
    {
        // Stays empty if nothing ends the download within 20 seconds, which fails the callers'
        // comparisons. The signals are connected before GetFile() so that an end reported during
        // that call is caught as well.
        QString outcome;
        QObject::connect(&download, &UpdateDownload::completed, [&](const QString &) { outcome = u"completed"_qs; });
        QObject::connect(&download, &UpdateDownload::timedOut, [&] { outcome = u"timed out"_qs; });
        QObject::connect(&download, &UpdateDownload::offerWebPage, [&](const QString &why) { outcome = why; });
        download.GetFile(address, QStringLiteral("https://example.com/velmora/"));
        waitFor([&] { return !outcome.isEmpty(); }, std::chrono::seconds(20));
        return outcome;
    }

    // Members are destroyed in reverse order, so the private home outlives the server.
    TestSupport::PrivateHome home;
    UpdateTestServer server;
};
} // namespace

TEST(DownloadName, TakesTheExtensionOfTheLastPathSegmentOnly)
{
    // The query is ignored and the case of the letters kept; a dot in a folder name does not
    // count, and "tar.gz" gives only "gz". A hyphen, eleven letters or encoded slashes make the
    // extension be dropped, but the dot after "Download" remains.
    const struct {
        const char *address;
        const char *name;
    } cases[] = {
        {"https://a.example/v/velmora_4.0_amd64.deb", "Velmora Download.deb"},
        {"https://a.example/v/Velmora.DEB?session=1.exe", "Velmora Download.DEB"},
        {"https://a.example/v.1/download", "Velmora Download."},
        {"https://a.example/v/file.tar.gz", "Velmora Download.gz"},
        {"https://a.example/v/file.a-b", "Velmora Download."},
        {"https://a.example/v/file.abcdefghijk", "Velmora Download."},
        {"https://a.example/v/file.%2F..%2Fx", "Velmora Download."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UpdateDownload::FileNameFor(QUrl(QString::fromUtf8(c.address)), QStringLiteral("Velmora")),
            QString::fromUtf8(c.name))
            << c.address;
    }
}

TEST_F(Download, AWholeBodyBecomesThePackageWithoutExecutePermission)
{
    // The redirects use each form of address: an absolute path, a full URL, and a relative one
    // that resolves against /c to /v/velmora.deb. Starting at /a passes through all three.
    server.server.route("/v/velmora.deb", Reply::text(kPackage, "application/vnd.debian.binary-package"));
    server.server.route("/a", Reply::redirect(301, "/b"));
    server.server.route("/b", Reply::redirect(302, url("/c").toUtf8()));
    server.server.route("/c", Reply::redirect(303, "v/velmora.deb"));
    server.server.route("/old", Reply::redirect(308, "/v/velmora.deb"));
    for (const char *start : {"/v/velmora.deb", "/a", "/old"}) {
        server.server.clearRequests();
        UpdateDownload download;
        QList<qint64> received;
        QObject::connect(&download, &UpdateDownload::progress, [&](qint64 got, qint64) { received << got; });
        ASSERT_EQ(run(download, url(start)), u"completed"_qs) << start;
        // The name comes from the first address; the redirects only say where the bytes are.
        const QString file = QDir(folder()).filePath(
            QStringLiteral("Velmora Download.") + QFileInfo(QString::fromLatin1(start)).suffix());
        // Starting at /v/velmora.deb the name ends in ".deb"; /a and /old have no suffix, so
        // theirs ends in the bare dot.
        EXPECT_EQ(download.DownloadedFile, file);
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << start;
        EXPECT_EQ(saved.readAll(), kPackage);
        // The mask leaves out Qt's User bits (0x0700), which describe the current user's access
        // and would repeat the owner's.
        EXPECT_EQ(saved.permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << "no execute bit, nobody else";
        EXPECT_EQ(files(), QStringList {QFileInfo(file).fileName()}) << "no part file left";
        EXPECT_FALSE(received.isEmpty());
        EXPECT_EQ(received.last(), kPackage.size());
        // Removed so that the next round's listing again holds one file only.
        QFile::remove(file);
    }
    // The folder, unlike the file, needs the owner's execute bit, without which it could not be
    // entered.
    EXPECT_EQ(QFileInfo(folder()).permissions() & 0x7077,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(Download, WhatCannotBeTheWholePackageEndsWithAnOfferAndNoFile)
{
    // /loop0 to /loop10 are eleven redirects, and /loop11 would deliver the whole package, so only
    // the limit of ten can make this case fail.
    for (int i = 0; i < 11; ++i)
        server.server.route("/loop" + QByteArray::number(i), Reply::redirect(302, "/loop" + QByteArray::number(i + 1)));
    server.server.route("/loop11", Reply::text(kPackage));
    server.server.route("/to-http", Reply::redirect(301, "http://127.0.0.1/velmora.deb"));
    server.server.route("/nowhere", Reply::redirect(302, ""));
    server.server.route("/gone.deb", Reply::text("not here"));
    Reply missing = Reply::text("not here");
    missing.status = 404;
    server.server.route("/missing.deb", missing);
    // The body is complete, so the status 206 alone is the reason for refusal.
    Reply partial = Reply::text(kPackage);
    partial.status = 206;
    server.server.route("/partial.deb", partial);
    // Announces 600,000,000 bytes but sends just 8.
    server.server.route("/huge.deb",
        Reply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 600000000\r\nContent-Type: application/octet-stream\r\n\r\n"
                        "!<arch>\n"));
    // Promises 5000 bytes and ends after 100.
    server.server.route(
        "/short.deb", Reply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + kPackage.left(100)));
    Reply stall = Reply::text(kPackage);
    // The silence that follows runs into the one-second stall limit that start() sets, hence the
    // "1 seconds" in the expected reason.
    stall.stallAfter = 10;
    server.server.route("/stall.deb", stall);
    const struct {
        const char *what;
        QString address;
        const char *reason;
    } cases[] = {
        {"404", url("/missing.deb"), "answered 404"},
        {"206", url("/partial.deb"), "answered 206"},
        {"http", QStringLiteral("http://127.0.0.1:%1/gone.deb").arg(server.server.port()), "not an https address"},
        {"a redirect to http", url("/to-http"), "not https: http://127.0.0.1/velmora.deb"},
        {"a redirect without an address", url("/nowhere"), "without a new address"},
        {"11 redirects", url("/loop0"), "more than 10 times"},
        {"over the limit", url("/huge.deb"), "socket error 3"},
        {"shorter than its length", url("/short.deb"), "socket error"},
        {"a stall", url("/stall.deb"), "No data arrived for 1 seconds."},
    };
    for (const auto &c : cases) {
        UpdateDownload download;
        const QString outcome = run(download, c.address);
        EXPECT_TRUE(outcome.contains(QString::fromUtf8(c.reason))) << c.what << ": " << outcome.toStdString();
        EXPECT_EQ(files(), QStringList()) << c.what;
        EXPECT_FALSE(download.isRunning()) << c.what;
    }
    // Seven cases ask once each, and the loop asks for /loop0 to /loop10, eleven more. The plain
    // http address adds nothing, nor does the http target of /to-http.
    EXPECT_EQ(server.server.requests().size(), 7 + 11) << "http was never asked, 10 redirects followed";
}

TEST_F(Download, CancelHalfWayLeavesNoPartFile)
{
    Reply slow = Reply::text(kPackage);
    slow.dripMs = 5;
    server.server.route("/slow.deb", slow);
    UpdateDownload download;
    QSignalSpy ends(&download, &UpdateDownload::completed);
    QSignalSpy offers(&download, &UpdateDownload::offerWebPage);
    qint64 got = 0;
    QObject::connect(&download, &UpdateDownload::progress, [&](qint64 received, qint64) { got = received; });
    download.GetFile(url("/slow.deb"), QString());
    // Waits for the first bytes, so that Cancel() meets a transfer under way and not one yet to
    // start.
    ASSERT_TRUE(waitFor([&] { return got > 0; }));
    download.Cancel();
    EXPECT_FALSE(download.isRunning());
    EXPECT_EQ(files(), QStringList());
    // Cancelling is not an end to report: neither completion nor the web page offer is signalled.
    EXPECT_EQ(ends.size() + offers.size(), 0);
}

TEST_F(Download, ASecondGetFileReplacesTheFirst)
{
    Reply slow = Reply::text(kPackage);
    slow.dripMs = 5;
    server.server.route("/slow.deb", slow);
    server.server.route("/fast.deb", Reply::text("second"));
    UpdateDownload download;
    QSignalSpy ends(&download, &UpdateDownload::completed);
    download.GetFile(url("/slow.deb"), QString());
    // The first request must have reached the server, or there would be no running download to
    // replace.
    ASSERT_TRUE(waitFor([&] { return server.server.requests().size() == 1; }));
    download.GetFile(url("/fast.deb"), QStringLiteral("https://example.com/page"));
    ASSERT_TRUE(waitFor([&] { return ends.size() == 1; }));
    // Holds the page address from the latest call, not the address of the package.
    EXPECT_EQ(download.downloadURL, QStringLiteral("https://example.com/page"));
    QFile saved(download.DownloadedFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Both addresses end in ".deb" and so give the same file name; only the content tells which
    // download was saved.
    EXPECT_EQ(saved.readAll(), QByteArray("second"));
}

TEST_F(Download, AnEmptyAddressRequestsNothing)
{
    UpdateDownload download;
    download.GetFile(QString(), QStringLiteral("https://example.com/velmora/"));
    // The page address is stored even though no download starts.
    EXPECT_EQ(download.downloadURL, QStringLiteral("https://example.com/velmora/"));
    EXPECT_FALSE(download.isRunning());
    EXPECT_TRUE(server.server.requests().isEmpty());
}
