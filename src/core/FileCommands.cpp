/*
 * Wraps path texts, name splitting, size formatting, error texts, trash moves and a private
 * temporary folder in free functions that keep no state of their own. The two path builders share
 * one routine that climbs from the item to the root, and the file forms of the extension helpers
 * reduce a path to its name before using the name forms. Failure is reported as false, as empty
 * text or as a thrown NilObjectException, depending on the function, so callers must know which
 * applies.
 */
#include "FileCommands.h"

#include <cerrno>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "LocalizedText.h"
#include "StoredFiles.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/SpecialFolders.h"

namespace
{
constexpr qsizetype kMaxFileExtension = 9; // longer "extensions" are part of the name

QString joinedPath(const QString &file, const QString &separator)
{
    if (file.isEmpty())
        throw NilObjectException(QStringLiteral("No file."));
    // Cleaning removes "." and ".." steps and a trailing slash; without that, "/home/ann/" would
    // have an empty file name.
    const QFileInfo info(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
    QString text = info.fileName();
    if (info.isDir())
        text += separator;
    // For "/" the name is empty and the text is already the lone separator; going on would add a
    // second one.
    if (info.isRoot())
        return text;
    QString parentPath = info.absolutePath();
    while (FileCommands::FileIsOK(parentPath)) {
        const QFileInfo parent(parentPath);
        // For "/home/ann/a.txt" and "/" the text grows from "a.txt" to "ann/a.txt" and
        // "home/ann/a.txt"; the root's empty name then adds the leading separator.
        text = parent.fileName() + separator + text;
        // The parent of the root is the root again, so the loop would not end without this break.
        if (parent.isRoot())
            break;
        parentPath = parent.absolutePath();
    }
    return text;
}

// The default conversion of a double to text: point, no trailing zeros, up to
// seven significant digits.
QString numberText(double value)
{
    // The 'g' format turns to an exponent for large or tiny values: 12345678 gives "1.234568e+07",
    // which is then redone as "12345678".
    QString text = QString::number(value, 'g', 7);
    if (text.contains(u'e'))
        text = QString::number(value, 'f', 0);
    return text;
}
} // namespace

namespace FileCommands
{
bool FileIsOK(const QString &file)
{
    // QFileInfo::exists follows symbolic links, so a link whose target is gone counts as missing.
    return !file.isEmpty() && QFileInfo::exists(file);
}

QString GetLongAbsolutePath(const QString &file)
{
    return joinedPath(file, QStringLiteral(":"));
}

QString GetDisplayPath(const QString &file)
{
    return joinedPath(file, QStringLiteral("/"));
}

QString ExtractExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.tar.gz" gives "gz" and ".profile" gives "profile"; a name ending in a dot gives empty
    // text.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString ExtractExtension(const QFileInfo &file)
{
    if (file.filePath().isEmpty())
        return {};
    const QString extension = ExtractExtension(file.fileName());
    // The limit belongs to this form alone: for "notes.properties" the ten letters of "properties"
    // count as no extension here, while the name form returns them.
    return extension.size() > kMaxFileExtension ? QString() : extension;
}

QString NameWithoutExtension(const QString &name)
{
    const QString extension = ExtractExtension(name);
    if (extension.isEmpty())
        return name;
    // The extra 1 takes away the dot: "a.tar.gz" becomes "a.tar".
    return name.left(name.size() - extension.size() - 1);
}

QString NameWithoutExtension(const QFileInfo &file)
{
    if (file.filePath().isEmpty())
        throw NilObjectException(QStringLiteral("No file."));
    // The name form has no length limit on extensions, so "notes.properties" becomes "notes".
    return NameWithoutExtension(file.fileName());
}

QString FormatFileSize(double bytes)
{
    constexpr double kK = 1024.0;
    constexpr double kM = 1048576.0;
    constexpr double kG = 1073741824.0;
    // The units are powers of 1024 and the decimals are cut: 1536 bytes is 1.5 K and shows as "1
    // K", and 1500000 bytes shows as "1.43 MB".
    if (bytes < kK)
        return numberText(bytes) + QStringLiteral(" b");
    if (bytes < kM)
        return Trunc(bytes / kK, 0) + QStringLiteral(" K");
    if (bytes < kG)
        return Trunc(bytes / kM, 2) + QStringLiteral(" MB");
    return Trunc(bytes / kG, 2) + QStringLiteral(" GB");
}

QString Trunc(double value, int decimals)
{
    // The value is first rounded to seven significant digits and only then cut as text, so 1.999
    // with two decimals gives "1.99".
    const QString text = numberText(value);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text;
    if (decimals <= 0)
        return text.left(point);
    // Nothing is padded: "2.5" with two decimals stays "2.5", because left() returns the whole
    // text when asked for more.
    return text.left(point + 1 + decimals);
}

QString GetFileSystemError(int code)
{
    // Several texts answer to both a positive and a negative code, such as 101 and -35. A code not
    // listed, 0 included, falls to the default and is shown by number.
    switch (code) {
    case 100:
        return kFileError_DestDoesNotExist();
    case 101:
    case -35:
        return kFileError_FileNotFound();
    case 102:
        return kFileError_AccessDenied();
    case 103:
    case -41:
        return kFileError_NotEnoughMemory();
    case 104:
        return kFileError_FileInUse();
    case 105:
    case -37:
        return kFileError_InvalidName();
    case -10:
        return kMakeSureTheFolderYouAreCopyingTheFilesToIsOnTheSameVolumeAsTheSourceFolder();
    default:
        return kUnknownError() + QString::number(code);
    }
}

QString GetFileSystemErrorMsg(int code)
{
    return GetFileSystemError(code);
}

bool MoveToTrash(const QString &file)
{
    if (!FileIsOK(file))
        return false;
    QFile item(file);
    if (item.moveToTrash())
        return true;
    // The log line names the item without its folder and adds the reason QFile gives.
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Can't move file '") + QFileInfo(file).fileName() +
        QStringLiteral("' to trash.") + item.errorString());
    return false;
}

bool Equal(const QString &a, const QString &b)
{
    if (!FileIsOK(a) || !FileIsOK(b))
        return false;
    // Symbolic links are not resolved, so one item reached by two different paths compares as
    // unequal.
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QString GetApplicationTemporaryFolder(const QString &name)
{
    const QString temporary = SpecialFolders::temporary();
    // This comes before the name check, so without a temporary folder even an unusable name gives
    // empty text and no exception.
    if (!FileIsOK(temporary))
        return {};
    // A slash or ".." could lead out of the temporary folder, and an empty name or "." would mean
    // that folder itself.
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
        throw NilObjectException(QStringLiteral("'%1' is not a folder name.").arg(name));
    const QString folder = QDir(temporary).filePath(name);
    if (QFileInfo(folder).isDir())
        return folder;
    // Giving the mode to mkdir makes the folder private from the moment it exists; the umask can
    // only take bits away.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw NilObjectException(
            QStringLiteral("Can't create the folder '%1': %2.").arg(folder, qt_error_string(errno)));
    // Private like the folder it is in; one that others could enter is not used.
    QString problem;
    if (!StoredFiles::setMode(folder, true, &problem))
        throw NilObjectException(QStringLiteral("The folder '%1' is not private: %2.").arg(folder, problem));
    return folder;
}

QString getAppFile()
{
    // Only the file name comes from the running program's path; the folder comes from
    // SpecialFolders.
    return QDir(SpecialFolders::executable()).filePath(QFileInfo(GetApplicationFile()).fileName());
}

QString GetApplicationFile()
{
    // Qt needs the application object to exist before it can answer this.
    return QCoreApplication::applicationFilePath();
}

bool MoveObject(const QString &, const QString &, const QString &, QString &, int)
{
    // The result argument is left untouched.
    return false;
}

QString kFileError_DestDoesNotExist(const QString &language)
{
    return LocalizedText::lookup(
        "FileCommands.kFileError_DestDoesNotExist", u"The destination item could not be found", language);
}

QString kFileError_FileNotFound(const QString &language)
{
    return LocalizedText::lookup(
        "FileCommands.kFileError_FileNotFound", u"The file or folder could not be found", language);
}

QString kFileError_AccessDenied(const QString &language)
{
    return LocalizedText::lookup("FileCommands.kFileError_AccessDenied",
        u"You do not have permission to perform this action on the current file", language);
}

QString kFileError_NotEnoughMemory(const QString &language)
{
    return LocalizedText::lookup("FileCommands.kFileError_NotEnoughMemory",
        u"The action could not be performed because there is not enough memory", language);
}

QString kFileError_FileInUse(const QString &language)
{
    return LocalizedText::lookup(
        "FileCommands.kFileError_FileInUse", u"The file is currently in use by another process", language);
}

QString kFileError_InvalidName(const QString &language)
{
    return LocalizedText::lookup("FileCommands.kFileError_InvalidName",
        u"The name provided is invalid. The name may be in use by another file in the same directory "
        u"or contain invalid characters. Please specify a different name.",
        language);
}

QString kMakeSureTheFolderYouAreCopyingTheFilesToIsOnTheSameVolumeAsTheSourceFolder(const QString &language)
{
    return LocalizedText::lookup(
        "FileCommands.kMakeSureTheFolderYouAreCopyingTheFilesToIsOnTheSameVolumeAsTheSourceFolder",
        u"Make sure the folder you are copying the files to is on the same volume as the source "
        u"folder.",
        language);
}

QString kUnknownError(const QString &language)
{
    // The closing colon and space belong to the text, because GetFileSystemError appends the code
    // directly: 7 gives "Unknown error: 7" in the built-in wording.
    return LocalizedText::lookup("FileCommands.kUnknownError", u"Unknown error: ", language);
}
} // namespace FileCommands
