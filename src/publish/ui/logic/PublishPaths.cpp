/*
 * Works out server, folder and port for an upload from what the user typed or from a hosting site.
 * sitePath cuts the site's folder out of its address; ftpTarget and hostingTarget append it to
 * their remote root and clean the server name. The functions keep no state.
 */
#include "PublishPaths.h"

#include <QStringList>

#include "account/cFTPItem.h"
#include "net/ftp/FTPModule.h"

namespace
{
QString dropPrefix(const QString &text, QLatin1String prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive) ? text.mid(prefix.size()) : text;
}

// Must stay equal to the SFTP row of FTPAccountItem::Protocol, as the popup's row arrives here as
// a plain number.
constexpr int kSFTP = 2;
} // namespace

namespace PublishPaths
{
QString withoutScheme(const QString &siteURL)
{
    const qsizetype scheme = siteURL.indexOf(QLatin1String("://"));
    return scheme < 0 ? siteURL : siteURL.mid(scheme + 3);
}

QString sitePath(const QString &siteURL)
{
    const QString url = withoutScheme(siteURL);
    const qsizetype first = url.indexOf(u'/');
    const qsizetype last = url.lastIndexOf(u'/');
    // Fewer than two slashes means no folder, as in "example.com/page.html". In
    // "example.com/blog/" they stand at 11 and 16, so the four characters from 12 give "blog".
    if (first < 0 || last == first)
        return {};
    QString path = url.mid(first + 1, last - first - 1);
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString targetLabel(const QString &directory, const QString &sitePath)
{
    // Skipping empty parts prevents double slashes, whether or not the directory begins or ends
    // with one.
    const QStringList parts = directory.split(u'/', Qt::SkipEmptyParts) + sitePath.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QStringLiteral("/") : u'/' + parts.join(u'/') + u'/';
}

QString remoteRoot(const QString &directory)
{
    return FTPModule::RelativeToAbsolute(directory, QString());
}

QString uploadFolder(const QString &root, const QString &sitePath)
{
    return FTPModule::RelativeToAbsolute(root, sitePath);
}

QString cleanTypedServer(const QString &text)
{
    return dropPrefix(dropPrefix(text, QLatin1String("http://")), QLatin1String("www."));
}

QString cleanServer(const QString &text)
{
    return dropPrefix(dropPrefix(text, QLatin1String("http://")), QLatin1String("ftp://"));
}

UploadTarget ftpTarget(const QString &server, const QString &login, const QString &password, const QString &directory,
    int protocol, const QString &sitePath)
{
    UploadTarget target;
    target.server = cleanServer(cleanTypedServer(server));
    target.login = login;
    target.password = password;
    target.folder = uploadFolder(remoteRoot(directory), sitePath);
    target.connectionType = protocol;
    // Row 2 gets port 22, rows 0 and 1 get 21.
    target.port = protocol == kSFTP ? 22 : 21;
    return target;
}

UploadTarget hostingTarget(const cFTPItem &site, const QString &sitePath)
{
    UploadTarget target;
    target.server = cleanServer(site.Server);
    target.login = site.userName;
    target.password = site.password;
    const QString root = site.directoryPath.isEmpty() ? QStringLiteral("public_html/") : site.directoryPath;
    target.folder = uploadFolder(root, sitePath);
    target.connectionType = 1;
    target.port = 21;
    return target;
}
} // namespace PublishPaths
