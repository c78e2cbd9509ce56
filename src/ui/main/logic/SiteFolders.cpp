/*
 * Turns a host name into a new directory under the sites folder. The name is checked before any
 * disk access, numbered candidates are tried until one is free, and the directory made is then
 * resolved to confirm where it really lies. Nothing is kept between calls.
 */
#include "SiteFolders.h"

#include <QDir>
#include <QFileInfo>

namespace SiteFolders
{
namespace
{
bool allowed(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' ||
        c == u':' || c == u'-';
}
} // namespace

QString whyNotAName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The site has no host name.");
    // Both consist of allowed characters, so the loop below would let them through.
    if (name == u"." || name == u"..")
        return QStringLiteral("\u201C%1\u201D cannot be the name of a site folder.").arg(name);
    if (name.size() > kMaxNameLength)
        return QStringLiteral("The host name is longer than %1 characters.").arg(kMaxNameLength);
    for (QChar c : name) {
        if (!allowed(c))
            return QStringLiteral("The host name \u201C%1\u201D holds a character that a folder name cannot take.")
                .arg(name);
    }
    return {};
}

bool liesInside(const QString &path, const QString &folder)
{
    // canonicalFilePath() is empty for a path that does not exist, so a missing path or folder
    // answers false.
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // The added slash keeps siblings out: with the base "/a/maps", "/a/maps2/x" does not match,
    // and neither does the base itself.
    return !base.isEmpty() && !resolved.isEmpty() && resolved.startsWith(base + QLatin1Char('/'));
}

Made createSiteFolder(const QString &sitesFolder, const QString &name)
{
    Made made;
    if (const QString why = whyNotAName(name); !why.isEmpty()) {
        made.error = why;
        made.refused = true;
        return made;
    }
    const QDir sites(sitesFolder);
    for (int n = 0; n <= kMaxSuffix; ++n) {
        const QString candidate = n == 0 ? name : name + QLatin1Char(' ') + QString::number(n);
        const QString path = sites.filePath(candidate);
        const QFileInfo info(path);
        // A dangling link counts as taken too.
        if (info.exists() || info.isSymLink())
            continue;
        // A failed mkdir ends the search; only a taken name moves on to the next number.
        if (!sites.mkdir(candidate)) {
            made.error = QStringLiteral("The folder \u201C%1\u201D could not be made.").arg(path);
            return made;
        }
        if (!liesInside(path, sitesFolder)) {
            // rmdir removes nothing but an empty directory, so this takes back just the folder
            // made above.
            QDir().rmdir(path);
            made.error = QStringLiteral("The folder \u201C%1\u201D does not lie in the sites folder.").arg(path);
            made.refused = true;
            return made;
        }
        made.folder = QFileInfo(path).absoluteFilePath();
        return made;
    }
    made.error = QStringLiteral("Every folder name for \u201C%1\u201D is taken.").arg(name);
    return made;
}
} // namespace SiteFolders
