#include "SpecialFolders.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace
{
QString fromEnvironment(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

QString overridden(const char *name, QStandardPaths::StandardLocation location)
{
    const QString path = fromEnvironment(name);
    if (!path.isEmpty())
        return QDir::cleanPath(path);
    return QStandardPaths::writableLocation(location);
}

// A folder we made ourselves, that no one else owns or can enter.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat st;
    if (lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// Where the private temporary folder is made: the system's temporary folder,
// or the user's cache folder when TMPDIR names a folder that is not there
// (Qt then gives no path, and the folder would go to the root).
QString temporaryBase()
{
    const QString system = QDir::tempPath();
    if (!system.isEmpty() && QFileInfo(system).isDir())
        return system;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return {};
    return cache;
}

QString makePrivateFolder(const QString &candidate)
{
    const QByteArray path = QFile::encodeName(candidate);
    if (mkdir(path.constData(), 0700) == 0 || errno == EEXIST) {
        if (isPrivateFolder(path))
            return candidate;
    }
    return {};
}
} // namespace

namespace SpecialFolders
{
QString documents()
{
    return overridden("VELMORA_DOCUMENTS_DIR", QStandardPaths::DocumentsLocation);
}

QString preferences()
{
    return overridden("VELMORA_PREFERENCES_DIR", QStandardPaths::GenericConfigLocation);
}

QString applicationData()
{
    return overridden("VELMORA_APPDATA_DIR", QStandardPaths::GenericDataLocation);
}

QString temporary()
{
    static QMutex mutex;
    static QString cached;
    QMutexLocker lock(&mutex);
    if (!cached.isEmpty() && QFileInfo(cached).isDir())
        return cached;

    QString found;
    const QString forced = fromEnvironment("VELMORA_TEMP_DIR");
    if (!forced.isEmpty()) {
        QDir().mkpath(forced);
        found = makePrivateFolder(QDir::cleanPath(forced));
    }
    if (found.isEmpty()) {
        const QString runtime = fromEnvironment("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && isPrivateFolder(QFile::encodeName(runtime)))
            found = makePrivateFolder(runtime + QStringLiteral("/velmora"));
    }
    const QString base = temporaryBase();
    if (found.isEmpty() && !base.isEmpty())
        found = makePrivateFolder(base + QStringLiteral("/velmora-") + QString::number(getuid()));
    if (found.isEmpty() && !base.isEmpty()) {
        // Someone else holds the usual name: take a fresh random one.
        QByteArray pattern = QFile::encodeName(base + QStringLiteral("/velmora-XXXXXX"));
        if (mkdtemp(pattern.data()))
            found = QFile::decodeName(pattern);
    }
    cached = found;
    return cached;
}

QString executable()
{
    const QString forced = fromEnvironment("VELMORA_EXECUTABLE_DIR");
    if (!forced.isEmpty())
        return QDir::cleanPath(forced);
    return QCoreApplication::applicationDirPath();
}
} // namespace SpecialFolders
