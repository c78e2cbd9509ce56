/*
 * Judges typed start addresses by their text alone, without any network access: one function gives
 * the first reason to reject an address, the other compares two addresses through a normalised
 * key.
 */
#include "SiteAddress.h"

#include <QUrl>

#include "crawl/mURLs.h"

namespace SiteAddress
{
QString whyNotAnAddress(const QString &text)
{
    const QString address = text.trimmed();
    if (!mURLs::isProperFullURL(address))
        return QStringLiteral("The address is empty, holds a line break or holds \u201C://\u201D more than once.");
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return QStringLiteral("Only addresses that begin with http:// or https:// can be scanned.");
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("The address names no host.");
    if (!mURLs::ProperURL(address) || !url.host().contains(u'.'))
        return QStringLiteral("The host name needs a \u201C.\u201D and no blanks, as in http://www.example.com/.");
    return {};
}

bool sameSite(const QString &first, const QString &second)
{
    const auto key = [](const QString &text) -> QString {
        QUrl url(text.trimmed());
        QString path = url.path();
        // All trailing slashes go, so "/a//" and "/a" match, and "/" becomes the empty path.
        while (path.endsWith(u'/'))
            path.chop(1);
        return url.scheme().toLower() + u"://"_qs + url.host().toLower() + u':' +
            QString::number(url.port(url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80)) + path +
            (url.hasQuery() ? u'?' + url.query() : QString());
    };
    return key(first) == key(second);
}
} // namespace SiteAddress
