/*
 * Runs one FTP management operation per object as a short exchange of commands and replies.
 * SendCommand supplies the first command and a progress text. GotResponse then judges the reply by
 * its code, and returns true only when it has put a follow-up command in next; false ends the
 * action. Renaming is the one exchange here that needs two commands, so it uses the step to tell
 * which reply it is reading. Success or failure is left in the base class through setFailed, and a
 * created directory's path through setResult.
 */
#include "net/ftp/ManagementActions.h"

#include "net/ftp/FTPModule.h"

MakeAction::MakeAction(const QString &path)
{
    // Virtual calls reach this class's overrides from this constructor body on; made from
    // FTPAction's own constructor they would not.
    ensureInitialized();
    myDirectory = path;
}

void MakeAction::Initialize()
{
    setName(QStringLiteral("MAKE"));
    setTask(QStringLiteral("Creating New Directory..."));
}

QString MakeAction::Directory() const
{
    // The cast must name the exact type GotResponse stored, as std::any_cast throws on a mismatch.
    // Before success, or after a failure, the answer is an empty string.
    return HasResult() ? std::any_cast<QString>(Result()) : QString();
}

FTPCommandPtr MakeAction::SendCommand(FTPStatus &, QString &message)
{
    message = QStringLiteral("Creating ") + FTPModule::Quote(myDirectory);
    setStep(Step::Mkd);
    return std::make_shared<FTPCommand>(QStringLiteral("MKD"), myDirectory);
}

bool MakeAction::GotResponse(
    FTPStatus &status, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &, QString &)
{
    // 257 is the reply that carries the created path, so another code, even a positive one, counts
    // as failure and leaves no result.
    setFailed(reply->Code() != 257);
    if (Failed())
        return false;
    const QString named = FTPModule::DirectoryFromResponse(reply->Message());
    // The server may name the directory relative to where the session stands, so the name is
    // resolved against the current directory before it is stored.
    setResult(FTPModule::RelativeToAbsolute(status.CurrentDirectory(), named));
    return false;
}

DeleteAction::DeleteAction(const QString &path, bool isDirectory)
{
    ensureInitialized();
    myPath = path;
    myDirectory = isDirectory;
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text: "old.txt" stays, and
    // "/pub/old.txt" (last slash at 4) gives mid(5), "old.txt".
    myName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Set here and not in Initialize, because the text depends on a constructor argument.
    setTask(isDirectory ? QStringLiteral("Deleting Directory...") : QStringLiteral("Deleting File..."));
}

void DeleteAction::Initialize()
{
    setName(QStringLiteral("DELETE"));
}

FTPCommandPtr DeleteAction::SendCommand(FTPStatus &, QString &message)
{
    message = QStringLiteral("Deleting ") + FTPModule::Quote(myName);
    // One command is the whole action: nothing here empties a directory before RMD, so a server
    // that refuses a filled one makes the action fail.
    return std::make_shared<FTPCommand>(myDirectory ? QStringLiteral("RMD") : QStringLiteral("DELE"), myPath);
}

bool DeleteAction::GotResponse(
    FTPStatus &, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &, QString &)
{
    setFailed(reply->Code() != 250);
    return false;
}

RenameAction::RenameAction(const QString &oldPath, const QString &newPath)
{
    ensureInitialized();
    OldPath = oldPath;
    NewPath = newPath;
}

void RenameAction::Initialize()
{
    setName(QStringLiteral("RENAME"));
    setTask(QStringLiteral("Renaming Item..."));
}

FTPCommandPtr RenameAction::SendCommand(FTPStatus &, QString &message)
{
    setStep(Step::Rnfr);
    message = QStringLiteral("Renaming From ") + FTPModule::Quote(OldPath);
    return std::make_shared<FTPCommand>(QStringLiteral("RNFR"), OldPath);
}

bool RenameAction::GotResponse(
    FTPStatus &, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &next, QString &message)
{
    // For "/a/x" to "/a/y": RNFR /a/x, reply 350, RNTO /a/y, reply 250, done. A 550 to RNFR ends
    // the action as failed, and RNTO is not sent.
    if (step() == Step::Rnfr) {
        if (reply->Code() != 350) {
            setFailed(true);
            return false;
        }
        // The step must move on before returning, or the reply to RNTO would be read as a reply to
        // RNFR and its 250 taken for a failure.
        setStep(Step::Rnto);
        message = QStringLiteral("Renaming To ") + FTPModule::Quote(NewPath);
        next = std::make_shared<FTPCommand>(QStringLiteral("RNTO"), NewPath);
        return true;
    }
    if (step() == Step::Rnto)
        setFailed(reply->Code() != 250);
    return false;
}

PermissionsAction::PermissionsAction(const QString &path, const QString &permissions)
    : myPath(path), myPermissions(permissions)
{
}

void PermissionsAction::Initialize()
{
    setName(QStringLiteral("CHMOD"));
    setTask(QStringLiteral("Changing Permissions..."));
}

FTPCommandPtr PermissionsAction::SendCommand(FTPStatus &, QString &message)
{
    message = QStringLiteral("Sending Command");
    // The mode comes before the path: "755" and "/pub/run.sh" give the argument "755 /pub/run.sh".
    // The permissions text is sent as the caller wrote it.
    return std::make_shared<FTPCommand>(QStringLiteral("SITE CHMOD"), myPermissions + QLatin1Char(' ') + myPath);
}

bool PermissionsAction::GotResponse(
    FTPStatus &, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &, QString &)
{
    setFailed(reply->Code() != 200);
    return false;
}

RawAction::RawAction(const FTPCommandPtr &command, const QString &task, const QString &status)
{
    ensureInitialized();
    myCommand = command;
    myTask = task;
    myStatus = status;
    setTask(task.isEmpty() ? QStringLiteral("Sending Raw Command") : task);
}

void RawAction::Initialize()
{
    setName(QStringLiteral("RAW"));
}

FTPCommandPtr RawAction::SendCommand(FTPStatus &, QString &message)
{
    // An empty status falls back to the command's own text; the test of myCommand keeps a null
    // command from being dereferenced, and the message is then empty.
    message = myStatus.isEmpty() && myCommand ? myCommand->Text() : myStatus;
    return myCommand;
}

bool RawAction::GotResponse(FTPStatus &, const FTPCommandPtr &, const FTPResponsePtr &, FTPCommandPtr &, QString &)
{
    // The reply code is not looked at, so a 5xx reply does not mark the action as failed here.
    return false;
}
