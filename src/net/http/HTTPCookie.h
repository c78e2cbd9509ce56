#pragma once

// One cookie as a "Set-Cookie" response field gives it, with the rules that
// decide whether it may be sent to a host and path. Dates of the old
// "Wdy, DD-Mon-YYYY HH:MM:SS GMT" form are read as local time, as the client
// always did; any other form leaves the cookie expired.

#include <optional>

#include <QDateTime>
#include <QString>

class HTTPCookie
{
public:
    HTTPCookie() = default;
    virtual ~HTTPCookie();

    QString Domain;
    std::optional<QDateTime> Expires; // none: never expires
    QString Name;
    QString Path;
    bool Secure = false;
    QString Value;

    // Trimmed, one trailing "/" dropped (not from "/"), "/" in front.
    virtual QString CleanPath(const QString &path) const;
    // Same name, domain and path (case-insensitive).
    virtual bool Compare(const HTTPCookie &other) const;
    // "name=value".
    virtual QString Data() const;
    virtual bool Expired() const;
    virtual bool Match(const QString &host, const QString &requestPath) const;
    // Reads a Set-Cookie value; true when the cookie is valid for host and request path.
    virtual bool Parse(
        const QString &header, const QString &host, const QString &defaultPath, const QString &requestPath);
    // A cookie date, or a number of seconds from now.
    virtual void SetDate(const QString &text, bool seconds);
};
