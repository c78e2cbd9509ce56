/*
 * Declares one class per management operation, each an FTPAction that takes its arguments in the
 * constructor and keeps them for the commands it later builds. The base class drives them through
 * the protected overrides, while callers use the public getters. Apart from the directory that
 * MakeAction reports, those getters return what the caller passed in, not what the server
 * answered.
 */
#pragma once

// Actions that change the remote tree or send a caller's own command: MKD,
// DELE/RMD, RNFR+RNTO, SITE CHMOD, and a raw command that ends on any reply.

#include "net/ftp/FTPAction.h"

class MakeAction final : public FTPAction
{
public:
    explicit MakeAction(const QString &path);
    // The absolute path the server named, once the action has succeeded.
    QString Directory() const;

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    // The path as requested and sent with MKD. Directory() does not read it, but the path taken
    // from the server's reply.
    QString myDirectory;
};

class DeleteAction final : public FTPAction
{
public:
    DeleteAction(const QString &path, bool isDirectory);
    QString RemotePath() const { return myPath; }
    bool IsDirectory() const { return myDirectory; }

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    QString myPath;
    // A flag here, not a path: true sends RMD, false sends DELE.
    bool myDirectory = false;
    // The last part of myPath, used in the progress text; the command itself carries the full
    // path.
    QString myName;
};

class RenameAction final : public FTPAction
{
public:
    RenameAction(const QString &oldPath, const QString &newPath);
    QString RenameFrom() const { return OldPath; }
    QString RenameTo() const { return NewPath; }

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    // Both paths go to the server as given, this one with RNFR and NewPath with RNTO.
    QString OldPath;
    QString NewPath;
};

class PermissionsAction final : public FTPAction
{
public:
    PermissionsAction(const QString &path, const QString &permissions);
    QString RemotePath() const { return myPath; }
    QString NewPermissions() const { return myPermissions; }

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    QString myPath;
    // Text placed before the path in the SITE CHMOD argument, so it has to be in a form the server
    // understands.
    QString myPermissions;
};

class RawAction final : public FTPAction
{
public:
    RawAction(const FTPCommandPtr &command, const QString &task, const QString &status);

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    // SendCommand hands out this same shared object, not a copy, so the caller and the action
    // refer to one command.
    FTPCommandPtr myCommand;
    // Progress text; when empty, the command's text is shown instead.
    QString myStatus;
    QString myTask;
};
