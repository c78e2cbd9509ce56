/*
 * Turns one header value into cookie fields and decides whether the cookie applies to a request.
 * Parse fills the fields, hands both date attributes to SetDate and ends by asking Match, so its
 * answer already includes expiry, path and domain. CleanPath gives stored and requested paths the
 * same shape, which lets Match compare them as prefixes. SetDate cuts the text at one separator
 * after another; a missing separator yields empty text, and the bad fields this leaves are caught
 * when the date is checked.
 */
#include "HTTPCookie.h"

#include <array>

#include "core/NumberText.h"
#include "net/http/HTTPModule.h"

namespace
{
// The tail of a text after the first separator, empty when it does not occur.
QString tail(const QString &text, const QString &separator)
{
    return HTTPModule::GetAfter(text, separator);
}

// The head of a text before the first separator, the whole text when it does not occur.
QString head(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? text : text.left(at);
}

// The clamp comes before the cast so that a huge number cannot wrap into a plausible one:
// 4294967297 would become 1 as a 32-bit int, but is held at 1000000, which no day or month
// accepts.
int number(const QString &text)
{
    return int(qBound(qint64(-1000000), NumberText::leadingInteger(text), qint64(1000000)));
}

int monthNumber(const QString &abbreviation)
{
    static const std::array<const char16_t *, 12> months {
        u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    for (size_t i = 0; i < months.size(); ++i) {
        if (abbreviation.compare(QString::fromUtf16(months[i]), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    // 0 is no valid month, so an unknown name makes the whole date invalid in SetDate.
    return 0;
}
} // namespace

HTTPCookie::~HTTPCookie() = default;

QString HTTPCookie::CleanPath(const QString &path) const
{
    QString p = path.trimmed();
    // The size test keeps a lone "/" whole. " /shop/ " becomes "/shop", "shop" becomes "/shop",
    // and empty text becomes "/".
    if (p.endsWith(u'/') && p.size() >= 2)
        p.chop(1);
    if (!p.startsWith(u'/'))
        p.prepend(u'/');
    return p;
}

bool HTTPCookie::Compare(const HTTPCookie &other) const
{
    return other.Name.compare(Name, Qt::CaseInsensitive) == 0 &&
        other.Domain.compare(Domain, Qt::CaseInsensitive) == 0 && other.Path.compare(Path, Qt::CaseInsensitive) == 0;
}

QString HTTPCookie::Data() const
{
    return Name + u'=' + Value;
}

bool HTTPCookie::Expired() const
{
    // The comparison includes equality, so a cookie given a lifetime of zero seconds counts as
    // expired at once.
    return Expires.has_value() && *Expires <= QDateTime::currentDateTime();
}

bool HTTPCookie::Match(const QString &host, const QString &requestPath) const
{
    if (Expired())
        return false;
    const QString p = CleanPath(requestPath);
    if (!p.startsWith(Path, Qt::CaseInsensitive))
        return false;
    if (!Domain.startsWith(u'.') && !HTTPModule::IsIP(Domain))
        return false;
    // The leading dot yields an empty first piece: ".example.com" splits into three and passes,
    // while ".com" splits into two and is refused.
    if (Domain.split(u'.').size() < 3)
        return false;
    return host.right(Domain.size()).compare(Domain, Qt::CaseInsensitive) == 0;
}

bool HTTPCookie::Parse(
    const QString &header, const QString &host, const QString &defaultPath, const QString &requestPath)
{
    Domain.clear();
    Name.clear();
    Path.clear();
    Value.clear();
    Secure = false;
    Expires.reset();

    QString text = header.trimmed();
    text.remove(u'"');
    const QStringList pieces = text.split(u';');
    const auto trimLeft = [](const QString &s) {
        qsizetype i = 0;
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        return s.mid(i);
    };
    const QString first = trimLeft(pieces.value(0));
    // Only the first "=" separates name from value, so "id=a=b" gives the name "id" and the value
    // "a=b".
    const qsizetype eq = first.indexOf(u'=');
    Name = eq < 0 ? first : first.left(eq);
    Value = eq < 0 ? QString() : first.mid(eq + 1);

    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString piece = trimLeft(pieces.at(i));
        const qsizetype at = piece.indexOf(u'=');
        if (at < 0) {
            if (piece.compare(u"secure", Qt::CaseInsensitive) == 0)
                Secure = true;
            continue;
        }
        const QString name = piece.left(at);
        const QString value = piece.mid(at + 1);
        // Expires and max-age write the same field, so whichever comes later in the header
        // decides.
        if (name.compare(u"expires", Qt::CaseInsensitive) == 0)
            SetDate(value, false);
        else if (name.compare(u"path", Qt::CaseInsensitive) == 0)
            Path = CleanPath(value);
        else if (name.compare(u"domain", Qt::CaseInsensitive) == 0)
            Domain = value;
        else if (name.compare(u"max-age", Qt::CaseInsensitive) == 0)
            SetDate(value, true);
        else if (name.compare(u"secure", Qt::CaseInsensitive) == 0)
            Secure = true;
    }
    if (Domain.isEmpty())
        Domain = host;
    if (Path.isEmpty())
        Path = CleanPath(defaultPath);
    // The fields stay filled even when the answer is false; a caller must look at the result
    // before storing the cookie.
    return Match(host, requestPath);
}

void HTTPCookie::SetDate(const QString &text, bool seconds)
{
    if (seconds) {
        const double n = NumberText::leadingDouble(text);
        // Far beyond any real lifetime; keeps the date arithmetic in range.
        constexpr double kLimit = 1e11;
        Expires = QDateTime::currentDateTime().addSecs(qint64(qBound(-kLimit, n, kLimit)));
        return;
    }
    // For "Tue, 09-Nov-1999 23:12:40 GMT" this leaves "09-Nov-1999 23:12:40 GMT"; the steps below
    // then take 9, 11, 1999, 23, 12 and 40 from the front. Without a comma nothing is left, the
    // month becomes 0 and the date is rejected.
    QString r = tail(text, QStringLiteral(",")).trimmed();
    const int day = number(head(r, QStringLiteral("-")));
    r = tail(r, QStringLiteral("-"));
    const int month = monthNumber(head(r, QStringLiteral("-")));
    r = tail(r, QStringLiteral("-"));
    const int year = number(head(r, QStringLiteral(" ")));
    r = tail(r, QStringLiteral(" "));
    const int hour = number(head(r, QStringLiteral(":")));
    r = tail(r, QStringLiteral(":"));
    const int minute = number(head(r, QStringLiteral(":")));
    r = tail(r, QStringLiteral(":"));
    const int second = number(head(r, QStringLiteral(" ")));
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || year < 100) {
        // Another date form, a two-digit year or fields out of range: already expired.
        Expires = QDateTime(QDate(1, 1, 1), QTime(0, 0));
        return;
    }
    // A bad time does not spoil a good date: it falls back to midnight at the start of that day.
    Expires = QDateTime(date, time.isValid() ? time : QTime(0, 0));
}
