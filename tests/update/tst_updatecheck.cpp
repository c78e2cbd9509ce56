/*
 * Drives the update check from the feed's answer to what the user sees: an offer of the new
 * version, a message, or nothing. The fixture replaces the version, the clock and both user-facing
 * callbacks in UpdateServices, so outcomes land in messages and offers. A check lives on the heap
 * and deletes itself once handled, so the tests hold it by QPointer and wait for that to become
 * null before looking at the results. Preferences carry the skipped versions and the time of the
 * last check.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>
#include <QPointer>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "UpdateTestServer.h"
#include "core/Preferences.h"
#include "update/OnOpenVersionCheck.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
// A fixed clock, so the stored stamp can be compared exactly.
constexpr double kNow = 3'900'000'000;

// The member order matches the arguments of offerNewVersion, from which it is filled as an
// aggregate.
struct Offer {
    QString version, notes, page, download;
};

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset here as well as in TearDown, so that neither earlier leftovers nor this test's own
        // entries can sway a result.
        Preferences::ResetForTesting();
        UpdateServices::Services &s = UpdateServices::services();
        s.shortVersion = [] { return QStringLiteral("3.9.9"); };
        s.now = [] { return kNow; };
        s.message = [this](const QString &text) { messages << text; };
        s.offerNewVersion = [this](const QString &v, const QString &n, const QString &p, const QString &d) {
            offers.append({v, n, p, d});
        };
    }
    void TearDown() override
    {
        // The callbacks capture the fixture, so they must be gone before it is destroyed.
        UpdateServices::reset();
        Preferences::ResetForTesting();
    }

    // A check whose feed answered with `body`, handled as start-up or menu check.
    void handle(const QByteArray &body, bool quiet, qint64 status = 200)
    {
        // Not owned here: the check removes itself, and deleting it in the test as well would free
        // it twice.
        auto *check = new OnOpenVersionCheck;
        // The two flags are set as opposites: start-up is quiet and respects a skipped version,
        // the menu speaks and ignores the skip.
        check->SurpressMessages = quiet;
        check->AlwaysCheckForNewVersion = !quiet;
        QPointer<OnOpenVersionCheck> alive(check);
        check->CheckVersion(QStringLiteral("https://127.0.0.1:1/pads/velmixPAD.plist"), QStringLiteral("3.9.9"));
        // Drops the real connection before any event runs, so the page given next is the one
        // answer the check gets.
        check->Disconnect();
        check->onPageReceived(QString(), status, InternetHeaders(), body);
        // The handled check goes by itself.
        EXPECT_TRUE(waitFor([&] {
            // A plain processEvents call does not deliver a deferred delete posted outside a
            // running event loop, so this kind of event is sent explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return alive.isNull();
        }));
    }

    // The default 0 stands for no check recorded yet.
    double stamp() const { return Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0); }

    QStringList messages;
    QList<Offer> offers;
};
} // namespace

TEST_F(UpdateCheck, ANewerVersionGoesToTheWindowWithTheFirstPackage)
{
    // The first address ending in .deb is picked, in any letter case: of v.zip, v.deb and w.DEB it
    // is v.deb. With a query behind it the address no longer ends that way. Without a match the
    // offer is still made, with an empty download.
    const struct {
        const char *what;
        QList<QByteArray> downloads;
        const char *picked;
    } cases[] = {
        {"zip, deb, DEB", {"https://a/v.zip", "https://a/v.deb", "https://a/w.DEB"}, "https://a/v.deb"},
        {"upper case only", {"https://a/v.zip", "https://a/V.DEB"}, "https://a/V.DEB"},
        {"a zip alone", {"https://a/v.zip"}, ""},
        {"a query behind the name", {"https://a/v.deb?x=1"}, ""},
        {"an installer for another system", {"https://a/v.exe"}, ""},
        {"none", {}, ""},
    };
    for (const auto &c : cases) {
        offers.clear();
        handle(UpdateTestServer::feed("4.0", c.downloads), true);
        ASSERT_EQ(offers.size(), 1) << c.what;
        EXPECT_EQ(offers.at(0).version, QStringLiteral("4.0"));
        EXPECT_EQ(offers.at(0).notes, QStringLiteral("Fixes & more"));
        EXPECT_EQ(offers.at(0).page, QStringLiteral("https://example.com/velmora/"));
        EXPECT_EQ(offers.at(0).download, QString::fromUtf8(c.picked)) << c.what;
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(stamp(), kNow);
}

TEST_F(UpdateCheck, TheStartUpCheckIsQuietAndHonoursTheSkip)
{
    // The skip is tied to one version: with 4.0 skipped, a quiet check stays silent on 4.0 but
    // offers 4.1.
    const struct {
        const char *what;
        bool quiet;
        QByteArray body;
        qint64 status;
        const char *skipped;
        int offers;
        const char *message;
    } cases[] = {
        {"start-up, up to date", true, UpdateTestServer::feed("3.9.9"), 200, "", 0, ""},
        {"start-up, a failure", true, "<html/>", 200, "", 0, ""},
        {"start-up, skipped", true, UpdateTestServer::feed("4.0"), 200, "4.0", 0, ""},
        {"start-up, another skipped", true, UpdateTestServer::feed("4.1"), 200, "4.0", 1, ""},
        {"menu, skipped", false, UpdateTestServer::feed("4.0"), 200, "4.0", 1, ""},
        {"menu, up to date", false, UpdateTestServer::feed("3.9.9"), 200, "", 0,
            "Your copy is up to date!\n\nVelmora 3.9.9 is currently the newest version available."},
        {"menu, 404", false, UpdateTestServer::feed("4.0"), 404, "", 0,
            "An error occurred while trying to check for updates\n\nCheck your internet connection and try again "
            "later"},
    };
    for (const auto &c : cases) {
        // Otherwise a skip set for one row would silence later ones, and an old stamp would hide
        // that a row wrote none.
        Preferences::ResetForTesting();
        offers.clear();
        messages.clear();
        if (*c.skipped)
            Preferences::SetBooleanValue(QStringLiteral("SkipVersion-") + QString::fromUtf8(c.skipped), true);
        handle(c.body, c.quiet, c.status);
        EXPECT_EQ(offers.size(), c.offers) << c.what;
        EXPECT_EQ(messages, *c.message ? QStringList {QString::fromUtf8(c.message)} : QStringList()) << c.what;
        // The time is recorded whatever the outcome, after a failure or a skip too.
        EXPECT_EQ(stamp(), kNow) << c.what;
    }
}

TEST_F(UpdateCheck, ANewVersionFoundOffTheMainThreadIsHandledThere)
{
    auto *check = new OnOpenVersionCheck;
    QPointer<OnOpenVersionCheck> alive(check);
    // 5 is the code for a newer version. The worker may only pass the handling on, since offering
    // it is work for the main thread.
    std::thread worker([check] { check->Event_Finished(5); });
    worker.join();
    // The worker has ended but the main thread has not processed events yet, so nothing may have
    // happened. The wait below lets the handling run there.
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_EQ(stamp(), 0);
    ASSERT_TRUE(waitFor([&] { return alive.isNull(); }));
    EXPECT_EQ(offers.size(), 1);
    EXPECT_EQ(stamp(), kNow);
}

TEST_F(UpdateCheck, ChecksAtStartUpAndFromTheMenuReachTheFeed)
{
    UpdateTestServer server;
    ASSERT_EQ(server.start(), QString());
    server.server.route("/pads/velmixPAD.plist", Reply::text(UpdateTestServer::feed("4.0", {"https://a/v.deb"})));
    const QString feed = server.server.url(QStringLiteral("/pads/velmixPAD.plist"));

    QPointer<OnOpenVersionCheck> atStart = OnOpenVersionCheck::startAtLaunch(feed, QStringLiteral("3.9.9"));
    QPointer<OnOpenVersionCheck> fromMenu = OnOpenVersionCheck::startFromMenu(feed, QStringLiteral("3.9.9"));
    // Both must still exist, since the flags are read through them next; no events have run that
    // could have finished them.
    ASSERT_TRUE(atStart && fromMenu);
    EXPECT_TRUE(atStart->SurpressMessages && !atStart->AlwaysCheckForNewVersion);
    EXPECT_TRUE(!fromMenu->SurpressMessages && fromMenu->AlwaysCheckForNewVersion);
    ASSERT_TRUE(waitFor([&] { return atStart.isNull() && fromMenu.isNull(); }));
    ASSERT_EQ(offers.size(), 2);
    // Either check may come second; both read the same feed, so the package is the same.
    EXPECT_EQ(offers.at(1).download, QStringLiteral("https://a/v.deb"));
    // One request for each check: running side by side, they do not share an answer.
    EXPECT_EQ(server.server.requests().size(), 2);

    // A feed that cannot be reached: quiet at start-up, a message from the menu.
    offers.clear();
    // A privileged port: no test server takes it, so nothing listens there.
    const QString closed = QStringLiteral("https://127.0.0.1:1/pads/velmixPAD.plist");
    atStart = OnOpenVersionCheck::startAtLaunch(closed, QStringLiteral("3.9.9"));
    ASSERT_TRUE(waitFor([&] { return atStart.isNull(); }));
    EXPECT_TRUE(messages.isEmpty());
    fromMenu = OnOpenVersionCheck::startFromMenu(closed, QStringLiteral("3.9.9"));
    ASSERT_TRUE(waitFor([&] { return fromMenu.isNull(); }));
    // The count is taken after both failures, so the single message belongs to the menu check.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(offers.isEmpty());
}
