#pragma once

// Outside addresses the program names in its texts and requests. Each is a
// setting with a built-in default, so a changed host needs no new build. Main
// thread only (they read the settings store).

#include <QString>

namespace Endpoints
{
// The maker's web site ("Maker_Web_Site").
QString MakerWebSite();
// The program's product page on it ("Product_Page_URL").
QString ProductPage();
// The web domain that names the fourth search engine ("Ask_Domain").
QString AskDomain();
} // namespace Endpoints
