#pragma once

// Small helpers of the drawn-control tests: solid pictures, a host window
// with the resource folder of the build, and pixel reads of a grabbed widget.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace DrawnTest
{
QPixmap solid(int width, int height, const QColor &colour);
// The widget painted into an image at its own size times `ratio`.
QImage render(QWidget *widget, qreal ratio = 1);
// The pixel at a point in the widget's logical coordinates.
QColor at(const QImage &image, int x, int y);
// Points the resource folder at the build's pictures for the test's life.
class BuiltResources
{
public:
    BuiltResources();
    ~BuiltResources();
    BuiltResources(const BuiltResources &) = delete;
    BuiltResources &operator=(const BuiltResources &) = delete;
};
} // namespace DrawnTest
