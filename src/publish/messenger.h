#pragma once

// How the upload engine's transfer objects report to their owner: a message
// of a fixed kind with one value, delivered synchronously. The value is an
// integer (qint64), an empty QString, or a QVariantMap made new for that
// message, whose keys each kind fixes; a local file travels as its absolute
// path. Every kind has its name (messageName), the one the logs show.

#include <QString>
#include <QVariant>
#include <QVariantMap>

enum class TransferMessage {
    ServerInfo_StatusUpdate,
    ServerInfo_ProtocolError,
    ServerInfo_LoginFailed,
    ServerInfo_Finished,
    ServerInfo_Error,
    ServerInfo_DownloadProgressChanged,
    ServerInfo_UploadProgressChanged,
    SingleFTP_UploadComplete,
    FTP_IndividualFileUploaded,
    FTP_FileUploaded,
    FTP_PausePublish,
    FTP_UploadProgressChanged,
    FTP_DownloadProgressChanged,
    FTP_FatalError,
    FTP_UploadErrorRetry,
    FTP_UploadComplete,
    // A file that fails for good: ID, localFile, error (code), ErrorMessage.
    FTP_UploadFailed,
    // The run ended with the value's number of files not uploaded.
    FTP_UploadIncomplete,
    UnsupportedProtocol,
    // A transfer failed on the server's TLS certificate: the owner finds out
    // the certificate and asks the user; value: host, port (the run waits).
    FTP_CertificateQuestion,
    // An SFTP host key known_hosts does not hold: host, port, keyType,
    // keyBase64, fingerprint (the run waits for the answer).
    SFTP_HostKeyQuestion,
};

const char *messageName(TransferMessage message);

class messenger
{
public:
    virtual ~messenger() = default;
    virtual bool SendMessage(TransferMessage message, const QVariant &value) = 0;
};
