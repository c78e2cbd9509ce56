/*
 * Maps the button's state number to one of its images.
 */
#include "TabPicture.h"

QPixmap TabPicture::GetImageToDraw() const
{
    if (PictureIndex == 1)
        return ImageOver;
    if (PictureIndex == 2)
        return ImageDown;
    return Image;
}
