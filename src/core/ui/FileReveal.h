#pragma once

// The desktop half of FileCommands: showing a file in the file manager.

#include <QString>

#include "core/FileCommands.h"

namespace FileCommands
{
// Shows the item selected in its folder through the file manager's D-Bus
// interface (org.freedesktop.FileManager1), else opens the folder. Does
// nothing for a nil or missing item. The path travels as one argument that
// no shell reads.
// False when nothing could show it (no file manager, no desktop opener).
bool RevealInFinder(const QString &file);
} // namespace FileCommands
