#pragma once

// What every fuzz target shares: the input as text, and splitting it in two.

#include <cstddef>
#include <cstdint>
#include <utility>

#include <QByteArray>
#include <QString>

namespace FuzzSupport
{
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as UTF-8 text, invalid sequences replaced as the program's own
// decoders replace them.
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(bytes(data, size));
}

// Before and after the first line feed (everything first when there is none).
inline std::pair<QString, QString> splitAtLine(const QString &text)
{
    const qsizetype end = text.indexOf(u'\n');
    if (end < 0)
        return {text, QString()};
    return {text.left(end), text.mid(end + 1)};
}
} // namespace FuzzSupport
