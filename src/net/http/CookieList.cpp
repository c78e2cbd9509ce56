/*
 * Keeps cookies in order of arrival and selects those that fit a request. Add is where the rules
 * are applied: a new cookie replaces the one it equals by Compare, and an expired one is not
 * stored. AddList and Filter go through Add and so follow the same rules. The list holds shared
 * pointers, so a filtered list refers to the same cookie objects. Positions count from 1.
 */
#include "CookieList.h"

#include "platform/RuntimeException.h"

CookieList::~CookieList() = default;

void CookieList::Add(const std::shared_ptr<HTTPCookie> &cookie)
{
    if (!cookie)
        throw NilObjectException(QStringLiteral("CookieList.Add: no cookie"));
    for (qsizetype i = 0; i < m_cookies.size(); ++i) {
        if (m_cookies.at(i)->Compare(*cookie)) {
            // Happens before the expiry test, so an expired cookie deletes its stored counterpart.
            m_cookies.removeAt(i);
            break;
        }
    }
    if (!cookie->Expired())
        m_cookies.append(cookie);
}

void CookieList::AddList(const CookieList &other)
{
    // Works on a copy, because Add changes m_cookies and other may be this very list.
    const auto cookies = other.m_cookies;
    for (const auto &cookie : cookies)
        Add(cookie);
}

void CookieList::Clear()
{
    m_cookies.clear();
}

void CookieList::ClearExpired()
{
    m_cookies.removeIf([](const std::shared_ptr<HTTPCookie> &c) { return c->Expired(); });
}

int CookieList::Count() const
{
    return int(m_cookies.size());
}

QString CookieList::Data() const
{
    QStringList parts;
    for (const auto &cookie : m_cookies)
        parts << cookie->Data();
    return parts.join(u';');
}

// Cookies that expired since they were stored are dropped here by Add.
std::shared_ptr<CookieList> CookieList::Filter(const QString &host, const QString &requestPath) const
{
    auto out = std::make_shared<CookieList>();
    for (const auto &cookie : m_cookies) {
        if (cookie->Match(host, requestPath))
            out->Add(cookie);
    }
    return out;
}

void CookieList::Remove(int position)
{
    if (position < 1 || position > Count())
        throw OutOfBoundsException(QStringLiteral("CookieList.Remove: no cookie at %1").arg(position));
    m_cookies.removeAt(position - 1);
}

std::shared_ptr<HTTPCookie> CookieList::Cookie(int position) const
{
    if (position < 1 || position > Count())
        throw OutOfBoundsException(QStringLiteral("CookieList.Cookie: no cookie at %1").arg(position));
    return m_cookies.at(position - 1);
}
