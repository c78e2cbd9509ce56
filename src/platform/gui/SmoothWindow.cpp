/*
 * Packs a rectangle into a fixed byte record; everything else is left to the base window.
 */
#include "SmoothWindow.h"

#include <QtEndian>

SmoothWindow::SmoothWindow(QWidget *parent, WindowFrame::Kind frame) : WindowMenuWindow(parent, frame) { }

SmoothWindow::~SmoothWindow() = default;

// For example, left 10, top 20, width 100, height 50 stores 20, 10, 70, 110.
QByteArray SmoothWindow::MakeRect(qint64 left, qint64 top, qint64 width, qint64 height)
{
    QByteArray rect(8, '\0');
    auto *out = reinterpret_cast<uchar *>(rect.data());
    qToLittleEndian<qint16>(qint16(top), out);
    qToLittleEndian<qint16>(qint16(left), out + 2);
    qToLittleEndian<qint16>(qint16(top + height), out + 4);
    qToLittleEndian<qint16>(qint16(left + width), out + 6);
    return rect;
}
