/*
 * Runs the control connection of an FTP session, turning incoming bytes into replies and each
 * reply into the next command. onReadyRead feeds the reader, readReplies takes replies out in
 * order, and dispatchReply offers each one to HandleResponse, which consumes those meant for the
 * socket itself; the rest go through ProcessResponse to the current action. The action's next
 * command leaves through Send, which records the reply to wait for. When the action has nothing
 * more to send, NextAction reports it or moves its sequence on. mySession numbers the control
 * sockets, so loops and delayed calls notice that a new login has replaced theirs.
 */
#include "net/ftp/FTPSocket.h"

#include <iterator>

#include <QStringEncoder>
#include <QTimer>

#include "net/ftp/FTPLog.h"
#include "net/ftp/FTPModule.h"
#include "net/ftp/FTPTimer.h"
#include "net/ftp/LoginAction.h"
#include "net/ftp/TransferSocket.h"
#include "platform/RuntimeExceptionPlus.h"

// The threshold is QtWarningMsg, so the qCDebug traces of states, commands and replies stay silent
// until a logging rule enables the category.
Q_LOGGING_CATEGORY(lcFtp, "velmora.ftp", QtWarningMsg)

namespace
{
// The socket's own commands and the reply each waits for.
struct AwaitedReply {
    const char *verb;
    FTPSocket::ReplyState state;
};
const AwaitedReply kAwaitedReplies[] = {
    {"TYPE", FTPSocket::ReplyState::Type},
    {"SIZE", FTPSocket::ReplyState::Size},
    {"EPSV", FTPSocket::ReplyState::Epsv},
    {"PASV", FTPSocket::ReplyState::Pasv},
    {"PORT", FTPSocket::ReplyState::Port},
    {"EPRT", FTPSocket::ReplyState::Port},
    {"REST", FTPSocket::ReplyState::Rest},
    {"PWD", FTPSocket::ReplyState::Pwd},
    {"ABOR", FTPSocket::ReplyState::Abor},
};

// Send asks this for internal commands only. An internal PWD waits in Pwd and its reply stays with
// the socket, while a PWD issued by an action waits in Action and its reply is passed on to that
// action.
FTPSocket::ReplyState awaitedReply(const FTPCommand &command)
{
    for (const AwaitedReply &entry : kAwaitedReplies) {
        if (command.is(entry.verb))
            return entry.state;
    }
    return FTPSocket::ReplyState::Action;
}
} // namespace

FTPSocket::FTPSocket(QObject *parent) : QObject(parent)
{
    Initialize();
}

FTPSocket::~FTPSocket()
{
    // Set before anything is torn down: the control socket's slots and the delayed calls test it
    // and return, so nothing acts on half-cleared members.
    WillBeDestroyed = true;
    ClearProperties();
    dropControlSocket(false);
}

const char *FTPSocket::stateName(ConnectionState state)
{
    // Indexed by the enumerator's value, so the names must keep the order of ConnectionState.
    static const char *const names[] = {"Unconnected", "Connecting", "Plain", "Securing", "Secured"};
    return names[int(state)];
}

const char *FTPSocket::stateName(ReplyState state)
{
    static const char *const names[] = {
        "None", "Action", "Transfer", "Type", "Size", "Epsv", "Pasv", "Port", "Rest", "Pwd", "Abor"};
    // Abor has the value 10 and there are 11 names. The check catches a name left out or added,
    // but not two names in the wrong order.
    static_assert(std::size(names) == size_t(ReplyState::Abor) + 1);
    return names[int(state)];
}

const char *FTPSocket::stateName(TransferState state)
{
    static const char *const names[] = {"None", "Preparing", "Connecting", "Moving", "DataDone", "ReplyHeld"};
    static_assert(std::size(names) == size_t(TransferState::ReplyHeld) + 1);
    return names[int(state)];
}

void FTPSocket::setConnectionState(ConnectionState state)
{
    if (state == myConnectionState)
        return;
    qCDebug(lcFtp) << "connection" << stateName(myConnectionState) << "->" << stateName(state);
    myConnectionState = state;
}

void FTPSocket::setReplyState(ReplyState state)
{
    if (state == myReplyState)
        return;
    qCDebug(lcFtp) << "awaiting" << stateName(myReplyState) << "->" << stateName(state);
    myReplyState = state;
}

void FTPSocket::setTransferState(TransferState state)
{
    if (state == myTransferState)
        return;
    qCDebug(lcFtp) << "transfer" << stateName(myTransferState) << "->" << stateName(state);
    myTransferState = state;
}

void FTPSocket::setMinimumTransferSpeed(qint64 bytesPerSecond, int windowSeconds)
{
    // Zero and negative arguments become 1, so the floor is at least 1 byte per second and the
    // window at least 1 second.
    myMinimumBytesPerSecond = qMax<qint64>(1, bytesPerSecond);
    mySpeedWindowSeconds = qMax(1, windowSeconds);
}

// Applies at once to a running session: the reader and the status get the new value here, and
// encodeCommand reads myEncoding for each command. Both later take it from myEncoding again when a
// session is set up.
void FTPSocket::setEncoding(QStringConverter::Encoding value)
{
    myEncoding = value;
    myReader.setEncoding(value);
    if (myStatus)
        myStatus->setEncoding(value);
}

bool FTPSocket::IsConnected() const
{
    return myControl && myControl->state() == QAbstractSocket::ConnectedState;
}

// ---- Session ----

void FTPSocket::Initialize()
{
    // Disconnect and Close leave this flag set. Unless it is lowered here, the next session's
    // slots would return without doing anything.
    WillBeDestroyed = false;
    ClearProperties();
    myStatus = std::make_shared<FTPStatus>();
    myStatus->setEncoding(myEncoding);
    myTimer = new FTPTimer(this);
    if (myTimeout == 0)
        myTimeout = 60;
    if (myConnectTimeout == 0)
        myConnectTimeout = 15;
    if (myBufferSize == 0)
        myBufferSize = 102400;
}

// Ends all per-session state but keeps the settings, the host, the port and myErrorString, so the
// last error can still be read after Disconnect. The user name and password are wiped. Until
// Initialize runs again, myStatus and myTimer are null.
void FTPSocket::ClearProperties()
{
    myAction.reset();
    mySequence.reset();
    myAbortedAction.reset();
    myStatus.reset();
    myCommand.reset();
    myTransfer.reset();
    myResponse.reset();
    cachedResponse.reset();
    if (mySocket) {
        mySocket->Close();
        // Deletion waits for the event loop, because the data connection itself may be further up
        // the call stack.
        mySocket->deleteLater();
        mySocket = nullptr;
    }
    if (myTimer) {
        myTimer->Stop();
        myTimer->unbind();
        myTimer->deleteLater();
        myTimer = nullptr;
    }
    myLoggedIn = false;
    myLoggingIn = false;
    myGreeted = false;
    myBusy = false;
    myAborted = false;
    myEpsvRefused = false;
    triedSize = false;
    myOffset = 0;
    mySize = 0;
    myType.clear();
    myData.clear();
    myUser.clear();
    myPass.clear();
    myAcceptedPin.clear();
    myCertificateQuestion = ServerCertificate();
    setReplyState(ReplyState::None);
    setTransferState(TransferState::None);
}

void FTPSocket::makeControlSocket()
{
    dropControlSocket(false);
    myReader.clear();
    myReader.setEncoding(myEncoding);
    // Makes older work stale. A readReplies loop that began in session 4 sees 5 here and stops,
    // and a delayed call captured under 4 does nothing.
    ++mySession;
    myControl = new QSslSocket(this);
    QSslConfiguration configuration = mySslConfiguration;
    // The data connections resume this session (servers that enforce FTPS
    // refuse data connections that do not).
    configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    myControl->setSslConfiguration(configuration);
    connect(myControl, &QAbstractSocket::connected, this, &FTPSocket::onConnected);
    connect(myControl, &QIODevice::readyRead, this, &FTPSocket::onReadyRead);
    connect(myControl, &QAbstractSocket::errorOccurred, this, &FTPSocket::onError);
    connect(myControl, &QSslSocket::encrypted, this, &FTPSocket::onEncrypted);
    connect(myControl, &QSslSocket::sslErrors, this, &FTPSocket::onSslErrors);
}

// Qt reads the verdict as soon as this slot returns, so the decision must be made here,
// synchronously, from the stored keys. Only the errors just reported are ignored, and only for a
// key already trusted for this host and port.
void FTPSocket::onSslErrors(const QList<QSslError> &errors)
{
    if (!myControl)
        return;
    const QSslCertificate certificate = myControl->peerCertificate();
    if (CertificateTrust::isTrusted(myTrusted, certificate, myHost, myServerPort)) {
        // Exactly the key the user trusts for this server.
        myAcceptedPin = CertificateTrust::publicKeyPin(certificate);
        myControl->ignoreSslErrors(errors);
        return;
    }
    for (const QSslError &error : errors)
        RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPSocket TLS: ") + error.errorString());
    // Not ignored: the handshake fails, and the question goes out with the
    // failure (onError).
    myCertificateQuestion = ServerCertificate::fromCertificate(certificate, myHost, myServerPort, errors);
}

// Lets go of the control socket, if there is one. A polite drop leaves the old socket to finish
// sending and closing on its own; otherwise unsent bytes are discarded.
void FTPSocket::dropControlSocket(bool polite)
{
    if (!myControl)
        return;
    QSslSocket *old = myControl;
    // The member is cleared and the signals are cut before the socket is closed, so the closing
    // cannot come back through onError and end the session a second time.
    myControl = nullptr;
    old->disconnect(this);
    setConnectionState(ConnectionState::Unconnected);
    if (polite && old->state() == QAbstractSocket::ConnectedState) {
        // Let the QUIT leave before the connection goes.
        old->flush();
        connect(old, &QAbstractSocket::disconnected, old, &QObject::deleteLater);
        // Covers a peer that never completes the close. With the old socket as context, the timer
        // lapses if disconnected has already had it deleted.
        QTimer::singleShot(5000, old, &QObject::deleteLater);
        old->disconnectFromHost();
        return;
    }
    old->abort();
    old->deleteLater();
}

void FTPSocket::Login(const QString &host, quint16 port, const QString &user, const QString &password)
{
    if (IsConnected())
        Disconnect();
    // Must precede the assignments below, since it clears the user name and password.
    Initialize();
    myUser = user;
    myPass = password;
    myHost = host;
    myServerPort = port;
    startLogin();
}

void FTPSocket::Login(const QString &host)
{
    Login(host, 21, QStringLiteral("anonymous"), myAnonymousPassword);
}

void FTPSocket::Login(const QString &host, const QString &user, const QString &password)
{
    Login(host, 21, user, password);
}

void FTPSocket::ReLogin()
{
    // Copies, because both Disconnect and Initialize wipe the members. Host and port survive them
    // and need no copy.
    const QString user = myUser;
    const QString pass = myPass;
    if (IsConnected())
        Disconnect();
    Initialize();
    myUser = user;
    myPass = pass;
    startLogin();
}

void FTPSocket::startLogin()
{
    // An empty user name means an anonymous login, and any password given with it is replaced.
    if (myUser.isEmpty()) {
        myUser = QStringLiteral("anonymous");
        myPass = myAnonymousPassword;
    }
    // For example, type 2 gives Off, 3 gives Preferred and 4 gives Required.
    const LoginAction::Tls tls = myConnectionType < 3 ? LoginAction::Tls::Off
        : myConnectionType == 3                       ? LoginAction::Tls::Preferred
                                                      : LoginAction::Tls::Required;
    myAction = std::make_shared<LoginAction>(myUser, myPass, tls);
    myLoggingIn = true;
    // The connection and the greeting have the shorter time-out.
    if (myTimer)
        myTimer->Start(myConnectTimeout);
    Q_EMIT ProgressChange(QStringLiteral("Logging In..."), QStringLiteral("Opening Connection"));
    makeControlSocket();
    // Follows makeControlSocket, which sets the state to Unconnected when it drops an older
    // socket.
    setConnectionState(ConnectionState::Connecting);
    myControl->connectToHost(myHost, myServerPort);
}

void FTPSocket::Disconnect()
{
    StopTiming();
    // Read before the drop, after which IsConnected would be false. It decides both whether QUIT
    // is written and whether the socket stays alive long enough to deliver it.
    const bool connected = IsConnected();
    if (connected)
        writeLine(QStringLiteral("QUIT"));
    WillBeDestroyed = true;
    dropControlSocket(connected);
    ClearProperties();
    // Emitted last, when everything is cleared, so a handler can log in again from here.
    Q_EMIT Disconnected();
}

// Ends the session without QUIT and without the Disconnected signal.
void FTPSocket::Close()
{
    WillBeDestroyed = true;
    dropControlSocket(false);
    ClearProperties();
}

// ---- Reading replies ----

void FTPSocket::onConnected()
{
    if (WillBeDestroyed)
        return;
    setConnectionState(ConnectionState::Plain);
}

void FTPSocket::onEncrypted()
{
    if (!WillBeDestroyed)
        setConnectionState(ConnectionState::Secured);
}

// A server that closes the connection also ends up here, as RemoteHostClosedError, so no separate
// slot for the disconnect is needed. Disconnected is emitted before the error itself.
void FTPSocket::onError(QAbstractSocket::SocketError error)
{
    if (WillBeDestroyed || !myControl)
        return;
    myErrorString = myControl->errorString();
    RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPSocket error: ") + myErrorString);
    // Copied because Disconnect resets the member through ClearProperties.
    const ServerCertificate question = myCertificateQuestion;
    Disconnect();
    if (error == QAbstractSocket::SslHandshakeFailedError && question.isValid())
        Q_EMIT CertificateQuestion(question);
    Q_EMIT TCPError(int(error));
}

void FTPSocket::onReadyRead()
{
    if (WillBeDestroyed || !myControl)
        return;
    myReader.append(myControl->readAll());
    readReplies();
}

void FTPSocket::readReplies()
{
    const quint64 session = mySession;
    // Every complete reply in the buffer is handled now; none waits for the
    // next readyRead.
    for (;;) {
        // A signal handler may have ended the session while the last reply was dispatched.
        // WillBeDestroyed reveals a plain Disconnect; after a Disconnect followed by a new Login
        // it is false again, and only the session number tells.
        if (WillBeDestroyed || session != mySession)
            return;
        const FTPResponsePtr reply = myReader.next();
        if (!reply) {
            // No reply means either that the line is still incomplete, and the next readyRead goes
            // on with it, or that the reader has given up on its length.
            if (myReader.overflowed()) {
                RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPSocket: reply line too long; closing"));
                myErrorString = QStringLiteral("The server sent a reply line that never ends.");
                Disconnect();
                Q_EMIT TCPError(int(QAbstractSocket::UnknownSocketError));
            }
            return;
        }
        dispatchReply(reply);
    }
}

void FTPSocket::dispatchReply(const FTPResponsePtr &reply)
{
    myGreeted = true;
    // While data moves its connection keeps watch; the reply that ends the
    // transfer is waited for once the data has ended.
    if (myTransferState != TransferState::Moving && myTransferState != TransferState::ReplyHeld)
        ResetTimer();
    // Data that the data connection handed over goes to the final reply of
    // the transfer command, never to a preliminary 1xx.
    if (myTransferState == TransferState::DataDone && reply->Code() >= 200) {
        reply->setData(myData);
        if (myDataText)
            reply->setDataEncoding(myEncoding);
        myData.clear();
    }
    qCDebug(lcFtp) << "reply" << reply->Code() << reply->Message();
    // Stored before any handling, so LastResponse is already current in the handlers that this
    // reply sets off.
    myResponse = reply;
    if (HandleResponse(reply))
        return;
    // During an abort, a reply that HandleResponse did not consume completes the abort. Passed to
    // the action, it would be taken as the answer to its command.
    if (myAborted) {
        AbortCompleted();
        return;
    }
    ProcessResponse(reply);
}

// Returns true when the reply is dealt with here and false when the action has to see it.
bool FTPSocket::HandleResponse(const FTPResponsePtr &reply)
{
    const qint64 code = reply->Code();
    // 125 and 150 are preliminary and the final reply is still to come. 421 announces that the
    // server is closing the connection, and that close ends the session through onError.
    if (code == 421 || code == 125 || code == 150)
        return true;
    // Before any command has been sent the reply is the greeting, which goes to the login action.
    if (!myCommand)
        return false;
    if (myCommand->is("AUTH") && code == 234 && myControl) {
        // Anything that came in clear after the 234 could be an injected
        // reply; only what arrives over TLS counts.
        myReader.clear();
        setConnectionState(ConnectionState::Securing);
        myControl->setPeerVerifyName(myHost);
        // The 234 still goes on to the action, whose next command may be written before the
        // handshake is over. QSslSocket queues such data and sends it encrypted.
        myControl->startClientEncryption();
    }
    switch (myReplyState) {
    case ReplyState::Type:
        return onTypeReply(reply);
    case ReplyState::Size:
        return onSizeReply(reply);
    case ReplyState::Epsv:
        return onEpsvReply(reply);
    case ReplyState::Pasv:
        return onPasvReply(reply);
    case ReplyState::Port:
        return onPortReply(reply);
    case ReplyState::Rest:
        return onRestReply(reply);
    case ReplyState::Pwd:
        return onPwdReply(reply);
    case ReplyState::Abor:
        // Other codes are consumed and the wait goes on: a server may answer 426 for the
        // interrupted transfer before it sends 226 for the ABOR.
        if (code == 225 || code == 226)
            AbortCompleted();
        return true;
    case ReplyState::Action:
    case ReplyState::Transfer:
        return onActionReply(reply);
    case ReplyState::None:
        break;
    }
    return false;
}

bool FTPSocket::onActionReply(const FTPResponsePtr &reply)
{
    const qint64 code = reply->Code();
    const bool changeDir = myCommand->is("CWD") || myCommand->is("XCWD");
    // The action must not continue until the new directory is known. A CWD answered with 250 has
    // that reply held in cachedResponse while an internal PWD goes out; after the PWD reply,
    // onPwdReply hands the 250 to the action.
    if ((changeDir && code == 250) || (myCommand->is("CDUP") && (code == 200 || code == 250))) {
        cachedResponse = reply;
        Send(std::make_shared<FTPCommand>(QStringLiteral("PWD"), true), false);
        return true;
    }
    if ((myCommand->is("PWD") || myCommand->is("XPWD")) && code == 257)
        UpdateDirectory(FTPModule::DirectoryFromResponse(reply->Message()));
    // Consumed, so that the action does not finish with only part of its data. If the data has
    // already ended (DataDone), the reply passes straight through to the action.
    if (myReplyState == ReplyState::Transfer && myTransfer && FTPModule::EndsTransfer(code) &&
        myTransferState != TransferState::DataDone) {
        // The server is done before the data has all arrived here.
        setTransferState(TransferState::ReplyHeld);
        return true;
    }
    return false;
}

bool FTPSocket::onPwdReply(const FTPResponsePtr &reply)
{
    if (reply->Code() == 257)
        UpdateDirectory(FTPModule::DirectoryFromResponse(reply->Message()));
    const FTPResponsePtr held = cachedResponse;
    // Cleared before the held reply is processed, because that can send another CWD whose reply
    // needs this place. A PWD that fails leaves the known directory as it was, yet the held reply
    // is still delivered.
    cachedResponse.reset();
    setReplyState(ReplyState::Action);
    if (held)
        ProcessResponse(held);
    return true;
}

void FTPSocket::ProcessResponse(const FTPResponsePtr &reply)
{
    if (!myAction || !myStatus)
        return;
    const FTPActionPtr action = myAction;
    FTPCommandPtr next;
    QString message;
    if (action->ProcessResponse(*myStatus, reply, next, message) && next) {
        Q_EMIT ProgressChange(action->Task(), message);
        // A ProgressChange handler may have ended or replaced the action; its command must then
        // not be sent on behalf of another.
        if (myAction == action)
            Send(next, false);
        return;
    }
    NextAction(nullptr);
}

// An accepted line always ends in CR LF and so has at least two bytes, even for empty text. That
// lets callers take an empty result as a refusal.
QByteArray FTPSocket::encodeCommand(const QString &text, QString &refusal) const
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0))) {
        // A line break would let the argument smuggle in a second command.
        refusal = QStringLiteral("Refused to send a command that holds CR, LF or NUL");
        return {};
    }
    QStringEncoder encoder(myEncoding);
    QByteArray bytes = encoder.encode(text);
    // With Latin-1 the euro sign has no byte. A substitute character would make the command name a
    // different file.
    if (encoder.hasError()) {
        refusal = QStringLiteral("Refused to send a command the session's encoding cannot hold");
        return {};
    }
    // In Latin-1 the letter ÿ is exactly this byte and is refused; in UTF-8 it becomes C3 BF and
    // passes.
    if (bytes.contains(char(0xff))) {
        // Telnet's IAC on the control connection (RFC 959): it would be read
        // as a command of its own.
        refusal = QStringLiteral("Refused to send a command that holds the byte 0xFF");
        return {};
    }
    bytes.append("\r\n");
    return bytes;
}

// Bypasses Send: myCommand, the awaited reply and the timer stay untouched, which suits a QUIT
// whose reply is not waited for.
bool FTPSocket::writeLine(const QString &text)
{
    if (!myControl)
        return false;
    QString refusal;
    const QByteArray bytes = encodeCommand(text, refusal);
    if (bytes.isEmpty())
        return false;
    myControl->write(bytes);
    return true;
}

// For a transfer command, direct tells the two passes apart: false starts the preparation of the
// data connection, true writes the command itself. For other commands it makes no difference.
void FTPSocket::Send(const FTPCommandPtr &command, bool direct)
{
    if (!command) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPSocket.Send: NewCommand is nil"));
        return;
    }
    const QString text = command->Text();
    QString refusal;
    // Encoded ahead of everything else, so a transfer with an unusable path fails before any data
    // connection is prepared, and myCommand still names the last accepted command.
    const QByteArray bytes = encodeCommand(text, refusal);
    if (bytes.isEmpty()) {
        if (myAction) {
            myAction->failLocally(refusal);
            endFailedActionLater(myAction);
        }
        return;
    }
    myCommand = command;
    if (command->is("REST") && command->HasParameter())
        myOffset = double(command->Numeric());
    if (!command->Internal() && command->is("REST") && command->HasParameter()) {
        // REST must come right before the transfer command, after TYPE (some
        // servers refuse it in ASCII mode) and EPSV or PASV (RFC 3659). The
        // socket sends it there itself and tells the action it was accepted.
        const FTPActionPtr action = myAction;
        const quint64 session = mySession;
        auto accepted = std::make_shared<FTPResponse>(350, QStringLiteral("Restart position accepted"), false);
        // Delivered from the event loop like a real reply, so the action is not re-entered while
        // Send is still running for it.
        QTimer::singleShot(0, this, [this, action, session, accepted] {
            if (session == mySession && myAction == action && !WillBeDestroyed && !myAborted)
                ProcessResponse(accepted);
        });
        return;
    }
    auto transfer = std::dynamic_pointer_cast<FTPTransfer>(command);
    if (!direct && transfer) {
        myTransfer = transfer;
        setTransferState(TransferState::Preparing);
        PrepareTransfer();
        return;
    }
    if (command->Internal())
        setReplyState(awaitedReply(*command));
    else
        setReplyState(transfer ? ReplyState::Transfer : ReplyState::Action);
    // The password stays out of every log.
    qCDebug(lcFtp) << "command" << (command->is("PASS") ? command->Command() : text);
    if (myControl)
        myControl->write(bytes);
    if (transfer && direct && mySocket) {
        // From here the data connection keeps watch, until the data has ended.
        StopTiming();
        mySocket->CommandSent();
        return;
    }
    ResetTimer();
}

// ---- Running operations ----

void FTPSocket::Perform(const FTPActionPtr &action)
{
    // A call made while busy or not connected is dropped without any signal.
    if (myBusy || !IsConnected() || !action)
        return;
    myAction.reset();
    mySequence.reset();
    myBusy = true;
    myLoggingIn = false;
    myAction = action;
    QString message;
    FTPCommandPtr command = action->GetCommand(*myStatus, message);
    // The action could not form its command. The socket stays busy until the delayed NextAction
    // reports the failure, so no other operation can slip in between.
    if (action->Failed()) {
        endFailedActionLater(action);
        return;
    }
    Send(command, false);
    Q_EMIT ProgressChange(action->Task(), message);
}

void FTPSocket::Perform(const FTPSequencePtr &sequence)
{
    if (myBusy || !IsConnected() || !sequence)
        return;
    myAction.reset();
    mySequence.reset();
    myBusy = true;
    myLoggingIn = false;
    mySequence = sequence;
    myAction = sequence->GetAction(*myStatus);
    // A sequence that yields no action frees the socket at once, without OperationCompleted.
    if (!myAction) {
        myBusy = false;
        return;
    }
    const FTPActionPtr action = myAction;
    QString message;
    FTPCommandPtr command = action->GetCommand(*myStatus, message);
    if (action->Failed()) {
        endFailedActionLater(action);
        return;
    }
    Send(command, false);
    Q_EMIT ProgressChange(action->Task(), message);
}

void FTPSocket::endFailedActionLater(const FTPActionPtr &action)
{
    // Ended from the event loop, so that a caller of Perform never sees the
    // operation's events before Perform has returned.
    const quint64 session = mySession;
    QTimer::singleShot(0, this, [this, action, session] {
        if (session == mySession && myAction == action && !WillBeDestroyed)
            NextAction(nullptr);
    });
}

void FTPSocket::failAction(const FTPResponsePtr &reply)
{
    if (myAction)
        myAction->setFailed(true);
    NextAction(reply);
}

// For failures the server knows nothing of: the reason is recorded in the action, and its
// LastResponse stands in for the server's reply.
void FTPSocket::failActionLocally(const QString &reason)
{
    if (myAction)
        myAction->failLocally(reason);
    NextAction(myAction ? myAction->LastResponse() : nullptr);
}

// Ends the current action, whether it succeeded or failed. In a sequence, ProcessAction receives
// the finished action and may name another; myBusy stays set in between, so no other operation can
// enter.
void FTPSocket::NextAction(const FTPResponsePtr &reply)
{
    ForgetTransfer();
    ResetTimer();
    setReplyState(ReplyState::None);
    if (!myAction)
        return;
    if (mySequence) {
        FTPActionPtr next;
        const FTPSequencePtr sequence = mySequence;
        if (sequence->ProcessAction(*myStatus, myAction, next) && next) {
            myAction = next;
            QString message;
            FTPCommandPtr command = next->GetCommand(*myStatus, message);
            if (next->Failed()) {
                endFailedActionLater(next);
                return;
            }
            Send(command, false);
            Q_EMIT ProgressChange(next->Task(), message);
            return;
        }
        // If ProcessAction led to the sequence being dropped or replaced, the one now current must
        // not be ended in its place.
        if (mySequence != sequence)
            return;
        myBusy = false;
        mySequence.reset();
        FTPEvents::sequenceEnded(sequence, *this);
        Q_EMIT OperationCompleted(sequence);
        return;
    }
    // Kept locally, because a handler called by reportAction may start another operation and
    // change myAction.
    const FTPActionPtr finished = myAction;
    // Done before reportAction, since a failed login disconnects there and leaves myStatus null.
    myStatus->setTransferOffset(0);
    myStatus->setTransferMax(0);
    myBusy = false;
    reportAction(finished, reply);
    Q_EMIT OperationCompleted(finished);
}

void FTPSocket::reportAction(const FTPActionPtr &action, const FTPResponsePtr &reply)
{
    const bool login = std::dynamic_pointer_cast<LoginAction>(action) != nullptr;
    if (login)
        myLoggingIn = false;
    if (action->Failed()) {
        if (login) {
            // A failed login ends the session, so its handlers see Disconnected first, then
            // LoginFailed, and last OperationCompleted from NextAction.
            const FTPResponsePtr last = action->LastResponse();
            Disconnect();
            Q_EMIT LoginFailed(last);
        } else {
            // ProcessResponse ends actions with a null reply; the action's own last response is
            // reported then.
            Q_EMIT ProtocolError(reply ? reply : action->LastResponse());
        }
        return;
    }
    if (login) {
        myLoggedIn = true;
        Q_EMIT LoggedIn();
        return;
    }
    FTPEvents::actionSucceeded(action, CurrentDirectory(), *this);
}
