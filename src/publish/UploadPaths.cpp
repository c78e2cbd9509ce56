#include "UploadPaths.h"

#include <QStringList>

namespace UploadPaths
{
QString CombinePaths(const QString &base, const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("/"))
        return base;
    QString tail = path;
    QString head = base;
    if (head.endsWith(QLatin1Char('/')) && tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    else if (!head.isEmpty() && !head.endsWith(QLatin1Char('/')))
        head += QLatin1Char('/');
    return head + tail;
}

QString RelativeToAbsolute(const QString &base, const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    if (base.endsWith(QLatin1Char('/')))
        return base + path;
    return base + QLatin1Char('/') + path;
}

QString GetFilePathFromFullURL(const QString &url)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return {};
    const qsizetype slash = url.indexOf(QLatin1Char('/'), scheme + 3);
    if (slash < 0)
        return {};
    return url.mid(slash + 1);
}

bool IsTextFile(const QString &name)
{
    static const QStringList kTextExtensions =
        QStringLiteral("txt cgi htm html shtml xml xsl php php3 js css asp java c cp cpp m h pl py rb sh")
            .split(QLatin1Char(' '));
    QString part = name;
    if (part.endsWith(QLatin1Char('/')))
        part.chop(1);
    part = part.mid(part.lastIndexOf(QLatin1Char('/')) + 1);
    const QString extension = part.mid(part.lastIndexOf(QLatin1Char('.')) + 1);
    return !extension.isEmpty() && kTextExtensions.contains(extension, Qt::CaseInsensitive);
}
} // namespace UploadPaths
