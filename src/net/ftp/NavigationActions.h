#pragma once

// Actions that look at the remote tree and move about in it: list a
// directory (CWD when needed, then LIST over a data connection), change
// directory, go to the parent, ask for the working directory.
//
// Remote paths compare with regard to case (Unix servers tell /Pub from /pub).

#include "net/ftp/FTPAction.h"
#include "net/ftp/FTPListing.h"
#include "net/ftp/FTPTransfer.h"

class ListAction final : public FTPAction
{
public:
    ListAction(const QString &path, bool allFiles);

    QString Path() const { return myPath; }
    void setPath(const QString &path) { myPath = path; }
    bool AllFiles() const { return myAll; }
    void setAllFiles(bool all) { myAll = all; }
    FTPListingPtr Listing() const;

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    FTPTransferPtr listTransfer(FTPStatus &status);
    QString transferMessage() const;

    QString myPath;
    bool myAll = false;
    QString myName;
    FTPTransferPtr myTransfer;
};

class DirectoryAction final : public FTPAction
{
public:
    explicit DirectoryAction(const QString &path);
    QString Path() const { return myPath; }

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    QString myPath;
    QString myName;
};

class ParentAction final : public FTPAction
{
public:
    ParentAction();

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;
};

class PathAction final : public FTPAction
{
public:
    PathAction();

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;
};
