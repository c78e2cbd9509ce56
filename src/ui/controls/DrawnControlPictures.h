#pragma once

// The resource pictures of the tab bar and the action bar, each loaded from
// the resource folder the first time it is asked for and kept for the rest of
// the run. A missing file gives a null picture, which the controls treat as
// no picture. Double-density pictures carry device pixel ratio 2.

#include <QPixmap>

namespace DrawnControlPictures
{
// The action bar's background strip and its double-density slice.
QPixmap ActionBarPic();
QPixmap ActionBarPic2x();
// The pressed-state tile of a standard action button.
QPixmap actionbardown();
// The tab bar's overflow arrow, transparent where it is not drawn.
QPixmap arrow();
// Forgets the kept pictures (tests that change the resource folder).
void resetForTesting();
} // namespace DrawnControlPictures
