#pragma once

// The content-border metrics that border windows exchange: four single-
// precision widths (top, left, bottom, right). Content borders do not exist
// on this platform, so the values stay zero in practice.

#include <QByteArray>

namespace BorderWindowSupport
{
struct HIContentBorderMetrics {
    float top = 0.0f;
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;

    // Reverses the bytes of each field in place.
    void EndianSwap();
    // The 16 bytes in the requested byte order.
    QByteArray StringValue(bool littleEndian) const;
};
} // namespace BorderWindowSupport
