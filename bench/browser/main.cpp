// Times the remote folder browser on a large folder: the parse of an
// N-entry Unix listing (folders, links and files), the window's showing of
// it (rows built, styled and given their pictures, and the first paint),
// and a scroll through it page by page. Prints one JSON line: entries,
// parse_seconds, show_seconds and scroll_page_seconds (the mean time of one
// page step, scroll and repaint). Runs offscreen unless QT_QPA_PLATFORM says
// otherwise.
//
//   browser [--entries N]

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/ui/Resources.h"
#include "net/ftp/FTPListing.h"
#include "publish/ui/SessionWin.h"
#include "ui/controls/MegaListbox.h"

namespace
{
QString listingText(int entries)
{
    QString text;
    text.reserve(entries * 64);
    for (int i = 0; i < entries; ++i) {
        switch (i % 10) {
        case 0:
            text += QStringLiteral("drwxr-xr-x 2 user group 4096 Jun 10 12:05 folder-%1\r\n").arg(i);
            break;
        case 1:
            text += QStringLiteral("lrwxrwxrwx 1 user group 11 Jun 10 12:05 link-%1 -> folder-%1\r\n").arg(i);
            break;
        default:
            text += QStringLiteral("-rw-r--r-- 1 user group 12345 Jun 10 2023 page-%1.html\r\n").arg(i);
        }
    }
    return text;
}

double seconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--entries"));
    const int entries = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 10000;

    // Built apart from the program, the bench has no resource folder: the
    // rows get blank pictures, and no message box waits for a click.
    Resources::SetReporter([](const QString &, const QString &) {});
    SessionWin *window = SessionWin::instance();
    QCoreApplication::processEvents();
    const QString text = listingText(entries);

    QElapsedTimer clock;
    clock.start();
    const auto listing = std::make_shared<FTPListing>(QStringLiteral("/home/user"), text);
    const double parse = seconds(clock);

    // What the connection's ListReceived leads to, as the browser shows it.
    clock.restart();
    Q_EMIT window->browsing().ListingShown(listing->VisibleFiles());
    window->repaint();
    QCoreApplication::processEvents();
    const double show = seconds(clock);

    MegaListbox *list = window->FileList();
    int steps = 0;
    clock.restart();
    const int page = std::max(1, list->VisibleRows());
    for (int top = 0; top < entries; top += page) {
        list->setScrollPosition(top);
        list->viewport()->repaint();
        ++steps;
    }
    const double scroll = steps > 0 ? seconds(clock) / steps : 0;
    const bool complete = list->ListCount() == entries;
    window->close();

    QJsonObject figures;
    figures.insert(QStringLiteral("entries"), entries);
    figures.insert(QStringLiteral("parse_seconds"), parse);
    figures.insert(QStringLiteral("show_seconds"), show);
    figures.insert(QStringLiteral("scroll_page_seconds"), scroll);
    std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    return complete ? 0 : 1;
}
