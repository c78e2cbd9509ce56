#pragma once

// Small file helpers. A file reference is an absolute path; an empty path is
// the nil reference.

#include <QString>

namespace FileCommands
{
// True when the reference is not nil and the item exists.
bool FileIsOK(const QString &file);
} // namespace FileCommands
