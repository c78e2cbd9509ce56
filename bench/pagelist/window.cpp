// Builds a site database of N kept pages (default 100,000) and times the
// Edit Pages listing into the list control, offscreen: reading the pages,
// filling the list and painting its first screen; then one cell edit
// through the list's option event. Prints one JSON line.

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchSite.h"
#include "crawl/SiteURLS.h"
#include "ui/main/ListLinkData.h"
#include "ui/main/logic/PageEdits.h"
#include "ui/main/logic/PageListing.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int pages = BenchSite::pagesArgument(app.arguments());
    QTemporaryDir dir;
    const QString file = BenchSite::build(
        dir.path(), pages, {QStringLiteral("2024-01-01"), QStringLiteral("0.5"), QStringLiteral("daily")});
    if (file.isEmpty())
        return 1;

    ListLinkData list;
    list.setColumnCount(5);
    list.setColumnWidths(QStringLiteral("0,50%,130,120,100*"));
    list.setHasHeader(true);
    list.setRowSelectionType(1);
    list.setupColumns();
    list.resize(654, 359);
    list.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    SiteURLS site;
    site.NewDB(file);
    PageListing::Result result = PageListing::list(site, false, nullptr, PageListing::Defaults(), nullptr);
    const double readSeconds = double(timer.nsecsElapsed()) / 1e9;
    list.DeleteAllRows();
    QList<QList<QString>> rows;
    rows.reserve(result.rows.size());
    for (QStringList &row : result.rows)
        rows.append(std::move(row));
    list.AddRows(std::move(rows));
    list.repaint();
    QCoreApplication::processEvents();
    const double openSeconds = double(timer.nsecsElapsed()) / 1e9;

    timer.restart();
    const int row = list.ListCount() / 2;
    const PageEdits::Outcome edited =
        PageEdits::setValue(site, list.Cell(row, 0).toLongLong(), PageEdits::PriorityColumn, QStringLiteral("0.8"));
    list.setCell(row, PageEdits::PriorityColumn, edited.shown.priority);
    list.repaint();
    const double editSeconds = double(timer.nsecsElapsed()) / 1e9;
    if (!result.ok || !edited.ok || list.ListCount() != pages)
        return 1;
    std::printf("{\"pages\":%d,\"read_seconds\":%.4f,\"open_seconds\":%.4f,\"edit_seconds\":%.5f}\n", pages,
        readSeconds, openSeconds, editSeconds);
    return 0;
}
