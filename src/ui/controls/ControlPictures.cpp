/*
 * Hands out pixmaps by file name through one shared hash: a name found there is returned at once,
 * and otherwise the file is looked up, loaded and stored. The public functions mostly differ just
 * in the name they pass. The hash has no lock, so calls belong on the GUI thread, as QPixmap
 * itself does.
 */
#include "ControlPictures.h"

#include <QFileInfo>
#include <QHash>

#include "core/ui/Resources.h"

namespace
{
QHash<QString, QPixmap> &loaded()
{
    // Built at the first call rather than at program start, when no QGuiApplication exists yet.
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

QPixmap picture(const QString &file)
{
    QHash<QString, QPixmap> &cache = loaded();
    if (const auto it = cache.constFind(file); it != cache.constEnd())
        return *it;
    // A missing file is reported once by Resources and tried again next time.
    if (!QFileInfo(Resources::GetFile(file, true)).isFile())
        return {};
    const QPixmap pixmap = Resources::GetPNGPicture(file);
    cache.insert(file, pixmap);
    return pixmap;
}

const QString kAppIcon = QStringLiteral("Velmora128.png");
const QString kAppIcon2x = QStringLiteral("Velmora128@2x.png");
constexpr int kAppIconSide = 128;
} // namespace

namespace ControlPictures
{
QPixmap PicAdd()
{
    return picture(QStringLiteral("PicAdd.png"));
}
QPixmap PicAddDisabled()
{
    return picture(QStringLiteral("PicAddDisabled.png"));
}
QPixmap PicAddPressed()
{
    return picture(QStringLiteral("PicAddPressed.png"));
}
QPixmap PicRemove()
{
    return picture(QStringLiteral("PicRemove.png"));
}
QPixmap PicRemoveDisabled()
{
    return picture(QStringLiteral("PicRemoveDisabled.png"));
}
QPixmap PicRemovePressed()
{
    return picture(QStringLiteral("PicRemovePressed.png"));
}
QPixmap PicAdd2X()
{
    return picture(QStringLiteral("PicAdd@2x.png"));
}
QPixmap PicAdddisabled2X()
{
    return picture(QStringLiteral("PicAddDisabled@2x.png"));
}
QPixmap PicAdddown2X()
{
    return picture(QStringLiteral("PicAddPressed@2x.png"));
}
QPixmap PicRemove2x()
{
    return picture(QStringLiteral("PicRemove@2x.png"));
}
QPixmap PicRemoveDisabled2x()
{
    return picture(QStringLiteral("PicRemoveDisabled@2x.png"));
}
QPixmap PicRemovedown2X()
{
    return picture(QStringLiteral("PicRemovePressed@2x.png"));
}
QPixmap AppIcon()
{
    return picture(kAppIcon);
}

QPixmap AppIconForSize(int pixels)
{
    // A size of 128 still takes the ordinary file; 129 asks for the larger one and falls back to
    // the ordinary one when that is null.
    if (pixels > kAppIconSide) {
        const QPixmap large = picture(kAppIcon2x);
        if (!large.isNull())
            return large;
    }
    return picture(kAppIcon);
}

void ResetForTesting()
{
    // Pixmaps already handed out stay valid, because QPixmap shares its data by reference count.
    loaded().clear();
}
} // namespace ControlPictures
