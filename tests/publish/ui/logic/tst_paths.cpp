// Where the publishing window sends files: the site's folder, the path it
// shows, the typed server and the targets of both pages.

#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "account/mWHMCS.h"
#include "publish/ui/logic/PagloomTargets.h"
#include "publish/ui/logic/PublishPaths.h"

// The path is what lies between the host and the last "/", without a leading slash. So
// "a/b/c.html" gives "a/b/", and "blog" without a trailing slash counts as a file name and gives
// nothing, while "blog/" is a folder. An address without a scheme is read the same way.
TEST(PublishPaths, SitePathAndLabel)
{
    const struct {
        const char *site;
        const char *path;
        const char *label; // on a new window (no directory)
        const char *labelWithPublicHtml; // with the directory "public_html"
    } cases[] = {
        {"http://example.com", "", "/", "/public_html/"},
        {"http://example.com/", "", "/", "/public_html/"},
        {"http://example.com/index.html", "", "/", "/public_html/"},
        {"http://example.com/blog", "", "/", "/public_html/"},
        {"http://example.com/blog/", "blog/", "/blog/", "/public_html/blog/"},
        {"https://example.com/blog/index.html", "blog/", "/blog/", "/public_html/blog/"},
        {"http://example.com/a/b/c.html", "a/b/", "/a/b/", "/public_html/a/b/"},
        {"example.com/blog/", "blog/", "/blog/", "/public_html/blog/"},
        {"example.com", "", "/", "/public_html/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.site);
        const QString path = PublishPaths::sitePath(QString::fromUtf8(c.site));
        EXPECT_EQ(path, QString::fromUtf8(c.path));
        // The label always starts and ends with one "/": with no directory and no path it is "/",
        // and with "public_html" and "blog/" it is "/public_html/blog/".
        EXPECT_EQ(PublishPaths::targetLabel(QString(), path), QString::fromUtf8(c.label));
        EXPECT_EQ(PublishPaths::targetLabel(u"public_html"_qs, path), QString::fromUtf8(c.labelWithPublicHtml));
    }
    // One "/" between the parts, whatever the directory's own slashes.
    for (const char *directory : {"public_html", "/public_html", "public_html/", "/public_html//"})
        EXPECT_EQ(PublishPaths::targetLabel(QString::fromUtf8(directory), u"blog/"_qs), u"/public_html/blog/"_qs)
            << directory;
}

TEST(PublishPaths, TypedServers)
{
    const struct {
        const char *typed;
        const char *sent;
    } cases[] = {
        {"http://www.example.com", "example.com"},
        {"www.example.com", "example.com"},
        {"ftp://www.example.com", "www.example.com"}, // "www." is looked for before "ftp://"
        {"http://ftp://example.com", "example.com"},
        {"HTTP://WWW.example.com", "example.com"},
        {"ftp.example.com", "ftp.example.com"},
        {"", ""},
    };
    for (const auto &c : cases) {
        const PublishPaths::UploadTarget target =
            PublishPaths::ftpTarget(QString::fromUtf8(c.typed), {}, {}, {}, 0, {});
        EXPECT_EQ(target.server, QString::fromUtf8(c.sent)) << c.typed;
    }
}

// The folder joins directory and site path with one "/" and ends with one. Unlike the label, it
// gets no leading slash of its own: "public_html" stays relative, "/var/www/" stays absolute, and
// only an empty directory gives a path from "/". Protocol 2 means port 22, while 0 and 1 mean 21.
TEST(PublishPaths, FtpPageTargets)
{
    const struct {
        const char *directory;
        int protocol;
        const char *sitePath;
        const char *folder;
        int port;
    } cases[] = {
        {"", 0, "", "/", 21},
        {"public_html", 1, "", "public_html/", 21},
        {"public_html/", 2, "", "public_html/", 22},
        {"public_html", 0, "blog/", "public_html/blog/", 21},
        {"", 2, "a/b/", "/a/b/", 22},
        {"/var/www/", 1, "blog/", "/var/www/blog/", 21},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.directory);
        const PublishPaths::UploadTarget target = PublishPaths::ftpTarget(
            u"host"_qs, u"me"_qs, u"pw"_qs, QString::fromUtf8(c.directory), c.protocol, QString::fromUtf8(c.sitePath));
        EXPECT_EQ(target.folder, QString::fromUtf8(c.folder));
        EXPECT_EQ(target.connectionType, c.protocol);
        EXPECT_EQ(target.port, c.port);
        EXPECT_EQ(target.login, u"me"_qs);
        EXPECT_EQ(target.password, u"pw"_qs);
    }
}

// A hosted site brings its own server, login and password, and its target has connection type 1
// and port 21. The server loses its scheme just as a typed one does.
TEST(PublishPaths, HostingTargets)
{
    cFTPItem site;
    site.Server = u"http://hosted.example"_qs;
    site.userName = u"u"_qs;
    site.password = u"p"_qs;
    PublishPaths::UploadTarget target = PublishPaths::hostingTarget(site, u"blog/"_qs);
    EXPECT_EQ(target.server, u"hosted.example"_qs);
    EXPECT_EQ(target.folder, u"public_html/blog/"_qs) << "no folder: public_html";
    EXPECT_EQ(target.connectionType, 1);
    EXPECT_EQ(target.port, 21);
    // A folder of the site's own replaces "public_html" and is not put below it: "domains/addon"
    // with "blog/" gives "domains/addon/blog/".
    site.directoryPath = u"domains/addon"_qs;
    EXPECT_EQ(PublishPaths::hostingTarget(site, {}).folder, u"domains/addon/"_qs);
    EXPECT_EQ(PublishPaths::hostingTarget(site, u"blog/"_qs).folder, u"domains/addon/blog/"_qs);
}

namespace
{
cFTPItemPtr product(const QString &domain, const QStringList &addOns = {})
{
    auto item = std::make_shared<cFTPItem>();
    item->Server = domain;
    item->status = u"Suspended"_qs; // status plays no part
    for (const QString &addOn : addOns) {
        auto add = std::make_shared<cFTPItem>();
        add->Server = addOn;
        item->addOnDomains.append(add);
    }
    return item;
}

// A missing list and an empty one both come out empty here, so the test checks has_value() itself
// where the difference between signed out and no products matters.
QStringList texts(const std::optional<QList<PagloomTargets::Row>> &rows)
{
    QStringList list;
    for (const PagloomTargets::Row &row : rows.value_or(QList<PagloomTargets::Row>()))
        list << row.text;
    return list;
}
} // namespace

TEST(PagloomTargets, ProductsWithDomainsAndTheirAddOns)
{
    // The signed-in flag and the accounts are static, so they are reset at the start and again at
    // the end to keep tests independent of each other.
    mWHMCS::ResetForTesting();
    EXPECT_FALSE(PagloomTargets::rows().has_value()) << "nobody signed in";

    mWHMCS::isSignedIn = true;
    EXPECT_EQ(texts(PagloomTargets::rows()), QStringList()) << "signed in without products";
    // An add-on domain without a name still gets a row, with an empty text, as long as its product
    // is listed.
    mWHMCS::AddFTPaccount(product(u"a.example"_qs, {u"a1.example"_qs, u""_qs}));
    // A product with no domain, the "no domain" text or "localhost" is left out together with its
    // add-ons, so none of the "lost" names may appear.
    mWHMCS::AddFTPaccount(product(u""_qs, {u"lost1.example"_qs}));
    mWHMCS::AddFTPaccount(product(cFTPItem::kNoDomain(), {u"lost2.example"_qs}));
    mWHMCS::AddFTPaccount(product(u"localhost"_qs, {u"lost3.example"_qs}));
    mWHMCS::AddFTPaccount(product(u"b.example"_qs));
    const std::optional<QList<PagloomTargets::Row>> rows = PagloomTargets::rows();
    EXPECT_EQ(texts(rows), (QStringList {u"a.example"_qs, u"a1.example"_qs, u""_qs, u"b.example"_qs}));
    ASSERT_EQ(rows->size(), 4);
    // Rows point to the account objects themselves, add-ons included, so the pointers are
    // compared. Row and account indexes drift apart: the three skipped products and the two add-on
    // rows put account 4 in row 3.
    EXPECT_EQ(rows->at(0).site, mWHMCS::mFTPAccounts.at(0));
    EXPECT_EQ(rows->at(1).site, mWHMCS::mFTPAccounts.at(0)->addOnDomains.at(0));
    EXPECT_EQ(rows->at(3).site, mWHMCS::mFTPAccounts.at(4));
    mWHMCS::ResetForTesting();
}
