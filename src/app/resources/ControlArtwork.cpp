/*
 * Draws the button pictures as PNG files: three symbols in three looks at two scales, 18 files.
 * Two tables drive it, and fileNames and save walk them alike, so a new row reaches both. Drawing
 * is in points and the painter is scaled, so the 2x pictures are drawn sharp, not enlarged.
 */
#include "ControlArtwork.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace
{
// One half of the pair, in points; the 2x picture doubles both.
constexpr int kWidth = 23;
constexpr int kHeight = 22;

enum class Look { Normal, Disabled, Pressed };

enum class Symbol { Plus, Minus, Details };

struct Half {
    const char *name;
    Symbol symbol;
};

void drawHalf(QPainter &p, Symbol kind, Look look)
{
    // Own fill and frame, so the button reads on light and dark windows alike.
    const QColor top = look == Look::Pressed ? QColor(178, 182, 188) : QColor(252, 252, 252);
    const QColor bottom = look == Look::Pressed ? QColor(150, 155, 162) : QColor(226, 228, 232);
    QLinearGradient fill(0, 0, 0, kHeight);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(QColor(120, 124, 130), 1));
    p.setBrush(fill);
    // The half point puts the 1-point frame on whole pixels: its left edge covers 0 to 1, its
    // right edge 21 to 22. The last column, 22 to 23, stays clear.
    p.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 2, kHeight - 1), 3, 3);

    // A disabled button differs from a normal one only in this colour.
    const QColor symbol = look == Look::Disabled ? QColor(170, 172, 176) : QColor(48, 50, 54);
    p.setPen(QPen(symbol, 2, Qt::SolidLine, Qt::RoundCap));
    // This is (11, 11), the middle of the frame, not of the 23-point picture.
    const QPointF centre((kWidth - 1) / 2.0, kHeight / 2.0);
    if (kind == Symbol::Details) {
        // The edit button: three lines of a page's details.
        for (const double dy : {-4.0, 0.0, 4.0})
            p.drawLine(centre + QPointF(-5, dy), centre + QPointF(5, dy));
        return;
    }
    p.drawLine(centre + QPointF(-5, 0), centre + QPointF(5, 0));
    if (kind == Symbol::Plus)
        p.drawLine(centre + QPointF(0, -5), centre + QPointF(0, 5));
}

bool savePicture(const QString &folder, const QString &name, int scale, Symbol kind, Look look)
{
    QImage image(kWidth * scale, kHeight * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter must be finished before the image is saved, hence the inner block.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        drawHalf(p, kind, look);
    }
    return image.save(QDir(folder).filePath(name), "PNG");
}

const Half kHalves[] = {{"PicAdd", Symbol::Plus}, {"PicRemove", Symbol::Minus}, {"PicPrefs", Symbol::Details}};
const struct {
    const char *suffix;
    Look look;
} kLooks[] = {{"", Look::Normal}, {"Disabled", Look::Disabled}, {"Pressed", Look::Pressed}};
} // namespace

namespace ControlArtwork
{
QStringList fileNames()
{
    QStringList names;
    for (const Half &half : kHalves) {
        for (const auto &look : kLooks) {
            const QString base = QString::fromLatin1(half.name) + QString::fromLatin1(look.suffix);
            names << base + QStringLiteral(".png") << base + QStringLiteral("@2x.png");
        }
    }
    return names;
}

bool save(const QString &folder)
{
    bool ok = true;
    for (const Half &half : kHalves) {
        for (const auto &look : kLooks) {
            const QString base = QString::fromLatin1(half.name) + QString::fromLatin1(look.suffix);
            // The call stands before "&& ok", so one failure does not stop the remaining files.
            ok = savePicture(folder, base + QStringLiteral(".png"), 1, half.symbol, look.look) && ok;
            ok = savePicture(folder, base + QStringLiteral("@2x.png"), 2, half.symbol, look.look) && ok;
        }
    }
    return ok;
}
} // namespace ControlArtwork
