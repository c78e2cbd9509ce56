// listbox: fills a list with N three-column rows, sorts a column, selects
// all, scrolls through it page by page and exports it as CSV, first with
// our MegaListbox, then with a QTreeView over a QStandardItemModel as the
// reference, and prints one JSON line.
//
//   listbox [--rows N]
//
// scroll_seconds is the mean time of one page step (scroll and repaint);
// the other figures are the whole step. rss_mb is ours: the resident size
// after filling minus that of the empty, shown list.

#include <array>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include "ui/controls/MegaListbox.h"

namespace
{
double rssMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * 4096.0 / (1024.0 * 1024.0) : 0;
}

QString cellText(int row, int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("https://www.example.com/section/page-%1.html").arg(row);
    case 1:
        // A shuffled key, so that sorting moves the rows.
        return QStringLiteral("item %1").arg((qint64(row) * 7919) % 100003);
    default:
        return QStringLiteral("2026-%1-%2")
            .arg(row % 12 + 1, 2, 10, QLatin1Char('0'))
            .arg(row % 28 + 1, 2, 10, QLatin1Char('0'));
    }
}

QString quoted(const QString &text)
{
    QString q = text;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

template<typename F>
double timed(F &&step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Scrolls from the top to the end one page at a time, repainting each page;
// answers the mean seconds per step.
double scrollPages(QAbstractItemView &view, int rows)
{
    const int page = std::max(1, view.viewport()->height() / std::max(1, view.sizeHintForRow(0)));
    QScrollBar *bar = view.verticalScrollBar();
    int steps = 0;
    const double total = timed([&] {
        for (int top = 0; top < rows; top += page) {
            bar->setValue(bar->value() +
                (view.verticalScrollMode() == QAbstractItemView::ScrollPerItem ? page : page * view.sizeHintForRow(0)));
            view.viewport()->repaint();
            ++steps;
        }
    });
    return steps > 0 ? total / steps : 0;
}

using Texts = std::vector<std::array<QString, 3>>;

// The rows' texts, made before the clock runs so that both lists are timed
// on the same strings and not on making them.
Texts makeTexts(int rows)
{
    Texts texts(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 3; ++column)
            texts[size_t(row)][size_t(column)] = cellText(row, column);
    }
    return texts;
}

QJsonObject runOurs(int rows)
{
    QJsonObject result;
    MegaListbox list;
    list.setColumnCount(3);
    for (int c = 0; c < 3; ++c)
        list.setHeaderAt(c, QStringLiteral("Column %1").arg(c));
    list.UseAlternateRows = true;
    list.UseGradient = true;
    list.setDefaultRowHeight(20);
    list.resize(800, 600);
    list.show();
    list.setColumnWidths(QStringLiteral("400,200,*"));
    QApplication::processEvents();
    // The texts count as the list's: it holds them after the fill.
    const double before = rssMb();
    const Texts texts = makeTexts(rows);

    result[QStringLiteral("fill_seconds")] = timed([&] {
        for (const auto &row : texts)
            list.AddRow(row[0], row[1], {row[2]});
        QApplication::processEvents();
    });
    result[QStringLiteral("rss_mb")] = std::max(0.0, rssMb() - before);
    result[QStringLiteral("sort_seconds")] = timed([&] {
        list.setSortedColumn(1);
        list.Sort();
        list.viewport()->repaint();
    });
    list.setRowSelectionType(1);
    result[QStringLiteral("select_all_seconds")] = timed([&] {
        list.EditSelectAllAction();
        list.viewport()->repaint();
    });
    list.setListIndex(-1);
    list.setScrollPosition(0);
    result[QStringLiteral("scroll_seconds")] = scrollPages(list, rows);
    qsizetype size = 0;
    result[QStringLiteral("export_csv_seconds")] = timed([&] { size = list.AsCSV().size(); });
    if (size == 0)
        std::fprintf(stderr, "listbox: empty export\n");
    return result;
}

QJsonObject runReference(int rows)
{
    QJsonObject result;
    QStandardItemModel model(0, 3);
    for (int c = 0; c < 3; ++c)
        model.setHeaderData(c, Qt::Horizontal, QStringLiteral("Column %1").arg(c));
    QTreeView view;
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setAlternatingRowColors(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view.resize(800, 600);
    view.show();
    view.setColumnWidth(0, 400);
    view.setColumnWidth(1, 200);
    QApplication::processEvents();
    const Texts texts = makeTexts(rows);

    result[QStringLiteral("fill_reference_seconds")] = timed([&] {
        for (const auto &row : texts)
            model.appendRow({new QStandardItem(row[0]), new QStandardItem(row[1]), new QStandardItem(row[2])});
        QApplication::processEvents();
    });
    result[QStringLiteral("sort_reference_seconds")] = timed([&] {
        model.sort(1);
        view.viewport()->repaint();
    });
    result[QStringLiteral("select_all_reference_seconds")] = timed([&] {
        view.selectAll();
        view.viewport()->repaint();
    });
    view.clearSelection();
    view.verticalScrollBar()->setValue(0);
    result[QStringLiteral("scroll_reference_seconds")] = scrollPages(view, rows);
    qsizetype size = 0;
    result[QStringLiteral("export_csv_reference_seconds")] = timed([&] {
        QString text;
        QStringList fields;
        for (int c = 0; c < 3; ++c)
            fields << quoted(model.headerData(c, Qt::Horizontal).toString());
        text += fields.join(u',') + QStringLiteral("\r\n");
        for (int row = 0; row < model.rowCount(); ++row) {
            fields.clear();
            for (int c = 0; c < 3; ++c)
                fields << quoted(model.item(row, c)->text());
            text += fields.join(u',') + QStringLiteral("\r\n");
        }
        size = text.size();
    });
    if (size == 0)
        std::fprintf(stderr, "listbox: empty reference export\n");
    return result;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Rows to fill (default 100000)."), QStringLiteral("N"),
        QStringLiteral("100000")});
    parser.process(app);
    const int rows = std::max(1, parser.value(QStringLiteral("rows")).toInt());

    QJsonObject out {{QStringLiteral("rows"), rows}};
    const QJsonObject ours = runOurs(rows);
    for (auto it = ours.begin(); it != ours.end(); ++it)
        out.insert(it.key(), it.value());
    const QJsonObject reference = runReference(rows);
    for (auto it = reference.begin(); it != reference.end(); ++it)
        out.insert(it.key(), it.value());
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}
