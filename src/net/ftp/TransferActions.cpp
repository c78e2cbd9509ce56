/*
 * Moves one file between the local side and the server as a chain of steps, each started by the
 * reply to the one before. An action first changes into the remote file's directory if it is not
 * current, then transfers by bare name, then goes to Step::Back to return to the starting
 * directory. Resuming adds steps: REST before RETR for a download; for an upload APPE, with SIZE,
 * REST and STOR if that is refused. The current FTPTransfer is kept in myTransfer until its reply
 * has been judged, because it holds local errors that the server cannot know of.
 */
#include "net/ftp/TransferActions.h"

#include <QFile>
#include <QFileInfo>

#include "net/ftp/FTPModule.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// Common placement: the file's directory, and a CWD when it is not current.
FTPCommandPtr placement(FTPAction &action, const QString &path, FTPStatus &status, QString &name, QString &directory,
    QString &initial, QString &message)
{
    // Name and directory are filled in even when no CWD is needed, since the transfer step uses
    // the name either way.
    name = FTPModule::NameFromPath(path);
    directory = FTPModule::ParentDirectory(path, status.CurrentDirectory());
    // Null tells the caller to start the transfer at once. The initial directory then stays unset,
    // which marks that the session was not moved.
    if (FTPModule::MatchDirectory(directory, status.CurrentDirectory()))
        return nullptr;
    // Must be noted before the CWD is sent, as the status follows the session and the way back
    // would be lost.
    initial = status.CurrentDirectory();
    action.setStep(FTPAction::Step::Cwd);
    message = QStringLiteral("Changing Directories");
    return std::make_shared<FTPCommand>(QStringLiteral("CWD"), directory);
}
} // namespace

DownloadAction::DownloadAction(
    const QString &remotePath, const QString &localFile, bool customMode, bool isText, bool resume, qint64 offset)
{
    ensureInitialized();
    myPath = remotePath;
    myFile = localFile;
    myCustom = customMode;
    myResume = resume;
    myOffset = offset;
    // The caller's isText counts only with customMode; otherwise the remote file's name decides.
    myText = customMode ? isText : FTPModule::IsTextFile(remotePath);
}

void DownloadAction::Initialize()
{
    setTask(QStringLiteral("Downloading File..."));
    setName(QStringLiteral("DOWNLOAD"));
}

FTPCommandPtr DownloadAction::SendCommand(FTPStatus &status, QString &message)
{
    if (FTPCommandPtr cwd = placement(*this, myPath, status, myName, myDirectory, myInitial, message))
        return cwd;
    return transferStep(message);
}

FTPCommandPtr DownloadAction::transferStep(QString &message)
{
    // REST must be accepted before RETR is sent, as it sets the position from which the server
    // starts sending. With an offset of 1000 the exchange is REST 1000, reply 350, RETR.
    if (myResume) {
        setStep(Step::Rest);
        message = QStringLiteral("Resuming Transfer");
        return std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset);
    }
    return retrieve(message);
}

FTPCommandPtr DownloadAction::retrieve(QString &message)
{
    setStep(Step::Retr);
    message = QStringLiteral("Transferring ") + FTPModule::Quote(myName);
    myTransfer = std::make_shared<FTPTransfer>(QStringLiteral("RETR"), myName);
    myTransfer->setIsText(myText);
    myTransfer->setFile(myFile);
    // A resumed download adds to the bytes already in the local file, so this has to go together
    // with the REST offset.
    myTransfer->setAppending(myResume);
    return myTransfer;
}

bool DownloadAction::changeBack(FTPStatus &status, FTPCommandPtr &next)
{
    // No branch of GotResponse handles this step, so the reply to the change back ends the action
    // and leaves the transfer's outcome as it was.
    setStep(Step::Back);
    return FTPModule::ChangeDirectories(myInitial, status.CurrentDirectory(), next);
}

bool DownloadAction::GotResponse(
    FTPStatus &status, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &next, QString &message)
{
    const qint64 code = reply->Code();
    if (step() == Step::Cwd) {
        if (code != 250) {
            // The directory was not changed, so there is nothing to go back from.
            setFailed(true);
            return false;
        }
        next = transferStep(message);
        return true;
    }
    if (step() == Step::Rest) {
        if (code != 350) {
            setFailed(true);
            // From here on the session may have been moved, so failures also pass through
            // changeBack.
            return changeBack(status, next);
        }
        next = retrieve(message);
        return true;
    }
    if (step() == Step::Retr) {
        myData = reply->Data();
        setFailed(!FTPModule::EndsTransfer(code));
        // The file is committed only after the server has confirmed the transfer. A commit that
        // fails turns the action into a failure even after a good reply.
        if (!Failed() && myTransfer && !myTransfer->commitFile())
            failLocally(myTransfer->errorText());
        // Dropping the transfer discards an unfinished replacement file.
        myTransfer.reset();
        return changeBack(status, next);
    }
    return false;
}

UploadAction::UploadAction(const QString &remotePath, const QString &localFile, const QByteArray &rawData,
    bool customMode, bool isText, bool resume)
{
    ensureInitialized();
    myPath = remotePath;
    myFile = localFile;
    myData = rawData;
    myResume = resume;
    myCustom = customMode;
    // Without customMode the local file's name decides, and raw data without a file counts as
    // binary.
    myText = customMode ? isText : (!localFile.isEmpty() && FTPModule::IsTextFile(QFileInfo(localFile).fileName()));
}

void UploadAction::Initialize()
{
    setName(QStringLiteral("UPLOAD"));
    setTask(QStringLiteral("Uploading File..."));
}

bool UploadAction::sourceReadable()
{
    // An empty local path means that the raw data is the source, so there is no file to test.
    if (myFile.isEmpty())
        return true;
    QFile source(myFile);
    // The file is opened only as a test and closes when source goes out of scope. isFile() also
    // rules out directories.
    if (QFileInfo(myFile).isFile() && source.open(QIODevice::ReadOnly))
        return true;
    failLocally(QStringLiteral("Cannot read the file ") + myFile);
    return false;
}

FTPCommandPtr UploadAction::SendCommand(FTPStatus &status, QString &message)
{
    // Tested before anything is sent: a STOR begun without a readable source could already have
    // replaced the remote file. The null command goes with the failure set by sourceReadable.
    if (!sourceReadable())
        return nullptr;
    if (FTPCommandPtr cwd = placement(*this, myPath, status, myName, myDirectory, myInitial, message))
        return cwd;
    return transferStep(myName, message);
}

FTPTransferPtr UploadAction::makeTransfer(const QString &verb, const QString &name)
{
    // A new object for each attempt, since a resumed upload may go through APPE and then STOR, and
    // errors or progress of the first must not carry over.
    myTransfer = std::make_shared<FTPTransfer>(verb, name);
    myTransfer->setIsText(myText);
    myTransfer->setUpload(true);
    myTransfer->setFile(myFile);
    myTransfer->setData(myData);
    return myTransfer;
}

// The name is a parameter because after a refused CWD the full remote path is sent instead of
// myName.
FTPCommandPtr UploadAction::transferStep(const QString &name, QString &message)
{
    message =
        QStringLiteral("Transferring ") + FTPModule::Quote(myFile.isEmpty() ? myName : QFileInfo(myFile).fileName());
    if (myResume) {
        setStep(Step::Appe);
        return makeTransfer(QStringLiteral("APPE"), name);
    }
    setStep(Step::Stor);
    return makeTransfer(QStringLiteral("STOR"), name);
}

bool UploadAction::changeBack(FTPStatus &status, FTPCommandPtr &next)
{
    setStep(Step::Back);
    return FTPModule::ChangeDirectories(myInitial, status.CurrentDirectory(), next);
}

bool UploadAction::finishTransfer(FTPStatus &status, FTPCommandPtr &next)
{
    // A source that could not be read to its end fails however the server
    // answered: it has only part of the file.
    if (myTransfer && !myTransfer->errorText().isEmpty())
        failLocally(myTransfer->errorText());
    myTransfer.reset();
    return changeBack(status, next);
}

bool UploadAction::GotResponse(
    FTPStatus &status, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &next, QString &message)
{
    const qint64 code = reply->Code();
    if (step() == Step::Cwd) {
        QString name = myName;
        if (code == 250) {
            // Only the first space is replaced: " notes.txt" is stored as "_notes.txt".
            if (myName.startsWith(QLatin1Char(' '))) {
                myName = QLatin1Char('_') + myName.mid(1);
                RuntimeExceptionPlus::DebugLog(
                    QStringLiteral(
                        "UploadAction.GotResponse: CWD: Changing file name because it starts with a space: ") +
                    myName);
            }
            name = myName;
        } else {
            RuntimeExceptionPlus::DebugLog(
                QStringLiteral("UploadAction.GotResponse: CWD: Couldn't change directories: ") + myPath);
            // Unlike in a download, a refused CWD is not fatal: the upload goes on with the full
            // path. The session never left its directory, so the one to return to is cleared.
            myInitial.clear();
            name = myPath;
        }
        // Tested again because the file may have gone while the CWD was under way. The session may
        // have moved by now, so this failure goes through changeBack.
        if (!sourceReadable())
            return changeBack(status, next);
        next = transferStep(name, message);
        return true;
    }
    if (step() == Step::Appe) {
        if (FTPModule::EndsTransfer(code))
            return finishTransfer(status, next);
        // APPE was refused, so the same effect is sought in steps: SIZE answers 213 1000, REST
        // 1000 gets 350, and STOR then continues from byte 1000.
        setStep(Step::Size);
        next = std::make_shared<FTPCommand>(QStringLiteral("SIZE"), myName);
        return true;
    }
    if (step() == Step::Size) {
        // Both tests are needed: without a plain number there is no offset to resume from, and a
        // guessed one would damage the remote file.
        if (code != 213 || !FTPModule::IsNumber(reply->Message())) {
            setFailed(true);
            return changeBack(status, next);
        }
        myOffset = qint64(FTPModule::LeadingNumber(reply->Message()));
        setStep(Step::Rest);
        next = std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset);
        return true;
    }
    if (step() == Step::Rest) {
        if (code != 350) {
            setFailed(true);
            return changeBack(status, next);
        }
        setStep(Step::Stor);
        FTPTransferPtr stor = makeTransfer(QStringLiteral("STOR"), myName);
        // The transfer needs the same offset as the server was given with REST, or the two sides
        // would disagree about the position. A double holds whole byte counts exactly up to 2^53.
        stor->setOffset(double(myOffset));
        next = stor;
        return true;
    }
    if (step() == Step::Stor) {
        setFailed(!FTPModule::EndsTransfer(code));
        return finishTransfer(status, next);
    }
    // Reached after the change back, whose reply does not alter the result.
    return false;
}
