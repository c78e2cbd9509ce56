#pragma once

// Recursive delete, download and upload of a directory tree, each a queue
// that queues its own work from the events of the steps before: a PWD to
// know where to come back to, then a LIST (delete, download) or MKD
// (upload), then one step per entry and a nested operation per
// subdirectory, then a CWD back.
//
// Departures, for safety: names from a listing that hold "/", "\" or NUL, or
// are "." or "..", are skipped (they must not become paths outside the tree);
// a listing that arrives after the operation failed is ignored; uploading
// into a remote directory that already exists goes on into it; local
// symbolic links are not followed (a link to a parent would never end).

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

protected:
    void onInitialize() override;
    void onProtocolError(const FTPResponsePtr &reply) override;
    void onGotDirectory(const QString &directory) override;
    void onListReceived(const FTPListingPtr &listing, bool allFiles) override;

private:
    void ProcessList(const FTPListing &listing);
    void RetrieveDirectory(const FTPListItem &item);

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

namespace DirectoryOperations
{
// A listed name that may safely become one component of a local or remote
// path.
bool IsSafeName(const QString &name);
} // namespace DirectoryOperations
