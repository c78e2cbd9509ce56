// Times the rejected-URL window's opening with N rows in the main window's
// list: the copy of every row with its tags, and the first paint. Prints one
// JSON line: rows, copy_seconds (the accessor's call, copy included),
// paint_seconds (until the first paint has run) and sort_seconds (one sort by
// the URL column). Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "core/Preferences.h"
#include "platform/gui/Listbox.h"
#include "ui/controls/MegaListbox.h"
#include "ui/dialogs/WNDRejectedURLs.h"

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--rows"));
    const int rows = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 100000;
    Preferences::ResetForTesting();

    Listbox source;
    source.setColumnCount(3);
    QList<QList<QString>> cells;
    cells.reserve(rows);
    for (int i = 0; i < rows; ++i)
        cells.append({QStringLiteral("https://www.example.com/section-%1/page-%2.html").arg(i % 97).arg(i),
            QStringLiteral("https://www.example.com/section-%1/").arg(i % 97), QStringLiteral("Not found")});
    source.AddRows(std::move(cells));
    for (int i = 0; i < rows; ++i)
        source.setCellTag(i, 2, qint64(i % 3 ? 404 : -103));

    QElapsedTimer clock;
    clock.start();
    WNDRejectedURLs *window = WNDRejectedURLs::instance(nullptr, &source);
    const double copy = double(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    window->repaint();
    QCoreApplication::processEvents();
    const double paint = double(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    window->LSTErrors()->setSortedColumn(0);
    window->LSTErrors()->Sort();
    QCoreApplication::processEvents();
    const double sort = double(clock.nsecsElapsed()) / 1e9;
    const bool complete = window->LSTErrors()->ListCount() == rows;
    window->close();

    QJsonObject figures;
    figures.insert(QStringLiteral("rows"), rows);
    figures.insert(QStringLiteral("copy_seconds"), copy);
    figures.insert(QStringLiteral("paint_seconds"), paint);
    figures.insert(QStringLiteral("sort_seconds"), sort);
    std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    return complete ? 0 : 1;
}
