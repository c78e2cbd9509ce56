// FTPSocket: the events of finished operations (its FTPEventSink) and the
// current-directory bookkeeping.

#include "net/ftp/FTPModule.h"
#include "net/ftp/FTPSocket.h"
#include "net/ftp/NavigationActions.h"

// Relays the finished transfer as a signal with the same arguments. Like the other event methods
// here, it changes no state of the socket.
void FTPSocket::fileComplete(const QString &remotePath, const QString &localFile, const QByteArray &data,
    bool customMode, bool isText, bool upload, bool resumed)
{
    Q_EMIT FileComplete(remotePath, localFile, data, customMode, isText, upload, resumed);
}

void FTPSocket::listReceived(const FTPListingPtr &listing, bool allFiles)
{
    Q_EMIT ListReceived(listing, allFiles);
}

// Announces the change without touching the recorded directory, which UpdateDirectory sets.
void FTPSocket::changedDirectory(const QString &directory, bool toParent)
{
    Q_EMIT ChangedDirectory(directory, toParent);
}

void FTPSocket::gotDirectory(const QString &directory)
{
    Q_EMIT GotDirectory(directory);
}

void FTPSocket::directoryCreated(const QString &directory)
{
    Q_EMIT DirectoryCreated(directory);
}

void FTPSocket::renamed(const QString &oldPath, const QString &newPath)
{
    Q_EMIT RenameSuccess(oldPath, newPath);
}

void FTPSocket::customSuccess(const FTPCommandPtr &command, const FTPResponsePtr &reply)
{
    Q_EMIT CustomSuccess(command, reply);
}

void FTPSocket::deleted(const QString &path, bool isDirectory)
{
    Q_EMIT DeleteSuccess(path, isDirectory);
}

void FTPSocket::permissionsChanged(const QString &path, const QString &permissions)
{
    Q_EMIT PermissionsChanged(path, permissions);
}

void FTPSocket::directoryComplete(
    const QString &remotePath, const QString &localFolder, bool customMode, bool isText, bool upload)
{
    Q_EMIT DirectoryComplete(remotePath, localFolder, customMode, isText, upload);
}

void FTPSocket::queueCompleted(const std::shared_ptr<FTPQueue> &queue)
{
    Q_EMIT QueueCompleted(queue);
}

void FTPSocket::protocolError(const FTPResponsePtr &reply)
{
    Q_EMIT ProtocolError(reply);
}

// Gives a null string when there is no status record. Although this method is const, the read can
// add an entry to the record, because FTPStatus stores the default of a missing key.
QString FTPSocket::CurrentDirectory() const
{
    return myStatus ? myStatus->CurrentDirectory() : QString();
}

void FTPSocket::UpdateDirectory(const QString &path)
{
    if (!myStatus)
        return;
    // The path is resolved against the directory recorded so far, so successive relative changes
    // build on one another. Only the record changes; no command is sent.
    myStatus->setCurrentDirectory(FTPModule::RelativeToAbsolute(myStatus->CurrentDirectory(), path));
}

void FTPSocket::ChangeDirectory(const QString &path)
{
    // The check uses the recorded directory and does not ask the server. On a match no command is
    // sent, and the signal, carrying the path as the caller wrote it, goes out before this method
    // returns.
    if (FTPModule::MatchDirectory(path, CurrentDirectory())) {
        Q_EMIT ChangedDirectory(path, false);
        return;
    }
    Perform(std::make_shared<DirectoryAction>(path));
}
