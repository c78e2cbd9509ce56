#pragma once

// What a finished operation reports, in one place for the two that run
// operations: the control connection (FTPSocket) and the action queue
// (FTPQueue). Each implements FTPEventSink with its own signals; FTPEvents
// reads the finished action or sequence and calls the sink once.

#include <QByteArray>
#include <QString>

#include "net/ftp/FTPAction.h"
#include "net/ftp/FTPListing.h"
#include "net/ftp/FTPSequence.h"

class FTPQueue;

class FTPEventSink
{
public:
    virtual void fileComplete(const QString &remotePath, const QString &localFile, const QByteArray &data,
        bool customMode, bool isText, bool upload, bool resumed) = 0;
    virtual void listReceived(const FTPListingPtr &listing, bool allFiles) = 0;
    virtual void changedDirectory(const QString &directory, bool toParent) = 0;
    virtual void gotDirectory(const QString &directory) = 0;
    virtual void directoryCreated(const QString &directory) = 0;
    virtual void renamed(const QString &oldPath, const QString &newPath) = 0;
    virtual void customSuccess(const FTPCommandPtr &command, const FTPResponsePtr &reply) = 0;
    virtual void deleted(const QString &path, bool isDirectory) = 0;
    virtual void permissionsChanged(const QString &path, const QString &permissions) = 0;
    virtual void directoryComplete(
        const QString &remotePath, const QString &localFolder, bool customMode, bool isText, bool upload) = 0;
    virtual void queueCompleted(const std::shared_ptr<FTPQueue> &queue) = 0;
    virtual void protocolError(const FTPResponsePtr &reply) = 0;

protected:
    ~FTPEventSink() = default;
};

namespace FTPEvents
{
// The event of an action that succeeded; `directory` is the session's
// current directory afterwards.
void actionSucceeded(const FTPActionPtr &action, const QString &directory, FTPEventSink &sink);
// The event of a sequence that ended: its own, or protocolError with the
// reply that failed it.
void sequenceEnded(const FTPSequencePtr &sequence, FTPEventSink &sink);
} // namespace FTPEvents
