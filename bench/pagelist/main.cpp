// Builds a site database of N kept pages (default 100,000) in a temporary
// folder and times the Edit Pages listing on it: with the filters and
// defaults re-applied (the listing after a scan) and without (opening a
// site), then one page edit. Prints one JSON line.

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include "BenchSite.h"
#include "crawl/SiteURLS.h"
#include "filters/FilterSet.h"
#include "ui/main/logic/PageEdits.h"
#include "ui/main/logic/PageListing.h"

namespace
{
std::shared_ptr<LinkFilter> filter(qint64 action, qint64 condition, const QString &value, const QString &assignment)
{
    auto f = std::make_shared<LinkFilter>();
    f->AddFilter(action, condition, value, QStringLiteral("link"), assignment);
    return f;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = BenchSite::pagesArgument(app.arguments());
    QTemporaryDir dir;
    // Unset attributes, as a scan leaves them: the listing fills the defaults.
    const QString file =
        BenchSite::build(dir.path(), pages, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    if (file.isEmpty()) {
        std::fprintf(stderr, "could not build the site database\n");
        return 1;
    }

    FilterSet set;
    set.AddFilter(filter(1, 3, QStringLiteral("/section7/"), QStringLiteral("checked = -1")));
    set.AddFilter(filter(2, 3, QStringLiteral("/section1"), QStringLiteral("priority = '0.8'")));
    set.AddFilter(filter(3, 3, QStringLiteral("page-1"), QStringLiteral("frequency = 'weekly'")));

    QElapsedTimer timer;
    timer.start();
    SiteURLS reapplied;
    reapplied.NewDB(file);
    const PageListing::Result afterScan = PageListing::list(reapplied, true, &set, PageListing::Defaults(), nullptr);
    const double reapplySeconds = double(timer.nsecsElapsed()) / 1e9;
    reapplied.CloseDB();

    timer.restart();
    SiteURLS opened;
    opened.NewDB(file);
    const PageListing::Result listed = PageListing::list(opened, false, nullptr, PageListing::Defaults(), nullptr);
    const double listSeconds = double(timer.nsecsElapsed()) / 1e9;

    timer.restart();
    const qint64 middle = listed.rows.isEmpty() ? 0 : listed.rows.at(listed.rows.size() / 2).first().toLongLong();
    const bool edited = PageEdits::setValue(opened, middle, PageEdits::PriorityColumn, QStringLiteral("0.3")).ok;
    const double editSeconds = double(timer.nsecsElapsed()) / 1e9;

    if (!afterScan.ok || !listed.ok || !edited) {
        std::fprintf(stderr, "listing failed: %s%s\n", qPrintable(afterScan.error), qPrintable(listed.error));
        return 1;
    }
    std::printf("{\"pages\":%d,\"listed\":%lld,\"reapply_list_seconds\":%.4f,\"list_seconds\":%.4f,"
                "\"edit_seconds\":%.5f}\n",
        pages, qint64(listed.rows.size()), reapplySeconds, listSeconds, editSeconds);
    return 0;
}
