/*
 * Supplies the updater's error type, its version text and two ways of removing things from a
 * folder tree. DeleteRecursive calls itself for subfolders, while DeleteDSStoreRecursive works
 * through a growing list; both read folders through entriesOf and delete through removeOne.
 * isRealFolder decides in both walks what may be entered, so a link to a folder is handled as a
 * single entry.
 */
#include "Kaju.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "UpdateServices.h"
#include "core/LocalizedText.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// The entries of a folder as the file system lists them, links not followed.
QFileInfoList entriesOf(const QString &folder)
{
    // Hidden brings in names that begin with a dot, and System brings in dangling links; an entry
    // left out here would keep its folder from being empty and rmdir would fail. Without
    // NoDotAndDotDot the walks would enter the folder itself and its parent.
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

bool isRealFolder(const QFileInfo &info)
{
    // isDir() looks through a link at its target, so the second test is what keeps the walks
    // inside the tree.
    return info.isDir() && !info.isSymLink();
}

// Removes one file, link or empty folder; a failure is passed over.
void removeOne(const QFileInfo &info)
{
    const QString path = info.absoluteFilePath();
    if (isRealFolder(info))
        QDir().rmdir(path);
    else
        QFile::remove(path);
}
} // namespace

namespace Kaju
{
KajuException::KajuException() = default;

KajuException::KajuException(const QString &message, const QString &location) : RuntimeException(message)
{
    // The location is added to the trace the base class already holds, so it ends up as the last
    // line.
    RuntimeExceptionPlus::setStackTrace(*this, RuntimeExceptionPlus::stackTrace(*this) + u"\r\n" + location);
}

QString KajuException::typeName() const
{
    return QStringLiteral("Kaju.KajuException");
}

QString kErrorCantFindLibsFolder(const QString &language)
{
    return LocalizedText::lookup(
        "KajuException.kErrorCantFindLibsFolder", u"Can\u2019t locate this applications Libs folder.", language);
}

QString kErrorImproperFunction(const QString &language)
{
    return LocalizedText::lookup(
        "KajuException.kErrorImproperFunction", u"This function cannot be used on this platform.", language);
}

QString kErrorMissingUpdateURL(const QString &language)
{
    return LocalizedText::lookup("KajuException.kErrorMissingUpdateURL", u"The update URL is missing.", language);
}

QString VersionStringFor(qint64 major, qint64 minor, qint64 patch, qint64 stage, qint64 nonRelease)
{
    // Major and minor are always shown, the patch only above zero. For 1, 0, 3, 0, 0 the parts
    // give "1.0.3", stage 0 adds "d" and the last number "0", hence "1.0.3d0".
    QStringList parts {QString::number(major), QString::number(minor)};
    if (patch > 0)
        parts.append(QString::number(patch));
    QString text = parts.join(u'.');
    if (stage == 3) {
        if (nonRelease > 0)
            text += u" (" + QString::number(nonRelease) + u')';
        return text;
    }
    static const char16_t letters[] = {u'd', u'a', u'b'};
    if (stage >= 0 && stage <= 2)
        text += QChar(letters[stage]);
    return text + QString::number(nonRelease);
}

QString AppVersionString()
{
    const std::array<qint64, 5> v = UpdateServices::services().versionNumbers();
    return VersionStringFor(v[0], v[1], v[2], v[3], v[4]);
}

QString TrueExecutableFile()
{
    return QCoreApplication::applicationFilePath();
}

void DeleteRecursive(const QString &item)
{
    if (item.isEmpty())
        return;
    const QFileInfo info(item);
    // A dangling link does not "exist" for QFileInfo, but it is an entry to remove.
    if (!info.exists() && !info.isSymLink())
        return;
    // QFileInfo reports the permissions of a link's target, which say nothing about removing the
    // link, so links skip this test.
    if (!info.isSymLink() && !(info.permissions() & QFileDevice::WriteOwner))
        return;
    if (isRealFolder(info)) {
        QFileInfoList folders;
        QFileInfoList others;
        // The listing is sorted into two groups before anything is deleted, so the walk does not
        // read a folder while it changes.
        for (const QFileInfo &entry : entriesOf(info.absoluteFilePath()))
            (isRealFolder(entry) ? folders : others).append(entry);
        for (const QFileInfo &folder : std::as_const(folders))
            DeleteRecursive(folder.absoluteFilePath());
        for (const QFileInfo &other : std::as_const(others))
            removeOne(other);
    }
    // By now a folder should be empty; if something in it stayed, rmdir fails and the folder stays
    // too.
    removeOne(info);
}

void DeleteDSStoreRecursive(const QString &folder)
{
    if (folder.isEmpty() || !isRealFolder(QFileInfo(folder)))
        return;
    QStringList work {folder};
    QFileInfoList doomed;
    // The list grows while it is walked, so the loop goes by index and asks for the size again
    // each time; appending could invalidate the iterators of a range-based loop.
    for (qsizetype i = 0; i < work.size(); ++i) {
        for (const QFileInfo &entry : entriesOf(work.at(i))) {
            if (isRealFolder(entry))
                work.append(entry.absoluteFilePath());
            else if (entry.fileName().compare(u".DS_Store", Qt::CaseInsensitive) == 0)
                doomed.append(entry);
        }
    }
    for (const QFileInfo &file : std::as_const(doomed))
        removeOne(file);
}
} // namespace Kaju
