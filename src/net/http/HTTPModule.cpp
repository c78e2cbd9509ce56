/*
 * Holds the two shared values and the text helpers. Each value lives in a slot function that
 * returns a reference, so the getter copies the pointer out and the setter assigns through the
 * same slot. Replacing a value does not destroy the old object while a caller still holds its
 * pointer.
 */
#include "HTTPModule.h"

#include "core/NumberText.h"
#include "net/http/CookieList.h"

namespace HTTPModule
{
namespace
{
std::shared_ptr<RobotsRules> &robotsSlot()
{
    static std::shared_ptr<RobotsRules> rules;
    return rules;
}

std::shared_ptr<CookieList> &cookiesSlot()
{
    static std::shared_ptr<CookieList> cookies;
    return cookies;
}
} // namespace

RobotsRules::~RobotsRules() = default;

std::shared_ptr<RobotsRules> SiteRobots()
{
    return robotsSlot();
}

void SetSiteRobots(std::shared_ptr<RobotsRules> rules)
{
    robotsSlot() = std::move(rules);
}

std::shared_ptr<CookieList> Cookies()
{
    return cookiesSlot();
}

void SetCookies(std::shared_ptr<CookieList> cookies)
{
    cookiesSlot() = std::move(cookies);
}

QString GetAfter(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(separator, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : text.mid(at + separator.size());
}

QString GetBefore(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(separator, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : text.left(at);
}

bool IsIP(const QString &text)
{
    const QStringList fields = text.split(u'.');
    if (fields.size() != 4)
        return false;
    for (const QString &field : fields) {
        // A result of 0 may mean "no number" or a real zero, so the text itself decides: "0"
        // passes, "abc" and an empty field do not.
        if (NumberText::leadingInteger(field) == 0 && field != u"0")
            return false;
    }
    return true;
}

QString Unquote(const QString &text)
{
    // A lone quote both starts and ends the text, so the size check below returns empty text for
    // it.
    if (text.startsWith(u'"') && text.endsWith(u'"'))
        return text.size() <= 2 ? QString() : text.mid(1, text.size() - 2);
    return text;
}
} // namespace HTTPModule
