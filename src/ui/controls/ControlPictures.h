#pragma once

// The project pictures of the small controls, each loaded from the resource
// folder at its first use and then handed to every caller as the same
// picture; while a load gives nothing, each call tries again. The add and
// remove pictures come at 1x and 2x (PNG files, "@2x" for the double-size
// ones); the application icon is the program's own product picture, whose
// PNG carries its transparency itself.

#include <QPixmap>

namespace ControlPictures
{
QPixmap PicAdd();
QPixmap PicAddDisabled();
QPixmap PicAddPressed();
QPixmap PicRemove();
QPixmap PicRemoveDisabled();
QPixmap PicRemovePressed();
QPixmap PicAdd2X();
QPixmap PicAdddisabled2X();
QPixmap PicAdddown2X();
QPixmap PicRemove2x();
QPixmap PicRemoveDisabled2x();
QPixmap PicRemovedown2X();
QPixmap AppIcon();
// The icon for a wanted edge length in pixels: the larger file when the
// ordinary one is smaller than that.
QPixmap AppIconForSize(int pixels);

// Forgets every loaded picture (tests that change the resource folder).
void ResetForTesting();
} // namespace ControlPictures
