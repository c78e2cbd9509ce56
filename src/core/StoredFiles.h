#pragma once

// The careful handling of files the program keeps for the user (settings,
// recent sites) and of files it reads on the user's word (a sitemap): only a
// regular file is read, without blocking on a FIFO or device at the path, and
// never past a limit; a file that cannot be used is moved aside or copied
// under a new name beside it, never deleted or written over; files meant to
// be private are written atomically with mode 0600, in folders of mode 0700,
// and a mode that could not be set is a failure like a failed write.

#include <QByteArray>
#include <QString>

class QFile;

namespace StoredFiles
{
// Opens the file for reading when it is a regular file. False with the
// reason otherwise.
bool openRegular(const QString &path, QFile &file, QString *problem);

struct Contents {
    QByteArray bytes;
    QString problem; // empty when the bytes were read
    bool tooLarge = false; // there was more than the limit; bytes holds the limit's worth
};
// The bytes of a regular file, up to maxBytes.
Contents read(const QString &path, qint64 maxBytes);

// "<path>.<what>-<yyyyMMdd-HHmmss>", with "-2", "-3" ... after it while the
// name is taken.
QString besideName(const QString &path, const QString &what);
// Moves the file to besideName(path, what), by a copy when it cannot be
// renamed. False when the file could not be kept so (it is then left where it
// is). *kept gets the new name either way.
bool moveAside(const QString &path, const QString &what, QString *kept);
// Copies the file to besideName(path, what); false when it could not.
bool keepCopy(const QString &path, const QString &what, QString *kept);

// Replaces the file with bytes in one step, mode 0600. False with the reason.
bool writePrivate(const QString &path, const QByteArray &bytes, QString *problem);
// Makes the folder (and the folders above it) when it is missing, giving it
// mode 0700. False with the reason.
bool makePrivateFolder(const QString &folder, QString *problem);
// Gives an existing file or folder the mode; false with the reason.
bool setMode(const QString &path, bool folder, QString *problem);
} // namespace StoredFiles
