/*
 * Declares free functions that work on a URL given as text and return a flag, a number or a new
 * string; the argument itself is never changed.
 */
#pragma once

// Temporary: the URL functions the crawl engine calls, until the parser
// library lands. Deleted on merge.

#include <QString>
#include <QStringList>

namespace mURLs
{
qint64 GetURLTypeID(const QString &url);
bool isFullURL(const QString &url);
bool isSecureURL(const QString &url);
QString StripAnchors(const QString &url);
QString StripAllVariables(const QString &url);
// Names are given without "="; case is ignored.
QString StripVariables(const QString &url, const QStringList &names);
QString StripURLPrefix(const QString &url);
QString GetURLFileName(const QString &url);
QString GetURLParentDir(const QString &url);
bool WorkingSite(qint64 code);
QString GetBaseName(const QString &url);
// The anchor is cut either way; dropQuery decides about the query alone.
QString GetURLPath(const QString &url, bool dropQuery);
QString GetCurrentDirectoryPath(const QString &url);
QString AddWWWToURL(const QString &url);
QString GoToRoot(const QString &url);
QString GetFileExtension(const QString &url);
bool IsSameURL(const QString &first, const QString &second);
QString ResolveRelativeURL(const QString &link, const QString &base);
} // namespace mURLs
