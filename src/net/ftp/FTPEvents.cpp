/*
 * Turns a finished action or sequence into a call on the sink by testing its dynamic type branch
 * by branch, so the first match wins and a type that matches nothing is passed over in silence.
 * Actions are reported as successes without a look at Failed(), so the caller has to sort out
 * failed ones beforehand. Sequences are checked here, and a failed one yields protocolError in
 * place of its own event. The reported values come from the finished object, except the current
 * directory, which the caller supplies.
 */
#include "net/ftp/FTPEvents.h"

#include "net/ftp/DirectoryOperations.h"
#include "net/ftp/FTPQueue.h"
#include "net/ftp/ManagementActions.h"
#include "net/ftp/NavigationActions.h"
#include "net/ftp/TransferActions.h"

namespace FTPEvents
{
void actionSucceeded(const FTPActionPtr &action, const QString &directory, FTPEventSink &sink)
{
    if (auto download = std::dynamic_pointer_cast<DownloadAction>(action)) {
        sink.fileComplete(download->Path(), download->File(), download->Data(), download->CustomMode(),
            download->IsText(), false, download->Resumed());
    } else if (auto upload = std::dynamic_pointer_cast<UploadAction>(action)) {
        sink.fileComplete(upload->RemotePath(), upload->LocalFile(), upload->RawData(), upload->CustomMode(),
            upload->IsText(), true, upload->ResumeTransfer());
    } else if (auto list = std::dynamic_pointer_cast<ListAction>(action)) {
        sink.listReceived(list->Listing(), list->AllFiles());
    } else if (std::dynamic_pointer_cast<DirectoryAction>(action)) {
        sink.changedDirectory(directory, false);
    } else if (std::dynamic_pointer_cast<ParentAction>(action)) {
        sink.changedDirectory(directory, true);
    } else if (std::dynamic_pointer_cast<PathAction>(action)) {
        sink.gotDirectory(directory);
    } else if (action->Name() == QLatin1String("MAKE")) {
        // MakeAction, and the recursive upload's make-or-enter step.
        const std::any result = action->Result();
        // The pointer form of any_cast gives null instead of throwing when the result is empty or
        // not a QString, and an empty name is reported then. The pointer looks into the local
        // copy, which must outlive its use.
        const QString *made = std::any_cast<QString>(&result);
        sink.directoryCreated(made ? *made : QString());
    } else if (auto rename = std::dynamic_pointer_cast<RenameAction>(action)) {
        sink.renamed(rename->RenameFrom(), rename->RenameTo());
    } else if (std::dynamic_pointer_cast<RawAction>(action)) {
        sink.customSuccess(action->LastCommand(), action->LastResponse());
    } else if (auto remove = std::dynamic_pointer_cast<DeleteAction>(action)) {
        sink.deleted(remove->RemotePath(), remove->IsDirectory());
    } else if (auto chmod = std::dynamic_pointer_cast<PermissionsAction>(action)) {
        sink.permissionsChanged(chmod->RemotePath(), chmod->NewPermissions());
    }
}

void sequenceEnded(const FTPSequencePtr &sequence, FTPEventSink &sink)
{
    if (sequence->Failed()) {
        const std::any result = sequence->Result();
        // A sequence can fail without storing a reply as its result; the cast then gives null, so
        // each sink has to cope with a null reply.
        const FTPResponsePtr *reply = std::any_cast<FTPResponsePtr>(&result);
        sink.protocolError(reply ? *reply : nullptr);
        return;
    }
    if (auto remove = std::dynamic_pointer_cast<DeleteDirectory>(sequence)) {
        sink.deleted(remove->RemotePath(), true);
    } else if (auto download = std::dynamic_pointer_cast<DownloadDirectory>(sequence)) {
        sink.directoryComplete(
            download->RemotePath(), download->LocalFolder(), download->CustomMode(), download->IsText(), false);
    } else if (auto upload = std::dynamic_pointer_cast<UploadDirectory>(sequence)) {
        sink.directoryComplete(
            upload->RemotePath(), upload->LocalFolder(), upload->CustomMode(), upload->IsText(), true);
    } else if (auto queue = std::dynamic_pointer_cast<FTPQueue>(sequence)) {
        sink.queueCompleted(queue);
    }
}
} // namespace FTPEvents
