/*
 * Reads the account services' addresses from the settings and builds the request URLs from them.
 * The base functions return the configured text as it stands; the URL functions trim it and append
 * the action's path, while ClientAreaURL and IsHttps judge an address. Nothing is kept here
 * between calls.
 */
#include "AccountEndpoints.h"

#include "core/Preferences.h"

namespace
{
QString withoutTrailingSlash(QString text)
{
    text = text.trimmed();
    // A base ending in "//" loses both slashes, so the path put after it begins with exactly one.
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}
} // namespace

namespace AccountEndpoints
{
QString BillingBase()
{
    return Preferences::StringValue(QStringLiteral("Pagloom_Billing_Base"), QStringLiteral("https://my.pagloom.com"));
}

QString HostingAPIBase()
{
    return Preferences::StringValue(QStringLiteral("Pagloom_API_Base"), QStringLiteral("https://cp.pagloom.com"));
}

QString ClientAreaHost()
{
    return Preferences::StringValue(QStringLiteral("Pagloom_Client_Area_Host"), QStringLiteral("my.pagloom.com"));
}

QString TrustedCAFile()
{
    return Preferences::StringValue(QStringLiteral("Pagloom_Trusted_CA_File"), QString());
}

QString ClientProductsURL()
{
    return withoutTrailingSlash(BillingBase()) + QStringLiteral("/whmcs5/actions/client_products");
}

QString InvoicesURL()
{
    return withoutTrailingSlash(BillingBase()) + QStringLiteral("/whmcs5/actions/get_invoices");
}

QString HostingAPIURL()
{
    return withoutTrailingSlash(HostingAPIBase()) + QStringLiteral("/cpanelAPI/api.php");
}

QUrl ClientAreaURL(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // A host with a port is allowed; anything that would change the path or
    // carry credentials is not.
    const QString host = ClientAreaHost().trimmed();
    url.setAuthority(host, QUrl::StrictMode);
    // QUrl counts a non-empty path without a leading slash as invalid beside a host, so such a
    // path yields the empty URL below.
    url.setPath(path);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || host.contains(u'/') ||
        host.contains(u'@'))
        return {};
    return url;
}

bool IsHttps(const QString &url)
{
    // Strict parsing refuses malformed text that the tolerant mode would repair.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && !parsed.host().isEmpty();
}
} // namespace AccountEndpoints
