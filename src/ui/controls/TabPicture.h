#pragma once

// One small picture button inside a tab of the tab bar: three images
// (normal, pointer over, pressed), a value the owner attaches, and which
// image to show.

#include <QPixmap>
#include <QVariant>

class TabPicture final
{
public:
    QPixmap Image;
    QVariant Data;
    QPixmap ImageDown;
    QPixmap ImageOver;
    qint64 PictureIndex = 0;

    // 1: ImageOver, 2: ImageDown, anything else: Image.
    QPixmap GetImageToDraw() const;
};
