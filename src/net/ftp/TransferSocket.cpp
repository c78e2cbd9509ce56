#include "net/ftp/TransferSocket.h"

#include <sys/socket.h>

#include <QFile>
#include <QLoggingCategory>
#include <QTimer>

#include "net/ftp/FTPSocket.h"
#include "platform/RuntimeExceptionPlus.h"

Q_DECLARE_LOGGING_CATEGORY(lcFtp)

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
} // namespace

TransferSocket::TransferSocket(const FTPTransferPtr &transfer, FTPSocket *owner, double bufferSize)
    : myTransfer(transfer), mySocket(owner), myBufferSize(bufferSize >= 1 ? bufferSize : 102400)
{
    if (myTransfer && myTransfer->Offset() != 0)
        currentOffset = myTransfer->Offset();
}

TransferSocket::~TransferSocket()
{
    if (myConnection)
        myConnection->disconnect(this);
}

void TransferSocket::setTls(const QSslConfiguration &configuration, const QString &peerName)
{
    myTls = true;
    myTlsConfiguration = configuration;
    myPeerName = peerName;
}

void TransferSocket::adopt(QSslSocket *socket)
{
    myConnection = socket;
    socket->setParent(this);
    if (myTls) {
        socket->setSslConfiguration(myTlsConfiguration);
        socket->setPeerVerifyName(myPeerName);
        connect(socket, &QSslSocket::encrypted, this, &TransferSocket::onReady);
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
    myConnection->connectToHost(address, port);
}

void TransferSocket::Close()
{
    if (myServer)
        myServer->close();
    if (myConnection) {
        myConnection->disconnect(this);
        myConnection->abort();
    }
}

void TransferSocket::Abort()
{
    myEnded = true;
    Close();
    Commit(true);
}

void TransferSocket::onConnected()
{
    // Twice the chunk, so that a whole chunk fits into the send buffer.
    const int size = int(2 * myBufferSize);
    ::setsockopt(int(myConnection->socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    myConnected = true;
    begin();
}

void TransferSocket::CommandSent()
{
    myCommandSent = true;
    begin();
}

void TransferSocket::begin()
{
    // Nothing moves before the server has the transfer command: some servers
    // drop a data connection on which a TLS handshake or data arrives early.
    if (!myConnected || !myCommandSent || myBegun)
        return;
    myBegun = true;
    if (myTls)
        myConnection->startClientEncryption();
    else
        onReady();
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
    const QByteArray bytes = myConnection->readAll();
    if (!bytes.isEmpty())
        Process(bytes);
}

void TransferSocket::closeWhenSent()
{
    // Closing with encrypted bytes still queued loses them: the server would
    // see a truncated upload.
    if (myEnded || myConnection->bytesToWrite() > 0 || myConnection->encryptedBytesToWrite() > 0)
        return;
    qCDebug(lcFtp) << "data: upload of" << currentProgress << "bytes sent; closing";
    myEnded = true;
    myConnection->disconnectFromHost();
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
        myBuffer.append(text);
    }
    if (myBuffer.size() >= myBufferSize)
        Commit(false);
}

void TransferSocket::Commit(bool final)
{
    if (final && myHeldCR) {
        // A CR at the very end of the data is a lone CR, kept as received.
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
        const QByteArray rest = myConnection->readAll();
        if (!rest.isEmpty())
            Process(rest);
    }
    if (myEnded)
        return;
    Commit(true);
    if (myEnded)
        return;
    myEnded = true;
    // Our side closes too (with close_notify on TLS); servers wait for it
    // before they confirm the transfer.
    if (myConnection)
        myConnection->disconnectFromHost();
    if (mySocket)
        mySocket->TransferCompleted(myBuffer);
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
    RuntimeExceptionPlus::DebugLog(QStringLiteral("TransferSocket Error:") + QString::number(code) +
        QStringLiteral(" on port: ") + QString::number(myPort));
    const bool upload = myTransfer && myTransfer->Upload();
    if (!upload && myBegun && error == QAbstractSocket::RemoteHostClosedError) {
        // The server ends a download by closing. Close our side too (some
        // servers wait for it) and take the end at disconnected(), when a TLS
        // socket has decrypted everything it received.
        myConnection->disconnectFromHost();
        return;
    }
    if (!upload && myBegun && error != QAbstractSocket::SslHandshakeFailedError) {
        QTimer::singleShot(0, this, &TransferSocket::finishDownload);
        return;
    }
    reportFailure(code);
}

void TransferSocket::reportFailure(int code)
{
    const bool upload = myTransfer && myTransfer->Upload();
    RuntimeExceptionPlus::DebugLog((upload ? QStringLiteral("TransferSocket Error (upload):")
                                           : QStringLiteral("TransferSocket Error (not upload):")) +
        QString::number(code) + QStringLiteral(" on port: ") + QString::number(myPort));
    RuntimeExceptionPlus::DebugLog(
        QStringLiteral("Toggle the Secure Publishing option in the Preferences and try again"));
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Check that FTP connections work on this connection"));
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Check that the server accepts Passive FTP connections"));
    const QString advice = upload
        ? QStringLiteral(
              "To solve this issue, open the preferences and turn off 'Secure publishing' under the Accounts "
              "tab. Then, turn off 'Use passive FTP connections' under the General tab and try publishing "
              "again.")
        : QStringLiteral("To solve this issue, open the preferences and turn off Secure publishing under the Accounts "
                         "tab. Then, turn off 'Use passive FTP connections' under the General tab and try publishing "
                         "again.");
    Q_EMIT PublishingError(QStringLiteral("Publishing error\n\nPagloom could not connect to port ") +
        QString::number(myPort) + QStringLiteral("\n\n") + advice);
}
