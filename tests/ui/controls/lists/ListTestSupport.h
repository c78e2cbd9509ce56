#pragma once

// Helpers of the list tests: a shown list of a known size, clicks on cells in
// the list's own coordinates, a fixed clock and light mode, and acting on a
// menu once it is up.

#include <functional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "ui/controls/MegaListbox.h"

namespace ListTestSupport
{
// Light mode and a clock the test moves by hand.
struct Clock {
    qint64 ticks = 1000;
    Clock()
    {
        MegaListbox::setDarkModeSource([] { return false; });
        MegaListbox::setTickSource([this] { return ticks; });
    }
    ~Clock()
    {
        MegaListbox::setTickSource({});
        MegaListbox::setDarkModeSource({});
    }
};

// Fills columns of fixed width with rows "r<row>c<column>" and shows the list.
inline void fill(Listbox &list, int columns, int rows, int columnWidth = 100)
{
    list.setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        list.setHeaderAt(c, QStringLiteral("Col %1").arg(c));
        list.setWidthActual(c, columnWidth);
    }
    for (int r = 0; r < rows; ++r) {
        list.AddRow(QStringLiteral("r%1c0").arg(r));
        for (int c = 1; c < columns; ++c)
            list.setCell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
}

inline void show(QWidget &list, int width = 400, int height = 300)
{
    list.resize(width, height);
    list.show();
    QApplication::setActiveWindow(&list);
    list.setFocus();
    if (!QTest::qWaitForWindowExposed(&list))
        qWarning("list window not exposed");
}

// A point of a cell in viewport coordinates.
inline QPoint cellPoint(const Listbox &list, int row, int column, int dx = 10)
{
    const QRect r = list.visualRect(list.model()->index(row, column));
    return QPoint(r.left() + dx, r.center().y());
}

// A column's texts joined by commas.
inline QString joined(const Listbox &list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.ListCount(); ++row)
        texts.append(list.Cell(row, column));
    return texts.join(u',');
}

// Runs act on the pop-up menu as soon as one is up (from the menu's own event
// loop), or gives up after ten seconds.
inline void onceMenuIsUp(std::function<void(QMenu *)> act)
{
    auto *poll = new QTimer(qApp);
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act), deadline] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (menu)
            act(menu);
    });
    poll->start(10);
}

inline QImage grab(QWidget &list)
{
    return list.grab().toImage();
}

// A pixel of a cell, from the cell's top-left corner, in the grabbed image.
inline QColor cellPixel(Listbox &list, const QImage &image, int row, int column, int dx, int dy)
{
    const QRect r = list.visualRect(list.model()->index(row, column));
    const QPoint at = list.viewport()->mapTo(&list, r.topLeft() + QPoint(dx, dy));
    return image.pixelColor(at * image.devicePixelRatio());
}
} // namespace ListTestSupport
