/*
 * Lists directories and moves the session about in the remote tree. Changing directory, going to
 * the parent and asking for the working directory each take one command, whose reply code alone
 * decides the outcome. Listing may take two: a CWD when the wanted directory is not the current
 * one, then a LIST transfer whose data fills an FTPListing. The step tells GotResponse which of
 * the two was answered, and the finished listing becomes the action's result. No CWD back is sent
 * after a listing, so the session stays in the listed directory.
 */
#include "net/ftp/NavigationActions.h"

#include "net/ftp/FTPModule.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// Last part of a path, for messages. One trailing slash is dropped first: "/pub/docs/" gives
// "docs". "/" and an empty path give an empty name, for which callers use a general text.
QString nameOf(const QString &path)
{
    QString rest = path;
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    return rest.mid(rest.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

ListAction::ListAction(const QString &path, bool allFiles)
{
    ensureInitialized();
    myPath = path;
    myAll = allFiles;
    myName = nameOf(path);
}

void ListAction::Initialize()
{
    setName(QStringLiteral("LIST"));
    setTask(QStringLiteral("Listing..."));
}

FTPListingPtr ListAction::Listing() const
{
    // Null until a listing has completed, so callers must test the pointer. The cast below needs
    // the exact type that GotResponse stored.
    if (!HasResult())
        return nullptr;
    return std::any_cast<FTPListingPtr>(Result());
}

FTPTransferPtr ListAction::listTransfer(FTPStatus &status)
{
    myTransfer = myAll ? std::make_shared<FTPTransfer>(QStringLiteral("LIST"), QStringLiteral("-a"))
                       : std::make_shared<FTPTransfer>(QStringLiteral("LIST"), false);
    myTransfer->setIsText(true);
    // The listing is tied to the current directory at this moment. When a CWD is needed, this must
    // therefore run after its reply, not when the action starts.
    myTransfer->setListing(std::make_shared<FTPListing>(status.CurrentDirectory()), status.Encoding());
    return myTransfer;
}

QString ListAction::transferMessage() const
{
    return myName.isEmpty() ? QStringLiteral("Transferring List")
                            : QStringLiteral("Transferring ") + FTPModule::Quote(myName);
}

FTPCommandPtr ListAction::SendCommand(FTPStatus &status, QString &message)
{
    message = transferMessage();
    // The comparison is exact: with "/pub" current, "/pub" goes straight to LIST, while "/pub/" or
    // "/Pub" sends a CWD first. An empty path means the current directory.
    if (myPath.isEmpty() || myPath == status.CurrentDirectory()) {
        setStep(Step::List);
        return listTransfer(status);
    }
    setStep(Step::Cwd);
    // Replaces the text set above; GotResponse puts the transfer text back once the CWD has
    // succeeded.
    message = QStringLiteral("Changing Directories");
    return std::make_shared<FTPCommand>(QStringLiteral("CWD"), myPath);
}

bool ListAction::GotResponse(
    FTPStatus &status, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &next, QString &message)
{
    RuntimeExceptionPlus::DebugLog(QStringLiteral("ListAction.GotResponse: State: ") + State() +
        QStringLiteral(" commandResponse.Code: ") + QString::number(reply->Code()));
    if (step() == Step::Cwd) {
        if (reply->Code() == 250) {
            message = transferMessage();
            setStep(Step::List);
            next = listTransfer(status);
            return true;
        }
        RuntimeExceptionPlus::DebugLog(
            QStringLiteral("Failed to CWD in ListAction.GotResponse. NewProgress: ") + message);
        // Without the directory change a LIST would show some other directory, so the action stops
        // here.
        setFailed(true);
        return false;
    }
    if (step() == Step::List) {
        // A listing whose data connection failed is not the whole listing.
        if (myTransfer && !myTransfer->errorText().isEmpty()) {
            failLocally(myTransfer->errorText());
            return false;
        }
        // Only this branch stores a result. The data errors above are tested first, because a
        // server can confirm a transfer that was incomplete on this side.
        if (FTPModule::EndsTransfer(reply->Code())) {
            // Read as it arrived; the end of a last line without LF remains.
            const std::shared_ptr<FTPListing> listing = myTransfer->listing();
            listing->finish();
            setResult(listing);
            return false;
        }
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Failed to LIST in ListAction.GotResponse"));
        setFailed(true);
    }
    return false;
}

DirectoryAction::DirectoryAction(const QString &path)
{
    ensureInitialized();
    // An empty path means the root, so CWD is not sent without an argument. The name is then empty
    // too and the message is just "Switching".
    myPath = path.isEmpty() ? QStringLiteral("/") : path;
    myName = nameOf(myPath);
}

void DirectoryAction::Initialize()
{
    setName(QStringLiteral("DIRECTORY"));
    setTask(QStringLiteral("Changing Directories"));
}

FTPCommandPtr DirectoryAction::SendCommand(FTPStatus &, QString &message)
{
    message =
        myName.isEmpty() ? QStringLiteral("Switching") : QStringLiteral("Switching to ") + FTPModule::Quote(myName);
    return std::make_shared<FTPCommand>(QStringLiteral("CWD"), myPath);
}

bool DirectoryAction::GotResponse(
    FTPStatus &, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &, QString &)
{
    // CWD is confirmed with 250; another code, even another 2xx, counts as failure.
    setFailed(reply->Code() != 250);
    return false;
}

ParentAction::ParentAction()
{
    ensureInitialized();
}

void ParentAction::Initialize()
{
    setName(QStringLiteral("PARENT"));
    setTask(QStringLiteral("Changing Directories"));
}

FTPCommandPtr ParentAction::SendCommand(FTPStatus &, QString &message)
{
    message = QStringLiteral("Switching to Parent Directory");
    return std::make_shared<FTPCommand>(QStringLiteral("CDUP"), false);
}

bool ParentAction::GotResponse(
    FTPStatus &, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &, QString &)
{
    // Servers confirm CDUP with either 200 or 250, so both must pass.
    setFailed(reply->Code() != 200 && reply->Code() != 250);
    return false;
}

PathAction::PathAction()
{
    ensureInitialized();
}

void PathAction::Initialize()
{
    setName(QStringLiteral("PATH"));
    setTask(QStringLiteral("Getting Directory"));
}

FTPCommandPtr PathAction::SendCommand(FTPStatus &, QString &message)
{
    message = QStringLiteral("Requesting");
    return std::make_shared<FTPCommand>(QStringLiteral("PWD"), false);
}

bool PathAction::GotResponse(
    FTPStatus &, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &, QString &)
{
    // Only the code is judged; the path inside the 257 reply is not extracted or stored as a
    // result here.
    setFailed(reply->Code() != 257);
    return false;
}
