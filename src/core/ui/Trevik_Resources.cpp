/*
 * Keeps one shared icon in a function-local static; LoadDeleteIcon replaces the picture that
 * DeleteIcon hands out by reference.
 */
#include "Trevik_Resources.h"

namespace
{
constexpr int kDeleteIconSide = 16;

QImage &deleteIcon()
{
    static QImage icon;
    return icon;
}
} // namespace

namespace Trevik_Resources
{
void LoadDeleteIcon()
{
    QImage icon(kDeleteIconSide, kDeleteIconSide, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels until it is filled.
    icon.fill(Qt::transparent);
    deleteIcon() = icon;
}

const QImage &DeleteIcon()
{
    return deleteIcon();
}
} // namespace Trevik_Resources
