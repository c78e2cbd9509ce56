#pragma once

// The FTP client's control connection: one session with one server, on which
// one operation (an FTPAction or an FTPSequence) runs at a time. Every outcome
// is reported by signals, raised synchronously after the socket's own state
// has changed, so a handler may start the next operation at once.
//
// The socket is an explicit state machine: the connection state (plain,
// securing, secured) is kept apart from the reply it waits for (an action's
// reply or one of its own TYPE, SIZE, PASV, PORT, PWD), and from the state of
// the transfer in hand. One reader assembles reply lines, one sender writes
// command lines.
//
// Departures from a plain RFC 959 client, for safety:
// - a multi-line reply ends only at "NNN " with its opening code (RFC 959);
// - the passive data connection goes to the control connection's peer; the
//   address in a 227 reply is ignored, and a malformed 227 or a refused TYPE
//   fails the operation with that reply;
// - explicit TLS verifies the certificate and host name, drops any bytes
//   that arrived in clear after the 234 reply, and encrypts data connections
//   too (PROT P, with the control connection's TLS session resumed);
// - a command argument holding CR, LF or NUL is refused and fails its action;
// - the login is covered by the time-out, and an abort that keeps a sequence
//   goes on with that sequence once the server has answered;
// - an action's REST is sent right before its transfer command, after TYPE
//   and PASV, since REST must immediately precede it (RFC 3659).

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringConverter>

#include "net/ftp/FTPAction.h"
#include "net/ftp/FTPListing.h"
#include "net/ftp/FTPOperations.h"
#include "net/ftp/FTPSequence.h"
#include "net/ftp/FTPStatus.h"
#include "net/ftp/FTPTransfer.h"

class FTPTimer;
class FTPQueue;
class TransferSocket;

class FTPSocket : public QObject, public FTPOperations<FTPSocket>
{
    Q_OBJECT
public:
    enum class ConnectionState { Unconnected, Connecting, Plain, Securing, Secured };
    enum class ReplyState { None, Action, Transfer, Type, Size, Pasv, Port, Rest, Pwd, Abor };
    enum class TransferState { None, Preparing, Moving, DataDone, ReplyHeld };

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
    int Timeout() const { return myTimeout; }
    void setTimeout(int value) { myTimeout = value; }
    QStringConverter::Encoding Encoding() const { return myEncoding; }
    void setEncoding(QStringConverter::Encoding value) { myEncoding = value; }
    bool UsePassive() const { return !myPort; }
    void setUsePassive(bool value) { myPort = !value; }
    QString AnonymousPassword() const { return myAnonymousPassword; }
    void setAnonymousPassword(const QString &value) { myAnonymousPassword = value; }
    // 3 or more asks the login for explicit TLS.
    int ConnectionType() const { return myConnectionType; }
    void setConnectionType(int value) { myConnectionType = value; }
    // Trust settings for TLS (certificate authorities); peers are always verified.
    void setSslConfiguration(const QSslConfiguration &configuration) { mySslConfiguration = configuration; }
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
    // The data connection could not be made; the text is for the user.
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
    bool onPasvReply(const FTPResponsePtr &reply);
    bool onPortReply(const FTPResponsePtr &reply);
    bool onRestReply(const FTPResponsePtr &reply);
    void sendTransferCommand();
    bool onPwdReply(const FTPResponsePtr &reply);
    void ProcessResponse(const FTPResponsePtr &reply);
    void NextAction(const FTPResponsePtr &reply);
    void reportAction(const FTPActionPtr &action, const FTPResponsePtr &reply);
    void reportSequence(const FTPSequencePtr &sequence);
    void raiseActionEvent(const FTPActionPtr &action);
    void failAction(const FTPResponsePtr &reply);
    void endFailedActionLater(const FTPActionPtr &action);
    bool writeLine(const QString &text);

    // Transfers
    void PrepareTransfer();
    bool PassiveConnect(const FTPResponsePtr &reply);
    void ForgetTransfer();
    TransferSocket *newDataConnection();

    // Time-outs and abort
    void StartTiming();
    void ResetTimer() { StartTiming(); }
    void StopTiming();
    void AbortCompleted();

    void UpdateDirectory(const QString &path);

    QSslSocket *myControl = nullptr;
    QByteArray myInput;
    quint64 mySession = 0;
    ConnectionState myConnectionState = ConnectionState::Unconnected;
    ReplyState myReplyState = ReplyState::None;
    TransferState myTransferState = TransferState::None;

    FTPActionPtr myAction;
    FTPSequencePtr mySequence;
    FTPActionPtr myAbortedAction;
    QString myMessage;
    qint64 myOpenCode = 0;
    bool myReplyOpen = false;
    FTPStatusPtr myStatus;
    QString myUser;
    QString myPass;
    bool myBusy = false;
    bool myLoggingIn = false;
    FTPCommandPtr myCommand;
    QPointer<TransferSocket> mySocket;
    FTPTransferPtr myTransfer;
    bool myPort = false;
    double mySize = 0;
    double myOffset = 0;
    QString myType;
    double myBufferSize = 102400;
    QByteArray myData;
    bool myDataText = false;
    FTPTimer *myTimer = nullptr;
    int myTimeout = 60;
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
    QString myErrorString;
};
