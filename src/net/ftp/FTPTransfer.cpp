/*
 * Takes in received bytes, either writing them to the local file or decoding them into a listing.
 * appendToFile opens its target on first use, so the appending flag must be settled before the
 * first bytes arrive; commitFile then makes the result final. The first error recorded is kept,
 * stops later writes and makes commitFile fail.
 */
#include "net/ftp/FTPTransfer.h"

FTPTransfer::~FTPTransfer()
{
    // An unfinished replacement is thrown away; the old file stays.
    if (m_replacement)
        m_replacement->cancelWriting();
}

void FTPTransfer::setFile(const QString &file)
{
    m_file = file;
    // Until setIsText is called, a file implies binary and data in memory implies text; the setter
    // called last decides.
    if (!m_modeSet)
        m_binary = true;
}

void FTPTransfer::setData(const QByteArray &data)
{
    m_data = data;
    if (!m_modeSet)
        m_binary = false;
}

void FTPTransfer::setIsText(bool text)
{
    m_binary = !text;
    m_modeSet = true;
}

void FTPTransfer::setErrorText(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
}

bool FTPTransfer::appendToFile(const QByteArray &bytes)
{
    if (!m_error.isEmpty())
        return false;
    QIODevice *device = nullptr;
    if (m_appending) {
        if (!m_append) {
            m_append = std::make_unique<QFile>(m_file);
            if (!m_append->open(QIODevice::WriteOnly | QIODevice::Append)) {
                setErrorText(
                    QStringLiteral("Cannot write the file ") + m_file + QStringLiteral(": ") + m_append->errorString());
                return false;
            }
        }
        device = m_append.get();
    } else {
        if (!m_replacement) {
            m_replacement = std::make_unique<QSaveFile>(m_file);
            if (!m_replacement->open(QIODevice::WriteOnly)) {
                setErrorText(QStringLiteral("Cannot write the file ") + m_file + QStringLiteral(": ") +
                    m_replacement->errorString());
                return false;
            }
        }
        device = m_replacement.get();
    }
    // A short write counts as a failure, just like -1. An empty array writes 0 of 0 bytes and
    // passes.
    if (device->write(bytes) != bytes.size()) {
        setErrorText(QStringLiteral("Cannot write the file ") + m_file + QStringLiteral(": ") + device->errorString());
        return false;
    }
    return true;
}

bool FTPTransfer::commitFile()
{
    // Uploads and transfers in memory have no file to finish, so only a recorded error matters.
    if (!UsingFile() || m_upload)
        return m_error.isEmpty();
    // An empty download still makes its (empty) file.
    if (!appendToFile(QByteArray()))
        return false;
    if (m_append) {
        // Flushed before closing because close returns no result, and a failure to write the
        // buffered bytes would go unnoticed.
        const bool ok = m_append->flush();
        m_append->close();
        if (!ok)
            setErrorText(QStringLiteral("Cannot write the file ") + m_file);
        return ok;
    }
    if (!m_replacement->commit()) {
        setErrorText(
            QStringLiteral("Cannot write the file ") + m_file + QStringLiteral(": ") + m_replacement->errorString());
        m_replacement.reset();
        return false;
    }
    // Dropped so that the destructor does not cancel a replacement already committed.
    m_replacement.reset();
    return true;
}

void FTPTransfer::setListing(const std::shared_ptr<FTPListing> &listing, QStringConverter::Encoding encoding)
{
    m_listing = listing;
    // The decoder lives as long as the listing because it keeps state between chunks: in UTF-8, a
    // chunk ending in C3 and the next starting with A9 still give one é.
    m_decoder = std::make_unique<QStringDecoder>(encoding);
    if (m_listing) {
        m_listing->setEncoding(encoding);
        m_listing->begin();
    }
}

void FTPTransfer::addListingBytes(const QByteArray &bytes)
{
    if (m_listing && m_decoder)
        m_listing->addText(QString(m_decoder->decode(bytes)));
}
