#pragma once

// Download and upload of one file. Both work on the remote file by its bare
// name: they change into its directory when needed and change back after.
//
// Departures, for safety: a download that does not resume writes into a
// temporary file that replaces the local file only once the server has
// confirmed the transfer (226) and the file was written whole; an existing
// file is never deleted first. A download whose file cannot be written, and
// an upload whose source cannot be read, fail with a local reply (code 0).

#include <QByteArray>

#include "net/ftp/FTPAction.h"
#include "net/ftp/FTPTransfer.h"

class DownloadAction final : public FTPAction
{
public:
    DownloadAction(
        const QString &remotePath, const QString &localFile, bool customMode, bool isText, bool resume, qint64 offset);

    QString File() const { return myFile; }
    QString Path() const { return myPath; }
    bool Resumed() const { return myResume; }
    bool CustomMode() const { return myCustom; }
    bool IsText() const { return myText; }
    QByteArray Data() const { return myData; }
    qint64 Offset() const { return myOffset; }

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    FTPCommandPtr transferStep(QString &message);
    FTPCommandPtr retrieve(QString &message);
    bool changeBack(FTPStatus &status, FTPCommandPtr &next);

    QString myPath;
    QString myFile;
    bool myResume = false;
    bool myCustom = false;
    QString myName;
    QString myDirectory;
    QString myInitial;
    bool myText = false;
    QByteArray myData;
    qint64 myOffset = 0;
    FTPTransferPtr myTransfer;
};

class UploadAction final : public FTPAction
{
public:
    UploadAction(const QString &remotePath, const QString &localFile, const QByteArray &rawData, bool customMode,
        bool isText, bool resume);

    QString RemotePath() const { return myPath; }
    QString LocalFile() const { return myFile; }
    bool ResumeTransfer() const { return myResume; }
    bool CustomMode() const { return myCustom; }
    bool IsText() const { return myText; }
    QByteArray RawData() const { return myData; }

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    FTPCommandPtr transferStep(const QString &name, QString &message);
    FTPTransferPtr makeTransfer(const QString &verb, const QString &name);
    bool changeBack(FTPStatus &status, FTPCommandPtr &next);
    bool sourceReadable();
    bool finishTransfer(FTPStatus &status, FTPCommandPtr &next);

    QString myFile;
    QString myPath;
    bool myResume = false;
    bool myCustom = false;
    QString myName;
    QString myDirectory;
    QString myInitial;
    bool myText = false;
    QByteArray myData;
    qint64 myOffset = 0;
    FTPTransferPtr myTransfer;
};
