/*
 * Unpacks zip archives with libarchive and reports the outcome by Qt signals. Decompress settles
 * the destination, records it with the archive's path in members and calls Unzip, which checks and
 * writes the entries one at a time. Success goes on to DoCompleted, which picks its signal from
 * those members and then clears them; failure leaves its reason in m_lastError and emits Error.
 * Unzip works synchronously, so the signals are emitted before Decompress returns.
 */
#include "KajuZipShell.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// Deleters for unique_ptr: each handle has its own free function, and the many early returns in
// Unzip then need no cleanup of their own.
struct ReadCloser {
    void operator()(archive *a) const { archive_read_free(a); }
};
struct WriteCloser {
    void operator()(archive *a) const { archive_write_free(a); }
};

// A path inside the archive that stays inside the destination: relative, and
// no part of it is "..". Backslashes count as separators for the test.
bool isSafeRelative(const QString &path)
{
    // The colon test catches drive forms such as "C:x", which begin with no slash and would pass
    // the other tests.
    if (path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'\\') || (path.size() > 1 && path.at(1) == u':'))
        return false;
    const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/');
    // Whole parts are compared, so "a/../b" is refused while a name such as "a/..b" passes.
    return !parts.contains(QStringLiteral(".."));
}

// Whether a link at `entry` (relative to root) pointing to `target` stays in root.
bool linkStaysInside(const QString &root, const QString &entry, const QString &target)
{
    if (target.isEmpty() || target.startsWith(u'/'))
        return false;
    // A link's target counts from the folder that holds the link. With root "/tmp/u" and entry
    // "a/l", the target "../b" resolves to "/tmp/u/b" and is accepted, while "../../x" resolves to
    // "/tmp/x" and is refused.
    const QString folder = QFileInfo(root + u'/' + entry).path();
    const QString resolved = QDir::cleanPath(folder + u'/' + target);
    // The slash added to root keeps a sibling such as "/tmp/u2" from matching the prefix "/tmp/u".
    return resolved == root || resolved.startsWith(root + u'/');
}

QString archiveError(archive *a)
{
    // libarchive gives a null pointer when no error text is set.
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

QString entryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    // Without a UTF-8 form the raw name is read in the local encoding; if that is missing too, the
    // empty result is refused by isSafeRelative.
    const char *name = archive_entry_pathname(entry);
    return name ? QString::fromLocal8Bit(name) : QString();
}
} // namespace

namespace Kaju
{
ZipShell::ZipShell(QObject *parent) : QObject(parent) { }

ZipShell::~ZipShell() = default;

void ZipShell::Decompress(const QString &archive, const QString &destination)
{
    QString folder = destination;
    if (folder.isEmpty()) {
        if (archive.isEmpty())
            throw NilObjectException(QStringLiteral("No archive and no destination to unpack into."));
        folder = QFileInfo(archive).absolutePath();
    }
    // Set before the work starts, because DoCompleted takes the arguments of its signal from these
    // members.
    ResultFolderItem = folder;
    ZipFile = archive;
    // DoCompleted chooses its signal by this mark; with ExecuteMode 0 the mark is left as it was.
    if (ExecuteMode != 0)
        mCurrentOperation = Decompressing;
    try {
        if (!Unzip(archive, folder)) {
            RuntimeExceptionPlus::DebugLog(QStringLiteral("Unpacking %1 failed: %2").arg(archive, m_lastError));
            Q_EMIT Error();
            return;
        }
        DoCompleted();
    } catch (RuntimeException &e) {
        m_lastError = e.message();
        Q_EMIT Error();
    }
}

bool ZipShell::Unzip(const QString &archivePath, const QString &destination)
{
    m_lastError.clear();
    // Each failure goes through here, so false is not returned without a reason in m_lastError.
    // Entries written before the failure stay on disk.
    auto refuse = [this](const QString &why) {
        m_lastError = why;
        return false;
    };
    if (archivePath.isEmpty())
        return refuse(QStringLiteral("no archive"));
    if (!QDir().mkpath(destination))
        return refuse(QStringLiteral("cannot make the folder %1").arg(destination));
    // Without links in it, so that the link check only looks at what we write.
    const QString root = QFileInfo(destination).canonicalFilePath();
    if (root.isEmpty())
        return refuse(QStringLiteral("cannot find the folder %1").arg(destination));

    // The parameter is called archivePath because a parameter named archive would hide the
    // libarchive type needed here.
    std::unique_ptr<archive, ReadCloser> in(archive_read_new());
    std::unique_ptr<archive, WriteCloser> out(archive_write_disk_new());
    if (!in || !out)
        return refuse(QStringLiteral("out of memory"));
    archive_read_support_format_zip(in.get());
    // Entries get absolute paths further down, so the option that forbids absolute paths cannot be
    // added here. The link option makes libarchive refuse to write through a symbolic link,
    // including one unpacked earlier.
    archive_write_disk_set_options(
        out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return refuse(archiveError(in.get()));

    qint64 entries = 0;
    qint64 bytes = 0;
    for (;;) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        // libarchive's failure codes lie below ARCHIVE_WARN, so a mere warning lets the entry go
        // on.
        if (r < ARCHIVE_WARN)
            return refuse(archiveError(in.get()));
        // Counted before the comparison, so exactly kMaxEntries entries are accepted and the next
        // one is refused.
        if (++entries > kMaxEntries)
            return refuse(QStringLiteral("more than %1 entries").arg(kMaxEntries));
        const QString name = entryName(entry);
        if (!isSafeRelative(name))
            return refuse(QStringLiteral("the entry \"%1\" would be written outside the folder").arg(name));
        const mode_t type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            return refuse(QStringLiteral("the entry \"%1\" is not a file, folder or link").arg(name));
        if (type == AE_IFLNK) {
            const char *target = archive_entry_symlink_utf8(entry);
            if (!target || !linkStaysInside(root, name, QString::fromUtf8(target)))
                return refuse(QStringLiteral("the link \"%1\" points out of the folder").arg(name));
        }
        if (const char *hardlink = archive_entry_hardlink_utf8(entry)) {
            const QString target = QString::fromUtf8(hardlink);
            if (!isSafeRelative(target))
                return refuse(QStringLiteral("the link \"%1\" points out of the folder").arg(name));
            // A hard link names another entry of the archive, so its target needs the same move
            // under root as the entry's own path.
            archive_entry_update_hardlink_utf8(entry, QString(root + u'/' + target).toUtf8().constData());
        }
        // Subtracting from the limit avoids the overflow that adding a huge declared size could
        // cause. With a limit of 100 and 70 bytes written, a declared 40 is more than the
        // remaining 30 and is refused before its file is created.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > kMaxBytes - bytes)
            return refuse(QStringLiteral("more than %1 bytes in all").arg(kMaxBytes));
        // The path is changed only after the checks, which need the relative name; name itself
        // stays as it was for the error texts.
        archive_entry_update_pathname_utf8(entry, QString(root + u'/' + name).toUtf8().constData());
        if (archive_write_header(out.get(), entry) < ARCHIVE_WARN)
            return refuse(QStringLiteral("\"%1\": %2").arg(name, archiveError(out.get())));
        for (;;) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int d = archive_read_data_block(in.get(), &block, &size, &offset);
            if (d == ARCHIVE_EOF)
                break;
            if (d < ARCHIVE_WARN)
                return refuse(QStringLiteral("\"%1\": %2").arg(name, archiveError(in.get())));
            // A declared size may be missing or wrong, so the bytes really unpacked are counted
            // too, before the block is written.
            bytes += qint64(size);
            if (bytes > kMaxBytes)
                return refuse(QStringLiteral("more than %1 bytes in all").arg(kMaxBytes));
            if (archive_write_data_block(out.get(), block, size, offset) < ARCHIVE_WARN)
                return refuse(QStringLiteral("\"%1\": %2").arg(name, archiveError(out.get())));
        }
        if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN)
            return refuse(QStringLiteral("\"%1\": %2").arg(name, archiveError(out.get())));
    }
    // Closing carries out work libarchive puts off, such as setting folder times. Done here rather
    // than left to the deleter, its failure can still be reported.
    if (archive_write_close(out.get()) < ARCHIVE_WARN)
        return refuse(archiveError(out.get()));
    return true;
}

void ZipShell::DoCompleted()
{
    if (ErrorCode != 0) {
        Q_EMIT Error();
    } else {
        // Made absolute before the signal, so receivers do not depend on the working directory.
        ResultFolderItem = QFileInfo(ResultFolderItem).absoluteFilePath();
        if (mCurrentOperation == Compressing)
            Q_EMIT CompressCompleted(ResultFolderItem);
        else if (mCurrentOperation == Decompressing)
            Q_EMIT DecompressCompleted(ZipFile, ResultFolderItem);
    }
    // Cleared after the signals, whose arguments are read from these members.
    ResultFolderItem.clear();
    ZipFile.clear();
    mCurrentOperation = Idle;
}

void ZipShell::Compress(const QString &item, const QString &destination)
{
    // Works out the target name only: for "/a/site" an empty destination gives "/a/site.zip", an
    // existing folder "/b" gives "/b/site.zip", and another path is taken as the archive's own
    // name.
    const QFileInfo source(item);
    if (destination.isEmpty())
        ResultFolderItem = QDir(source.absolutePath()).filePath(source.fileName() + QStringLiteral(".zip"));
    else if (QFileInfo(destination).isDir())
        ResultFolderItem = QDir(destination).filePath(source.fileName() + QStringLiteral(".zip"));
    else
        ResultFolderItem = destination;
}

QString ZipShell::ContentsOf(const QString &)
{
    // No listing command is defined; nothing is started.
    return {};
}
} // namespace Kaju
