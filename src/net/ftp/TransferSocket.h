#pragma once

// The data connection of one transfer. In passive mode it connects to the
// control connection's peer, and the transfer command goes out only once it
// is connected, so a connection that cannot be made fails only that
// operation; in active mode it listens and accepts only a connection from
// that peer. On a secured session it speaks TLS as a client, resuming the
// control connection's TLS session and verifying the server's certificate for
// the control connection's host name (or accepting exactly the key the user
// trusted for that server).
//
// It streams an upload from its file in chunks, gathers a download into the
// transfer's file or into memory, converts line ends in text mode (a CR that
// may start a CR LF pair is held back until the next bytes show what it is,
// so no byte reaches the file twice), and reports progress and the end to its
// control connection.
//
// A transfer fails, with the reason in its error text, when its data
// connection moves fewer than the minimum number of bytes over a window of
// time (a stalled or trickling server), when a download's connection ends by
// a reset rather than an orderly close, or when it ends short of the size the
// server announced.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include "net/ftp/FTPTransfer.h"

class FTPSocket;

class TransferSocket final : public QObject
{
    Q_OBJECT
public:
    TransferSocket(const FTPTransferPtr &transfer, FTPSocket *owner, double bufferSize);
    ~TransferSocket() override;

    // Encrypt the data connection like the control connection; a non-empty
    // pin accepts exactly that public key (see ServerCertificate.h).
    void setTls(const QSslConfiguration &configuration, const QString &peerName, const QString &pinnedKey);
    // Fewer than `bytesPerSecond` over `windowSeconds` fails the transfer.
    void setMinimumSpeed(qint64 bytesPerSecond, int windowSeconds);
    // How long the connection may take to be made.
    void setConnectTimeout(int seconds) { myConnectTimeout.setInterval(seconds * 1000); }
    // Active mode: listen on the control connection's local address and
    // accept only `peer`.
    bool Listen(const QHostAddress &local, const QHostAddress &peer);
    quint16 Port() const;
    // Passive mode: connect, without waiting; the owner hears DataConnected
    // or DataFailed.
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
    void onSslErrors(const QList<QSslError> &errors);
    void Send(bool first);
    void closeWhenSent();
    void Process(const QByteArray &bytes);
    void Commit(bool final);
    void finishDownload();
    void failTransfer(const QString &reason);
    void connectionFailed(const QString &reason);
    void checkSpeed();
    // Whether the peer ended the connection with a reset, read from a
    // duplicate of the socket that outlives Qt's own descriptor.
    void watchDescriptor();
    bool endedByReset() const;
    void closeWatch();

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
    bool myResetSeen = false;
    QSslConfiguration myTlsConfiguration;
    QString myPeerName;
    QString myPinnedKey;
    QHostAddress myPeer;
    quint16 myPort = 0;
    QSslSocket *myConnection = nullptr;
    QTcpServer *myServer = nullptr;
    int myWatch = -1;
    QTimer myConnectTimeout;
    QTimer mySpeedCheck;
    qint64 myMinimumBytes = 0;
    double myBytesAtCheck = 0;
    int myWindowSeconds = 0;
};
