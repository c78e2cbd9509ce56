/*
 * Carries one FTP action through its commands and replies, with the decisions left to subclasses.
 * GetCommand obtains the first command from SendCommand; each reply then goes through
 * ProcessResponse to GotResponse, which either supplies the next command or ends the action.
 * myCommand remembers the command the reply belongs to.
 */
#include "net/ftp/FTPAction.h"

#include <iterator>

#include "net/ftp/FTPLog.h"

void FTPAction::ensureInitialized()
{
    if (!myInitialized) {
        // Set before the virtual call, so a nested call cannot run Initialize twice.
        myInitialized = true;
        Initialize();
    }
}

FTPCommandPtr FTPAction::GetCommand(FTPStatus &status, QString &message)
{
    ensureInitialized();
    QString local;
    FTPCommandPtr command = SendCommand(status, local);
    myCommand = command;
    message = local;
    if (myLocalFailure)
        myResponse = myLocalFailure;
    return command;
}

bool FTPAction::ProcessResponse(FTPStatus &status, const FTPResponsePtr &reply, FTPCommandPtr &next, QString &message)
{
    ensureInitialized();
    FTPCommandPtr localNext;
    QString localMessage;
    const bool goesOn = GotResponse(status, myCommand, reply, localNext, localMessage);
    // A local failure outranks the server's reply, so a later success code cannot hide its reason.
    myResponse = myLocalFailure ? myLocalFailure : reply;
    if (goesOn) {
        next = localNext;
        message = localMessage;
        myCommand = localNext;
        return true;
    }
    return false;
}

const char *FTPAction::stepName(Step step)
{
    static const char *const names[] = {"START", "AUTH", "PBSZ", "PROT", "USER", "PASS", "PWD", "CWD", "LIST", "REST",
        "RETR", "STOR", "APPE", "SIZE", "BACK", "MKD", "RNFR", "RNTO"};
    // The names must follow the order of Step; this catches a differing count, not a swapped
    // order.
    static_assert(std::size(names) == size_t(Step::Rnto) + 1);
    return names[int(step)];
}

void FTPAction::setStep(Step step)
{
    if (step == myStep)
        return;
    qCDebug(lcFtp) << myName << stepName(myStep) << "->" << stepName(step);
    myStep = step;
}

void FTPAction::failLocally(const QString &reason)
{
    myFailed = true;
    myLocalFailure = std::make_shared<FTPResponse>(0, reason, false);
    myResponse = myLocalFailure;
}

FTPCommandPtr FTPAction::SendCommand(FTPStatus &, QString &message)
{
    message.clear();
    return nullptr;
}

bool FTPAction::GotResponse(FTPStatus &, const FTPCommandPtr &, const FTPResponsePtr &, FTPCommandPtr &, QString &)
{
    return false;
}
