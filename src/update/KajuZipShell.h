#pragma once

// Unpacks a zip archive into a folder and tells its owner when that is done.
// It runs no command: the archive is read in-process with libarchive, which
// writes the top-level items with their subfolders into the destination
// (made when missing; files of the same name are replaced, without a
// question). Compress only settles where an archive would go, and
// ContentsOf starts no process and gives an empty text.
//
// Departures, for safety: extraction is secure. An entry with ".." in its
// path, an absolute path, a link that points out of the destination, a
// write through a link, more than 10,000 entries or more than 1 GiB in all
// stops the unpacking with Error, and so does any entry that cannot be
// written (the copy used to report a partial unpacking as done).

#include <QObject>
#include <QString>

namespace Kaju
{
class ZipShell : public QObject
{
    Q_OBJECT
public:
    enum Operation : qint64 { Idle = 0, Compressing = 1, Decompressing = 2 };

    static constexpr qint64 kMaxEntries = 10000;
    static constexpr qint64 kMaxBytes = qint64(1) << 30;

    explicit ZipShell(QObject *parent = nullptr);
    ~ZipShell() override;

    // 0: synchronous (no completion event of its own); else the completion
    // event is raised before Decompress returns.
    qint64 ExecuteMode = 0;
    // The exit status and output of the last command: no command is run, so 0 and empty.
    qint64 ErrorCode = 0;
    QString Result;

    void Decompress(const QString &archive, const QString &destination);
    void Compress(const QString &item, const QString &destination);
    QString ContentsOf(const QString &archive);
    Operation CurrentOperation() const { return mCurrentOperation; }

    QString resultFolderItem() const { return ResultFolderItem; }
    QString zipFile() const { return ZipFile; }
    // Why the last unpacking failed (for the debug log and tests).
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    void CompressCompleted(const QString &archive);
    void DecompressCompleted(const QString &archive, const QString &folder);
    void Error();

private:
    // The unpacking; false with lastError() set when an entry was refused or failed.
    bool Unzip(const QString &archive, const QString &destination);
    void DoCompleted();

    Operation mCurrentOperation = Idle;
    QString ResultFolderItem;
    QString ZipFile;
    QString m_lastError;
};
} // namespace Kaju
