#pragma once

// Menu texts of the text fields' context menu.
// Line breaks inside a text are LF, the platform's line end.

#include <QString>

namespace kMenuStrings
{
QString kUndo(const QString &language = {});
} // namespace kMenuStrings
