#pragma once

// The pictures of the drawn +/- button pair: a normal, a disabled and a
// pressed look for each half, at 1x and 2x.

#include <QStringList>

namespace ControlArtwork
{
// The file names this writes.
QStringList fileNames();
// Writes them into the folder; false when one could not be written.
bool save(const QString &folder);
} // namespace ControlArtwork
