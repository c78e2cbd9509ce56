#include "net/ftp/FTPSequence.h"

void FTPSequence::ensureInitialized()
{
    if (!myInitialized) {
        myInitialized = true;
        Initialize();
    }
}

FTPActionPtr FTPSequence::GetAction(FTPStatus &status)
{
    ensureInitialized();
    myStarted = true;
    myAction = StartSequence(status);
    return myAction;
}

bool FTPSequence::ProcessAction(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next)
{
    ensureInitialized();
    FTPActionPtr local;
    if (!ActionCompleted(status, finished, local))
        return false;
    next = local;
    myAction = local;
    return true;
}
