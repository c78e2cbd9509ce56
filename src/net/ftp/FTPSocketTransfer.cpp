// FTPSocket: data-connection set-up (TYPE, SIZE, EPSV or PASV, PORT or EPRT),
// progress and the meeting of the data connection's end with the server's
// final reply; time-outs and abort.

#include <QFileInfo>
#include <QRegularExpression>

#include "net/ftp/FTPModule.h"
#include "net/ftp/FTPSocket.h"
#include "net/ftp/FTPTimer.h"
#include "net/ftp/TransferActions.h"
#include "net/ftp/TransferSocket.h"
#include "platform/RuntimeExceptionPlus.h"

TransferSocket *FTPSocket::newDataConnection()
{
    auto *data = new TransferSocket(myTransfer, this, myBufferSize);
    data->setParent(this);
    data->setConnectTimeout(myConnectTimeout);
    data->setMinimumSpeed(myMinimumBytesPerSecond, mySpeedWindowSeconds);
    connect(data, &TransferSocket::PublishingError, this, &FTPSocket::PublishingError);
    if (myControl && myControl->isEncrypted())
        data->setTls(myControl->sslConfiguration(), myHost, myAcceptedPin);
    mySocket = data;
    return data;
}

void FTPSocket::PrepareTransfer()
{
    if (!myTransfer) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPSocket.PrepareTransfer: myTransfer is nil"));
        return;
    }
    if (mySocket) {
        mySocket->Close();
        mySocket->deleteLater();
        mySocket = nullptr;
    }
    const QString wanted = myTransfer->IsText() ? QStringLiteral("A") : QStringLiteral("I");
    if (myType != wanted) {
        Send(std::make_shared<FTPCommand>(QStringLiteral("TYPE"), wanted, true), false);
        return;
    }
    if (mySize == 0 && (myTransfer->is("RETR") || myTransfer->is("APPE")) && !triedSize) {
        triedSize = true;
        Send(std::make_shared<FTPCommand>(QStringLiteral("SIZE"), myTransfer->Parameter(), true), false);
        return;
    }
    if (myTransfer->is("APPE") && myTransfer->Offset() == 0)
        myTransfer->setOffset(mySize);
    if (myTransfer->is("RETR") && mySize > myOffset)
        myTransfer->setExpectedSize(qint64(mySize - myOffset));
    if (myTransfer->Upload())
        mySize =
            myTransfer->UsingFile() ? double(QFileInfo(myTransfer->File()).size()) : double(myTransfer->Data().size());
    if (myPort) {
        prepareActive();
        return;
    }
    if (myEpsvRefused)
        Send(std::make_shared<FTPCommand>(QStringLiteral("PASV"), true), false);
    else
        Send(std::make_shared<FTPCommand>(QStringLiteral("EPSV"), true), false);
}

void FTPSocket::prepareActive()
{
    const QHostAddress local = myControl ? myControl->localAddress() : QHostAddress();
    TransferSocket *data = newDataConnection();
    if (!myControl || !data->Listen(local, myControl->peerAddress())) {
        failActionLocally(QStringLiteral("Cannot open an active data connection on ") + local.toString());
        return;
    }
    const quint16 port = data->Port();
    bool ipv4 = false;
    const quint32 address = local.toIPv4Address(&ipv4);
    if (!ipv4) {
        // EPRT names IPv6 addresses (RFC 2428); PORT cannot.
        const QString parameter = QStringLiteral("|2|%1|%2|").arg(local.toString()).arg(port);
        Send(std::make_shared<FTPCommand>(QStringLiteral("EPRT"), parameter, true), false);
        return;
    }
    const QString parameter = QStringLiteral("%1,%2,%3,%4,%5,%6")
                                  .arg((address >> 24) & 0xff)
                                  .arg((address >> 16) & 0xff)
                                  .arg((address >> 8) & 0xff)
                                  .arg(address & 0xff)
                                  .arg(port / 256)
                                  .arg(port % 256);
    Send(std::make_shared<FTPCommand>(QStringLiteral("PORT"), parameter, true), false);
}

bool FTPSocket::onTypeReply(const FTPResponsePtr &reply)
{
    if (reply->Code() != 200) {
        // Sending TYPE again would loop; the server cannot move this data.
        failAction(reply);
        return true;
    }
    myType = myCommand->Parameter().left(1);
    PrepareTransfer();
    return true;
}

bool FTPSocket::onSizeReply(const FTPResponsePtr &reply)
{
    if (reply->Code() == 213 && FTPModule::IsNumber(reply->Message()))
        mySize = FTPModule::LeadingNumber(reply->Message());
    PrepareTransfer();
    return true;
}

bool FTPSocket::onEpsvReply(const FTPResponsePtr &reply)
{
    const qint64 code = reply->Code();
    if (code >= 500 && code <= 599) {
        // A server without EPSV: PASV, now and for the rest of the session.
        myEpsvRefused = true;
        Send(std::make_shared<FTPCommand>(QStringLiteral("PASV"), true), false);
        return true;
    }
    // "(|||port|)": any delimiter, repeated (RFC 2428, 3).
    static const QRegularExpression kPort(QStringLiteral("\\(([!-~])\\1\\1(\\d{1,5})\\1\\)"));
    const QRegularExpressionMatch match = kPort.match(reply->Message());
    const int port = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (code != 229 || port <= 0 || port > 65535) {
        failAction(reply);
        return true;
    }
    connectPassive(quint16(port));
    return true;
}

bool FTPSocket::onPasvReply(const FTPResponsePtr &reply)
{
    // (h1,h2,h3,h4,p1,p2): only the port is used. The data connection goes
    // to the server we are talking to, whatever host the reply names, so a
    // server cannot send our data elsewhere (RFC 2577).
    static const QRegularExpression kNumbers(
        QStringLiteral("\\((\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3})\\)"));
    const QRegularExpressionMatch match = kNumbers.match(reply->Message());
    const int p1 = match.hasMatch() ? match.captured(5).toInt() : 0;
    const int p2 = match.hasMatch() ? match.captured(6).toInt() : 0;
    if (reply->Code() != 227 || p1 > 255 || p2 > 255 || p1 * 256 + p2 == 0) {
        failAction(reply);
        return true;
    }
    connectPassive(quint16(p1 * 256 + p2));
    return true;
}

void FTPSocket::connectPassive(quint16 port)
{
    if (!myControl || !myTransfer)
        return;
    // The transfer command goes out once the connection is made
    // (DataConnected), so a port that cannot be reached costs only this
    // operation.
    setTransferState(TransferState::Connecting);
    StopTiming();
    newDataConnection()->Connect(myControl->peerAddress(), port);
}

void FTPSocket::DataConnected()
{
    if (myTransferState == TransferState::Connecting)
        sendTransferCommand();
}

void FTPSocket::DataFailed(const QString &reason)
{
    if (!myTransfer)
        return;
    if (myTransferState == TransferState::Connecting) {
        // The server has no command pending: the session goes on.
        failActionLocally(reason);
        return;
    }
    // The command is out: its final reply ends the operation, which fails
    // with this reason whatever the server says.
    myTransfer->setErrorText(reason);
    TransferCompleted(QByteArray());
}

bool FTPSocket::onPortReply(const FTPResponsePtr &reply)
{
    if (reply->Code() != 200) {
        failAction(reply);
        return true;
    }
    sendTransferCommand();
    return true;
}

void FTPSocket::sendTransferCommand()
{
    setTransferState(TransferState::Moving);
    if (myOffset > 0 && myReplyState != ReplyState::Rest) {
        // The action's restart offset goes out last, right before the transfer.
        Send(std::make_shared<FTPCommand>(QStringLiteral("REST"), qint64(myOffset), true), false);
        return;
    }
    Send(myTransfer, true);
}

bool FTPSocket::onRestReply(const FTPResponsePtr &reply)
{
    if (reply->Code() != 350) {
        failAction(reply);
        return true;
    }
    sendTransferCommand();
    return true;
}

void FTPSocket::ForgetTransfer()
{
    myOffset = 0;
    mySize = 0;
    triedSize = false;
    myData.clear();
    myTransfer.reset();
    setTransferState(TransferState::None);
    if (mySocket) {
        TransferSocket *data = mySocket;
        mySocket = nullptr;
        data->Abort();
        data->deleteLater();
    }
}

void FTPSocket::UpdateTransfer(double done, double chunk)
{
    if (myAborted && mySocket) {
        const bool replyHeld = myTransferState == TransferState::ReplyHeld;
        ForgetTransfer();
        if (replyHeld)
            AbortCompleted();
        return;
    }
    if (!myStatus)
        return;
    if (myStatus->TransferMax() > 0)
        Q_EMIT TransferProgress(myStatus->TransferOffset() + myOffset + done, myStatus->TransferMax(), chunk);
    else
        Q_EMIT TransferProgress(myOffset + done, mySize, chunk);
}

void FTPSocket::TransferCompleted(const QByteArray &data)
{
    if (myAborted || !myTransfer)
        return;
    const bool text = myTransfer->IsText();
    if (myTransferState == TransferState::ReplyHeld && myResponse) {
        const FTPResponsePtr held = myResponse;
        held->setData(data);
        if (text)
            held->setDataEncoding(myEncoding);
        ForgetTransfer();
        ProcessResponse(held);
        return;
    }
    myData = data;
    myDataText = text;
    setTransferState(TransferState::DataDone);
    // Now the server's final reply is due.
    StartTiming();
}

void FTPSocket::UpdateFile()
{
    if (auto download = std::dynamic_pointer_cast<DownloadAction>(myAction))
        Q_EMIT FileUpdated(
            download->Path(), download->File(), download->CustomMode(), download->IsText(), download->Resumed());
}

// ---- Time-outs and abort ----

void FTPSocket::StartTiming()
{
    if (myTimer && myTimeout > 0)
        myTimer->Start(myGreeted ? myTimeout : qMin(myTimeout, myConnectTimeout));
}

void FTPSocket::StopTiming()
{
    if (myTimer)
        myTimer->Stop();
}

void FTPSocket::TimesUp()
{
    if (myAborted) {
        AbortCompleted();
        return;
    }
    // A login is not an operation, but a server that stops answering during
    // it must not hold the session for ever.
    if (IsIdle() && !myLoggingIn)
        return;
    const FTPCommandPtr command = myCommand;
    const FTPResponsePtr reply = myResponse;
    Disconnect();
    Q_EMIT TimedOut(command, reply);
}

void FTPSocket::Abort(bool clearSequence)
{
    if (IsIdle()) {
        Q_EMIT AbortSuccess();
        return;
    }
    myAborted = true;
    myAbortedAction = clearSequence ? nullptr : myAction;
    if (myAbortedAction)
        myAbortedAction->failLocally(QStringLiteral("Aborted"));
    myAction.reset();
    if (clearSequence)
        mySequence.reset();
    if (!mySocket) {
        // A kept sequence waits for the server's answer to the interrupted
        // command, so that the answer is not taken for the next command's.
        if (!mySequence || !myCommand)
            AbortCompleted();
        return;
    }
    const bool replyHeld = myTransferState == TransferState::ReplyHeld;
    const bool commandSent = myTransferState != TransferState::Connecting;
    ForgetTransfer();
    // The server answers the transfer command once its data connection has
    // gone; one that was never sent has no answer to wait for.
    ResetTimer();
    if (replyHeld || !commandSent)
        AbortCompleted();
}

void FTPSocket::AbortCompleted()
{
    myAborted = false;
    myBusy = mySequence != nullptr;
    Q_EMIT AbortSuccess();
    if (mySequence && myBusy) {
        // The sequence hears of the aborted action as a failed one and goes on.
        myAction = myAbortedAction;
        myAbortedAction.reset();
        if (!myAction)
            myBusy = false;
        NextAction(nullptr);
    }
}
