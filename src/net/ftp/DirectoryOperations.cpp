/*
 * Walks directory trees by letting each queue add its next steps when an earlier one reports back.
 * The constructors defer initialization until their fields are set, because onInitialize already
 * uses the path. Each operation first asks for the current directory, then handles one level
 * itself and leaves subdirectories to nested operations. A protocol error empties the queue and
 * leaves only the way back to the starting directory.
 */
#include "net/ftp/DirectoryOperations.h"

#include <QDir>
#include <QFileInfo>

#include "net/ftp/FTPModule.h"
#include "net/ftp/ManagementActions.h"
#include "net/ftp/TransferActions.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// MKD, or, when the directory already exists, CWD into it. Named "MAKE" so
// that its end reads as a created directory with its absolute path.
class EnsureDirectoryAction final : public FTPAction
{
public:
    explicit EnsureDirectoryAction(const QString &path) : myPath(path) { ensureInitialized(); }

protected:
    void Initialize() override
    {
        setName(QStringLiteral("MAKE"));
        setTask(QStringLiteral("Creating New Directory..."));
    }
    FTPCommandPtr SendCommand(FTPStatus &, QString &message) override
    {
        setStep(Step::Mkd);
        message = QStringLiteral("Creating ") + FTPModule::Quote(myPath);
        return std::make_shared<FTPCommand>(QStringLiteral("MKD"), myPath);
    }
    // Returning true sends next and waits for another reply; false ends the action. For example,
    // 257 to MKD ends it at once, while 550 to MKD followed by 250 to CWD also counts as success.
    // Only a refused CWD marks the action failed.
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override
    {
        if (step() == Step::Mkd) {
            if (reply->Code() == 257) {
                const QString named = FTPModule::DirectoryFromResponse(reply->Message());
                setResult(FTPModule::RelativeToAbsolute(status.CurrentDirectory(), named));
                return false;
            }
            // Refused: perhaps it exists. Going into it tells.
            setStep(Step::Cwd);
            message = QStringLiteral("Changing Directories");
            next = std::make_shared<FTPCommand>(QStringLiteral("CWD"), myPath);
            return true;
        }
        setFailed(reply->Code() != 250);
        if (!Failed())
            setResult(status.CurrentDirectory());
        return false;
    }

private:
    QString myPath;
};

// The return step: back to where the operation started.
void returnTo(FTPQueue &queue, const QString &initial)
{
    // Nothing is queued when the starting directory is unknown or already current. The comparison
    // is made when the step is queued, not when it would run.
    if (!initial.isEmpty() && queue.CurrentDirectory() != initial)
        queue.ChangeDirectory(initial);
}

// Callers pass the same object as sequence and queue. Clear drops the pending steps, so the way
// back must be queued after this call or it would be lost too.
void failWith(FTPSequence &sequence, FTPQueue &queue, const FTPResponsePtr &reply)
{
    sequence.setFailed(true);
    sequence.setResult(reply);
    queue.Clear();
}

void logSkipped(const FTPListItem &item)
{
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Skipped a listed name that is not a plain name: ") + item.Text());
}
} // namespace

// ---- Delete ----

DeleteDirectory::DeleteDirectory(const QString &path) : FTPQueue(DeferInitialize {}), myPath(path)
{
    // Called here and not from the base constructor, where the virtual call would not reach this
    // class's onInitialize and myPath would not be set yet.
    ensureInitialized();
}

void DeleteDirectory::onInitialize()
{
    setName(QStringLiteral("DELETE"));
    GetDirectory();
    ListFiles(myPath, false);
}

void DeleteDirectory::onGotDirectory(const QString &directory)
{
    myInital = directory;
}

void DeleteDirectory::onListReceived(const FTPListingPtr &listing, bool)
{
    if (!Failed() && listing)
        ProcessList(*listing);
}

// Queues the contents before the directory, since a server removes only an empty one. For a
// directory with a.txt and sub, the steps are: delete a.txt, delete sub with its contents, remove
// the directory, go back. A skipped name stays on the server, so the directory is then not empty
// when its turn comes.
void DeleteDirectory::ProcessList(const FTPListing &listing)
{
    const FTPListingPtr visible = listing.VisibleFiles();
    for (qint64 i = 0; i < visible->Count(); ++i) {
        const FTPListItemPtr item = visible->Item(i);
        if (!FTPModule::IsSendableName(item->Name(), listing.Encoding())) {
            logSkipped(*item);
            continue;
        }
        if (item->IsDirectory())
            Delete(item->Path(), true);
        else if (item->IsFile() || item->IsLink())
            // A link goes as a link; its target, maybe outside the tree, stays.
            Delete(item->Path(), false);
    }
    Perform(std::make_shared<DeleteAction>(listing.Path(), true));
    returnTo(*this, myInital);
}

void DeleteDirectory::onProtocolError(const FTPResponsePtr &reply)
{
    // An error on the way back arrives here too; the first reply stays the result and no second
    // return is queued.
    if (Failed())
        return;
    failWith(*this, *this, reply);
    returnTo(*this, myInital);
}

// ---- Download ----

DownloadDirectory::DownloadDirectory(
    const QString &remotePath, const QString &localFolder, bool customMode, bool isText)
    : FTPQueue(DeferInitialize {}), myPath(remotePath), myFolder(localFolder), myCustom(customMode), myText(isText)
{
    // The folder, with any missing parents, is made before the first step is queued; an empty path
    // is left alone.
    if (!myFolder.isEmpty() && !QFileInfo::exists(myFolder))
        QDir().mkpath(myFolder);
    ensureInitialized();
}

void DownloadDirectory::onInitialize()
{
    setName(QStringLiteral("DOWNLOAD"));
    GetDirectory();
    ListFiles(myPath, false);
}

void DownloadDirectory::onGotDirectory(const QString &directory)
{
    myInitial = directory;
}

void DownloadDirectory::onListReceived(const FTPListingPtr &listing, bool)
{
    if (!Failed() && listing)
        ProcessList(*listing);
}

// Queues this level's files and one nested download per subdirectory. Entries that are neither
// file nor directory are passed over. The name check matters locally as well, because the name is
// joined to the local folder to form the target path.
void DownloadDirectory::ProcessList(const FTPListing &listing)
{
    const FTPListingPtr visible = listing.VisibleFiles();
    const QDir folder(myFolder);
    for (qint64 i = 0; i < visible->Count(); ++i) {
        const FTPListItemPtr item = visible->Item(i);
        if (!FTPModule::IsSendableName(item->Name(), listing.Encoding())) {
            logSkipped(*item);
            continue;
        }
        if (item->IsFile())
            DownloadFile(item->Path(), folder.filePath(item->Name()), myCustom, myText);
        else if (item->IsDirectory())
            RetrieveDirectory(*item);
    }
    returnTo(*this, myInitial);
}

void DownloadDirectory::RetrieveDirectory(const FTPListItem &item)
{
    const QString child = QDir(myFolder).filePath(item.Name());
    QDir().mkpath(child);
    // A subtree is queued only if its folder really exists, which also covers a plain file already
    // holding that name. The FTPQueue qualifier is required: inside this class the bare name means
    // the class itself and would construct a temporary object instead of queuing.
    if (QFileInfo(child).isDir())
        FTPQueue::DownloadDirectory(item.Path(), child, myCustom, myText);
}

void DownloadDirectory::onProtocolError(const FTPResponsePtr &reply)
{
    if (Failed())
        return;
    failWith(*this, *this, reply);
    returnTo(*this, myInitial);
}

void DownloadDirectory::fileFailed(const QString &path, const FTPResponsePtr &reply)
{
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Recursive download: ") + path + QStringLiteral(" failed: ") +
        (reply ? reply->Text() : QString()));
    myFailedFiles.append({path, reply});
}

void DownloadDirectory::onActionFailed(const FTPActionPtr &action)
{
    // One file that cannot be fetched or written does not stop the others.
    if (auto download = std::dynamic_pointer_cast<DownloadAction>(action)) {
        fileFailed(download->Path(), action->LastResponse());
        return;
    }
    FTPQueue::onActionFailed(action);
}

// Turns the collected file failures into a failure of the whole sequence, once the other files
// have had their turn. A protocol error that came earlier keeps its own result, and
// myFailedByFiles then stays false. If two files in a subfolder fail, the parent takes over both
// entries in onSequenceFailed and fails here in turn.
void DownloadDirectory::onFinished()
{
    if (Failed() || myFailedFiles.isEmpty())
        return;
    myFailedByFiles = true;
    setFailed(true);
    setResult(myFailedFiles.first().second);
}

void DownloadDirectory::onSequenceFailed(const FTPSequencePtr &sequence)
{
    // A folder below whose only failures were files: those join this list.
    auto below = std::dynamic_pointer_cast<DownloadDirectory>(sequence);
    // A nested download that also hit a protocol error has failedOnlyFiles false and goes to the
    // base handler, even if it lists failed files.
    if (below && !below->FailedFiles().isEmpty() && below->failedOnlyFiles()) {
        myFailedFiles.append(below->FailedFiles());
        return;
    }
    FTPQueue::onSequenceFailed(sequence);
}

// ---- Upload ----

UploadDirectory::UploadDirectory(const QString &remotePath, const QString &localFolder, bool customMode, bool isText)
    : FTPQueue(DeferInitialize {}), myPath(remotePath), myFolder(localFolder), myCustom(customMode), myText(isText)
{
    ensureInitialized();
}

void UploadDirectory::onInitialize()
{
    setName(QStringLiteral("UPLOAD"));
    GetDirectory();
    // The action is named "MAKE", so its end arrives in onDirectoryCreated whether the directory
    // was new or already there.
    Perform(std::make_shared<EnsureDirectoryAction>(myPath));
}

void UploadDirectory::onGotDirectory(const QString &directory)
{
    myInitial = directory;
}

void UploadDirectory::onDirectoryCreated(const QString &directory)
{
    // Child paths are built from myPath, so it takes the reported absolute path before the
    // directory changes. With "new" created below "/home", it becomes "/home/new" and a.txt goes
    // to "/home/new/a.txt".
    myPath = directory;
    ChangeDirectory(directory);
}

void UploadDirectory::onChangedDirectory(const QString &, bool)
{
    // The change back to the starting directory is reported here as well; without the flag it
    // would queue the whole folder again.
    if (!myFinished)
        ProcessFolder();
}

void UploadDirectory::ProcessFolder()
{
    const QFileInfoList entries =
        QDir(myFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isHidden() || !entry.isReadable() || entry.isSymLink())
            continue;
        const QString remote = FTPModule::RelativeToAbsolute(myPath, entry.fileName());
        if (entry.isDir())
            UploadFolder(entry.absoluteFilePath(), remote, myCustom, myText);
        else if (entry.isFile())
            UploadFile(entry.absoluteFilePath(), remote, myCustom, myText);
    }
    // Set before the way back is queued, so that step cannot start another round.
    myFinished = true;
    returnTo(*this, myInitial);
}

void UploadDirectory::onProtocolError(const FTPResponsePtr &reply)
{
    if (Failed())
        return;
    failWith(*this, *this, reply);
    // Also needed when the error came before the folder was processed, or the return would start
    // the upload.
    myFinished = true;
    returnTo(*this, myInitial);
}
