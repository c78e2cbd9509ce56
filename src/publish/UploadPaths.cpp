/*
 * Places a local file relative to a base folder, percent-encodes paths and brackets IPv6 hosts,
 * working on strings alone apart from resolving relative local paths.
 */
#include "UploadPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace UploadPaths
{
std::optional<QString> relativePath(const QString &baseFolder, const QString &file)
{
    if (baseFolder.isEmpty())
        return std::nullopt;
    const QString base = QDir::cleanPath(QFileInfo(baseFolder).absoluteFilePath());
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    const QString relative = QDir(base).relativeFilePath(path);
    // The base folder itself and a result that stays absolute, as from another Windows drive, are
    // refused too. Testing for "../" and not just ".." keeps a file named "..notes" inside.
    if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String("..") ||
        relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return std::nullopt;
    return relative;
}

QString encodePath(const QString &path)
{
    QStringList segments = path.split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(QLatin1Char('/'));
}

QString hostForAddress(const QString &host)
{
    // Any colon counts as a sign of IPv6, so the host must come without a port: "::1" becomes
    // "[::1]".
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + host + QLatin1Char(']');
    return host;
}
} // namespace UploadPaths
