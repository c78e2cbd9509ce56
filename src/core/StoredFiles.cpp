/*
 * Reads and writes files so that a failure leaves a usable reason and the existing data stays put.
 * Reading opens the path once, checks the open descriptor and then takes at most a limited number
 * of bytes. Replacing goes through a temporary file that takes the target's place only at commit.
 * moveAside and keepCopy both ask besideName for an unused name first, then rename or copy to it.
 */
#include "StoredFiles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit as well, or its owner could not enter it.
constexpr QFileDevice::Permissions kPrivateFolder = kPrivateFile | QFileDevice::ExeOwner;
} // namespace

namespace StoredFiles
{
bool openRegular(const QString &path, QFile &file, QString *problem)
{
    // Lets each failing step store its reason, if the caller wants one, and return false in one
    // statement.
    const auto fail = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return false;
    };
    // Not blocking: a FIFO at the path would otherwise hold the caller.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(qt_error_string(errno));
    struct stat st;
    // The check is on the open descriptor, not on the path, so it describes the very file that
    // will be read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("it is not a regular file"));
    }
    // On success the QFile owns the descriptor and closes it; on failure it is still ours, hence
    // the close below.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

Contents read(const QString &path, qint64 maxBytes)
{
    Contents contents;
    QFile file;
    if (!openRegular(path, file, &contents.problem))
        return contents;
    // One byte beyond the limit is requested to tell a full file from an oversized one: with a
    // limit of 10, a 10-byte file gives 10 bytes and passes, a longer one gives 11 and is cut back
    // to 10.
    contents.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        // Bytes that arrived before the error are dropped, so a partial file is not taken for the
        // whole.
        contents.bytes.clear();
        contents.problem = file.errorString();
        return contents;
    }
    contents.tooLarge = contents.bytes.size() > maxBytes;
    if (contents.tooLarge)
        contents.bytes.truncate(maxBytes);
    return contents;
}

QString besideName(const QString &path, const QString &what)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + u'.' + what + u'-' + stamp;
    QString candidate = base;
    // exists() follows links and is false for a dangling one, so the link itself is tested too;
    // its name counts as taken.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + u'-' + QString::number(n);
    return candidate;
}

bool moveAside(const QString &path, const QString &what, QString *kept)
{
    const QString aside = besideName(path, what);
    if (kept)
        *kept = aside;
    if (QFile::rename(path, aside))
        return true;
    if (!QFile::copy(path, aside))
        return false;
    // Copied: the original goes, so that nothing reads it again.
    QFile::remove(path);
    return true;
}

bool keepCopy(const QString &path, const QString &what, QString *kept)
{
    const QString copy = besideName(path, what);
    if (kept)
        *kept = copy;
    return QFile::copy(path, copy);
}

bool setMode(const QString &path, bool folder, QString *problem)
{
    if (QFile::setPermissions(path, folder ? kPrivateFolder : kPrivateFile))
        return true;
    if (problem)
        *problem = QStringLiteral("its permissions could not be limited to you");
    return false;
}

bool writePrivate(const QString &path, const QByteArray &bytes, QString *problem)
{
    // QSaveFile writes to a temporary file, so until commit() succeeds the old file keeps its
    // content.
    QSaveFile file(path);
    const auto fail = [&](const QString &why) {
        file.cancelWriting();
        if (problem)
            *problem = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The new file gets its mode before a byte is in it.
    if (!file.setPermissions(kPrivateFile))
        return fail(QStringLiteral("its permissions could not be limited to you"));
    // A short write counts as a failure, not only an error result.
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    if (!file.commit()) {
        if (problem)
            *problem = file.errorString();
        return false;
    }
    return true;
}

bool makePrivateFolder(const QString &folder, QString *problem)
{
    // A folder that is already there is accepted as it stands, with its mode unchanged.
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder)) {
        if (problem)
            *problem = QStringLiteral("the folder could not be made");
        return false;
    }
    return setMode(folder, true, problem);
}
} // namespace StoredFiles
