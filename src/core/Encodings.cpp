/*
 * Checks charset names and decodes bytes to QString, with two decoders behind one entry point.
 * Names Qt knows go to QStringDecoder; others must pass a character check before iconv converts
 * the bytes to UTF-8, from which the QString is made. When neither route accepts the name, the
 * bytes are read as UTF-8, so the caller gets no error result.
 */
#include "Encodings.h"

#include <iconv.h>

#include <optional>

#include <QStringDecoder>

namespace
{
constexpr qsizetype kMaxCharsetName = 64;

std::optional<QStringConverter::Encoding> qtEncoding(const QByteArray &name)
{
    const auto encoding = QStringConverter::encodingForName(name.constData());
    // System means whatever charset the locale has, not a fixed one, so it is refused here.
    if (encoding && *encoding != QStringConverter::System)
        return encoding;
    return std::nullopt;
}

bool plausibleName(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > kMaxCharsetName)
        return false;
    // iconv reads "//" suffixes and commas as options: a charset name has none.
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == ':';
        if (!ok)
            return false;
    }
    return true;
}

QString iconvDecode(const QByteArray &bytes, const QByteArray &encoding, bool *ok)
{
    *ok = false;
    iconv_t cd = iconv_open("UTF-8", encoding.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    // This is a starting size, 56 bytes for 10 bytes of input; the E2BIG branch doubles it when it
    // runs out.
    out.resize(bytes.size() * 4 + 16);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char *dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        // iconv moves both pointers and both counts itself, so after an error the loop resumes
        // exactly where conversion stopped.
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            // Resizing may move the buffer, so the write position is kept as an offset and dst is
            // rebuilt from it.
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // An invalid or cut-off sequence: one replacement character, then go on.
        if (outLeft < 3) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() + 16);
            dst = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        *dst++ = '\xEF';
        *dst++ = '\xBF';
        *dst++ = '\xBD';
        outLeft -= 3;
        // Stepping over one input byte guarantees progress; a bad sequence of several bytes can
        // therefore give several replacement characters.
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.truncate(dst - out.data());
    *ok = true;
    return QString::fromUtf8(out);
}
} // namespace

namespace Encodings
{
QByteArray GetInternetTextEncoding(const QByteArray &name)
{
    if (!plausibleName(name))
        return {};
    if (qtEncoding(name))
        return name;
    // Opening a converter is the test for support; it is closed again without converting anything.
    iconv_t cd = iconv_open("UTF-8", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    iconv_close(cd);
    return name;
}

QByteArray SystemDefault()
{
    return QByteArrayLiteral("UTF-8");
}

QString ToUnicode(const QByteArray &bytes, const QByteArray &encoding)
{
    if (const auto qt = qtEncoding(encoding)) {
        QStringDecoder decoder(*qt);
        return decoder(bytes);
    }
    if (plausibleName(encoding)) {
        bool ok = false;
        const QString text = iconvDecode(bytes, encoding, &ok);
        if (ok)
            return text;
    }
    return QString::fromUtf8(bytes);
}
} // namespace Encodings
