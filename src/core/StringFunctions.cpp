/*
 * Encodes text for a URL byte by byte, and shortens text by trying ever shorter candidates against
 * the caller's measure.
 */
#include "StringFunctions.h"

namespace
{
bool isAsciiAlphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

namespace StringFunctions
{
QString EncodeURL(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString result;
    result.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isAsciiAlphanumeric(c)) {
            result += QLatin1Char(c);
            continue;
        }
        // Plain char may be signed; unsigned, both halves index hex within 0 to 15, so byte 0xC3
        // gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        result += u'%';
        result += QLatin1Char(hex[byte >> 4]);
        result += QLatin1Char(hex[byte & 0xF]);
    }
    return result;
}

QString TruncString(const QString &text, int width, bool middle, const Measure &measure)
{
    if (measure(text) <= width)
        return text;
    const qsizetype n = text.size();
    const QString dots = QStringLiteral("...");
    // With 10 characters, the first candidate keeps 8 before the dots, or 4 on each side; the
    // last, at i == n, is the dots alone. A text under two characters skips the loop.
    for (qsizetype i = 2; i <= n; ++i) {
        QString candidate;
        if (middle) {
            const qsizetype h = (n - i) / 2;
            candidate = text.left(h) + dots + text.right(h);
        } else {
            candidate = text.left(n - i) + dots;
        }
        if (measure(candidate) < width)
            return candidate;
    }
    return {};
}
} // namespace StringFunctions
