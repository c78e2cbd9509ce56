#pragma once

// Helpers of the remote folder browser's window tests: receivers that
// record what they hear, the sheets open over a window, and a user's clicks
// and keys on the file list.

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include "crawl/MessageReceiver.h"
#include "net/ftp/FTPSocket.h"
#include "publish/ui/ErrorWin.h"
#include "publish/ui/ProgressWin.h"
#include "publish/ui/SessionWin.h"
#include "ui/controls/MegaListbox.h"

namespace BrowserTestSupport
{
inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A receiver that is no QObject: the browser cannot see it go.
struct Recorder final : MessageReceiver {
    QList<QPair<QString, QString>> messages;
    QVariant ReceiveMessage(const QString &name, const QVariant &value) override
    {
        messages.append({name, value.toString()});
        return {};
    }
    void SendErrorURL(const QString &, const QString &, qint64, const QString &) override { }
};

// A receiver that is a QObject, as the publishing window is.
class WindowReceiver final : public QObject, public MessageReceiver
{
public:
    QStringList paths;
    QVariant ReceiveMessage(const QString &name, const QVariant &value) override
    {
        paths.append(name + u' ' + value.toString());
        return {};
    }
    void SendErrorURL(const QString &, const QString &, qint64, const QString &) override { }
};

// The error sheets open over the window, oldest first, as "title | message".
inline QStringList errorSheets(const QWidget *window)
{
    QStringList out;
    for (ErrorWin *sheet : window->findChildren<ErrorWin *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sheet->isVisible())
            out << sheet->TitleField()->text() + s(" | ") + sheet->MessageField()->text();
    }
    return out;
}

inline bool progressShown(const SessionWin *window)
{
    return window->progressSheet() && window->progressSheet()->isVisible();
}

// The file list's texts of one column, top to bottom.
inline QStringList column(const SessionWin *window, int c)
{
    QStringList out;
    for (int row = 0; row < window->FileList()->ListCount(); ++row)
        out << window->FileList()->Cell(row, c);
    return out;
}

inline int rowOf(const SessionWin *window, const char *name)
{
    return int(column(window, 0).indexOf(s(name)));
}

inline QPoint rowPoint(const SessionWin *window, int row)
{
    const MegaListbox *list = window->FileList();
    const QRect r = list->visualRect(list->model()->index(row, 0));
    return QPoint(r.left() + 30, r.center().y());
}

inline void clickRow(SessionWin *window, const char *name)
{
    const int row = rowOf(window, name);
    QTest::mouseClick(window->FileList()->viewport(), Qt::LeftButton, {}, rowPoint(window, row));
}

inline void doubleClickRow(SessionWin *window, const char *name)
{
    const int row = rowOf(window, name);
    QTest::mouseClick(window->FileList()->viewport(), Qt::LeftButton, {}, rowPoint(window, row));
    QTest::mouseDClick(window->FileList()->viewport(), Qt::LeftButton, {}, rowPoint(window, row));
}
} // namespace BrowserTestSupport
