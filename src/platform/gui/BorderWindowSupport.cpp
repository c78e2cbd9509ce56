/*
 * Converts the four border widths to raw bytes. StringValue writes top, left, bottom and right at
 * offsets 0, 4, 8 and 12, and EndianSwap flips each field in place.
 */
#include "BorderWindowSupport.h"

#include <cstring>

#include <QtEndian>

namespace
{
void swapBytes(float &value)
{
    quint32 bits;
    // Copied with memcpy because reading a float through an integer pointer would break C++
    // aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    bits = qbswap(bits);
    std::memcpy(&value, &bits, sizeof bits);
}
} // namespace

namespace BorderWindowSupport
{
void HIContentBorderMetrics::EndianSwap()
{
    swapBytes(top);
    swapBytes(left);
    swapBytes(bottom);
    swapBytes(right);
}

QByteArray HIContentBorderMetrics::StringValue(bool littleEndian) const
{
    QByteArray bytes(16, '\0');
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    const float fields[] = {top, left, bottom, right};
    for (int i = 0; i < 4; ++i) {
        quint32 bits;
        std::memcpy(&bits, &fields[i], sizeof bits);
        if (littleEndian)
            qToLittleEndian(bits, out + 4 * i);
        else
            qToBigEndian(bits, out + 4 * i);
    }
    return bytes;
}
} // namespace BorderWindowSupport
