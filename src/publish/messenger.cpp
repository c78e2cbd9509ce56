/*
 * Turns a message kind into its text name by indexing a table, so the table's order must follow
 * that of the enumerators.
 */
#include "publish/messenger.h"

#include <iterator>

const char *messageName(TransferMessage message)
{
    static const char *const names[] = {"ServerInfo_StatusUpdate", "ServerInfo_ProtocolError", "ServerInfo_LoginFailed",
        "ServerInfo_Finished", "ServerInfo_Error", "ServerInfo_DownloadProgressChanged",
        "ServerInfo_UploadProgressChanged", "SingleFTP_UploadComplete", "FTP_IndividualFileUploaded",
        "FTP_FileUploaded", "FTP_PausePublish", "FTP_UploadProgressChanged", "FTP_DownloadProgressChanged",
        "FTP_FatalError", "FTP_UploadErrorRetry", "FTP_UploadComplete", "FTP_UploadFailed", "FTP_UploadIncomplete",
        "UnsupportedProtocol", "FTP_CertificateQuestion", "SFTP_HostKeyQuestion"};
    // Adding a kind before the last one without a name stops the build; two names in the wrong
    // order do not.
    static_assert(std::size(names) == size_t(TransferMessage::SFTP_HostKeyQuestion) + 1);
    return names[int(message)];
}
