// FTPSocket: the operations it handles itself, the events of finished
// operations and the current-directory bookkeeping.

#include "net/ftp/DirectoryOperations.h"
#include "net/ftp/FTPModule.h"
#include "net/ftp/FTPSocket.h"
#include "net/ftp/ManagementActions.h"
#include "net/ftp/NavigationActions.h"
#include "net/ftp/TransferActions.h"

void FTPSocket::raiseActionEvent(const FTPActionPtr &action)
{
    const QString name = action->Name().toUpper();
    if (name == QLatin1String("DOWNLOAD")) {
        if (auto download = std::dynamic_pointer_cast<DownloadAction>(action))
            Q_EMIT FileComplete(download->Path(), download->File(), download->Data(), download->CustomMode(),
                download->IsText(), false, download->Resumed());
    } else if (name == QLatin1String("UPLOAD")) {
        if (auto upload = std::dynamic_pointer_cast<UploadAction>(action))
            Q_EMIT FileComplete(upload->RemotePath(), upload->LocalFile(), upload->RawData(), upload->CustomMode(),
                upload->IsText(), true, upload->ResumeTransfer());
    } else if (name == QLatin1String("LIST")) {
        if (auto list = std::dynamic_pointer_cast<ListAction>(action))
            Q_EMIT ListReceived(list->Listing(), list->AllFiles());
    } else if (name == QLatin1String("DIRECTORY")) {
        Q_EMIT ChangedDirectory(CurrentDirectory(), false);
    } else if (name == QLatin1String("PARENT")) {
        Q_EMIT ChangedDirectory(CurrentDirectory(), true);
    } else if (name == QLatin1String("PATH")) {
        Q_EMIT GotDirectory(CurrentDirectory());
    } else if (name == QLatin1String("MAKE")) {
        const std::any result = action->Result();
        const QString *directory = std::any_cast<QString>(&result);
        Q_EMIT DirectoryCreated(directory ? *directory : QString());
    } else if (name == QLatin1String("RENAME")) {
        if (auto rename = std::dynamic_pointer_cast<RenameAction>(action))
            Q_EMIT RenameSuccess(rename->RenameFrom(), rename->RenameTo());
    } else if (name == QLatin1String("RAW")) {
        Q_EMIT CustomSuccess(action->LastCommand(), action->LastResponse());
    } else if (name == QLatin1String("DELETE")) {
        if (auto remove = std::dynamic_pointer_cast<DeleteAction>(action))
            Q_EMIT DeleteSuccess(remove->RemotePath(), remove->IsDirectory());
    } else if (name == QLatin1String("CHMOD")) {
        if (auto chmod = std::dynamic_pointer_cast<PermissionsAction>(action))
            Q_EMIT PermissionsChanged(chmod->RemotePath(), chmod->NewPermissions());
    }
}

void FTPSocket::reportSequence(const FTPSequencePtr &sequence)
{
    auto failure = [this, &sequence] {
        const std::any result = sequence->Result();
        const FTPResponsePtr *reply = std::any_cast<FTPResponsePtr>(&result);
        Q_EMIT ProtocolError(reply ? *reply : nullptr);
    };
    const QString name = sequence->Name().toUpper();
    if (auto remove = std::dynamic_pointer_cast<DeleteDirectory>(sequence); remove && name == QLatin1String("DELETE")) {
        if (remove->Failed())
            failure();
        else
            Q_EMIT DeleteSuccess(remove->RemotePath(), true);
    } else if (auto download = std::dynamic_pointer_cast<::DownloadDirectory>(sequence);
               download && name == QLatin1String("DOWNLOAD")) {
        if (download->Failed())
            failure();
        else
            Q_EMIT DirectoryComplete(
                download->RemotePath(), download->LocalFolder(), download->CustomMode(), download->IsText(), false);
    } else if (auto upload = std::dynamic_pointer_cast<UploadDirectory>(sequence);
               upload && name == QLatin1String("UPLOAD")) {
        if (upload->Failed())
            failure();
        else
            Q_EMIT DirectoryComplete(
                upload->RemotePath(), upload->LocalFolder(), upload->CustomMode(), upload->IsText(), true);
    } else if (name != QLatin1String("DELETE") && name != QLatin1String("DOWNLOAD") &&
        name != QLatin1String("UPLOAD")) {
        if (auto queue = std::dynamic_pointer_cast<FTPQueue>(sequence))
            Q_EMIT QueueCompleted(queue);
    }
}

QString FTPSocket::CurrentDirectory() const
{
    return myStatus ? myStatus->CurrentDirectory() : QString();
}

void FTPSocket::UpdateDirectory(const QString &path)
{
    if (!myStatus)
        return;
    myStatus->setCurrentDirectory(FTPModule::RelativeToAbsolute(myStatus->CurrentDirectory(), path));
}

void FTPSocket::ChangeDirectory(const QString &path)
{
    if (FTPModule::MatchDirectory(path, CurrentDirectory())) {
        Q_EMIT ChangedDirectory(path, false);
        return;
    }
    Perform(std::make_shared<DirectoryAction>(path));
}
