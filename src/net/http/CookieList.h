#pragma once

// An ordered collection of cookies: adding replaces an equal cookie, expired
// ones can be swept out, and the list renders as a "Cookie" field value.
// Positions count from 1. Cookies are shared, not copied, between lists.

#include <memory>

#include <QList>
#include <QString>

#include "net/http/HTTPCookie.h"

class CookieList
{
public:
    CookieList() = default;
    virtual ~CookieList();

    // Removes a stored equal cookie, then appends this one unless it has expired.
    // A null cookie raises NilObjectException.
    virtual void Add(const std::shared_ptr<HTTPCookie> &cookie);
    virtual void AddList(const CookieList &other);
    virtual void Clear();
    virtual void ClearExpired();
    virtual int Count() const;
    // The cookies' "name=value" joined by ";".
    virtual QString Data() const;
    // A new list of the cookies that match host and path.
    virtual std::shared_ptr<CookieList> Filter(const QString &host, const QString &requestPath) const;
    // Removes the cookie at a position from 1 to Count(); OutOfBoundsException otherwise.
    virtual void Remove(int position);

    // The cookie at a position from 1 to Count().
    std::shared_ptr<HTTPCookie> Cookie(int position) const;

private:
    QList<std::shared_ptr<HTTPCookie>> m_cookies;
};
