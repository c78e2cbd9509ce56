#include "net/ftp/FTPSocket.h"

#include <QLoggingCategory>
#include <QTimer>

#include "net/ftp/FTPModule.h"
#include "net/ftp/FTPTimer.h"
#include "net/ftp/LoginAction.h"
#include "net/ftp/TransferSocket.h"
#include "platform/RuntimeExceptionPlus.h"

Q_LOGGING_CATEGORY(lcFtp, "velmora.ftp", QtWarningMsg)

namespace
{
// A reply longer than this without a line end is not an FTP reply; the
// buffer is bounded so a hostile server cannot make us hold it all.
constexpr qsizetype kMaxLineBytes = 1 << 20;
} // namespace

FTPSocket::FTPSocket(QObject *parent) : QObject(parent)
{
    Initialize();
}

FTPSocket::~FTPSocket()
{
    WillBeDestroyed = true;
    ClearProperties();
    dropControlSocket(false);
}

const char *FTPSocket::stateName(ConnectionState state)
{
    static const char *const names[] = {"Unconnected", "Connecting", "Plain", "Securing", "Secured"};
    return names[int(state)];
}

const char *FTPSocket::stateName(ReplyState state)
{
    static const char *const names[] = {
        "None", "Action", "Transfer", "Type", "Size", "Pasv", "Port", "Rest", "Pwd", "Abor"};
    return names[int(state)];
}

const char *FTPSocket::stateName(TransferState state)
{
    static const char *const names[] = {"None", "Preparing", "Moving", "DataDone", "ReplyHeld"};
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

bool FTPSocket::IsConnected() const
{
    return myControl && myControl->state() == QAbstractSocket::ConnectedState;
}

// ---- Session ----

void FTPSocket::Initialize()
{
    WillBeDestroyed = false;
    ClearProperties();
    myStatus = std::make_shared<FTPStatus>();
    myTimer = new FTPTimer(this);
    if (myTimeout == 0)
        myTimeout = 60;
    if (myBufferSize == 0)
        myBufferSize = 102400;
}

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
    myBusy = false;
    myAborted = false;
    triedSize = false;
    myOffset = 0;
    mySize = 0;
    myType.clear();
    myData.clear();
    myUser.clear();
    myPass.clear();
    setReplyState(ReplyState::None);
    setTransferState(TransferState::None);
}

void FTPSocket::makeControlSocket()
{
    dropControlSocket(false);
    myInput.clear();
    myMessage.clear();
    myReplyOpen = false;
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
    connect(myControl, &QIODevice::bytesWritten, this, [this] {
        if (!WillBeDestroyed)
            ResetTimer();
    });
    connect(myControl, &QSslSocket::sslErrors, this, [](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPSocket TLS: ") + error.errorString());
    });
}

void FTPSocket::dropControlSocket(bool polite)
{
    if (!myControl)
        return;
    QSslSocket *old = myControl;
    myControl = nullptr;
    old->disconnect(this);
    setConnectionState(ConnectionState::Unconnected);
    if (polite && old->state() == QAbstractSocket::ConnectedState) {
        // Let the QUIT leave before the connection goes.
        old->flush();
        connect(old, &QAbstractSocket::disconnected, old, &QObject::deleteLater);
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
    if (myUser.isEmpty()) {
        myUser = QStringLiteral("anonymous");
        myPass = myAnonymousPassword;
    }
    myAction = std::make_shared<LoginAction>(myUser, myPass, myConnectionType >= 3);
    myLoggingIn = true;
    StartTiming();
    Q_EMIT ProgressChange(QStringLiteral("Logging In..."), QStringLiteral("Opening Connection"));
    makeControlSocket();
    setConnectionState(ConnectionState::Connecting);
    myControl->connectToHost(myHost, myServerPort);
}

void FTPSocket::Disconnect()
{
    StopTiming();
    const bool connected = IsConnected();
    if (connected)
        writeLine(QStringLiteral("QUIT"));
    WillBeDestroyed = true;
    dropControlSocket(connected);
    ClearProperties();
    Q_EMIT Disconnected();
}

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
    ResetTimer();
}

void FTPSocket::onEncrypted()
{
    if (!WillBeDestroyed)
        setConnectionState(ConnectionState::Secured);
}

void FTPSocket::onError(QAbstractSocket::SocketError error)
{
    if (WillBeDestroyed || !myControl)
        return;
    myErrorString = myControl->errorString();
    RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPSocket error: ") + myErrorString);
    Disconnect();
    Q_EMIT TCPError(int(error));
}

void FTPSocket::onReadyRead()
{
    if (WillBeDestroyed || !myControl)
        return;
    ResetTimer();
    myInput.append(myControl->readAll());
    readReplies();
}

void FTPSocket::readReplies()
{
    const quint64 session = mySession;
    // Every complete line in the buffer is handled now; none waits for the
    // next readyRead.
    for (;;) {
        if (WillBeDestroyed || session != mySession)
            return;
        const qsizetype end = myInput.indexOf("\r\n");
        if (end < 0) {
            if (myInput.size() > kMaxLineBytes) {
                RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPSocket: reply line too long; closing"));
                myErrorString = QStringLiteral("The server sent a reply line that never ends.");
                Disconnect();
                Q_EMIT TCPError(int(QAbstractSocket::UnknownSocketError));
            }
            return;
        }
        QStringDecoder decoder(myEncoding);
        const QString line = decoder.decode(myInput.left(end));
        myInput.remove(0, end + 2);
        auto parsed = std::make_shared<FTPResponse>(line);

        // RFC 959: a multi-line reply opens with "NNN-" and ends only at a
        // line that starts with the same code and a blank.
        const bool closes = !parsed->Partial() && parsed->Code() != 0 && (!myReplyOpen || parsed->Code() == myOpenCode);
        if (!closes) {
            if (!myReplyOpen && parsed->Code() != 0) {
                myReplyOpen = true;
                myOpenCode = parsed->Code();
            }
            const bool ownCode = parsed->Code() == myOpenCode && line.size() > 3 && line.at(3) == QLatin1Char('-');
            if (!myMessage.isEmpty())
                myMessage += QLatin1Char('\r');
            myMessage += (ownCode || parsed->Code() == 0) ? parsed->Message() : line;
            continue;
        }
        if (!myMessage.isEmpty()) {
            parsed->setMessage(myMessage + QLatin1Char('\r') + parsed->Message());
            myMessage.clear();
        }
        myReplyOpen = false;
        myOpenCode = 0;
        dispatchReply(parsed);
    }
}

void FTPSocket::dispatchReply(const FTPResponsePtr &reply)
{
    // Data that the data connection handed over goes to the final reply of
    // the transfer command, never to a preliminary 1xx.
    if (myTransferState == TransferState::DataDone && reply->Code() >= 200) {
        reply->setData(myData);
        if (myDataText)
            reply->setDataEncoding(myEncoding);
        myData.clear();
    }
    qCDebug(lcFtp) << "reply" << reply->Code() << reply->Message();
    myResponse = reply;
    if (HandleResponse(reply))
        return;
    if (myAborted) {
        AbortCompleted();
        return;
    }
    ProcessResponse(reply);
}

bool FTPSocket::HandleResponse(const FTPResponsePtr &reply)
{
    const qint64 code = reply->Code();
    if (code == 421 || code == 125 || code == 150)
        return true;
    if (!myCommand)
        return false;
    if (myCommand->is("AUTH") && code == 234 && myControl) {
        // Anything that came in clear after the 234 could be an injected
        // reply; only what arrives over TLS counts.
        myInput.clear();
        setConnectionState(ConnectionState::Securing);
        myControl->setPeerVerifyName(myHost);
        myControl->startClientEncryption();
    }
    switch (myReplyState) {
    case ReplyState::Type:
        return onTypeReply(reply);
    case ReplyState::Size:
        return onSizeReply(reply);
    case ReplyState::Pasv:
        return onPasvReply(reply);
    case ReplyState::Port:
        return onPortReply(reply);
    case ReplyState::Rest:
        return onRestReply(reply);
    case ReplyState::Pwd:
        return onPwdReply(reply);
    case ReplyState::Abor:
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
    if ((changeDir && code == 250) || (myCommand->is("CDUP") && (code == 200 || code == 250))) {
        cachedResponse = reply;
        Send(std::make_shared<FTPCommand>(QStringLiteral("PWD"), true), false);
        return true;
    }
    if ((myCommand->is("PWD") || myCommand->is("XPWD")) && code == 257)
        UpdateDirectory(FTPModule::DirectoryFromResponse(reply->Message()));
    if (myReplyState == ReplyState::Transfer && myTransfer && code == 226 &&
        myTransferState != TransferState::DataDone) {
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
        if (myAction == action)
            Send(next, false);
        return;
    }
    NextAction(nullptr);
}

bool FTPSocket::writeLine(const QString &text)
{
    if (!myControl)
        return false;
    QStringEncoder encoder(myEncoding);
    QByteArray bytes = encoder.encode(text);
    bytes.append("\r\n");
    myControl->write(bytes);
    return true;
}

void FTPSocket::Send(const FTPCommandPtr &command, bool direct)
{
    ResetTimer();
    if (!command) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPSocket.Send: NewCommand is nil"));
        return;
    }
    const QString text = command->Text();
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0))) {
        // A line break would let the argument smuggle in a second command.
        if (myAction) {
            myAction->failLocally(QStringLiteral("Refused to send a command that holds CR, LF or NUL"));
            endFailedActionLater(myAction);
        }
        return;
    }
    myCommand = command;
    if (command->is("REST") && command->HasParameter())
        myOffset = double(command->Numeric());
    if (!command->Internal() && command->is("REST") && command->HasParameter()) {
        // REST must come right before the transfer command, after TYPE (some
        // servers refuse it in ASCII mode) and PASV (RFC 3659). The socket
        // sends it there itself and tells the action it was accepted.
        const FTPActionPtr action = myAction;
        const quint64 session = mySession;
        auto accepted = std::make_shared<FTPResponse>(350, QStringLiteral("Restart position accepted"), false);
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
    ResetTimer();
    if (command->Internal()) {
        if (command->is("TYPE"))
            setReplyState(ReplyState::Type);
        else if (command->is("SIZE"))
            setReplyState(ReplyState::Size);
        else if (command->is("PASV"))
            setReplyState(ReplyState::Pasv);
        else if (command->is("PORT"))
            setReplyState(ReplyState::Port);
        else if (command->is("REST"))
            setReplyState(ReplyState::Rest);
        else if (command->is("PWD"))
            setReplyState(ReplyState::Pwd);
        else if (command->is("ABOR"))
            setReplyState(ReplyState::Abor);
        else
            setReplyState(ReplyState::Action);
    } else {
        setReplyState(transfer ? ReplyState::Transfer : ReplyState::Action);
    }
    // The password stays out of every log.
    qCDebug(lcFtp) << "command" << (command->is("PASS") ? command->Command() : text);
    writeLine(text);
    if (transfer && direct && mySocket)
        mySocket->CommandSent();
}

// ---- Running operations ----

void FTPSocket::Perform(const FTPActionPtr &action)
{
    if (myBusy || !IsConnected() || !action)
        return;
    myAction.reset();
    mySequence.reset();
    myBusy = true;
    myLoggingIn = false;
    myAction = action;
    QString message;
    FTPCommandPtr command = action->GetCommand(*myStatus, message);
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
        if (mySequence != sequence)
            return;
        myBusy = false;
        mySequence.reset();
        reportSequence(sequence);
        Q_EMIT OperationCompleted(sequence);
        return;
    }
    const FTPActionPtr finished = myAction;
    myStatus->setTransferOffset(0);
    myStatus->setTransferMax(0);
    myBusy = false;
    reportAction(finished, reply);
    Q_EMIT OperationCompleted(finished);
}

void FTPSocket::reportAction(const FTPActionPtr &action, const FTPResponsePtr &reply)
{
    const bool login = action->Name().compare(QLatin1String("LOGIN"), Qt::CaseInsensitive) == 0;
    if (login)
        myLoggingIn = false;
    if (action->Failed()) {
        if (login) {
            const FTPResponsePtr last = action->LastResponse();
            Disconnect();
            Q_EMIT LoginFailed(last);
        } else {
            Q_EMIT ProtocolError(reply ? reply : action->LastResponse());
        }
        return;
    }
    if (login) {
        myLoggedIn = true;
        Q_EMIT LoggedIn();
        return;
    }
    raiseActionEvent(action);
}
