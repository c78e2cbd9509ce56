#pragma once

// Text functions on URLs: resolving links found in a page, classifying a link
// by its scheme, taking a URL apart and normalising it before it is stored or
// compared. Comparisons and searches ignore letter case; no function changes
// the case of a URL or normalises a final "/".
//
// Where we depart from a purely textual treatment, and why:
// - ResolveRelativeURL follows RFC 3986 section 5: a query-only reference
//   keeps the page's path, excess "../" are dropped while the others apply,
//   dot segments are removed from the path only, and a host without a dot
//   (localhost, an intranet name) has a root like any other.
// - GoToRoot takes the root as the scheme, the host and the first "/", so a
//   single-label host has a root as well; a bare host's root ends in "/".
// - RequestForm reads an empty path as "/" (RFC 3986 6.2.3), so "http://host"
//   and "http://host/" are one page.
//
// Everything here is pure except the list of query variables to strip, which
// the owner of a scan replaces as a whole and the link table reads.

#include <QString>
#include <QStringList>

namespace mURLs
{
// Link types of GetURLTypeID.
enum LinkType : qint64 {
    kOtherScheme = 0,
    kWebLink = 1, // http, https or a relative link
    kMailto = 2,
    kJavascript = 3,
    kNews = 4,
    kGopher = 5,
    kFtp = 6,
    kFile = 7,
};

// The names of query variables that StripVariables removes from every stored
// link. Replaced as a whole (never changed in place); safe from any thread.
QStringList ourVarsToStrip();
void setOurVarsToStrip(const QStringList &names);

// The absolute address of `link` found on the page at `base`. An absolute link
// (one with a scheme, or one that begins with "www.") comes back unchanged,
// except that an http or https address loses its dot segments as RemoveDotSegments
// says.
QString ResolveRelativeURL(const QString &link, const QString &base);
// The URL with the dot segments of its path removed (RFC 3986 5.2.4), "%2e"
// read as "." in them, as a server resolves them: the address that a request
// for the URL really reaches. Only for http, https and "www." addresses; any
// other text comes back unchanged.
QString RemoveDotSegments(const QString &url);
// True when the authority of an http, https or "www." address holds a user
// name (with or without a password) before an "@".
bool HasUserInfo(const QString &url);
// The URL without the user name and password of its authority.
QString StripUserInfo(const QString &url);
// The one form in which a found or imported link is stored and requested:
// without user name and password, a raw NUL written "%00" (as a request
// sends it), an empty path written "/", and without dot segments
// (RemoveDotSegments).
QString RequestForm(const QString &url);
// True when the host of `bare` (a URL without scheme and "www.") is `domain` or
// a subdomain of it, and its path lies within `startFolder` (empty: anywhere).
bool IsInSite(QStringView bare, QStringView domain, QStringView startFolder);

qint64 GetURLTypeID(const QString &url);
bool isFullURL(const QString &url);
// The directory above the URL's last segment, found by text ("http://" for a
// site root). With keepHost, a result of a bare scheme gives back the URL.
QString GoUpDirectory(const QString &url, bool keepHost);
// The scheme, host and first "/" of a remote address ("http://host" gives
// "http://host/"); the empty text for a local one.
QString GoToRoot(const QString &url);
// The scheme with "://" ("https://"), or the empty text when there is none.
QString ReplaceWholeBase(const QString &url);
QString GetCurrentDirectoryName(const QString &text);
bool IsRemoteAddress(const QString &url);
bool ProperURL(const QString &url);
// True for 0 and for 200 to 399.
bool WorkingSite(qint64 resultCode);
QString GetURLPath(const QString &url, bool dropQuery);
QString GetBaseName(const QString &url);
QString AddWWWToURL(const QString &url);
QString GetCurrentDirectoryPath(const QString &url);
QString GetFileExtension(const QString &url);
QString StripURLPrefix(const QString &url);
// StripURLPrefix as a view into `url`.
QStringView bareURL(QStringView url);
QString GetURLParentDir(const QString &url);
QString StripAnchors(const QString &url);
QString StripVariables(const QString &url, const QStringList &names);
QString GetDomainName(const QString &url);
bool IsSameURL(const QString &first, const QString &second);
bool isSecureURL(const QString &url);
QString RemoveFileNameFromURL(const QString &url);
QString AddToURL(const QString &base, const QString &part);
QString StripAllVariables(const QString &url);
QString GetURLFileName(const QString &url);
bool isProperFullURL(const QString &url);
} // namespace mURLs
