#include "net/ftp/FTPAction.h"

void FTPAction::ensureInitialized()
{
    if (!myInitialized) {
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
    myResponse = myLocalFailure ? myLocalFailure : reply;
    if (goesOn) {
        next = localNext;
        message = localMessage;
        myCommand = localNext;
        return true;
    }
    return false;
}

bool FTPAction::isState(const char *state) const
{
    return myState.compare(QLatin1String(state), Qt::CaseInsensitive) == 0;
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
