#pragma once

// Texts and measures of the site-profile list's rows.

#include <QString>

namespace SiteListText
{
// The item text as shown: without its first "http://", then its first
// "https://", then its first "www.", wherever they stand, any case.
QString shownItemText(const QString &text);
// The baseline of a text in a space of `available` points.
int baseline(int available, int ascent, int textHeight);
// The top of the 16-point icon in a row.
double iconTop(int rowHeight);
} // namespace SiteListText
