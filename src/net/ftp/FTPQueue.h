#pragma once

// A first-in, first-out list of FTP work (actions and whole sequences) that
// runs as one sequence on the control connection. Callers fill it through
// operation methods that mirror FTPSocket's; while it runs it reports every
// finished item through its own signals and collects the replies of failed
// items in Errors(). A queue with failed items still runs to its end.
//
// The next item is taken before the finished one is reported, so handlers may
// add work (it runs after everything pending) or Clear() the queue (the item
// already taken still runs) at any time.
//
// Subclasses react to finished items by overriding the on...() hooks; the
// default hooks emit the matching signal.

#include <QList>
#include <QObject>

#include "net/ftp/FTPEvents.h"
#include "net/ftp/FTPListing.h"
#include "net/ftp/FTPOperations.h"
#include "net/ftp/FTPSequence.h"

class FTPQueue : public QObject, public FTPSequence, public FTPOperations<FTPQueue>, private FTPEventSink
{
    Q_OBJECT
public:
    FTPQueue();

    void Perform(const FTPActionPtr &action);
    void Perform(const FTPSequencePtr &sequence);
    qint64 Count() const { return myQueue.size(); }
    bool HasQueue() const { return !myQueue.isEmpty(); }
    // The pending item at `index` (0 runs next); out of range throws std::out_of_range.
    FTPObjectPtr Item(qint64 index) const;
    const QList<FTPResponsePtr> &Errors() const { return myErrors; }
    bool HasErrors() const { return !myErrors.isEmpty(); }
    void Clear();
    QString CurrentDirectory() const { return myDirectory; }

    void ChangeDirectory(const QString &path);

Q_SIGNALS:
    void QueueInitialized();
    void OperationCompleted(const FTPObjectPtr &item);
    void ListReceived(const FTPListingPtr &listing, bool allFiles);
    void RenameSuccess(const QString &oldPath, const QString &newPath);
    void GotDirectory(const QString &directory);
    void ChangedDirectory(const QString &directory, bool toParent);
    void FileComplete(const QString &remotePath, const QString &localFile, const QByteArray &data, bool customMode,
        bool isText, bool upload, bool resumed);
    void DirectoryComplete(
        const QString &remotePath, const QString &localFolder, bool customMode, bool isText, bool upload);
    void CustomSuccess(const FTPCommandPtr &command, const FTPResponsePtr &reply);
    void DeleteSuccess(const QString &path, bool isDirectory);
    void ProtocolError(const FTPResponsePtr &reply);
    void DirectoryCreated(const QString &directory);
    void QueueCompleted(const std::shared_ptr<FTPQueue> &queue);
    void PermissionsChanged(const QString &path, const QString &permissions);

protected:
    // For subclasses: they initialise themselves once their fields are set.
    struct DeferInitialize {
    };
    explicit FTPQueue(DeferInitialize) { }

    void Initialize() override;
    FTPActionPtr StartSequence(FTPStatus &status) override;
    bool ActionCompleted(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next) override;

    // Hooks for subclasses; each default emits its signal.
    virtual void onInitialize() { Q_EMIT QueueInitialized(); }
    virtual void onListReceived(const FTPListingPtr &listing, bool allFiles) { Q_EMIT ListReceived(listing, allFiles); }
    virtual void onGotDirectory(const QString &directory) { Q_EMIT GotDirectory(directory); }
    virtual void onChangedDirectory(const QString &directory, bool toParent)
    {
        Q_EMIT ChangedDirectory(directory, toParent);
    }
    virtual void onDirectoryCreated(const QString &directory) { Q_EMIT DirectoryCreated(directory); }
    virtual void onProtocolError(const FTPResponsePtr &reply) { Q_EMIT ProtocolError(reply); }
    // The queue has run out of work: the sequence ends after this.
    virtual void onFinished() { }
    // A queued action or sequence failed; by default its reply is listed in
    // Errors() and goes to onProtocolError.
    virtual void onActionFailed(const FTPActionPtr &action) { protocolError(action->LastResponse()); }
    virtual void onSequenceFailed(const FTPSequencePtr &sequence) { FTPEvents::sequenceEnded(sequence, *this); }

private:
    // FTPEventSink
    void fileComplete(const QString &remotePath, const QString &localFile, const QByteArray &data, bool customMode,
        bool isText, bool upload, bool resumed) override
    {
        Q_EMIT FileComplete(remotePath, localFile, data, customMode, isText, upload, resumed);
    }
    void listReceived(const FTPListingPtr &listing, bool allFiles) override { onListReceived(listing, allFiles); }
    void changedDirectory(const QString &directory, bool toParent) override { onChangedDirectory(directory, toParent); }
    void gotDirectory(const QString &directory) override { onGotDirectory(directory); }
    void directoryCreated(const QString &directory) override { onDirectoryCreated(directory); }
    void renamed(const QString &oldPath, const QString &newPath) override { Q_EMIT RenameSuccess(oldPath, newPath); }
    void customSuccess(const FTPCommandPtr &command, const FTPResponsePtr &reply) override
    {
        Q_EMIT CustomSuccess(command, reply);
    }
    void deleted(const QString &path, bool isDirectory) override { Q_EMIT DeleteSuccess(path, isDirectory); }
    void permissionsChanged(const QString &path, const QString &permissions) override
    {
        Q_EMIT PermissionsChanged(path, permissions);
    }
    void directoryComplete(
        const QString &remotePath, const QString &localFolder, bool customMode, bool isText, bool upload) override
    {
        Q_EMIT DirectoryComplete(remotePath, localFolder, customMode, isText, upload);
    }
    void queueCompleted(const std::shared_ptr<FTPQueue> &queue) override { Q_EMIT QueueCompleted(queue); }
    void protocolError(const FTPResponsePtr &reply) override;

    FTPActionPtr NextAction(FTPStatus &status, FTPActionPtr finished);
    void HandleAction(const FTPActionPtr &action, bool inSequence);
    void HandleSequence(const FTPSequencePtr &sequence);

    QList<FTPObjectPtr> myQueue;
    QString myDirectory;
    QList<FTPResponsePtr> myErrors;
};

using FTPQueuePtr = std::shared_ptr<FTPQueue>;
