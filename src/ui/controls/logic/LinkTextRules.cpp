/*
 * Picks the label's colours from the palette's darkness and decides, by scheme and a required host
 * or path, whether an address may be opened.
 */
#include "LinkTextRules.h"

namespace LinkTextRules
{
Colours colours(bool dark, const QColor &text)
{
    if (dark)
        return {QColor(0x6E, 0xA8, 0xFF), QColor(0x66, 0xC2, 0xE6), QColor(0xA3, 0xC2, 0xFF), text};
    return {QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x66, 0x99), QColor(0x33, 0x66, 0xFF), QColor(0x00, 0x00, 0x00)};
}

bool isDark(const QColor &window)
{
    return window.lightness() < 128;
}

bool canOpen(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mailto address has no host, so its path, the recipient, must be filled instead.
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}
} // namespace LinkTextRules
