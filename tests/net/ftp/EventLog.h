#pragma once

// Records the events of an FTPSocket as short lines, in order, so tests can
// compare what happened exactly.

#include <QObject>
#include <QStringList>

#include "net/ftp/FTPSocket.h"

#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A list of texts from plain literals (the build forbids implicit casts).
inline QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *text : texts)
        out.append(QString::fromUtf8(text));
    return out;
}

class EventLog final : public QObject
{
public:
    explicit EventLog(FTPSocket &socket);

    QStringList events;
    FTPResponsePtr lastError;
    FTPListingPtr lastListing;
    QByteArray lastData;
    QList<double> progress;
    ServerCertificate lastCertificate;
    bool has(const QString &event) const { return events.contains(event); }
    void clear() { events.clear(); }
};
