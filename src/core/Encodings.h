#pragma once

// Text encodings by their Internet (IANA) charset name. UTF-8, UTF-16 and
// Latin-1 decode through QStringDecoder, every other name through glibc's
// iconv. The system default is UTF-8 (the platform's own charset).

#include <QByteArray>
#include <QString>

namespace Encodings
{
// The name when the platform can decode it, else empty (unknown or empty name).
QByteArray GetInternetTextEncoding(const QByteArray &name);
QByteArray SystemDefault();
// The bytes decoded from `encoding`; invalid sequences become U+FFFD. An
// unknown encoding decodes as UTF-8.
QString ToUnicode(const QByteArray &bytes, const QByteArray &encoding);
} // namespace Encodings
