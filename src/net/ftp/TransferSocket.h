#pragma once

// The data connection of one transfer. In passive mode it connects to the
// control connection's peer; in active mode it listens and accepts only a
// connection from that peer. On a secured session it speaks TLS as a client,
// resuming the control connection's TLS session and verifying the server's
// certificate for the control connection's host name.
//
// It streams an upload in chunks, gathers a download into the transfer's file
// or into memory, converts line ends in text mode (a CR that may start a CR LF
// pair is held back until the next bytes show what it is, so no byte reaches
// the file twice), and reports progress and the end to its control
// connection. A connection that cannot be made is reported through
// PublishingError, which the window shows.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>

#include "net/ftp/FTPTransfer.h"

class FTPSocket;

class TransferSocket final : public QObject
{
    Q_OBJECT
public:
    TransferSocket(const FTPTransferPtr &transfer, FTPSocket *owner, double bufferSize);
    ~TransferSocket() override;

    // Encrypt the data connection like the control connection.
    void setTls(const QSslConfiguration &configuration, const QString &peerName);
    // Active mode: listen on the control connection's local address and
    // accept only `peer`.
    bool Listen(const QHostAddress &local, const QHostAddress &peer);
    quint16 Port() const;
    // Passive mode: connect, without waiting.
    void Connect(const QHostAddress &address, quint16 port);
    void Close();
    // The transfer command has been written; data may move now.
    void CommandSent();
    // Closes and writes what is still held into the file.
    void Abort();

    // Text-mode line-end conversions, exposed for tests.
    static QByteArray toNetworkLineEnds(const QByteArray &chunk, bool &trailingCR);

Q_SIGNALS:
    void PublishingError(const QString &text);

private:
    void adopt(QSslSocket *socket);
    void onConnected();
    void onReady();
    void begin();
    void onReadyRead();
    void onBytesWritten(qint64 bytes);
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();
    void Send(bool first);
    void closeWhenSent();
    void Process(const QByteArray &bytes);
    void Commit(bool final);
    void finishDownload();
    void reportFailure(int code);

    FTPTransferPtr myTransfer;
    QPointer<FTPSocket> mySocket;
    double currentProgress = 0;
    double currentOffset = 0;
    QByteArray myBuffer;
    double myBufferSize = 0;
    bool myConnected = false;
    QByteArray myData;
    bool myTrailer = false;
    bool myHeldCR = false;
    bool myEnded = false;
    bool myClosing = false;
    bool myCommandSent = false;
    bool myBegun = false;
    bool myTls = false;
    QSslConfiguration myTlsConfiguration;
    QString myPeerName;
    QHostAddress myPeer;
    quint16 myPort = 0;
    QSslSocket *myConnection = nullptr;
    QTcpServer *myServer = nullptr;
};
