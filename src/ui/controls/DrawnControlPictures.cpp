/*
 * Loads resource pictures by name into one shared hash and returns the kept copy from then on. An
 * entry also remembers that a load was tried, so a null result is kept too and the disk is not
 * asked again until the hash is cleared.
 */
#include "DrawnControlPictures.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include "core/ui/Resources.h"

namespace
{
struct Kept {
    QPixmap picture;
    bool loaded = false;
};

QHash<QString, Kept> &kept()
{
    static QHash<QString, Kept> pictures;
    return pictures;
}

QPixmap load(const QString &name, qreal ratio)
{
    Kept &entry = kept()[name];
    if (entry.loaded)
        return entry.picture;
    entry.loaded = true;
    const QString file = Resources::GetFile(name, false);
    if (QFileInfo(file).isFile()) {
        QImageReader reader(file);
        const QImage image = reader.read();
        if (!image.isNull()) {
            entry.picture = QPixmap::fromImage(image);
            // With ratio 2, an image 40 pixels wide takes up 20 units in a layout.
            entry.picture.setDevicePixelRatio(ratio);
        }
    }
    return entry.picture;
}
} // namespace

namespace DrawnControlPictures
{
QPixmap ActionBarPic()
{
    return load(QStringLiteral("ActionBar.png"), 1);
}

QPixmap ActionBarPic2x()
{
    return load(QStringLiteral("background-@2x.png"), 2);
}

QPixmap actionbardown()
{
    return load(QStringLiteral("actionbar-down.png"), 1);
}

QPixmap arrow()
{
    return load(QStringLiteral("arrow.png"), 1);
}

void resetForTesting()
{
    kept().clear();
}
} // namespace DrawnControlPictures
