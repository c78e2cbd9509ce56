#pragma once

// What one request of the HTTP engine asks for and what it ends with.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QUrl>

#include "platform/http/HttpError.h"

namespace Http
{
enum class Method { Get, Head, Post };

// Header fields in the order they were sent or received; names keep their case.
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The value of the first field of that name (case-insensitive), or an empty array.
QByteArray headerValue(const HeaderList &headers, QByteArrayView name);
bool hasHeader(const HeaderList &headers, QByteArrayView name);

struct Request {
    Method method = Method::Get;
    QUrl url; // http or https only
    QByteArray body; // sent with Post
    HeaderList headers; // extra request fields, after libcurl's own
    QByteArray userAgent; // empty: no User-Agent field
    int connectTimeoutMs = 0; // 0: libcurl's default
    int stallTimeoutSec = 0; // a transfer that receives nothing this long ends as Timeout; 0: never
    int totalTimeoutSec = 0; // a transfer that takes longer in all ends as Timeout; 0: never
    // A transfer slower than lowSpeedBytesPerSec for lowSpeedSec seconds ends as Timeout; 0: never.
    int lowSpeedBytesPerSec = 0;
    int lowSpeedSec = 0;
    qint64 maxBodySize = 0; // a longer body aborts the transfer as TooLarge; 0: no limit
    // non-empty: the body goes to this file, not into Result::body. It is
    // written beside it and replaces it only when the transfer ends without
    // error and with a 2xx status; otherwise the old file stays untouched.
    QString downloadFile;
    bool followRedirects = false;
    int maxRedirects = 10; // only with followRedirects
    QString extraCaFile; // a PEM file of further trusted certificates, beside the system's
};

// A PEM file of certificate authorities that every request without an
// extraCaFile of its own trusts beside the system's (the settings' extra CA,
// e.g. a private CA of the user's network); empty: the system's only. Any thread.
void setTrustedCaFile(const QString &file);
QString trustedCaFile();

struct Result {
    Error error = Error::None;
    int httpStatus = 0; // of the last response read, 0 when none arrived
    HeaderList headers; // of that response
    QByteArray body; // empty in download mode
    QString effectiveUrl; // the URL of the last response (after redirects)
    QString errorText; // empty when error is None
    qint64 bytesReceived = 0; // body bytes
    bool ok() const { return error == Error::None; }
};
} // namespace Http

Q_DECLARE_METATYPE(Http::Result)
