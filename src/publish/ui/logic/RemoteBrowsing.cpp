/*
 * Walks the folders of a server over one FTP connection and reports to the window by signals.
 * Start() signs in, the login asks for a first listing, and each arriving listing sets the path
 * and title; moves and finished uploads ask for another one. The path therefore changes only when
 * a listing arrives, not when it is requested. A certificate that fails its check takes two
 * events: the question is held in m_question, and the TCP error that follows raises it instead of
 * an error text. The arguments of the last Start() are kept so that trusting the certificate can
 * repeat the login.
 */
#include "RemoteBrowsing.h"

#include "net/ftp/FTPModule.h"
#include "net/ftp/FTPSocket.h"
#include "publish/ui/logic/BrowserRows.h"
#include "publish/ui/logic/TrustedServers.h"

namespace
{
// TLS asked for at login, in clear only when the server has none.
constexpr int kTlsWanted = 3;
// TLS required: a refusal or a failed check ends the login.
constexpr int kTlsRequired = 5;
const QString kRoot = QStringLiteral("/");

// A multi-line reply keeps its lines apart with CR; a label shows LF.
QString replyText(const FTPResponsePtr &reply)
{
    // Without a reply the message stays empty, and the error sheet has its title alone.
    if (!reply)
        return QString();
    QString text = reply->Text();
    // The pair CR LF must be replaced first, or it would turn into two line breaks: "a\r\nb\rc"
    // becomes three lines, not four.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return text;
}
} // namespace

RemoteBrowsing::RemoteBrowsing(QObject *parent) : QObject(parent), m_socket(new FTPSocket(this))
{
    m_socket->setObjectName(QStringLiteral("mySocket"));
    m_socket->setConnectionType(kTlsWanted);
    bindSocket();
}

RemoteBrowsing::~RemoteBrowsing() = default;

// Called once, from the constructor. The socket lives as long as this object, so a repeated
// Start() needs no new connections; binding again would make each event arrive twice.
void RemoteBrowsing::bindSocket()
{
    FTPSocket *s = m_socket;
    connect(s, &FTPSocket::LoggedIn, this, &RemoteBrowsing::mySocket_LoggedIn);
    connect(s, &FTPSocket::ListReceived, this, &RemoteBrowsing::mySocket_ListReceived);
    connect(s, &FTPSocket::ProgressChange, this, &RemoteBrowsing::mySocket_ProgressChange);
    connect(s, &FTPSocket::TransferProgress, this, &RemoteBrowsing::mySocket_TransferProgress);
    connect(s, &FTPSocket::OperationCompleted, this, &RemoteBrowsing::mySocket_OperationCompleted);
    connect(s, &FTPSocket::AbortSuccess, this, &RemoteBrowsing::mySocket_AbortSuccess);
    connect(s, &FTPSocket::LoginFailed, this, &RemoteBrowsing::mySocket_LoginFailed);
    connect(s, &FTPSocket::TimedOut, this,
        [this](const FTPCommandPtr &command, const FTPResponsePtr &) { mySocket_TimedOut(command); });
    connect(s, &FTPSocket::ProtocolError, this, &RemoteBrowsing::mySocket_ProtocolError);
    connect(s, &FTPSocket::TCPError, this, &RemoteBrowsing::mySocket_TCPError);
    connect(s, &FTPSocket::CertificateQuestion, this, &RemoteBrowsing::mySocket_CertificateQuestion);
    // Of the signal's arguments only the upload flag matters here, as it decides whether the
    // folder is listed again.
    connect(s, &FTPSocket::FileComplete, this,
        [this](const QString &, const QString &, const QByteArray &, bool, bool, bool upload, bool) {
            mySocket_FileComplete(upload);
        });
    connect(s, &FTPSocket::DirectoryComplete, this,
        [this](const QString &, const QString &, bool, bool, bool upload) { mySocket_DirectoryComplete(upload); });
}

void RemoteBrowsing::Start(const QString &host, int port, const QString &user, const QString &password, bool secure)
{
    m_host = host;
    m_port = port;
    m_user = user;
    m_password = password;
    m_secure = secure;
    // A question left from an earlier login must not be raised when the new connection is lost.
    m_question = ServerCertificate();
    // The title names the host before anything is connected, and also when the port is refused
    // below. The first listing replaces it.
    m_title = host + kRoot;
    Q_EMIT TitleChanged(m_title);
    if (port < 1 || port > 65535) {
        // A port number that does not fit would connect somewhere else.
        showError({QStringLiteral("Login Failure"),
            QStringLiteral("The port %1 is no TCP port (1 to 65535).").arg(QString::number(port))});
        return;
    }
    m_socket->setConnectionType(secure ? kTlsRequired : kTlsWanted);
    m_socket->setEncoding(QStringConverter::Utf8);
    // The stored keys are read at each Start(), before the login that needs them;
    // TrustCertificate() relies on this.
    m_socket->setTrustedCertificates(TrustedServers::load());
    // The range check above makes this cast exact; without it, port 65558 would wrap round to 22.
    m_socket->Login(host, quint16(port), user, password);
}

void RemoteBrowsing::TakeAction(const FTPListItemPtr &entry)
{
    // No entry, or one of a kind that does not open, is ignored without a signal.
    if (!entry || !BrowserRows::opens(BrowserRows::kindOf(*entry)))
        return;
    m_socket->ListFiles(entry->Path(), true);
}

void RemoteBrowsing::UpOneLevel()
{
    // The parent is worked out from the last listing that arrived, so a second call before the new
    // listing comes asks for the same folder again.
    m_socket->ListFiles(FTPModule::ParentDirectory(m_path, kRoot), false);
}

void RemoteBrowsing::RootDirectory()
{
    m_socket->ListFiles(kRoot, false);
}

RemoteBrowsing::Selection RemoteBrowsing::Select(const FTPListItemPtr &entry)
{
    if (!entry)
        return Selection::Nothing;
    // A refused entry leaves the path of an earlier choice in place, so the caller has to go by
    // the result and not by SelectedPath() alone.
    if (!BrowserRows::canHandBack(*entry))
        return Selection::NotAFolder;
    m_selectedPath = entry->Path();
    return Selection::Chosen;
}

void RemoteBrowsing::AbortTransfer()
{
    // Once logged in, the sheet is not hidden here but when the socket reports the abort or goes
    // idle. Before login the connection is simply dropped and the sheet hidden at once.
    if (m_socket->IsLoggedIn()) {
        m_socket->Abort(true);
        return;
    }
    m_socket->Disconnect();
    Q_EMIT ProgressHide();
}

void RemoteBrowsing::TrustCertificate(const ServerCertificate &certificate)
{
    // The key has to be stored before Start(), which reads the store; in the other order the same
    // question would come back.
    TrustedServers::trust(certificate);
    // Start() gets references to the very members it assigns. Assigning them to themselves is
    // harmless, but clearing them at the top of Start() would lose the login.
    Start(m_host, m_port, m_user, m_password, m_secure);
}

void RemoteBrowsing::DeclineCertificate(const ServerCertificate &certificate)
{
    // Nothing is stored and no login is tried again; the user only gets the explanation.
    showError(certificateDeclined(certificate));
}

void RemoteBrowsing::Close()
{
    // A session that is connected says QUIT; one still connecting goes
    // without a word, and no event of it comes later.
    if (m_socket->IsConnected())
        m_socket->Disconnect();
    else
        m_socket->Close();
}

RemoteBrowsing::ErrorText RemoteBrowsing::loginFailure(const FTPResponsePtr &reply)
{
    return {QStringLiteral("Login Failure"), replyText(reply)};
}

RemoteBrowsing::ErrorText RemoteBrowsing::timedOut(int seconds)
{
    return {QStringLiteral("Connection closed"),
        QStringLiteral("The server exceeded the ") + QString::number(seconds) + QStringLiteral(" second timeout.")};
}

RemoteBrowsing::ErrorText RemoteBrowsing::protocolError(const FTPResponsePtr &reply)
{
    return {QStringLiteral("Protocol Error"), replyText(reply)};
}

RemoteBrowsing::ErrorText RemoteBrowsing::connectionLost(int code)
{
    return {QStringLiteral("Connection Lost"),
        QStringLiteral("A TCP Error ") + QString::number(code) + QStringLiteral(" was encountered.")};
}

RemoteBrowsing::ErrorText RemoteBrowsing::certificateDeclined(const ServerCertificate &certificate)
{
    return {QStringLiteral("Login Failure"),
        QStringLiteral("The certificate of ") + certificate.serverKey() +
            QStringLiteral(" was not trusted. The login stopped before the user name and password were sent.")};
}

void RemoteBrowsing::showError(const ErrorText &text)
{
    Q_EMIT ErrorShown(text.title, text.message);
}

// ---- The connection's events ----

void RemoteBrowsing::mySocket_LoggedIn()
{
    m_socket->ListFiles(true);
}

void RemoteBrowsing::mySocket_ListReceived(const FTPListingPtr &listing, bool)
{
    if (!listing)
        return;
    // Only the entries are filtered; path and title come from the full listing. Both are set
    // before the signals go out, so a receiver that calls myPath() gets the new folder.
    const FTPListingPtr visible = listing->VisibleFiles();
    m_title = m_socket->Address() + listing->Path();
    m_path = listing->Path();
    Q_EMIT TitleChanged(m_title);
    Q_EMIT ListingShown(visible);
}

void RemoteBrowsing::mySocket_ProgressChange(const QString &task, const QString &message)
{
    Q_EMIT ProgressUpdate(task, message);
}

void RemoteBrowsing::mySocket_TransferProgress(double done, double total, double piece)
{
    Q_EMIT ProgressTransfer(done, total, piece);
}

void RemoteBrowsing::mySocket_OperationCompleted()
{
    // The end of one operation hides the sheet only when the socket has no more work, so it stays
    // up between the steps of a longer job.
    if (m_socket->IsIdle())
        Q_EMIT ProgressHide();
}

void RemoteBrowsing::mySocket_AbortSuccess()
{
    Q_EMIT ProgressHide();
}

void RemoteBrowsing::mySocket_LoginFailed(const FTPResponsePtr &reply)
{
    // The progress sheet goes first, then the error appears; the other failure handlers keep the
    // same order.
    Q_EMIT ProgressHide();
    showError(loginFailure(reply));
}

void RemoteBrowsing::mySocket_TimedOut(const FTPCommandPtr &command)
{
    Q_EMIT ProgressHide();
    // Before any command, the wait was for the connection and the greeting,
    // which have a shorter limit of their own.
    showError(timedOut(command ? m_socket->Timeout() : m_socket->ConnectTimeout()));
}

void RemoteBrowsing::mySocket_ProtocolError(const FTPResponsePtr &reply)
{
    // The sheet is closed here rather than hidden, unlike after a time-out or a lost connection.
    Q_EMIT ProgressDrop();
    showError(protocolError(reply));
}

void RemoteBrowsing::mySocket_CertificateQuestion(const ServerCertificate &certificate)
{
    // The login's failure follows at once; the question stands for it.
    m_question = certificate;
}

void RemoteBrowsing::mySocket_TCPError(int code)
{
    Q_EMIT ProgressHide();
    if (m_question.isValid()) {
        // The copy is taken and the member cleared before the signal. A receiver may call
        // TrustCertificate() straight away, and Start() then overwrites m_question while the
        // signal's reference is still in use.
        const ServerCertificate question = m_question;
        m_question = ServerCertificate();
        Q_EMIT CertificateAsked(question);
        return;
    }
    showError(connectionLost(code));
}

void RemoteBrowsing::mySocket_FileComplete(bool upload)
{
    // An upload changes the remote side, so the folder on show is listed again; a download leaves
    // it as it was.
    if (upload)
        m_socket->ListFiles(m_path, false);
}

void RemoteBrowsing::mySocket_DirectoryComplete(bool upload)
{
    if (upload)
        m_socket->ListFiles(m_path, false);
}
