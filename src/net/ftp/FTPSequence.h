#pragma once

// A named series of actions run one after the other on the control
// connection. Subclasses write the hooks StartSequence, ActionCompleted and
// Initialize.

#include <QString>

#include <any>

#include "net/ftp/FTPAction.h"

class FTPSequence : public FTPObject
{
public:
    FTPSequence() = default;

    FTPActionPtr GetAction(FTPStatus &status);
    bool ProcessAction(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next);

    QString Name() const { return myName; }
    void setName(const QString &name) { myName = name; }
    bool Failed() const { return myFailed; }
    void setFailed(bool failed) { myFailed = failed; }
    std::any Result() const { return myResult; }
    void setResult(const std::any &result) { myResult = result; }
    bool HasResult() const { return myResult.has_value(); }
    FTPActionPtr LastAction() const { return myAction; }
    bool HasStarted() const { return myStarted; }

protected:
    virtual bool ActionCompleted(FTPStatus &, const FTPActionPtr &, FTPActionPtr &) { return false; }
    virtual FTPActionPtr StartSequence(FTPStatus &) { return nullptr; }
    virtual void Initialize() { }
    void ensureInitialized();

private:
    FTPActionPtr myAction;
    bool myInitialized = false;
    std::any myResult;
    bool myFailed = false;
    QString myName;
    bool myStarted = false;
};

using FTPSequencePtr = std::shared_ptr<FTPSequence>;
