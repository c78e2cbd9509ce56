#pragma once

// One fetch result on its way from a fetch socket to the crawl worker.

#include <QString>

class URLQueue
{
public:
    // The address that answered a redirected request; always empty, since
    // redirects are recorded rather than followed.
    QString actualURL;
    // The page text as UTF-8; empty for results without a body.
    QString Content;
    qint64 HTTPStatus = 0;
    // The Last-Modified header text as received.
    QString MyDate;
    // The URL under which the result is recorded (as stored, blanks included).
    QString OriginalURL;
    QString Referrer;
};
