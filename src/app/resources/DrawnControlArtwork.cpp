// The pictures of the tab bar and the action bar, drawn here: the overflow
// arrow, the action bar's background strip with its double-resolution slice,
// and the pressed-state tile of a standard action button.

#include "DrawnControlArtwork.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace
{
// A vertical blend, one pixel column wide or more.
QImage strip(int width, int height, const QColor &top, const QColor &bottom)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const double t = height > 1 ? double(y) / (height - 1) : 0;
        const QColor c = QColor::fromRgbF(float(top.redF() + (bottom.redF() - top.redF()) * t),
            float(top.greenF() + (bottom.greenF() - top.greenF()) * t),
            float(top.blueF() + (bottom.blueF() - top.blueF()) * t));
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, c);
    }
    return image;
}

// Two chevrons pointing right: the tabs that did not fit.
QImage arrow(int scale)
{
    QImage image(12 * scale, 12 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(QPen(QColor(70, 70, 70), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (double x : {2.5, 6.5}) {
        QPainterPath chevron;
        chevron.moveTo(x, 3);
        chevron.lineTo(x + 3, 6);
        chevron.lineTo(x, 9);
        p.drawPath(chevron);
    }
    return image;
}

bool save(const QImage &image, const QString &folder, const QString &name)
{
    return image.save(QDir(folder).filePath(name), "PNG");
}
} // namespace

bool saveDrawnControlArtwork(const QString &folder)
{
    const QColor barTop(246, 246, 246);
    const QColor barBottom(222, 222, 222);
    const QColor downTop(200, 200, 200);
    const QColor downBottom(178, 178, 178);
    bool ok = save(arrow(1), folder, QStringLiteral("arrow.png"));
    ok = save(arrow(2), folder, QStringLiteral("arrow@2x.png")) && ok;
    ok = save(strip(1, 22, barTop, barBottom), folder, QStringLiteral("ActionBar.png")) && ok;
    ok = save(strip(2, 44, barTop, barBottom), folder, QStringLiteral("background-@2x.png")) && ok;
    // The pressed tile is drawn at twice its height.
    ok = save(strip(1, 11, downTop, downBottom), folder, QStringLiteral("actionbar-down.png")) && ok;
    ok = save(strip(2, 22, downTop, downBottom), folder, QStringLiteral("actionbar-down@2x.png")) && ok;
    return ok;
}
