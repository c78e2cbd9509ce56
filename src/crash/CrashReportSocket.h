#pragma once

// The crash reporter's socket: one GET at a time whose outcome arrives later
// as PageReceived (the receiver answered) or Error (no answer at all). After
// CloseTQM no further event is passed on and a request on its way is dropped.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class CrashReportSocket : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void Get(const QUrl &url) = 0;
    virtual void CloseTQM() = 0;
    virtual bool isBusy() const = 0;

Q_SIGNALS:
    void PageReceived(const QString &url, int status, const QByteArray &body);
    // code: the socket error code; text: what went wrong, for the user.
    void Error(int code, const QString &text);
};
