#pragma once

// Text of the About window. The copyright line is our own wording.
// Line breaks inside a text are LF, the platform's line end.

#include <QString>

namespace AboutWinConstants
{
QString kAppCopyright(const QString &language = {});
} // namespace AboutWinConstants
