/*
 * Turns the signals of an FTPSocket into lines of text in events, in the order they are delivered,
 * so a whole session can be compared as a list of strings. Some handlers also keep the object that
 * came with the signal, such as the last reply, listing, certificate or file data, for closer
 * checks. Transfer progress goes to a separate list and leaves no line in events. Only signals
 * emitted after construction are seen.
 */
#include "EventLog.h"

namespace
{
// A null reply becomes "(none)", so the line keeps its shape and nothing is dereferenced.
QString replyText(const FTPResponsePtr &reply)
{
    return reply ? reply->Text() : QStringLiteral("(none)");
}
} // namespace

// Each connection has this as its context object, so it ends when either the log or the socket is
// destroyed.
EventLog::EventLog(FTPSocket &socket)
{
    connect(
        &socket, &FTPSocket::TCPError, this, [this](int code) { events << QStringLiteral("TCPError %1").arg(code); });
    connect(&socket, &FTPSocket::ProtocolError, this, [this](const FTPResponsePtr &reply) {
        // Shared with LoginFailed: the later of the two overwrites the earlier. TCPError carries
        // just a code and leaves it unchanged.
        lastError = reply;
        events << QStringLiteral("ProtocolError ") + replyText(reply);
    });
    connect(&socket, &FTPSocket::OperationCompleted, this, [this] { events << QStringLiteral("OperationCompleted"); });
    connect(&socket, &FTPSocket::LoggedIn, this, [this] { events << QStringLiteral("LoggedIn"); });
    connect(&socket, &FTPSocket::LoginFailed, this, [this](const FTPResponsePtr &reply) {
        lastError = reply;
        events << QStringLiteral("LoginFailed ") + replyText(reply);
    });
    // Keeps the first of the three values. The number of progress signals therefore does not
    // affect the sequence in events.
    connect(&socket, &FTPSocket::TransferProgress, this, [this](double done, double, double) { progress << done; });
    // Names the command that timed out, or "(none)" when there is none; the reply is ignored.
    connect(&socket, &FTPSocket::TimedOut, this, [this](const FTPCommandPtr &command, const FTPResponsePtr &) {
        events << QStringLiteral("TimedOut ") + (command ? command->Text() : QStringLiteral("(none)"));
    });
    connect(&socket, &FTPSocket::FileComplete, this,
        [this](const QString &remote, const QString &, const QByteArray &data, bool, bool text, bool upload, bool) {
            // Holds the data of the latest file only. A text download of /a.txt logs "FileComplete
            // /a.txt down text".
            lastData = data;
            events << QStringLiteral("FileComplete %1 %2 %3")
                          .arg(remote, upload ? QStringLiteral("up") : QStringLiteral("down"),
                              text ? QStringLiteral("text") : QStringLiteral("binary"));
        });
    connect(&socket, &FTPSocket::AbortSuccess, this, [this] { events << QStringLiteral("AbortSuccess"); });
    connect(&socket, &FTPSocket::CustomSuccess, this, [this](const FTPCommandPtr &, const FTPResponsePtr &reply) {
        events << QStringLiteral("CustomSuccess ") + replyText(reply);
    });
    connect(&socket, &FTPSocket::ChangedDirectory, this, [this](const QString &directory, bool parent) {
        // When the move is not to the parent, the second value is empty but the space before it
        // stays: "ChangedDirectory /pub " ends in a blank that an exact comparison must include.
        events << QStringLiteral("ChangedDirectory %1 %2").arg(directory, parent ? QStringLiteral("up") : QString());
    });
    connect(&socket, &FTPSocket::GotDirectory, this,
        [this](const QString &directory) { events << QStringLiteral("GotDirectory ") + directory; });
    connect(&socket, &FTPSocket::ListReceived, this, [this](const FTPListingPtr &listing, bool) {
        // The listing must not be null, as its path and count are read at once. The log keeps the
        // pointer to the latest one.
        lastListing = listing;
        events << QStringLiteral("ListReceived %1 %2").arg(listing->Path()).arg(listing->Count());
    });
    connect(&socket, &FTPSocket::DirectoryCreated, this,
        [this](const QString &directory) { events << QStringLiteral("DirectoryCreated ") + directory; });
    connect(&socket, &FTPSocket::RenameSuccess, this, [this](const QString &from, const QString &to) {
        events << QStringLiteral("RenameSuccess %1 %2").arg(from, to);
    });
    connect(&socket, &FTPSocket::DeleteSuccess, this, [this](const QString &path, bool directory) {
        // Here the space belongs to the suffix, so a file gives "DeleteSuccess /a" with no
        // trailing blank and a directory gives "DeleteSuccess /a dir".
        events << QStringLiteral("DeleteSuccess %1%2").arg(path, directory ? QStringLiteral(" dir") : QString());
    });
    connect(&socket, &FTPSocket::DirectoryComplete, this,
        [this](const QString &remote, const QString &, bool, bool, bool upload) {
            events << QStringLiteral("DirectoryComplete %1 %2")
                          .arg(remote, upload ? QStringLiteral("up") : QStringLiteral("down"));
        });
    connect(&socket, &FTPSocket::QueueCompleted, this, [this] { events << QStringLiteral("QueueCompleted"); });
    connect(&socket, &FTPSocket::PermissionsChanged, this, [this](const QString &path, const QString &mode) {
        events << QStringLiteral("PermissionsChanged %1 %2").arg(path, mode);
    });
    connect(&socket, &FTPSocket::Disconnected, this, [this] { events << QStringLiteral("Disconnected"); });
    connect(&socket, &FTPSocket::CertificateQuestion, this, [this](const ServerCertificate &certificate) {
        // The question is only noted, not answered; replying to the socket is left to the code
        // that uses the log.
        lastCertificate = certificate;
        events << QStringLiteral("CertificateQuestion ") + certificate.serverKey();
    });
    connect(&socket, &FTPSocket::PublishingError, this, [this] { events << QStringLiteral("PublishingError"); });
}
