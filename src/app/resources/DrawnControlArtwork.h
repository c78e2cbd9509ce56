#pragma once

#include <QString>

// Writes the pictures of the tab bar and the action bar into the folder.
bool saveDrawnControlArtwork(const QString &folder);
