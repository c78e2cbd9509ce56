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
    // Where an action stands in its exchange: the command it has sent and
    // waits on the reply to (Start: none yet, Back: the CWD that returns to
    // the directory the action started in).
    enum class Step {
        Start,
        Auth,
        Pbsz,
        Prot,
        User,
        Pass,
        Pwd,
        Cwd,
        List,
        Rest,
        Retr,
        Stor,
        Appe,
        Size,
        Back,
        Mkd,
        Rnfr,
        Rnto,
    };
    static const char *stepName(Step step);

    FTPAction() = default;

    FTPCommandPtr GetCommand(FTPStatus &status, QString &message);
    bool ProcessResponse(FTPStatus &status, const FTPResponsePtr &reply, FTPCommandPtr &next, QString &message);

    QString Name() const { return myName; }
    void setName(const QString &name) { myName = name; }
    QString Task() const { return myTask; }
    void setTask(const QString &task) { myTask = task; }
    Step step() const { return myStep; }
    // Logs the change; the name of the step is the action's State().
    void setStep(Step step);
    QString State() const { return QString::fromLatin1(stepName(myStep)); }
    bool Failed() const { return myFailed; }
    void setFailed(bool failed) { myFailed = failed; }
    std::any Result() const { return myResult; }
    void setResult(const std::any &result) { myResult = result; }
    bool HasResult() const { return myResult.has_value(); }
    FTPCommandPtr LastCommand() const { return myCommand; }
    FTPResponsePtr LastResponse() const { return myResponse; }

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
    Step myStep = Step::Start;
    bool myInitialized = false;
    QString myName;
    FTPResponsePtr myResponse;
    QString myTask;
    std::any myResult;
    FTPResponsePtr myLocalFailure;
};

using FTPActionPtr = std::shared_ptr<FTPAction>;
