#include "net/ftp/FTPQueue.h"

#include <stdexcept>

#include "net/ftp/NavigationActions.h"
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
        if (myQueue.isEmpty()) {
            onFinished();
            return nullptr;
        }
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
        if (!action->LastResponse()) {
            RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPQueue: a failed action without a reply: ") +
                action->Name() + QStringLiteral(" at ") + action->State());
        }
        onActionFailed(action);
        return;
    }
    if (inSequence)
        return;
    FTPEvents::actionSucceeded(action, CurrentDirectory(), *this);
    Q_EMIT OperationCompleted(action);
}

void FTPQueue::HandleSequence(const FTPSequencePtr &sequence)
{
    if (sequence->Failed())
        onSequenceFailed(sequence);
    else
        FTPEvents::sequenceEnded(sequence, *this);
    Q_EMIT OperationCompleted(sequence);
}

void FTPQueue::protocolError(const FTPResponsePtr &reply)
{
    myErrors.append(reply);
    onProtocolError(reply);
}

void FTPQueue::ChangeDirectory(const QString &path)
{
    Perform(std::make_shared<DirectoryAction>(path));
}
