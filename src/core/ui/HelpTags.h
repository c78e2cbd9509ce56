#pragma once

// Help tags shown at a position; on this platform the controls' tooltips do
// the work, so both operations do nothing.

#include <QString>

namespace HelpTags
{
void ShowTag(int x, int y, const QString &text);
void HideTag();
} // namespace HelpTags
