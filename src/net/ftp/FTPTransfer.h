#pragma once

// A command that moves data over the data connection (LIST, RETR, STOR,
// APPE), with what is moved, in which direction and representation.
//
// A download to a file goes into a temporary file beside the destination,
// which replaces the destination only when the download has succeeded
// (commitFile), so a failed or aborted download never destroys the file that
// was there. A resumed download appends to the destination itself.

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>

#include "net/ftp/FTPCommand.h"
#include "net/ftp/FTPListing.h"

class FTPTransfer final : public FTPCommand
{
public:
    using FTPCommand::FTPCommand;
    ~FTPTransfer() override;

    bool Upload() const { return m_upload; }
    void setUpload(bool upload) { m_upload = upload; }
    // The local file as an absolute path; empty for a transfer from or into memory.
    QString File() const { return m_file; }
    void setFile(const QString &file);
    QByteArray Data() const { return m_data; }
    void setData(const QByteArray &data);
    bool UsingFile() const { return !m_file.isEmpty(); }
    bool IsText() const { return !m_binary; }
    void setIsText(bool text);
    double Offset() const { return m_offset; }
    void setOffset(double offset) { m_offset = offset; }
    // The bytes a download should bring, as the server announced them; -1
    // when unknown.
    qint64 ExpectedSize() const { return m_expected; }
    void setExpectedSize(qint64 bytes) { m_expected = bytes; }
    // Download into the existing file rather than a replacement.
    bool Appending() const { return m_appending; }
    void setAppending(bool appending) { m_appending = appending; }

    // A listing read as its bytes arrive (text mode, host line ends), in the
    // session's encoding, rather than gathered and read at the end.
    void setListing(const std::shared_ptr<FTPListing> &listing, QStringConverter::Encoding encoding);
    std::shared_ptr<FTPListing> listing() const { return m_listing; }
    void addListingBytes(const QByteArray &bytes);
    // Appends received bytes to the local file; false when it cannot be written.
    bool appendToFile(const QByteArray &bytes);
    // Makes the downloaded file final. False, with errorText(), when it fails.
    bool commitFile();
    // A local failure (unreadable source, unwritable destination) seen while
    // data moved; empty when there was none.
    QString errorText() const { return m_error; }
    void setErrorText(const QString &error);

private:
    QString m_file;
    QByteArray m_data;
    bool m_upload = false;
    bool m_binary = false;
    bool m_modeSet = false;
    bool m_appending = false;
    double m_offset = 0;
    qint64 m_expected = -1;
    std::unique_ptr<QSaveFile> m_replacement;
    std::unique_ptr<QFile> m_append;
    QString m_error;
    std::shared_ptr<FTPListing> m_listing;
    std::unique_ptr<QStringDecoder> m_decoder;
};

using FTPTransferPtr = std::shared_ptr<FTPTransfer>;
