#pragma once

// Pictures shared by the publishing windows. The delete icon starts as a
// blank 16 by 16 picture made when the main window opens; nothing draws into
// it yet.

#include <QImage>

namespace Trevik_Resources
{
// Makes a new blank (transparent) 16 by 16, 32-bit picture and keeps it as
// the delete icon, replacing any earlier one.
void LoadDeleteIcon();
// The delete icon; a null picture until LoadDeleteIcon has run.
const QImage &DeleteIcon();
} // namespace Trevik_Resources
