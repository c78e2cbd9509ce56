/*
 * Finds the file to publish for a verification file, making a copy under a repaired name when the
 * name carries an extra number. GetCorrectVerificationFile() goes step by step: repair the name,
 * make the work folder, clear the target, copy, compare sizes. The helpers for folder and copy
 * return 0 or an errno value, which errorText() turns into the wording for the user. A step that
 * fails tells its message and returns an empty path.
 */
#include "Trevik_Resources.h"

#include <cerrno>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/FileCommands.h"
#include "platform/SpecialFolders.h"

namespace
{
const QString kFix = QStringLiteral(
    "In order to fix this, open the folder that contains the verification file you downloaded from your Webmaster "
    "Tools account. Delete all verification files you see in that folder. Download your verification file once more "
    "from your Webmaster Tools account and try publishing again.");
const QString kCause = QStringLiteral(
    "The problem is that when you download your verification file multiple times a number is appended to it so it "
    "will be named something like googleXXXXX-1.html,googleXXXXX-2.html etc... which makes it impossible to verify. "
    "Although Velmora tries to automatically fix this for you, for some reason it was not able to so you will have to "
    "do this manually.");
const QString kParagraph = QStringLiteral("\n\n");

// The file-system error code of the failed call's errno, as the messages
// name them; anything else keeps its number.
int fileErrorCode(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return 101;
    case EACCES:
    case EPERM:
    case EROFS:
        return 102;
    case ENOMEM:
        return 103;
    case EBUSY:
    case ETXTBSY:
        return 104;
    case EEXIST:
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ENOTEMPTY:
        return 105;
    case EXDEV:
        return -10;
    default:
        return error;
    }
}

QString errorText(int error)
{
    return FileCommands::GetFileSystemError(fileErrorCode(error));
}

// The work folder, made when missing; its error otherwise.
int makeFolder(const QString &folder)
{
    const QString base = SpecialFolders::temporary();
    // Without a temporary folder VerificationFolder() is empty too, so there is no path to make.
    if (base.isEmpty())
        return ENOENT;
    if (QFileInfo(folder).isDir())
        return 0;
    // mkdir makes only the last level, so the temporary folder itself must exist already.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 ? 0 : errno;
}

// Copies the file's bytes into a new file; 0 or the failed call's errno.
int copyFile(const QString &from, const QString &to)
{
    QFile source(from);
    // A successful call does not clear errno, so it is zeroed before each step, or an older error
    // could be blamed. If it is still 0 after a failure a fixed code is returned, since 0 would
    // tell the caller that the copy worked.
    errno = 0;
    if (!source.open(QIODevice::ReadOnly))
        return errno ? errno : EACCES;
    QFile target(to);
    errno = 0;
    // NewOnly refuses a name that is taken, so the caller has to clear the target first. It also
    // means that the removals below only delete a file made by this call.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return errno ? errno : EEXIST;
    char buffer[16384];
    for (;;) {
        errno = 0;
        const qint64 got = source.read(buffer, sizeof buffer);
        if (got < 0) {
            const int error = errno ? errno : EIO;
            target.remove();
            return error;
        }
        if (got == 0)
            break;
        errno = 0;
        // A short write counts as a failure, and the partial copy is removed.
        if (target.write(buffer, got) != got) {
            const int error = errno ? errno : EIO;
            target.remove();
            return error;
        }
    }
    errno = 0;
    // Written bytes may still sit in the buffer of QFile; flushing here brings out a late error,
    // such as a full disk, before success is reported.
    if (!target.flush()) {
        const int error = errno ? errno : EIO;
        target.remove();
        return error;
    }
    return 0;
}

bool present(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its destination is gone. Such a link still
    // occupies the name and would make the NewOnly open fail, hence the second test.
    return info.exists() || info.isSymLink();
}
} // namespace

namespace Trevik_Resources
{
QString VerificationFolder()
{
    const QString base = SpecialFolders::temporary();
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("Verification Files"));
}

QString RepairedName(const QString &name)
{
    // The dash must be followed by exactly one digit and then the ending.
    static const QRegularExpression pattern(QStringLiteral("([^-]+)(-\\d)(.html|.xml)"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return {};
    // Text around the match is kept: in "my-google1-2.html" the match starts at "google1", and the
    // result is "my-google1.html".
    return name.left(match.capturedStart()) + match.captured(1) + match.captured(3) + name.mid(match.capturedEnd());
}

QString GetCorrectVerificationFile(const QString &file, const std::function<void(const QString &)> &message)
{
    if (!FileCommands::FileIsOK(file))
        return {};
    // Only the file name is examined, so a dash in a folder's name plays no part.
    const QString repaired = RepairedName(QFileInfo(file).fileName());
    if (repaired.isEmpty())
        return file;

    const QString folder = VerificationFolder();
    if (const int error = makeFolder(folder)) {
        message(QStringLiteral("Could not create temporary file.") + kParagraph +
            QStringLiteral("A temporary file could not be created because the system reported an error. ") +
            errorText(error));
        return {};
    }

    // A leftover of an earlier repair goes; one that cannot is moved aside.
    const QString target = QDir(folder).filePath(repaired);
    // copyFile() needs the name to be free. If "google12.html" cannot be removed it is renamed to
    // "google12.html1", and only when that fails too does the repair give up.
    if (present(target) && !QFile::remove(target)) {
        errno = 0;
        if (::rename(QFile::encodeName(target).constData(), QFile::encodeName(target + u'1').constData()) != 0) {
            message(QStringLiteral("Unable to publish verification file because a proper verification file could "
                                   "not be created.") +
                kParagraph + kFix + kParagraph + kCause + kParagraph + errorText(errno));
            return {};
        }
    }

    if (const int error = copyFile(file, target)) {
        message(QStringLiteral("Unable to copy verification file.") + kParagraph + kFix + kParagraph + kCause +
            kParagraph + errorText(error));
        return {};
    }

    // Looked up after copyFile() has returned and closed the file, so the size is the final one.
    // No system call failed at this point, hence no error text in the message.
    const QFileInfo copy(target);
    if (!copy.isFile() || copy.size() != QFileInfo(file).size()) {
        message(QStringLiteral("Unable to rename verification file.") + kParagraph + kFix + kParagraph + kCause);
        return {};
    }
    // The copy stays in the work folder for the caller to publish; the next repair to the same
    // name replaces it.
    return target;
}
} // namespace Trevik_Resources
