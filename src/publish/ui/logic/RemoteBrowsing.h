#pragma once

// What the remote folder browser does, without its window: it owns the FTP
// connection, signs in, lists the login folder, walks the folders on the
// user's requests and decides what each of the connection's events means for
// the window, which it tells by signals (the listing and title to show, the
// progress sheet's updates, the error sheets). The window only shows them and
// forwards the user's clicks.
//
// Departures, for safety and so that every account can be browsed:
// - each Start sets the TLS connection type from its flag (5: TLS required,
//   3: asked for, going on in clear only when the server has no TLS), so one
//   secure Start does not leave a plain account unbrowsable;
// - a certificate that fails verification ends the login before the user
//   name is sent and is put to the user (CertificateAsked); trusting it
//   stores its key for that server (TrustedServers) and signs in again, and
//   later logins to that server do not ask;
// - names from the server go back to it only as arguments of the FTP client,
//   which refuses CR, LF and NUL: such an entry fails as a protocol error;
// - a reply's own line breaks (CR inside a multi-line reply) are shown as
//   line breaks;
// - a time-out names the limit that ran out: the connection's shorter one
//   while no command was sent yet (the server never greeted), else the
//   command time-out.

#include <QObject>
#include <QPointer>
#include <QString>

#include "net/ftp/FTPCommand.h"
#include "net/ftp/FTPListing.h"
#include "net/ftp/FTPResponse.h"
#include "net/ftp/ServerCertificate.h"

class FTPSocket;

class RemoteBrowsing final : public QObject
{
    Q_OBJECT
public:
    // What Select did.
    enum class Selection { Nothing, Chosen, NotAFolder };
    struct ErrorText {
        QString title;
        QString message;
    };

    explicit RemoteBrowsing(QObject *parent = nullptr);
    ~RemoteBrowsing() override;

    FTPSocket *mySocket() const { return m_socket; }
    // The folder on show: the path of the last listing; empty before one.
    QString myPath() const { return m_path; }
    // The path handed back by the last Select of a folder or link.
    QString SelectedPath() const { return m_selectedPath; }
    // What the window's title shows: the host and the folder on show.
    QString title() const { return m_title; }

    // Signs in to the server; everything after arrives as signals.
    void Start(const QString &host, int port, const QString &user, const QString &password, bool secure);
    // Opens an entry: every kind but a file is listed by its own path.
    void TakeAction(const FTPListItemPtr &entry);
    void UpOneLevel();
    void RootDirectory();
    // Select with this entry as the first selected row (null: none).
    Selection Select(const FTPListItemPtr &entry);
    // The progress sheet's Abort.
    void AbortTransfer();
    // The user's answer to CertificateAsked: trust signs in again.
    void TrustCertificate(const ServerCertificate &certificate);
    void DeclineCertificate(const ServerCertificate &certificate);
    // The window closes: a connected session says QUIT and goes, nothing is
    // reported after.
    void Close();

    // The texts of the error sheets.
    static ErrorText loginFailure(const FTPResponsePtr &reply);
    static ErrorText timedOut(int seconds);
    static ErrorText protocolError(const FTPResponsePtr &reply);
    static ErrorText connectionLost(int code);
    static ErrorText certificateDeclined(const ServerCertificate &certificate);

Q_SIGNALS:
    void TitleChanged(const QString &title);
    // The visible entries of the listing that arrived, in the server's order.
    void ListingShown(const FTPListingPtr &visible);
    void ProgressUpdate(const QString &task, const QString &message);
    void ProgressTransfer(double done, double total, double piece);
    // Hide the progress sheet (an operation ended, an abort is done).
    void ProgressHide();
    // Close the progress sheet for good; the next progress makes a new one.
    void ProgressDrop();
    void ErrorShown(const QString &title, const QString &message);
    // The server's certificate failed verification; the session has ended.
    void CertificateAsked(const ServerCertificate &certificate);

private:
    void bindSocket();
    void showError(const ErrorText &text);

    // The connection's events.
    void mySocket_LoggedIn();
    void mySocket_ListReceived(const FTPListingPtr &listing, bool allFiles);
    void mySocket_ProgressChange(const QString &task, const QString &message);
    void mySocket_TransferProgress(double done, double total, double piece);
    void mySocket_OperationCompleted();
    void mySocket_AbortSuccess();
    void mySocket_LoginFailed(const FTPResponsePtr &reply);
    void mySocket_TimedOut(const FTPCommandPtr &command);
    void mySocket_ProtocolError(const FTPResponsePtr &reply);
    void mySocket_TCPError(int code);
    void mySocket_CertificateQuestion(const ServerCertificate &certificate);
    void mySocket_FileComplete(bool upload);
    void mySocket_DirectoryComplete(bool upload);

    FTPSocket *m_socket;
    // What Start was given, for the login again after a trusted certificate.
    QString m_host;
    int m_port = 0;
    QString m_user;
    QString m_password;
    bool m_secure = false;
    ServerCertificate m_question;
    QString m_path;
    QString m_selectedPath;
    QString m_title;
};
