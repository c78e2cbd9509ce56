/*
 * Shortens addresses for display and centres a row's text and icon vertically.
 */
#include "SiteListText.h"

#include "platform/TextCompare.h"

namespace SiteListText
{
QString shownItemText(const QString &text)
{
    QString shown = TextCompare::replaceFirst(text, u"http://", u"");
    shown = TextCompare::replaceFirst(shown, u"https://", u"");
    return TextCompare::replaceFirst(shown, u"www.", u"");
}

int baseline(int available, int ascent, int textHeight)
{
    return ascent + (available - textHeight) / 2;
}

double iconTop(int rowHeight)
{
    // Dividing by 2.0 keeps half points: a row of 21 gives 2.5.
    return (rowHeight - 16) / 2.0;
}
} // namespace SiteListText
