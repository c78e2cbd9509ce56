/*
 * Each address or domain is looked up in the settings on every call, with the built-in text passed
 * along as default; nothing is cached here.
 */
#include "Endpoints.h"

#include "Preferences.h"

namespace Endpoints
{
QString MakerWebSite()
{
    return Preferences::StringValue(QStringLiteral("Maker_Web_Site"), QStringLiteral("https://www.quenbysoft.com"));
}

QString ProductPage()
{
    return Preferences::StringValue(
        QStringLiteral("Product_Page_URL"), QStringLiteral("https://www.quenbysoft.com/velmora/"));
}

QString AskDomain()
{
    return Preferences::StringValue(QStringLiteral("Ask_Domain"), QStringLiteral("Ask.com"));
}
} // namespace Endpoints
