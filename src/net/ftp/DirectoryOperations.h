#pragma once

// Recursive delete, download and upload of a directory tree, each a queue
// that queues its own work from the events of the steps before: a PWD to
// know where to come back to, then a LIST (delete, download) or MKD
// (upload), then one step per entry and a nested operation per
// subdirectory, then a CWD back.
//
// Departures, for safety: names from a listing that hold "/", "\", a
// control character or a character the session's encoding could not read,
// that are "." or "..", or longer than FTPModule::kMaxNameBytes, are skipped
// (FTPModule::IsSendableName) (they must
// not become paths outside the tree, nor go back to the server as commands);
// a listing that arrives after the operation failed is ignored; a file of a
// recursive download that cannot be fetched or written fails alone, and the
// others are still fetched; uploading into a remote directory that already
// exists goes on into it; local symbolic links are not followed (a link to a
// parent would never end).

#include "net/ftp/FTPQueue.h"

class DeleteDirectory final : public FTPQueue
{
    Q_OBJECT
public:
    explicit DeleteDirectory(const QString &path);
    QString RemotePath() const { return myPath; }

protected:
    void onInitialize() override;
    void onProtocolError(const FTPResponsePtr &reply) override;
    void onGotDirectory(const QString &directory) override;
    void onListReceived(const FTPListingPtr &listing, bool allFiles) override;

private:
    void ProcessList(const FTPListing &listing);

    QString myPath;
    QString myInital;
};

class DownloadDirectory final : public FTPQueue
{
    Q_OBJECT
public:
    DownloadDirectory(const QString &remotePath, const QString &localFolder, bool customMode, bool isText);
    QString RemotePath() const { return myPath; }
    QString LocalFolder() const { return myFolder; }
    bool CustomMode() const { return myCustom; }
    bool IsText() const { return myText; }
    // The files of the tree that failed, with the reply of each; the
    // sequence fails with the first of them once the rest is fetched.
    const QList<QPair<QString, FTPResponsePtr>> &FailedFiles() const { return myFailedFiles; }
    // Failed only because some files did.
    bool failedOnlyFiles() const { return myFailedByFiles; }

protected:
    void onInitialize() override;
    void onProtocolError(const FTPResponsePtr &reply) override;
    void onActionFailed(const FTPActionPtr &action) override;
    void onSequenceFailed(const FTPSequencePtr &sequence) override;
    void onFinished() override;
    void onGotDirectory(const QString &directory) override;
    void onListReceived(const FTPListingPtr &listing, bool allFiles) override;

private:
    void ProcessList(const FTPListing &listing);
    void RetrieveDirectory(const FTPListItem &item);
    void fileFailed(const QString &path, const FTPResponsePtr &reply);

    QList<QPair<QString, FTPResponsePtr>> myFailedFiles;
    bool myFailedByFiles = false;

    QString myPath;
    QString myFolder;
    bool myCustom = false;
    QString myInitial;
    bool myText = false;
};

class UploadDirectory final : public FTPQueue
{
    Q_OBJECT
public:
    UploadDirectory(const QString &remotePath, const QString &localFolder, bool customMode, bool isText);
    QString RemotePath() const { return myPath; }
    QString LocalFolder() const { return myFolder; }
    bool CustomMode() const { return myCustom; }
    bool IsText() const { return myText; }

protected:
    void onInitialize() override;
    void onProtocolError(const FTPResponsePtr &reply) override;
    void onGotDirectory(const QString &directory) override;
    void onChangedDirectory(const QString &directory, bool toParent) override;
    void onDirectoryCreated(const QString &directory) override;

private:
    void ProcessFolder();

    QString myPath;
    QString myFolder;
    bool myCustom = false;
    QString myInitial;
    bool myFinished = false;
    bool myText = false;
};
