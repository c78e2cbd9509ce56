#include "net/ftp/FTPQueue.h"

#include <stdexcept>

#include "net/ftp/DirectoryOperations.h"
#include "net/ftp/FTPModule.h"
#include "net/ftp/ManagementActions.h"
#include "net/ftp/NavigationActions.h"
#include "net/ftp/TransferActions.h"
#include "platform/RuntimeExceptionPlus.h"

FTPQueue::FTPQueue()
{
    ensureInitialized();
}

void FTPQueue::Initialize()
{
    setName(QStringLiteral("QUEUE"));
    onInitialize();
}

void FTPQueue::Perform(const FTPActionPtr &action)
{
    if (!action) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Newaction is nil in FTPQueue.Perform"));
        return;
    }
    myQueue.append(action);
}

void FTPQueue::Perform(const FTPSequencePtr &sequence)
{
    if (!sequence) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("NewSequence is nil in FTPQueue.Perform"));
        return;
    }
    myQueue.append(sequence);
}

FTPObjectPtr FTPQueue::Item(qint64 index) const
{
    if (index < 0 || index >= myQueue.size())
        throw std::out_of_range("FTPQueue::Item: index out of range");
    return myQueue.at(index);
}

void FTPQueue::Clear()
{
    myQueue.clear();
    myErrors.clear();
}

FTPActionPtr FTPQueue::StartSequence(FTPStatus &status)
{
    myDirectory = status.CurrentDirectory();
    return NextAction(status, nullptr);
}

bool FTPQueue::ActionCompleted(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next)
{
    myDirectory = status.CurrentDirectory();
    next = NextAction(status, finished);
    return next != nullptr;
}

FTPActionPtr FTPQueue::NextAction(FTPStatus &status, FTPActionPtr finished)
{
    // Handlers run inside the reports below may append to or clear the list,
    // so every step looks at it afresh and holds its own references.
    for (;;) {
        if (myQueue.isEmpty() && finished) {
            const FTPActionPtr done = std::move(finished);
            finished = nullptr;
            HandleAction(done, false);
        }
        if (myQueue.isEmpty())
            return nullptr;
        const FTPObjectPtr head = myQueue.first();
        const auto sequence = std::dynamic_pointer_cast<FTPSequence>(head);
        FTPActionPtr next;
        bool started = false;
        if (sequence) {
            started = sequence->HasStarted();
            if (started) {
                FTPActionPtr yielded;
                if (sequence->ProcessAction(status, finished, yielded))
                    next = yielded;
            } else {
                next = sequence->GetAction(status);
            }
            if (!next)
                myQueue.removeOne(head);
        } else {
            next = std::dynamic_pointer_cast<FTPAction>(head);
            myQueue.removeOne(head);
        }
        if (finished) {
            const FTPActionPtr done = std::move(finished);
            finished = nullptr;
            HandleAction(done, sequence && started);
        }
        if (sequence && !next) {
            HandleSequence(sequence);
            continue;
        }
        if (next)
            return next;
    }
}

void FTPQueue::HandleAction(const FTPActionPtr &action, bool inSequence)
{
    if (action->Failed()) {
        const FTPResponsePtr reply = action->LastResponse();
        if (!reply) {
            RuntimeExceptionPlus::DebugLog(
                QStringLiteral("myAction.LastResponse FTPQueue.HandleAction is nil. name: ") + action->Name() +
                QStringLiteral(" State: ") + action->State());
        }
        myErrors.append(reply);
        onProtocolError(reply);
        return;
    }
    if (inSequence)
        return;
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
            onListReceived(list->Listing(), list->AllFiles());
    } else if (name == QLatin1String("DIRECTORY")) {
        onChangedDirectory(CurrentDirectory(), false);
    } else if (name == QLatin1String("PARENT")) {
        onChangedDirectory(CurrentDirectory(), true);
    } else if (name == QLatin1String("PATH")) {
        onGotDirectory(CurrentDirectory());
    } else if (name == QLatin1String("MAKE")) {
        const std::any result = action->Result();
        const QString *directory = std::any_cast<QString>(&result);
        onDirectoryCreated(directory ? *directory : QString());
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
    Q_EMIT OperationCompleted(action);
}

void FTPQueue::HandleSequence(const FTPSequencePtr &sequence)
{
    auto failure = [this, &sequence] {
        const std::any result = sequence->Result();
        const FTPResponsePtr *reply = std::any_cast<FTPResponsePtr>(&result);
        const FTPResponsePtr error = reply ? *reply : nullptr;
        myErrors.append(error);
        onProtocolError(error);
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
    Q_EMIT OperationCompleted(sequence);
}

void FTPQueue::ChangeDirectory(const QString &path)
{
    Perform(std::make_shared<DirectoryAction>(path));
}
