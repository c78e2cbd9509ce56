#pragma once

// Small text functions shared by the HTTP and FTP clients, and the two
// program-wide values of the HTTP client: the robots rules of the site being
// scanned and the program's cookie list.
//
// The robots rules are reached through the small interface RobotsRules, which
// the crawler's robots class implements; the HTTP client itself only asks it
// when a request is made for the crawl (see BasicHTTP::UseSiteRobots), never
// for the search-engine ping or the sitemap test.

#include <memory>

#include <QString>

class CookieList;

namespace HTTPModule
{
// What the HTTP client asks of a site's robots.txt rules.
class RobotsRules
{
public:
    virtual ~RobotsRules();
    // True when a rule forbids the path or URL; false for an empty text.
    virtual bool Disallow(const QString &pathOrUrl) const = 0;
};

// The rules of the site being scanned, or null. Main thread only.
std::shared_ptr<RobotsRules> SiteRobots();
void SetSiteRobots(std::shared_ptr<RobotsRules> rules);

// The program-wide cookie list, or null until a scan makes one. Main thread only.
std::shared_ptr<CookieList> Cookies();
void SetCookies(std::shared_ptr<CookieList> cookies);

// The part after the first occurrence of separator (case-insensitive), or
// empty text when it does not occur.
QString GetAfter(const QString &text, const QString &separator);
// The part before the first occurrence of separator, or empty text when it
// does not occur.
QString GetBefore(const QString &text, const QString &separator);
// Four dot-separated fields, each with a leading number or exactly "0"; no
// range check ("256.1.1.1" counts).
bool IsIP(const QString &text);
// The text without one pair of enclosing double quotes.
QString Unquote(const QString &text);
} // namespace HTTPModule
