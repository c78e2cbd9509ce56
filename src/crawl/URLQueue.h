#pragma once

// One fetch result on its way from a fetch socket to the crawl worker.

#include <QByteArray>
#include <QString>

class URLQueue
{
public:
    // The address that answered a redirected request; always empty, since
    // redirects are recorded rather than followed.
    QString actualURL;
    // The page text as UTF-8; empty for results without a body.
    QString Content;
    // A page body as received and its header charset, not yet decoded: the
    // worker decodes it into Content, off the thread that drives the sockets.
    QByteArray Body;
    QByteArray BodyCharset;
    qint64 HTTPStatus = 0;
    // The Last-Modified header text as received.
    QString MyDate;
    // The URL under which the result is recorded (as stored, blanks included).
    QString OriginalURL;
    QString Referrer;
};
