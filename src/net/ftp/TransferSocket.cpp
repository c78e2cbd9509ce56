#include "net/ftp/TransferSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>

#include "net/ftp/FTPLog.h"
#include "net/ftp/FTPSocket.h"
#include "net/ftp/ServerCertificate.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// Hands accepted connections over as QSslSocket, so that TLS can start on them.
class DataServer final : public QTcpServer
{
public:
    std::function<void(qintptr)> accept;

protected:
    void incomingConnection(qintptr descriptor) override { accept(descriptor); }
};

// The host's own line end for text-mode downloads.
const QByteArray kNativeLineEnd("\n");
// Read at most this much per wake-up, so one turn of the event loop stays short
// however fast the server sends (a listing is read as it comes).
constexpr qint64 kReadChunk = 64 * 1024;
} // namespace

TransferSocket::TransferSocket(const FTPTransferPtr &transfer, FTPSocket *owner, double bufferSize)
    : myTransfer(transfer), mySocket(owner), myBufferSize(bufferSize >= 1 ? bufferSize : 102400)
{
    if (myTransfer && myTransfer->Offset() != 0)
        currentOffset = myTransfer->Offset();
    myConnectTimeout.setSingleShot(true);
    myConnectTimeout.setInterval(15000);
    connect(&myConnectTimeout, &QTimer::timeout, this,
        [this] { connectionFailed(QStringLiteral("The server's data port %1 did not answer in time").arg(myPort)); });
    connect(&mySpeedCheck, &QTimer::timeout, this, &TransferSocket::checkSpeed);
}

TransferSocket::~TransferSocket()
{
    if (myConnection)
        myConnection->disconnect(this);
    closeWatch();
}

void TransferSocket::setTls(const QSslConfiguration &configuration, const QString &peerName, const QString &pinnedKey)
{
    myTls = true;
    myTlsConfiguration = configuration;
    myPeerName = peerName;
    myPinnedKey = pinnedKey;
}

void TransferSocket::setMinimumSpeed(qint64 bytesPerSecond, int windowSeconds)
{
    myWindowSeconds = qMax(1, windowSeconds);
    myMinimumBytes = qMax<qint64>(1, bytesPerSecond) * myWindowSeconds;
    mySpeedCheck.setInterval(myWindowSeconds * 1000);
}

void TransferSocket::adopt(QSslSocket *socket)
{
    myConnection = socket;
    socket->setParent(this);
    socket->setReadBufferSize(kReadChunk);
    if (myTls) {
        socket->setSslConfiguration(myTlsConfiguration);
        socket->setPeerVerifyName(myPeerName);
        connect(socket, &QSslSocket::encrypted, this, &TransferSocket::onReady);
        connect(socket, &QSslSocket::sslErrors, this, &TransferSocket::onSslErrors);
        connect(socket, &QSslSocket::encryptedBytesWritten, this, [this] {
            if (myClosing)
                closeWhenSent();
        });
    }
    connect(socket, &QAbstractSocket::connected, this, &TransferSocket::onConnected);
    connect(socket, &QIODevice::readyRead, this, &TransferSocket::onReadyRead);
    connect(socket, &QIODevice::bytesWritten, this, &TransferSocket::onBytesWritten);
    connect(socket, &QAbstractSocket::errorOccurred, this, &TransferSocket::onError);
    connect(socket, &QAbstractSocket::disconnected, this, &TransferSocket::onDisconnected);
}

void TransferSocket::onSslErrors(const QList<QSslError> &errors)
{
    // The key the user trusted for this server is accepted, and no other.
    if (!myPinnedKey.isEmpty() && CertificateTrust::publicKeyPin(myConnection->peerCertificate()) == myPinnedKey)
        myConnection->ignoreSslErrors(errors);
}

bool TransferSocket::Listen(const QHostAddress &local, const QHostAddress &peer)
{
    auto *server = new DataServer;
    server->setParent(this);
    myServer = server;
    myPeer = peer;
    server->accept = [this](qintptr descriptor) {
        auto *socket = new QSslSocket;
        if (!socket->setSocketDescriptor(descriptor) || myConnection || socket->peerAddress() != myPeer) {
            // Only the server we talk to may deliver our data.
            delete socket;
            return;
        }
        adopt(socket);
        myServer->close();
        onConnected();
    };
    if (!server->listen(local, 0))
        return false;
    myPort = server->serverPort();
    return true;
}

quint16 TransferSocket::Port() const
{
    return myPort;
}

void TransferSocket::Connect(const QHostAddress &address, quint16 port)
{
    myPort = port;
    adopt(new QSslSocket);
    myConnectTimeout.start();
    myConnection->connectToHost(address, port);
}

void TransferSocket::Close()
{
    myConnectTimeout.stop();
    mySpeedCheck.stop();
    if (myServer)
        myServer->close();
    if (myConnection) {
        myConnection->disconnect(this);
        myConnection->abort();
    }
    closeWatch();
}

void TransferSocket::Abort()
{
    myEnded = true;
    Close();
    Commit(true);
}

void TransferSocket::onConnected()
{
    myConnectTimeout.stop();
    // Twice the chunk, so that a whole chunk fits into the send buffer.
    const int size = int(2 * myBufferSize);
    ::setsockopt(int(myConnection->socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    watchDescriptor();
    myConnected = true;
    // Passive mode: now the transfer command may go out.
    if (!myCommandSent && mySocket)
        mySocket->DataConnected();
    begin();
}

void TransferSocket::CommandSent()
{
    myCommandSent = true;
    // Active mode: the server connects once it has the command.
    if (!myConnected && myServer)
        myConnectTimeout.start();
    begin();
}

void TransferSocket::begin()
{
    // Nothing moves before the server has the transfer command: some servers
    // drop a data connection on which a TLS handshake or data arrives early.
    if (!myConnected || !myCommandSent || myBegun)
        return;
    myBegun = true;
    if (myMinimumBytes > 0)
        mySpeedCheck.start();
    if (myTls)
        myConnection->startClientEncryption();
    else
        onReady();
}

void TransferSocket::checkSpeed()
{
    if (myEnded)
        return;
    const double moved = currentProgress - myBytesAtCheck;
    myBytesAtCheck = currentProgress;
    if (moved >= double(myMinimumBytes))
        return;
    failTransfer(QStringLiteral("The transfer stalled: the server moved %1 bytes in %2 seconds")
                     .arg(qint64(moved))
                     .arg(myWindowSeconds));
}

void TransferSocket::onReady()
{
    if (myTransfer && myTransfer->Upload())
        Send(true);
    else
        onReadyRead();
}

void TransferSocket::onReadyRead()
{
    if (myEnded || !myTransfer || myTransfer->Upload() || !myBegun)
        return;
    if (myTls && !myConnection->isEncrypted())
        return;
    const QByteArray bytes = myConnection->read(kReadChunk);
    if (!bytes.isEmpty())
        Process(bytes);
    // More may wait decrypted, with no new readyRead to come for it: it is
    // read on the next turn of the event loop.
    if (!myEnded && myConnection && myConnection->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &TransferSocket::onReadyRead, Qt::QueuedConnection);
}

void TransferSocket::closeWhenSent()
{
    // Closing with encrypted bytes still queued loses them: the server would
    // see a truncated upload.
    if (myEnded || myConnection->bytesToWrite() > 0 || myConnection->encryptedBytesToWrite() > 0)
        return;
    qCDebug(lcFtp) << "data: upload of" << currentProgress << "bytes sent; closing";
    myEnded = true;
    mySpeedCheck.stop();
    myConnection->disconnectFromHost();
    closeWatch();
    if (mySocket)
        mySocket->TransferCompleted(myBuffer);
}

void TransferSocket::onBytesWritten(qint64 bytes)
{
    if (myEnded || !myTransfer || !myTransfer->Upload())
        return;
    if (myClosing) {
        closeWhenSent();
        return;
    }
    if (!myTransfer->IsText() && mySocket) {
        currentProgress += double(bytes);
        mySocket->UpdateTransfer(currentProgress, double(bytes));
    }
    if (!myEnded && myConnection && myConnection->bytesToWrite() == 0)
        Send(false);
}

QByteArray TransferSocket::toNetworkLineEnds(const QByteArray &chunk, bool &trailingCR)
{
    QByteArray in = chunk;
    if (trailingCR && in.startsWith('\n'))
        in.remove(0, 1);
    trailingCR = in.endsWith('\r');
    QByteArray out;
    out.reserve(in.size() + in.size() / 16 + 2);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '\r') {
            out.append("\r\n");
            if (i + 1 < in.size() && in.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out.append("\r\n");
        } else {
            out.append(c);
        }
    }
    return out;
}

void TransferSocket::Send(bool first)
{
    // Steps whose text conversion leaves nothing to write go straight on,
    // since no bytesWritten would follow them.
    for (;;) {
        QByteArray chunk;
        const qint64 size = qint64(myBufferSize);
        if (myTransfer->UsingFile()) {
            QFile file(myTransfer->File());
            if (!file.open(QIODevice::ReadOnly)) {
                myTransfer->setErrorText(QStringLiteral("Cannot read the file ") + myTransfer->File());
                chunk.clear();
            } else if (double(file.size()) > currentOffset) {
                file.seek(qint64(currentOffset));
                chunk = file.read(size);
                if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
                    myTransfer->setErrorText(QStringLiteral("Cannot read the file ") + myTransfer->File());
                currentOffset = double(file.pos());
            }
        } else {
            if (first)
                myData = myTransfer->Data().mid(qsizetype(currentOffset));
            chunk = myData.left(size);
            myData.remove(0, chunk.size());
        }
        first = false;
        if (chunk.isEmpty()) {
            myClosing = true;
            closeWhenSent();
            return;
        }
        if (myTransfer->IsText()) {
            currentProgress += double(chunk.size());
            if (mySocket)
                mySocket->UpdateTransfer(currentProgress, double(chunk.size()));
            if (myEnded)
                return;
            chunk = toNetworkLineEnds(chunk, myTrailer);
        }
        if (!chunk.isEmpty()) {
            myConnection->write(chunk);
            return;
        }
    }
}

void TransferSocket::Process(const QByteArray &bytes)
{
    currentProgress += double(bytes.size());
    if (mySocket)
        mySocket->UpdateTransfer(currentProgress, double(bytes.size()));
    if (myEnded)
        return;
    if (!myTransfer->IsText()) {
        myBuffer.append(bytes);
    } else {
        QByteArray text = myHeldCR ? QByteArray("\r") + bytes : bytes;
        myHeldCR = text.endsWith('\r');
        if (myHeldCR)
            text.chop(1);
        text.replace("\r\n", kNativeLineEnd);
        // A listing is read as it comes, a piece at a time, so that no turn
        // of the event loop reads a whole large one.
        if (myTransfer->listing())
            myTransfer->addListingBytes(text);
        else
            myBuffer.append(text);
    }
    if (myBuffer.size() >= myBufferSize)
        Commit(false);
}

void TransferSocket::Commit(bool final)
{
    if (final && myHeldCR) {
        // A CR at the very end of the data is a lone CR, kept as received.
        if (myTransfer && myTransfer->listing())
            myTransfer->addListingBytes("\r");
        else
            myBuffer.append('\r');
        myHeldCR = false;
    }
    if (!myTransfer || !myTransfer->UsingFile() || myTransfer->Upload() || myBuffer.isEmpty())
        return;
    // A failed write is recorded on the transfer, which fails its action.
    myTransfer->appendToFile(myBuffer);
    myBuffer.clear();
    if (mySocket && !myEnded)
        mySocket->UpdateFile();
}

void TransferSocket::finishDownload()
{
    qCDebug(lcFtp) << "data: download ends after" << currentProgress << "bytes;"
                   << (myConnection ? myConnection->bytesAvailable() : -1) << "unread";
    if (myEnded)
        return;
    if (myConnection && (!myTls || myConnection->isEncrypted())) {
        // The rest of what arrived, in bounded pieces.
        while (myConnection->bytesAvailable() > 0 && !myEnded)
            Process(myConnection->read(kReadChunk));
    }
    if (myEnded)
        return;
    const qint64 expected = myTransfer->ExpectedSize();
    if (myResetSeen) {
        myTransfer->setErrorText(
            QStringLiteral("The server reset the data connection after %1 bytes").arg(qint64(currentProgress)));
    } else if (expected > 0 && qint64(currentProgress) < expected) {
        myTransfer->setErrorText(
            QStringLiteral("The server sent %1 of %2 bytes").arg(qint64(currentProgress)).arg(expected));
    }
    Commit(true);
    if (myEnded)
        return;
    myEnded = true;
    mySpeedCheck.stop();
    // Our side closes too (with close_notify on TLS); servers wait for it
    // before they confirm the transfer.
    if (myConnection)
        myConnection->disconnectFromHost();
    closeWatch();
    if (mySocket)
        mySocket->TransferCompleted(myBuffer);
}

void TransferSocket::failTransfer(const QString &reason)
{
    if (myEnded)
        return;
    qCDebug(lcFtp) << "data: transfer fails:" << reason;
    myTransfer->setErrorText(reason);
    myEnded = true;
    Close();
    if (mySocket)
        mySocket->TransferCompleted(myBuffer);
}

void TransferSocket::connectionFailed(const QString &reason)
{
    if (myEnded)
        return;
    myEnded = true;
    RuntimeExceptionPlus::DebugLog(QStringLiteral("TransferSocket: ") + reason);
    Close();
    const QString advice =
        QStringLiteral("To solve this issue, open the preferences and turn off 'Secure publishing' under the Accounts "
                       "tab. Then, turn off 'Use passive FTP connections' under the General tab and try publishing "
                       "again.");
    Q_EMIT PublishingError(QStringLiteral("Publishing error\n\nPagloom could not connect to port ") +
        QString::number(myPort) + QStringLiteral("\n\n") + advice);
    if (mySocket)
        mySocket->DataFailed(reason);
}

void TransferSocket::onDisconnected()
{
    if (myEnded || !myTransfer || myTransfer->Upload() || !myBegun)
        return;
    finishDownload();
}

void TransferSocket::onError(QAbstractSocket::SocketError error)
{
    if (myEnded)
        return;
    const int code = int(error);
    qCDebug(lcFtp) << "data: error" << code << "after" << currentProgress << "bytes";
    const bool upload = myTransfer && myTransfer->Upload();
    if (!myBegun || error == QAbstractSocket::SslHandshakeFailedError) {
        // Never made, or refused by TLS: no data has moved.
        connectionFailed(myConnection->errorString());
        return;
    }
    if (!upload && error == QAbstractSocket::RemoteHostClosedError) {
        // The server ends a download by closing; a reset ends it too, but
        // what came before it may be short. Close our side too (some
        // servers wait for it) and take the end at disconnected(), when a
        // TLS socket has decrypted everything it received.
        myResetSeen = endedByReset();
        myConnection->disconnectFromHost();
        return;
    }
    failTransfer(QStringLiteral("The data connection failed: ") + myConnection->errorString());
}

void TransferSocket::watchDescriptor()
{
    closeWatch();
    if (myConnection && myConnection->socketDescriptor() >= 0)
        myWatch = ::fcntl(int(myConnection->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
}

bool TransferSocket::endedByReset() const
{
    if (myWatch < 0)
        return false;
    // After an orderly close the socket waits for our own (CLOSE_WAIT); a
    // reset has closed it already.
    tcp_info info {};
    socklen_t length = sizeof info;
    if (::getsockopt(myWatch, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return false;
    return info.tcpi_state == TCP_CLOSE;
}

void TransferSocket::closeWatch()
{
    if (myWatch >= 0)
        ::close(myWatch);
    myWatch = -1;
}
