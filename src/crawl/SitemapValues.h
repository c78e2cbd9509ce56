#pragma once

// The values a Sitemaps 0.9 file may hold, checked and brought to one form.
// The sitemap writer leaves out what fails here, and the page editor refuses
// it where the user types it, so a file never fails the protocol's schema.
//
// Stricter than the W3C date note where the schema is: a date is YYYY-MM-DD,
// and a time needs seconds (added as ":00" when only minutes are given) and a
// zone (Z or +hh:mm / -hh:mm); a bare year or month fails the schema's
// xsd:date. Canonical forms: dates with an upper-case "T" and "Z"; change
// frequencies in lower case; priorities in XML Schema's canonical decimal
// form ("0.5", "1.0"). Leading and trailing blanks are never part of a value.

#include <optional>

#include <QString>
#include <QStringList>

namespace SitemapValues
{
// The protocol's limit on a URL, counted after percent-encoding.
constexpr int kMaxURLLength = 2048;
// The schema's lower limit of a loc.
constexpr int kMinURLLength = 12;

// The seven words of changefreq, in the protocol's order.
QStringList ChangeFrequencies();

// The canonical form of a value, or nothing when the value is not one.
std::optional<QString> CanonicalLastmod(QStringView text);
std::optional<QString> CanonicalChangeFrequency(QStringView text);
// 0.0 to 1.0.
std::optional<QString> CanonicalPriority(QStringView text);

// The URL percent-encoded as RFC 3986 asks (UTF-8, upper-case hex): every
// character outside its unreserved and reserved sets, a "%" that starts no
// escape, "[" and "]" outside the host, and a second "#". Escapes already in
// the text stay; a non-ASCII host is written in its ASCII (IDNA) form.
QString EncodeURL(QStringView url);

enum class URLProblem {
    None,
    Empty,
    NotWeb, // not an absolute http or https address
    UserInfo, // holds a user name or password, which a sitemap would publish
    TooShort, // under kMinURLLength once encoded
    TooLong, // over kMaxURLLength once encoded
};

struct CheckedURL {
    URLProblem problem = URLProblem::None;
    QString encoded; // the form to store and write
};
// A page address as the user types it: trimmed, encoded, its scheme and host
// in lower case (they ignore case; "HTTP://Example.COM/A" is
// "http://example.com/A"), then checked.
CheckedURL CheckURL(QStringView text);

// True when two page addresses name the same page: equal once their scheme
// and host are compared without regard to case (the rest does not ignore it).
bool SameAddress(QStringView a, QStringView b);
} // namespace SitemapValues
