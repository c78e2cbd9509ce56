/*
 * Holds a button's pictures and width, taken ready made by SetPicture or composed from an icon by
 * CreateStandardButtonWithImage. pWidth counts picture pixels, and GetWidth converts it with the
 * scaleFactor that the bar sets while drawing.
 */
#include "ActionButton.h"

#include <QPainter>

#include "platform/RuntimeException.h"
#include "ui/controls/DrawnControlPictures.h"
#include "ui/controls/logic/ActionBarLayout.h"

namespace
{
const QColor kEdge(0xCA, 0xCA, 0xCA);
// Icons taller than this are double-resolution ones.
constexpr int kSingleHeight = 20;

void drawPixels(QPainter &g, double x, double y, double w, double h, const QPixmap &picture)
{
    g.drawPixmap(QRectF(x, y, w, h), picture, QRectF(0, 0, picture.width(), picture.height()));
}

void drawEdges(QPainter &g, qint64 width, int height)
{
    g.setPen(kEdge);
    g.drawLine(int(width - 1), 0, int(width - 1), height);
    g.drawLine(0, 0, 0, height);
}
} // namespace

void ActionButton::SetPicture(const QPixmap &normal, const QPixmap &down, const QPixmap &over)
{
    pPictureNormal = normal;
    pPictureOver = over;
    pPictureDown = down;
    if (normal.isNull())
        throw NilObjectException(QStringLiteral("ActionButton.SetPicture: no normal picture"));
    pWidth = normal.width();
}

qint64 ActionButton::GetWidth() const
{
    return ActionBarLayout::buttonWidth(pWidth, scaleFactor);
}

void ActionButton::CreateStandardButtonWithImage(const QPixmap &image, qint64 width)
{
    // The width is replaced before the checks, so it is already the new one if they throw.
    pWidth = ActionBarLayout::standardButtonWidth(width, image.width());
    if (image.isNull())
        throw NilObjectException(QStringLiteral("ActionButton.CreateStandardButtonWithImage: no image"));
    // The icon's height picks the density: 20 pixels still takes the single strip, 21 the double
    // one.
    const bool tall = image.height() > kSingleHeight;
    const QPixmap background = tall ? DrawnControlPictures::ActionBarPic2x() : DrawnControlPictures::ActionBarPic();
    const QPixmap downTile = DrawnControlPictures::actionbardown();
    if (background.isNull() || background.width() < 1 || downTile.isNull() || downTile.width() < 1)
        throw NilObjectException(QStringLiteral("ActionButton.CreateStandardButtonWithImage: no background picture"));

    const int height = background.height();
    QPixmap normal(int(pWidth), height);
    normal.fill(Qt::transparent);
    {
        // The block ends the painter before the finished pixmap is copied into the button.
        QPainter g(&normal);
        // The last tile may run past the right edge, where the pixmap cuts it off.
        for (qint64 x = 0; x <= pWidth; x += background.width())
            drawPixels(g, double(x), 0, background.width(), height, background);
        const double lift = tall ? 2 : 0;
        // Centres the icon: 30 pixels in a width of 40 start at 5.
        drawPixels(g, double(pWidth - image.width()) / 2, double(height - image.height()) / 2 - lift, image.width(),
            image.height(), image);
        drawEdges(g, pWidth, height);
    }
    QPixmap down(int(pWidth), height);
    down.fill(Qt::transparent);
    {
        QPainter g(&down);
        for (qint64 x = 0; x <= pWidth; x += downTile.width())
            drawPixels(g, double(x), 0, downTile.width(), 2.0 * downTile.height(), downTile);
        // Drawn without the lift, so a tall icon sinks by 2 pixels when pressed.
        drawPixels(g, double(pWidth - image.width()) / 2, double(height - image.height()) / 2, image.width(),
            image.height(), image);
        drawEdges(g, pWidth, height);
    }
    // Both pictures are stored only once complete, so an exception above leaves the old pair in
    // place.
    pPictureNormal = normal;
    pPictureDown = down;
}
