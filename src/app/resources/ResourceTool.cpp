// Makes the resource folder's files at build time: the user guide as a PDF
// from its Markdown text, and the program's pictures, drawn here (the
// product picture, the two toolbar pictures, the remote folder browser's row
// pictures and the +/- pair's pictures, each with its double-resolution
// variant).
//
// Usage: velmora_resource_tool <guide.md> <output folder>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>

#include "DrawnControlArtwork.h"
#include "ControlArtwork.h"

namespace
{
// All pictures are drawn on a 128-unit canvas and scaled.
constexpr qreal kCanvas = 128;

// The rounded square runs from 6 to 122, which leaves a clear margin of 6 units on each side.
void drawProduct(QPainter &p)
{
    QLinearGradient fill(0, 0, 0, kCanvas);
    fill.setColorAt(0, QColor(38, 166, 154));
    fill.setColorAt(1, QColor(21, 101, 192));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(6, 6, 116, 116), 26, 26);

    // A small site tree: one page above three.
    const QColor white(255, 255, 255);
    // The lines come first and the pages cover their ends: the trunk starts at 44, inside the
    // upper page, which reaches down to 46.
    p.setPen(QPen(white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(64, 44), QPointF(64, 62));
    p.drawLine(QPointF(32, 62), QPointF(96, 62));
    for (qreal x : {32.0, 64.0, 96.0})
        p.drawLine(QPointF(x, 62), QPointF(x, 76));
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawRoundedRect(QRectF(46, 20, 36, 26), 5, 5);
    for (qreal x : {32.0, 64.0, 96.0})
        p.drawRoundedRect(QRectF(x - 14, 76, 28, 22), 4, 4);
}

// Sizes follow the box, so the globe keeps its proportions. The pen is a fourteenth of the width:
// 8 units for a box of 112, which is 2 pixels in a 32-pixel picture.
void drawGlobe(QPainter &p, const QRectF &box)
{
    p.setPen(QPen(QColor(21, 101, 192), box.width() / 14));
    p.setBrush(QColor(187, 222, 251));
    p.drawEllipse(box);
    p.setBrush(Qt::NoBrush);
    // The meridian is moved in by 30% on both sides and so keeps 40% of the width: 44.8 units of
    // 112.
    p.drawEllipse(box.adjusted(box.width() * 0.3, 0, -box.width() * 0.3, 0));
    p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
    p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
}

void drawSite(QPainter &p)
{
    drawGlobe(p, QRectF(8, 8, 112, 112));
}

void drawNewSite(QPainter &p)
{
    drawGlobe(p, QRectF(10, 10, 92, 92));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 125, 50));
    // The badge covers the globe's lower right, so it is drawn after it. Circle and both bars
    // share the centre (96, 96); moving one means moving all three.
    p.drawEllipse(QRectF(70, 70, 52, 52));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(92, 78, 8, 36));
    p.drawRect(QRectF(78, 92, 36, 8));
}

// The filter editor's heading: a funnel over a page.
void drawFilterAction(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(187, 222, 251));
    p.drawRoundedRect(QRectF(18, 10, 92, 108), 10, 10);
    // Symmetric about x = 64: the rim runs from 30 to 98 and the neck from 56 to 72, with a
    // slanted foot.
    QPainterPath funnel;
    funnel.moveTo(30, 30);
    funnel.lineTo(98, 30);
    funnel.lineTo(72, 66);
    funnel.lineTo(72, 100);
    funnel.lineTo(56, 90);
    funnel.lineTo(56, 66);
    funnel.closeSubpath();
    p.setBrush(QColor(21, 101, 192));
    p.drawPath(funnel);
}

// A white page with a folded corner, from left to right, 8 to 120 high.
void drawPage(QPainter &p, qreal left, qreal right, const QPen &pen)
{
    // The corner is cut 24 units in and 24 down. With right at 106 the cut goes from (82, 8) to
    // (106, 32), and the last two lines draw the folded flap.
    const qreal fold = right - 24;
    QPainterPath page;
    page.moveTo(left, 8);
    page.lineTo(fold, 8);
    page.lineTo(right, 32);
    page.lineTo(right, 120);
    page.lineTo(left, 120);
    page.closeSubpath();
    p.setPen(pen);
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(fold, 8), QPointF(fold, 32));
    p.drawLine(QPointF(fold, 32), QPointF(right, 32));
}

void drawOpenSite(QPainter &p)
{
    // The page goes first because its white fill would hide the globe. Both are centred on x = 64.
    drawPage(p, 22, 106, QPen(QColor(96, 125, 139), 4));
    drawGlobe(p, QRectF(38, 52, 52, 52));
}

// The remote folder browser's row pictures: a folder and a page.
void drawFolder(QPainter &p)
{
    p.setPen(QPen(QColor(21, 101, 192), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(100, 181, 246));
    QPainterPath folder;
    folder.moveTo(10, 28);
    folder.lineTo(50, 28);
    folder.lineTo(60, 40);
    folder.lineTo(118, 40);
    folder.lineTo(118, 108);
    folder.lineTo(10, 108);
    folder.closeSubpath();
    p.drawPath(folder);
    p.setBrush(QColor(144, 202, 249));
    // The lighter front covers the folder from 52 down, so the darker back with its tab shows only
    // above it.
    p.drawRect(QRectF(10, 52, 108, 56));
}

void drawSmallFile(QPainter &p)
{
    // At 16 pixels a unit is an eighth of a pixel, so this pen of 7 comes to just under one pixel;
    // the 4 used in drawOpenSite would be half a pixel.
    drawPage(p, 26, 102, QPen(QColor(96, 125, 139), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setPen(QPen(QColor(144, 164, 174), 6, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {58.0, 76.0, 94.0})
        p.drawLine(QPointF(42, y), QPointF(86, y));
}

// Each drawing works on the 128-unit canvas and is scaled to the size asked for: 32 pixels give a
// factor of 0.25. The painter's block ends before the save, so the image is complete by then.
bool savePicture(const QString &folder, const QString &name, int size, void (*draw)(QPainter &))
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / kCanvas, size / kCanvas);
        draw(p);
    }
    return image.save(QDir(folder).filePath(name), "PNG");
}

// An unreadable source returns false before any PDF is begun.
bool saveGuide(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTextDocument guide;
    guide.setMarkdown(QString::fromUtf8(in.readAll()));
    QPdfWriter pdf(target);
    pdf.setTitle(QStringLiteral("Welcome to Velmora"));
    pdf.setCreator(QStringLiteral("Velmora"));
    // Page size and margins have to be set before print(), which breaks the text into pages by
    // them.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    guide.print(&pdf);
    return QFile::exists(target);
}
} // namespace

int main(int argc, char *argv[])
{
    // Fonts and text layout for the guide need a GUI application object, though no window is
    // shown.
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    // The program's name counts, so two arguments make three. Wrong usage ends with 2, a file that
    // could not be made with 1.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: velmora_resource_tool <guide.md> <output folder>\n");
        return 2;
    }
    const QString folder = args.at(2);
    // The result is not checked here; without the folder the saves below fail and clear ok.
    QDir().mkpath(folder);
    bool ok = saveGuide(args.at(1), QDir(folder).filePath(QStringLiteral("Welcome to Velmora.pdf")));
    // Each row makes two files, one at its size and one at twice that: "action" gives 64 and 128
    // pixels. globePage and webpage-list share one drawing at different sizes.
    const struct {
        const char *name;
        void (*draw)(QPainter &);
        int size;
    } pictures[] = {
        {"Velmora128", drawProduct, 128},
        {"networkglobe", drawSite, 32},
        {"networkglobeadd", drawNewSite, 32},
        {"globePage", drawOpenSite, 32},
        {"webpage-list", drawOpenSite, 16},
        {"action", drawFilterAction, 64},
        {"small-folder", drawFolder, 16},
        {"file-small", drawSmallFile, 16},
    };
    for (const auto &picture : pictures) {
        const QString name = QString::fromLatin1(picture.name);
        // Saving comes before "&& ok", so every picture is tried even after a failure.
        ok = savePicture(folder, name + QStringLiteral(".png"), picture.size, picture.draw) && ok;
        ok = savePicture(folder, name + QStringLiteral("@2x.png"), picture.size * 2, picture.draw) && ok;
    }
    ok = saveDrawnControlArtwork(folder) && ok;
    ok = ControlArtwork::save(folder) && ok;
    if (!ok)
        std::fprintf(stderr, "velmora_resource_tool: could not write every file into %s\n", qPrintable(folder));
    return ok ? 0 : 1;
}
