/*
 * Checks the address, date, change frequency and priority of a sitemap entry and rewrites them in
 * one fixed form. The three Canonical functions trim their text, test it and return the rewritten
 * value, or nothing when a test fails. CheckURL runs the address path: EncodeURL turns a non-ASCII
 * host to ASCII and percent-encodes the bytes, then scheme and host are lowered and the result is
 * tested. SameAddress shares caselessEnd with it, so both agree on which part ignores case.
 */
#include "SitemapValues.h"

#include <algorithm>

#include <QDate>
#include <QRegularExpression>
#include <QUrl>

#include "mURLs.h"

namespace
{
// Longer than any date form the schema takes with a long fraction of a
// second; a longer text is not a date, and is not matched at all.
constexpr qsizetype kMaxDateLength = 64;

// QChar::isDigit would also take the digits of other scripts, which a priority must not hold.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// RFC 3986's unreserved and reserved characters, "%" and the brackets aside.
bool isKept(char c)
{
    if (isAlpha(c) || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~': // unreserved
    case ':':
    case '/':
    case '?':
    case '#':
    case '@': // gen-delims
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

// The byte is unsigned so that a UTF-8 byte of 0x80 or more shifts to an index from 8 to 15; a
// signed one could give a negative index. 0xC3 becomes "%C3".
void appendEscape(QByteArray &out, unsigned char c)
{
    static const char hex[] = "0123456789ABCDEF";
    out.append('%');
    out.append(hex[c >> 4]);
    out.append(hex[c & 0xF]);
}

// Where the authority of an absolute URL ends ("scheme://host/..."), or 0
// when there is none; the brackets of an IPv6 host may stay there.
qsizetype authorityEnd(const QByteArray &bytes, qsizetype *start)
{
    qsizetype i = 0;
    while (i < bytes.size() &&
        (isAlpha(bytes[i]) ||
            (i > 0 && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == '+' || bytes[i] == '-' || bytes[i] == '.'))))
        ++i;
    // *start is written only past this test, so the caller has to initialise it.
    if (i == 0 || !bytes.mid(i).startsWith("://"))
        return 0;
    *start = i + 3;
    qsizetype end = *start;
    while (end < bytes.size() && bytes[end] != '/' && bytes[end] != '?' && bytes[end] != '#')
        ++end;
    return end;
}

// Where the scheme and host of an absolute address end ("http://Host:80/"
// ends after "Host"): the part that ignores case. A user name and password
// do not; 0 for a text without "://".
qsizetype caselessEnd(QStringView url)
{
    const qsizetype schemeEnd = url.indexOf(u"://");
    if (schemeEnd <= 0)
        return 0;
    const qsizetype start = schemeEnd + 3;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#')
        ++end;
    const QStringView authority = url.mid(start, end - start);
    // Lowering a password would change it, so with an "@" the part that ignores case ends right
    // after "://".
    if (authority.contains(u'@'))
        return schemeEnd + 3;
    // A "]" after the last colon means that the colon belongs to an IPv6 host and not to a port:
    // "[::1]" runs to its end, "[::1]:80" stops before ":80".
    const qsizetype colon = authority.lastIndexOf(u':');
    return colon >= 0 && !authority.mid(colon).contains(u']') ? start + colon : end;
}

// The host in its ASCII form when it holds other characters.
QString asciiHost(QStringView url)
{
    const qsizetype schemeEnd = url.indexOf(u"://");
    if (schemeEnd <= 0)
        return url.toString();
    const qsizetype start = schemeEnd + 3;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#')
        ++end;
    QStringView authority = url.mid(start, end - start);
    // Without an "@" the index is -1, so hostStart falls on start itself.
    const qsizetype at = authority.lastIndexOf(u'@');
    const qsizetype hostStart = start + at + 1;
    qsizetype hostEnd = end;
    const qsizetype colon = url.mid(hostStart, end - hostStart).lastIndexOf(u':');
    if (colon >= 0 && !url.mid(hostStart, end - hostStart).contains(u']'))
        hostEnd = hostStart + colon;
    const QStringView host = url.mid(hostStart, hostEnd - hostStart);
    const bool ascii = std::all_of(host.begin(), host.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return url.toString();
    const QByteArray ace = QUrl::toAce(host.toString());
    if (ace.isEmpty())
        return url.toString(); // not a valid name: percent-encoded below
    return url.left(hostStart).toString() + QString::fromLatin1(ace) + url.mid(hostEnd).toString();
}
} // namespace

namespace SitemapValues
{
// Also the list CanonicalChangeFrequency looks its lowered text up in, so the words must stay in
// lower case.
QStringList ChangeFrequencies()
{
    return {QStringLiteral("always"), QStringLiteral("hourly"), QStringLiteral("daily"), QStringLiteral("weekly"),
        QStringLiteral("monthly"), QStringLiteral("yearly"), QStringLiteral("never")};
}

std::optional<QString> CanonicalLastmod(QStringView text)
{
    // Groups 1 to 3 are the date, 4 and 5 hour and minute, 6 the seconds, 7 the fraction with its
    // point, 8 the zone, 9 and 10 its offset. Within the time part the zone is not optional, so a
    // time without one does not match.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[Tt](\d{2}):(\d{2})(?::(\d{2})(\.\d+)?)?([Zz]|[+-](\d{2}):(\d{2})))?$)"));
    const QStringView value = text.trimmed();
    if (value.size() > kMaxDateLength)
        return std::nullopt;
    const QRegularExpressionMatch m = form.match(value.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const auto number = [&m](int group) { return m.capturedView(group).toInt(); };
    // The pattern takes any two digits as month or day; the calendar check refuses "2023-02-29".
    if (number(1) < 1 || !QDate(number(1), number(2), number(3)).isValid())
        return std::nullopt;
    if (!m.hasCaptured(4))
        return value.toString();
    if (number(4) > 23 || number(5) > 59 || (m.hasCaptured(6) && number(6) > 59))
        return std::nullopt;
    // Offsets run up to 14:00 in either direction, so "+14:01" is refused.
    if (m.hasCaptured(9) && (number(9) > 14 || number(10) > 59 || (number(9) == 14 && number(10) != 0)))
        return std::nullopt;
    // "2024-05-01t10:30z" comes out as "2024-05-01T10:30:00Z". A missing fraction is captured as
    // an empty string and adds nothing.
    QString result = m.captured(1) + u'-' + m.captured(2) + u'-' + m.captured(3) + u'T' + m.captured(4) + u':' +
        m.captured(5) + u':' + (m.hasCaptured(6) ? m.captured(6) : QStringLiteral("00")) + m.captured(7);
    result += m.captured(8).toUpper();
    return result;
}

std::optional<QString> CanonicalChangeFrequency(QStringView text)
{
    const QString value = text.trimmed().toString().toLower();
    if (ChangeFrequencies().contains(value))
        return value;
    return std::nullopt;
}

// Works on the digits as text, so no rounding through a float alters the value: "+00.50" splits
// into "00" and "50", loses its outer zeros and returns as "0.5".
std::optional<QString> CanonicalPriority(QStringView text)
{
    const QStringView value = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-'))
        negative = value[i++] == u'-';
    const qsizetype intStart = i;
    while (i < value.size() && isAsciiDigit(value[i]))
        ++i;
    QStringView integer = value.mid(intStart, i - intStart);
    QStringView fraction;
    if (i < value.size() && value[i] == u'.') {
        const qsizetype fracStart = ++i;
        while (i < value.size() && isAsciiDigit(value[i]))
            ++i;
        fraction = value.mid(fracStart, i - fracStart);
    }
    // Text left after the digits, or no digit on either side of the point, means no number: "0.5x"
    // and "." fail, ".5" and "1." pass.
    if (i != value.size() || (integer.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    while (!integer.isEmpty() && integer.front() == u'0')
        integer = integer.mid(1);
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    // Judged once the zeros are gone, so "-0.0" is accepted as "0.0" while "-0.1" is refused.
    const bool zero = integer.isEmpty() && fraction.isEmpty();
    if ((negative && !zero) || integer.size() > 1 || (integer == u"1" && !fraction.isEmpty()) ||
        (!integer.isEmpty() && integer != u"1"))
        return std::nullopt;
    return (integer.isEmpty() ? QStringLiteral("0") : integer.toString()) + u'.' +
        (fraction.isEmpty() ? QStringLiteral("0") : fraction.toString());
}

QString EncodeURL(QStringView url)
{
    // The host goes first: once its characters were percent-encoded, toAce could no longer turn
    // them to ASCII.
    const QByteArray bytes = asciiHost(url).toUtf8();
    qsizetype hostStart = 0;
    // Without a scheme both bounds stay 0, so no byte counts as inside the host and brackets are
    // escaped.
    const qsizetype hostEnd = authorityEnd(bytes, &hostStart);
    QByteArray out;
    out.reserve(bytes.size() + 16);
    bool fragment = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool inHost = i >= hostStart && i < hostEnd;
        // Copies just the "%"; its two hex digits pass as kept characters on the next two turns,
        // in the case they came in.
        if (c == '%' && i + 2 < bytes.size() && isHexDigit(bytes[i + 1]) && isHexDigit(bytes[i + 2])) {
            out.append(c);
        } else if (c == '#' && !fragment) {
            // The first "#" starts the fragment; a later one falls through to the escape and
            // becomes "%23".
            fragment = true;
            out.append(c);
        } else if ((c == '[' || c == ']') && inHost) {
            out.append(c);
        } else if (c != '#' && c != '%' && isKept(c)) {
            out.append(c);
        } else {
            appendEscape(out, static_cast<unsigned char>(c));
        }
    }
    return QString::fromLatin1(out);
}

CheckedURL CheckURL(QStringView text)
{
    CheckedURL result;
    const QStringView value = text.trimmed();
    if (value.isEmpty()) {
        result.problem = URLProblem::Empty;
        return result;
    }
    result.encoded = EncodeURL(value);
    // The prefix tests below heed case, so the lowering comes first.
    const qsizetype caseless = caselessEnd(result.encoded);
    result.encoded.replace(0, caseless, result.encoded.left(caseless).toLower());
    // The first test that fails sets the problem, and the encoded text is kept even then. Lengths
    // are taken after encoding because escapes add to them: one "é" in a path takes six
    // characters.
    if (!result.encoded.startsWith(u"http://") && !result.encoded.startsWith(u"https://"))
        result.problem = URLProblem::NotWeb;
    else if (mURLs::HasUserInfo(result.encoded))
        result.problem = URLProblem::UserInfo;
    else if (result.encoded.size() > kMaxURLLength)
        result.problem = URLProblem::TooLong;
    else if (result.encoded.size() < kMinURLLength)
        result.problem = URLProblem::TooShort;
    return result;
}

bool SameAddress(QStringView a, QStringView b)
{
    const qsizetype end = caselessEnd(a);
    return end == caselessEnd(b) && a.left(end).compare(b.left(end), Qt::CaseInsensitive) == 0 &&
        a.mid(end) == b.mid(end);
}
} // namespace SitemapValues
