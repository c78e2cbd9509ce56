#include "net/ftp/FTPOperations.h"

#include <QFileInfo>

#include "net/ftp/DirectoryOperations.h"
#include "net/ftp/FTPModule.h"
#include "net/ftp/FTPQueue.h"
#include "net/ftp/FTPSocket.h"
#include "net/ftp/ManagementActions.h"
#include "net/ftp/NavigationActions.h"
#include "net/ftp/TransferActions.h"

template<class Derived>
void FTPOperations<Derived>::ListFiles(const QString &path, bool allFiles)
{
    perform(FTPActionPtr(std::make_shared<ListAction>(path, allFiles)));
}

template<class Derived>
void FTPOperations<Derived>::ListFiles(bool allFiles)
{
    ListFiles(QString(), allFiles);
}

template<class Derived>
void FTPOperations<Derived>::GetDirectory()
{
    perform(FTPActionPtr(std::make_shared<PathAction>()));
}

template<class Derived>
void FTPOperations<Derived>::ChangeToParent()
{
    perform(FTPActionPtr(std::make_shared<ParentAction>()));
}

template<class Derived>
void FTPOperations<Derived>::CreateDirectory(const QString &path)
{
    perform(FTPActionPtr(std::make_shared<MakeAction>(path)));
}

template<class Derived>
void FTPOperations<Derived>::Rename(const QString &oldPath, const QString &newPath)
{
    perform(FTPActionPtr(std::make_shared<RenameAction>(oldPath, newPath)));
}

template<class Derived>
void FTPOperations<Derived>::Delete(const QString &path, bool isDirectory)
{
    if (isDirectory)
        perform(FTPSequencePtr(std::make_shared<DeleteDirectory>(path)));
    else
        perform(FTPActionPtr(std::make_shared<DeleteAction>(path, false)));
}

template<class Derived>
void FTPOperations<Derived>::ChangePermissions(const QString &path, const QString &permissions)
{
    perform(FTPActionPtr(std::make_shared<PermissionsAction>(path, permissions)));
}

template<class Derived>
void FTPOperations<Derived>::SendCommand(const FTPCommandPtr &command, const QString &task, const QString &status)
{
    if (command)
        perform(FTPActionPtr(std::make_shared<RawAction>(command, task, status)));
}

template<class Derived>
void FTPOperations<Derived>::SendCommand(const QString &text, const QString &task, const QString &status)
{
    if (text.trimmed().isEmpty())
        return;
    auto command = std::make_shared<FTPCommand>();
    command->Parse(text);
    SendCommand(command, task, status);
}

template<class Derived>
void FTPOperations<Derived>::DownloadFile(
    const QString &remotePath, const QString &localFile, bool customMode, bool isText)
{
    perform(FTPActionPtr(std::make_shared<DownloadAction>(remotePath, localFile, customMode, isText, false, 0)));
}

template<class Derived>
void FTPOperations<Derived>::ResumeDownload(
    const QString &remotePath, const QString &localFile, bool customMode, bool isText)
{
    const qint64 offset = localFile.isEmpty() ? 0 : QFileInfo(localFile).size();
    perform(FTPActionPtr(std::make_shared<DownloadAction>(remotePath, localFile, customMode, isText, true, offset)));
}

template<class Derived>
void FTPOperations<Derived>::ResumeDownload(const QString &remotePath, qint64 offset, bool customMode, bool isText)
{
    perform(FTPActionPtr(std::make_shared<DownloadAction>(remotePath, QString(), customMode, isText, true, offset)));
}

template<class Derived>
void FTPOperations<Derived>::DownloadDirectory(
    const QString &remotePath, const QString &localFolder, bool customMode, bool isText)
{
    perform(FTPSequencePtr(std::make_shared<::DownloadDirectory>(remotePath, localFolder, customMode, isText)));
}

template<class Derived>
void FTPOperations<Derived>::UploadFile(
    const QString &localFile, const QString &remotePath, bool customMode, bool isText)
{
    perform(
        FTPActionPtr(std::make_shared<UploadAction>(remotePath, localFile, QByteArray(), customMode, isText, false)));
}

template<class Derived>
void FTPOperations<Derived>::UploadFile(
    const QString &localFile, const QString &directory, const QString &name, bool customMode, bool isText)
{
    UploadFile(localFile, FTPModule::RelativeToAbsolute(directory, name), customMode, isText);
}

template<class Derived>
void FTPOperations<Derived>::UploadData(const QByteArray &data, const QString &remotePath, bool customMode, bool isText)
{
    perform(FTPActionPtr(std::make_shared<UploadAction>(remotePath, QString(), data, customMode, isText, false)));
}

template<class Derived>
void FTPOperations<Derived>::UploadData(
    const QByteArray &data, const QString &directory, const QString &name, bool customMode, bool isText)
{
    UploadData(data, FTPModule::RelativeToAbsolute(directory, name), customMode, isText);
}

template<class Derived>
void FTPOperations<Derived>::ResumeUpload(
    const QString &localFile, const QString &remotePath, bool customMode, bool isText)
{
    perform(
        FTPActionPtr(std::make_shared<UploadAction>(remotePath, localFile, QByteArray(), customMode, isText, true)));
}

template<class Derived>
void FTPOperations<Derived>::ResumeUpload(
    const QString &localFile, const QString &directory, const QString &name, bool customMode, bool isText)
{
    ResumeUpload(localFile, FTPModule::RelativeToAbsolute(directory, name), customMode, isText);
}

template<class Derived>
void FTPOperations<Derived>::ResumeUploadData(
    const QByteArray &data, const QString &remotePath, bool customMode, bool isText)
{
    perform(FTPActionPtr(std::make_shared<UploadAction>(remotePath, QString(), data, customMode, isText, true)));
}

template<class Derived>
void FTPOperations<Derived>::ResumeUploadData(
    const QByteArray &data, const QString &directory, const QString &name, bool customMode, bool isText)
{
    ResumeUploadData(data, FTPModule::RelativeToAbsolute(directory, name), customMode, isText);
}

template<class Derived>
void FTPOperations<Derived>::UploadFolder(
    const QString &localFolder, const QString &remotePath, bool customMode, bool isText)
{
    perform(FTPSequencePtr(std::make_shared<UploadDirectory>(remotePath, localFolder, customMode, isText)));
}

template<class Derived>
void FTPOperations<Derived>::UploadFolder(
    const QString &localFolder, const QString &directory, const QString &name, bool customMode, bool isText)
{
    UploadFolder(localFolder, FTPModule::RelativeToAbsolute(directory, name), customMode, isText);
}

template class FTPOperations<FTPQueue>;
template class FTPOperations<FTPSocket>;
