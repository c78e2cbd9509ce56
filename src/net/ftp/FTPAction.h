#pragma once

// One FTP operation as a small state machine over commands and replies. The
// control connection asks it for its first command (GetCommand) and hands it
// every reply it does not handle itself (ProcessResponse); subclasses write
// the hooks SendCommand, Initialize and GotResponse.
//
// An action that fails before the server is involved (a local file that
// cannot be read, a download that cannot be stored) records a local reply
// with failLocally(); that reply then stays its LastResponse.

#include <QString>

#include <any>

#include "net/ftp/FTPCommand.h"
#include "net/ftp/FTPObject.h"
#include "net/ftp/FTPResponse.h"
#include "net/ftp/FTPStatus.h"

class FTPAction : public FTPObject
{
public:
    FTPAction() = default;

    FTPCommandPtr GetCommand(FTPStatus &status, QString &message);
    bool ProcessResponse(FTPStatus &status, const FTPResponsePtr &reply, FTPCommandPtr &next, QString &message);

    QString Name() const { return myName; }
    void setName(const QString &name) { myName = name; }
    QString Task() const { return myTask; }
    void setTask(const QString &task) { myTask = task; }
    QString State() const { return myState; }
    void setState(const QString &state) { myState = state; }
    bool Failed() const { return myFailed; }
    void setFailed(bool failed) { myFailed = failed; }
    std::any Result() const { return myResult; }
    void setResult(const std::any &result) { myResult = result; }
    bool HasResult() const { return myResult.has_value(); }
    FTPCommandPtr LastCommand() const { return myCommand; }
    FTPResponsePtr LastResponse() const { return myResponse; }
    bool isState(const char *state) const;

    // Marks the action failed by a local cause, with a reply of code 0 that
    // names it.
    void failLocally(const QString &reason);

protected:
    virtual FTPCommandPtr SendCommand(FTPStatus &status, QString &message);
    virtual void Initialize() { }
    virtual bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply,
        FTPCommandPtr &next, QString &message);
    void ensureInitialized();

private:
    bool myFailed = false;
    FTPCommandPtr myCommand;
    QString myState;
    bool myInitialized = false;
    QString myName;
    FTPResponsePtr myResponse;
    QString myTask;
    std::any myResult;
    FTPResponsePtr myLocalFailure;
};

using FTPActionPtr = std::shared_ptr<FTPAction>;
