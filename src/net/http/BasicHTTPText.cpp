// The encoders and form operations of BasicHTTP.

#include "BasicHTTP.h"

#include "platform/RuntimeException.h"

namespace
{
// Lower case is enough here, as URLEncode compares without regard to case. The "+" counts as safe,
// so FormEncode has to escape a real plus itself.
const QString kSafe = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789$-_.+!*(),");
const QString kReserved = QStringLiteral(";/?:@=&");

bool isHexDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Pads to two digits: a line feed, code 10, becomes "%0A".
QString percent(char32_t code)
{
    QString hex = QString::number(code, 16).toUpper();
    if (hex.size() < 2)
        hex.prepend(u'0');
    return u'%' + hex;
}
} // namespace

// Each character gives one byte, the low eight bits of its code, so "é" goes in as the single byte
// E9 and not as UTF-8.
QString BasicHTTP::Base64(const QString &text) const
{
    QByteArray bytes;
    const QList<uint> codes = text.toUcs4();
    bytes.reserve(codes.size());
    for (uint code : codes)
        bytes.append(char(code & 0xFF));
    return QString::fromLatin1(bytes.toBase64());
}

// With keepReserved "a b&c" becomes "a%20b&c", without it "a%20b%26c". With keepEscapes "%41"
// stays as it is, while "%4" lacks a second digit and becomes "%254".
QString BasicHTTP::URLEncode(const QString &text, bool keepEscapes, bool keepReserved) const
{
    const QList<uint> codes = text.toUcs4();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes.at(i);
        const QString ch = QString::fromUcs4(&c, 1);
        if (c < 128 && kSafe.contains(ch, Qt::CaseInsensitive)) {
            out += ch;
        } else if (c == '%' && keepEscapes && i + 2 < codes.size() && isHexDigit(codes.at(i + 1)) &&
            isHexDigit(codes.at(i + 2))) {
            out += ch;
        } else if (keepReserved && c < 128 && kReserved.contains(ch)) {
            out += ch;
        } else {
            out += percent(c);
        }
    }
    return out;
}

QString BasicHTTP::FormEncode(const QString &text)
{
    // An empty CRLF would be found in every text, and the line breaks below would stay
    // unconverted.
    if (CRLF.isEmpty())
        Init();
    QString t = text;
    // The real plus must go first, or the pluses standing for spaces would be escaped too: "a+b c"
    // becomes "a%2Bb+c". URLEncode is told to keep escapes so that this "%2B" survives.
    t.replace(u'+', QStringLiteral("%2B"));
    t.replace(u' ', u'+');
    if (!t.contains(CRLF)) {
        t.replace(CR, CRLF);
        t.replace(LF, CRLF);
        // A lone CR became CR LF and then CR CR LF; fold that back.
        t.replace(u"\r\r\n"_qs, CRLF);
    }
    return URLEncode(t, true, false);
}

// Appends to FormData; pairs with an empty name or value are left out. Names "q" and "lang" with
// values "a b" and "en" add "q=a+b&lang=en".
void BasicHTTP::SetForm(const QStringList &names, const QStringList &values, bool sendAfter)
{
    FormContentType = QStringLiteral("application/x-www-form-urlencoded");
    SendFormAfter = sendAfter;
    for (qsizetype i = 1; i < names.size(); ++i) {
        const QString &name = names.at(i);
        if (name.isEmpty())
            continue;
        if (i >= values.size())
            throw OutOfBoundsException(QStringLiteral("BasicHTTP.SetForm: no value at %1").arg(i));
        const QString &value = values.at(i);
        if (value.isEmpty())
            continue;
        if (i != 1)
            FormData += u'&';
        FormData += FormEncode(name) + u'=' + FormEncode(value);
    }
    if (sendAfter)
        Command = QStringLiteral("POST");
}

// Takes the data as it is, so the caller does any encoding; Command is not changed.
void BasicHTTP::SetFormDirectly(const QString &contentType, const QString &formData, bool sendAfter)
{
    FormContentType = contentType;
    FormData = formData;
    SendFormAfter = sendAfter;
}

void BasicHTTP::ClearForm()
{
    FormData.clear();
    // Otherwise a POST set by SetForm would remain without its form.
    Command.clear();
}
