#pragma once

// The operation methods FTPSocket and FTPQueue share: each builds its action
// or sequence and hands it to the owner's Perform(). The owner is Derived
// (CRTP), which must offer public Perform(FTPActionPtr) and
// Perform(FTPSequencePtr).
//
// The bodies live in FTPOperations.cpp, instantiated for both owners there:
// the directory sequences they build are FTPQueue subclasses, so this header
// cannot see them.

#include <QByteArray>
#include <QString>

#include "net/ftp/FTPCommand.h"

template<class Derived>
class FTPOperations
{
public:
    void ListFiles(const QString &path, bool allFiles);
    void ListFiles(bool allFiles);
    void GetDirectory();
    void ChangeToParent();
    void CreateDirectory(const QString &path);
    void Rename(const QString &oldPath, const QString &newPath);
    void Delete(const QString &path, bool isDirectory);
    void ChangePermissions(const QString &path, const QString &permissions);
    void SendCommand(const FTPCommandPtr &command, const QString &task, const QString &status);
    void SendCommand(const QString &text, const QString &task, const QString &status);
    void DownloadFile(const QString &remotePath, const QString &localFile, bool customMode, bool isText);
    void ResumeDownload(const QString &remotePath, const QString &localFile, bool customMode, bool isText);
    void ResumeDownload(const QString &remotePath, qint64 offset, bool customMode, bool isText);
    void DownloadDirectory(const QString &remotePath, const QString &localFolder, bool customMode, bool isText);
    void UploadFile(const QString &localFile, const QString &remotePath, bool customMode, bool isText);
    void UploadFile(
        const QString &localFile, const QString &directory, const QString &name, bool customMode, bool isText);
    void UploadData(const QByteArray &data, const QString &remotePath, bool customMode, bool isText);
    void UploadData(
        const QByteArray &data, const QString &directory, const QString &name, bool customMode, bool isText);
    void ResumeUpload(const QString &localFile, const QString &remotePath, bool customMode, bool isText);
    void ResumeUpload(
        const QString &localFile, const QString &directory, const QString &name, bool customMode, bool isText);
    void ResumeUploadData(const QByteArray &data, const QString &remotePath, bool customMode, bool isText);
    void ResumeUploadData(
        const QByteArray &data, const QString &directory, const QString &name, bool customMode, bool isText);
    void UploadFolder(const QString &localFolder, const QString &remotePath, bool customMode, bool isText);
    void UploadFolder(
        const QString &localFolder, const QString &directory, const QString &name, bool customMode, bool isText);

protected:
    FTPOperations() = default;
    ~FTPOperations() = default;

private:
    template<class Item>
    void perform(const Item &item)
    {
        static_cast<Derived *>(this)->Perform(item);
    }
};

class FTPQueue;
class FTPSocket;
extern template class FTPOperations<FTPQueue>;
extern template class FTPOperations<FTPSocket>;
