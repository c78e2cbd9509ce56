/*
 * Defines both help-tag calls as empty bodies, so callers need no platform check.
 */
#include "HelpTags.h"

namespace HelpTags
{
void ShowTag(int, int, const QString &) { }

void HideTag() { }
} // namespace HelpTags
