#pragma once

// The FTP client's control connection: one session with one server, on which
// one operation (an FTPAction or an FTPSequence) runs at a time. Every outcome
// is reported by signals, raised synchronously after the socket's own state
// has changed, so a handler may start the next operation at once.
//
// The socket is an explicit state machine: the connection state (plain,
// securing, secured) is kept apart from the reply it waits for (an action's
// reply or one of its own TYPE, SIZE, EPSV, PASV, PORT, EPRT, PWD), and from
// the state of the transfer in hand. One reader assembles reply lines
// (FTPReplyReader), one sender writes command lines.
//
// Departures from a plain RFC 959 client, for safety:
// - a multi-line reply ends only at "NNN " with its opening code (RFC 959);
// - passive data connections ask EPSV first and PASV when the server refuses
//   it (RFC 2428), and go to the control connection's peer: the address in a
//   227 reply is ignored. Active mode names IPv6 addresses with EPRT. The
//   data connection is made before the transfer command is sent, so one that
//   cannot be made fails only that operation, and the session stays;
// - 226 and 250 both end a transfer (RFC 959 allows either);
// - a download that ends by a reset, or short of the size the server gave,
//   fails and leaves the local file as it was; a data connection that moves
//   fewer than MinimumBytesPerSecond over SpeedWindowSeconds fails its
//   transfer (a stalled or trickling server);
// - explicit TLS verifies the certificate and host name, drops any bytes
//   that arrived in clear after the 234 reply, and encrypts data connections
//   too (PROT P, with the control connection's TLS session resumed). A
//   certificate that fails verification ends the login before the user name
//   is sent and is put to the user (CertificateQuestion); the key of a
//   certificate the user trusts for that server is accepted from then on;
// - a command argument holding CR, LF or NUL, or a byte 0xFF (Telnet's IAC)
//   once encoded, is refused and fails its action;
// - the server's greeting must come within ConnectTimeout seconds; the
//   login is covered by the time-out too, and an abort that keeps a sequence
//   goes on with that sequence once the server has answered;
// - an action's REST is sent right before its transfer command, after TYPE
//   and EPSV or PASV, since REST must immediately precede it (RFC 3659).
//
// Connection types: below 3 no TLS; 3 asks AUTH TLS and goes on in clear
// text only when the server answers it with a 5xx reply (a server without
// TLS); above 3 TLS is required. A failed certificate check fails the login
// with every type that asked for TLS.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringConverter>

#include "net/ftp/FTPAction.h"
#include "net/ftp/FTPEvents.h"
#include "net/ftp/FTPListing.h"
#include "net/ftp/FTPOperations.h"
#include "net/ftp/FTPReplyReader.h"
#include "net/ftp/FTPSequence.h"
#include "net/ftp/FTPStatus.h"
#include "net/ftp/FTPTransfer.h"
#include "net/ftp/ServerCertificate.h"

class FTPTimer;
class FTPQueue;
class TransferSocket;

class FTPSocket : public QObject, public FTPOperations<FTPSocket>, private FTPEventSink
{
    Q_OBJECT
public:
    enum class ConnectionState { Unconnected, Connecting, Plain, Securing, Secured };
    enum class ReplyState { None, Action, Transfer, Type, Size, Epsv, Pasv, Port, Rest, Pwd, Abor };
    enum class TransferState { None, Preparing, Connecting, Moving, DataDone, ReplyHeld };

    explicit FTPSocket(QObject *parent = nullptr);
    ~FTPSocket() override;

    // Running operations
    void Perform(const FTPActionPtr &action);
    void Perform(const FTPSequencePtr &sequence);
    bool UsingSequence() const { return mySequence != nullptr; }
    FTPSequencePtr CurrentSequence() const { return mySequence; }
    FTPActionPtr CurrentAction() const { return myAction; }
    void Send(const FTPCommandPtr &command, bool direct);
    bool IsBusy() const { return myBusy; }
    bool IsIdle() const { return !myBusy; }

    // Session
    void Login(const QString &host, quint16 port, const QString &user, const QString &password);
    void Login(const QString &host);
    void Login(const QString &host, const QString &user, const QString &password);
    void ReLogin();
    bool IsLoggedIn() const { return myLoggedIn; }
    void Disconnect();
    void DisconnectFromServer() { Disconnect(); }
    void Close();

    // Settings kept across sessions
    double BufferSize() const { return myBufferSize; }
    void setBufferSize(double value) { myBufferSize = value; }
    // Seconds a command may wait for its reply (60 when 0).
    int Timeout() const { return myTimeout; }
    void setTimeout(int value) { myTimeout = value; }
    // Seconds a connection (control or data) may take to open, and the
    // server's greeting to come (15 when 0).
    int ConnectTimeout() const { return myConnectTimeout; }
    void setConnectTimeout(int seconds) { myConnectTimeout = seconds; }
    // A data connection that moves fewer bytes than this over the window
    // fails its transfer (1 KiB per second over 30 seconds when not set).
    void setMinimumTransferSpeed(qint64 bytesPerSecond, int windowSeconds);
    QStringConverter::Encoding Encoding() const { return myEncoding; }
    void setEncoding(QStringConverter::Encoding value);
    bool UsePassive() const { return !myPort; }
    void setUsePassive(bool value) { myPort = !value; }
    QString AnonymousPassword() const { return myAnonymousPassword; }
    void setAnonymousPassword(const QString &value) { myAnonymousPassword = value; }
    // 3 prefers explicit TLS, more requires it (see above).
    int ConnectionType() const { return myConnectionType; }
    void setConnectionType(int value) { myConnectionType = value; }
    // Trust settings for TLS (certificate authorities); peers are always verified.
    void setSslConfiguration(const QSslConfiguration &configuration) { mySslConfiguration = configuration; }
    // The keys the user trusts, by "host:port" (ServerCertificate.h); read at
    // every login.
    void setTrustedCertificates(const TrustedCertificates &trusted) { myTrusted = trusted; }
    TrustedCertificates trustedCertificates() const { return myTrusted; }
    QString Address() const { return myHost; }
    quint16 Port() const { return myServerPort; }
    bool IsConnected() const;
    bool Secure() const { return myConnectionState == ConnectionState::Secured; }
    QString lastErrorString() const { return myErrorString; }
    FTPCommandPtr LastCommand() const { return myCommand; }
    FTPResponsePtr LastResponse() const { return myResponse; }
    ConnectionState connectionState() const { return myConnectionState; }
    ReplyState replyState() const { return myReplyState; }
    TransferState transferState() const { return myTransferState; }
    static const char *stateName(ConnectionState state);
    static const char *stateName(ReplyState state);
    static const char *stateName(TransferState state);

    // Operations
    QString CurrentDirectory() const;
    void ChangeDirectory(const QString &path);
    void Abort(bool clearSequence);

    // Called by the data connection and the timer.
    void DataConnected();
    void DataFailed(const QString &reason);
    void UpdateTransfer(double done, double chunk);
    void TransferCompleted(const QByteArray &data);
    void UpdateFile();
    void TimesUp();

Q_SIGNALS:
    void TCPError(int code);
    void ProtocolError(const FTPResponsePtr &reply);
    void OperationCompleted(const FTPObjectPtr &operation);
    void LoggedIn();
    void LoginFailed(const FTPResponsePtr &reply);
    // The server's certificate failed verification during the login, before
    // anything but AUTH TLS was sent. Raised just before the login ends with
    // Disconnected and TCPError(SslHandshakeFailedError). To trust it, add
    // certificate.publicKeyPin under certificate.serverKey() to the trusted
    // certificates and log in again; a later certificate with another key
    // asks again.
    void CertificateQuestion(const ServerCertificate &certificate);
    void ProgressChange(const QString &task, const QString &message);
    void TransferProgress(double done, double total, double chunk);
    void TimedOut(const FTPCommandPtr &command, const FTPResponsePtr &reply);
    void FileComplete(const QString &remotePath, const QString &localFile, const QByteArray &data, bool customMode,
        bool isText, bool upload, bool resumed);
    void FileUpdated(const QString &remotePath, const QString &localFile, bool customMode, bool isText, bool resumed);
    void AbortSuccess();
    void CustomSuccess(const FTPCommandPtr &command, const FTPResponsePtr &reply);
    void ChangedDirectory(const QString &directory, bool toParent);
    void GotDirectory(const QString &directory);
    void ListReceived(const FTPListingPtr &listing, bool allFiles);
    void DirectoryCreated(const QString &directory);
    void RenameSuccess(const QString &oldPath, const QString &newPath);
    void DeleteSuccess(const QString &path, bool isDirectory);
    void DirectoryComplete(
        const QString &remotePath, const QString &localFolder, bool customMode, bool isText, bool upload);
    void QueueCompleted(const std::shared_ptr<FTPQueue> &queue);
    void PermissionsChanged(const QString &path, const QString &permissions);
    void Disconnected();
    // The data connection could not be made; the text is for the user. The
    // operation fails with the reason too (ProtocolError, code 0).
    void PublishingError(const QString &text);

private:
    // Session
    void Initialize();
    void ClearProperties();
    void startLogin();
    void makeControlSocket();
    void dropControlSocket(bool polite);
    void setConnectionState(ConnectionState state);
    void setReplyState(ReplyState state);
    void setTransferState(TransferState state);
    void onSslErrors(const QList<QSslError> &errors);

    // Reading and dispatching replies
    void onConnected();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onEncrypted();
    void readReplies();
    void dispatchReply(const FTPResponsePtr &reply);
    bool HandleResponse(const FTPResponsePtr &reply);
    bool onActionReply(const FTPResponsePtr &reply);
    bool onTypeReply(const FTPResponsePtr &reply);
    bool onSizeReply(const FTPResponsePtr &reply);
    bool onEpsvReply(const FTPResponsePtr &reply);
    bool onPasvReply(const FTPResponsePtr &reply);
    bool onPortReply(const FTPResponsePtr &reply);
    bool onRestReply(const FTPResponsePtr &reply);
    void sendTransferCommand();
    bool onPwdReply(const FTPResponsePtr &reply);
    void ProcessResponse(const FTPResponsePtr &reply);
    void NextAction(const FTPResponsePtr &reply);
    void reportAction(const FTPActionPtr &action, const FTPResponsePtr &reply);
    void failAction(const FTPResponsePtr &reply);
    void failActionLocally(const QString &reason);
    void endFailedActionLater(const FTPActionPtr &action);
    bool writeLine(const QString &text);
    // The bytes of a command line, or empty when it must not be sent.
    QByteArray encodeCommand(const QString &text, QString &refusal) const;

    // Transfers
    void PrepareTransfer();
    void connectPassive(quint16 port);
    void prepareActive();
    void ForgetTransfer();
    TransferSocket *newDataConnection();

    // Time-outs and abort
    void StartTiming();
    void ResetTimer() { StartTiming(); }
    void StopTiming();
    void AbortCompleted();

    void UpdateDirectory(const QString &path);

    // FTPEventSink: the events of finished operations.
    void fileComplete(const QString &remotePath, const QString &localFile, const QByteArray &data, bool customMode,
        bool isText, bool upload, bool resumed) override;
    void listReceived(const FTPListingPtr &listing, bool allFiles) override;
    void changedDirectory(const QString &directory, bool toParent) override;
    void gotDirectory(const QString &directory) override;
    void directoryCreated(const QString &directory) override;
    void renamed(const QString &oldPath, const QString &newPath) override;
    void customSuccess(const FTPCommandPtr &command, const FTPResponsePtr &reply) override;
    void deleted(const QString &path, bool isDirectory) override;
    void permissionsChanged(const QString &path, const QString &permissions) override;
    void directoryComplete(
        const QString &remotePath, const QString &localFolder, bool customMode, bool isText, bool upload) override;
    void queueCompleted(const std::shared_ptr<FTPQueue> &queue) override;
    void protocolError(const FTPResponsePtr &reply) override;

    QSslSocket *myControl = nullptr;
    FTPReplyReader myReader;
    quint64 mySession = 0;
    ConnectionState myConnectionState = ConnectionState::Unconnected;
    ReplyState myReplyState = ReplyState::None;
    TransferState myTransferState = TransferState::None;

    FTPActionPtr myAction;
    FTPSequencePtr mySequence;
    FTPActionPtr myAbortedAction;
    FTPStatusPtr myStatus;
    QString myUser;
    QString myPass;
    bool myBusy = false;
    bool myLoggingIn = false;
    bool myGreeted = false;
    FTPCommandPtr myCommand;
    QPointer<TransferSocket> mySocket;
    FTPTransferPtr myTransfer;
    bool myPort = false;
    // The server refused EPSV: PASV from then on, for this session.
    bool myEpsvRefused = false;
    double mySize = 0;
    double myOffset = 0;
    QString myType;
    double myBufferSize = 102400;
    QByteArray myData;
    bool myDataText = false;
    FTPTimer *myTimer = nullptr;
    int myTimeout = 60;
    int myConnectTimeout = 15;
    qint64 myMinimumBytesPerSecond = 1024;
    int mySpeedWindowSeconds = 30;
    FTPResponsePtr myResponse;
    bool triedSize = false;
    bool myAborted = false;
    bool myLoggedIn = false;
    FTPResponsePtr cachedResponse;
    QStringConverter::Encoding myEncoding = QStringConverter::Latin1;
    bool WillBeDestroyed = false;

    QString myHost;
    quint16 myServerPort = 21;
    int myConnectionType = 0;
    QString myAnonymousPassword;
    QSslConfiguration mySslConfiguration = QSslConfiguration::defaultConfiguration();
    TrustedCertificates myTrusted;
    // The key accepted for this session's certificate, when the user trusts it.
    QString myAcceptedPin;
    ServerCertificate myCertificateQuestion;
    QString myErrorString;
};
