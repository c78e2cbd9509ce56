#pragma once

// The user at the desktop, for the acceptance road: answers the program's
// modal boxes as they come up (reads their text, presses a button), and
// drives controls only as a user can: clicks, keys, menu items.

#include <chrono>
#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace Road
{
class Desktop final : public QObject
{
public:
    Desktop();
    // Every box's text (its text, then its informative text), in order.
    QStringList boxes;
    // The button to press in the next boxes, by its text without '&'; when
    // none is queued, the box's own default (or escape) button.
    QStringList answers;
    // The boxes since the last call, taken away.
    QStringList takeBoxes();
    // The item to choose in the next popup menu, by its text.
    QString menuChoice;
    // The file to name in the next file dialog.
    QString fileChoice;

private:
    void look();
    QTimer m_timer;
};

// Waits on the event loop until done() holds or the time is up. On time-out
// the running test fails naming the step, what was awaited and seen().
bool waitStep(const QString &step, const QString &awaited, const std::function<bool()> &done,
    std::chrono::milliseconds limit, const std::function<QString()> &seen = {});

// A left click on a widget's middle (or at a point).
void click(QWidget *widget, QPoint at = {});
// A click on a list's cell, scrolled into view first.
void clickCell(QAbstractItemView *list, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A right click on a list's cell: the click, then the context menu event that
// the window system makes of it (a test's click goes to the widget directly).
void contextClick(QAbstractItemView *list, int row, int column);
// Focus on the field, everything in it selected and replaced by typing text.
void typeInto(QWidget *field, const QString &text);
// What xmllint says against the schema; empty when the file is valid.
QString xmllintErrors(const QString &file, const QString &schema);
// A sitemap file's entries: address, date, change frequency, priority (empty
// when the entry has none).
QList<QStringList> sitemapEntries(const QString &file);
} // namespace Road
