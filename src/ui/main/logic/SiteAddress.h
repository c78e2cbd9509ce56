#pragma once

// The start address of a site as the user types it into the website list:
// whether it can be scanned at all, and whether two rows name the same site.

#include <QString>

namespace SiteAddress
{
// Why `text` cannot be a site's start address, or empty when it can: an http
// or https address with a host that has a "." and no blanks.
QString whyNotAnAddress(const QString &text);
// Whether two addresses name the same start page: scheme and host without
// regard to case, an empty path read as "/", a final "/" of the path ignored.
bool sameSite(const QString &first, const QString &second);
} // namespace SiteAddress
