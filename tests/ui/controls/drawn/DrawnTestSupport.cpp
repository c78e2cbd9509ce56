/*
 * Builds solid test pictures, paints widgets into images and reads pixels back by logical
 * position. BuiltResources changes the resource folder variable and then resets
 * DrawnControlPictures, at both ends of its life.
 */
#include "DrawnTestSupport.h"

#include <QFileInfo>
#include <QPainter>

#include "ui/controls/DrawnControlPictures.h"

namespace DrawnTest
{
QPixmap solid(int width, int height, const QColor &colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

QImage render(QWidget *widget, qreal ratio)
{
    QImage image(widget->size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    // Magenta shows up wherever the widget leaves a pixel unpainted.
    image.fill(Qt::magenta);
    widget->render(&image);
    return image;
}

QColor at(const QImage &image, int x, int y)
{
    const qreal ratio = image.devicePixelRatio();
    // At ratio 2 the point (16, 20) reads device pixel (32, 40).
    return image.pixelColor(int(x * ratio), int(y * ratio));
}

BuiltResources::BuiltResources()
{
    qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
    DrawnControlPictures::resetForTesting();
}

BuiltResources::~BuiltResources()
{
    qunsetenv("VELMORA_EXECUTABLE_DIR");
    DrawnControlPictures::resetForTesting();
}
} // namespace DrawnTest
