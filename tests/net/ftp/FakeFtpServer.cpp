#include "FakeFtpServer.h"

#include <sys/socket.h>

#include <QRegularExpression>
#include <QTimer>

FakeFtpServer::FakeFtpServer(const QHostAddress &address)
{
    m_server.listen(address, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeFtpServer::onConnection);
    connect(&m_dataServer, &QTcpServer::newConnection, this, [this] {
        QTcpSocket *socket = m_dataServer.nextPendingConnection();
        if (m_data) {
            socket->abort();
            return;
        }
        m_data = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this] { m_upload.append(m_data->readAll()); });
        runPendingData();
    });
}

FakeFtpServer::~FakeFtpServer() = default;

QStringList FakeFtpServer::commands() const
{
    QStringList out;
    for (const QString &line : m_transcript) {
        if (line.startsWith(QLatin1String("C: ")))
            out.append(line.mid(3));
    }
    return out;
}

void FakeFtpServer::onConnection()
{
    QTcpSocket *socket = m_server.nextPendingConnection();
    if (m_client) {
        socket->abort();
        return;
    }
    m_client = socket;
    connect(socket, &QTcpSocket::readyRead, this, &FakeFtpServer::onLine);
    for (const QString &line : greeting)
        reply(line);
}

void FakeFtpServer::reply(const QString &text)
{
    m_transcript.append(QStringLiteral("S: ") + text);
    if (m_client)
        m_client->write(text.toUtf8() + "\r\n");
}

void FakeFtpServer::replyRaw(const QByteArray &bytes)
{
    m_transcript.append(QStringLiteral("S: ") + QString::fromUtf8(bytes));
    if (m_client)
        m_client->write(bytes);
}

void FakeFtpServer::resetConnection(QTcpSocket *socket)
{
    const linger abortive {1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    socket->abort();
}

void FakeFtpServer::connectActive()
{
    if (m_activePort == 0)
        return;
    auto *socket = new QTcpSocket(this);
    m_activePort = 0;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        m_data = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this] { m_upload.append(m_data->readAll()); });
        runPendingData();
    });
    socket->connectToHost(m_activeAddress, m_activeTarget);
}

void FakeFtpServer::closeControl()
{
    if (m_client)
        m_client->disconnectFromHost();
}

QString FakeFtpServer::absolute(const QString &path) const
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    return (cwd.endsWith(QLatin1Char('/')) ? cwd : cwd + QLatin1Char('/')) + path;
}

void FakeFtpServer::onLine()
{
    m_input.append(m_client->readAll());
    for (;;) {
        const qsizetype end = m_input.indexOf("\r\n");
        if (end < 0)
            return;
        const QString line = QString::fromUtf8(m_input.left(end));
        m_input.remove(0, end + 2);
        m_transcript.append(QStringLiteral("C: ") + line);
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        handle(blank < 0 ? line.toUpper() : line.left(blank).toUpper(), blank < 0 ? QString() : line.mid(blank + 1));
        if (!m_client)
            return;
    }
}

void FakeFtpServer::withData(std::function<void(QTcpSocket *)> action)
{
    m_pendingData = std::move(action);
    runPendingData();
}

void FakeFtpServer::runPendingData()
{
    if (!m_pendingData || !m_data)
        return;
    auto action = std::move(m_pendingData);
    m_pendingData = nullptr;
    action(m_data);
}

void FakeFtpServer::sendDataAndClose(const QByteArray &bytes, const QString &finalReply)
{
    withData([this, bytes, finalReply](QTcpSocket *data) {
        data->write(bytes);
        data->disconnectFromHost();
        m_data = nullptr;
        if (!finalReply.isEmpty()) {
            // After the data has left, as a real server answers.
            QTimer::singleShot(30, this, [this, finalReply] { reply(finalReply); });
        }
    });
}

void FakeFtpServer::openPassive(bool extended)
{
    m_dataServer.close();
    m_data = nullptr;
    m_upload.clear();
    m_dataServer.listen(m_server.serverAddress(), 0);
    const quint16 p = m_dataServer.serverPort();
    if (extended)
        reply(QStringLiteral("229 Entering Extended Passive Mode (|||%1|)").arg(p));
    else
        reply(QStringLiteral("227 Entering Passive Mode (%1,%2,%3).").arg(passiveHost).arg(p / 256).arg(p % 256));
}

void FakeFtpServer::handle(const QString &verb, const QString &argument)
{
    if (verb == QLatin1String("LIST") || verb == QLatin1String("RETR") || verb == QLatin1String("STOR"))
        connectActive();
    if (m_handlers.contains(verb)) {
        m_handlers.value(verb)(*this, argument);
        return;
    }
    if (verb == QLatin1String("USER")) {
        reply(QStringLiteral("331 Password please"));
    } else if (verb == QLatin1String("PASS")) {
        reply(QStringLiteral("230 Logged in"));
    } else if (verb == QLatin1String("PWD")) {
        reply(QStringLiteral("257 \"%1\" is current").arg(cwd));
    } else if (verb == QLatin1String("CWD")) {
        cwd = absolute(argument);
        reply(QStringLiteral("250 OK"));
    } else if (verb == QLatin1String("CDUP")) {
        cwd = cwd.left(qMax<qsizetype>(1, cwd.lastIndexOf(QLatin1Char('/'))));
        reply(QStringLiteral("250 OK"));
    } else if (verb == QLatin1String("TYPE")) {
        reply(QStringLiteral("200 Type set"));
    } else if (verb == QLatin1String("SIZE")) {
        const QString path = absolute(argument);
        if (files.contains(path))
            reply(QStringLiteral("213 %1").arg(files.value(path).size()));
        else
            reply(QStringLiteral("550 No such file"));
    } else if (verb == QLatin1String("PASV")) {
        openPassive(false);
    } else if (verb == QLatin1String("EPSV")) {
        openPassive(true);
    } else if (verb == QLatin1String("PORT")) {
        const QStringList n = argument.split(QLatin1Char(','));
        if (n.size() != 6) {
            reply(QStringLiteral("501 Bad PORT"));
            return;
        }
        m_activeAddress = QHostAddress(n.mid(0, 4).join(QLatin1Char('.')));
        m_activeTarget = quint16(n.at(4).toInt() * 256 + n.at(5).toInt());
        m_activePort = m_activeTarget;
        reply(QStringLiteral("200 PORT ok"));
    } else if (verb == QLatin1String("EPRT")) {
        // |2|::1|port|
        const QStringList f = argument.split(argument.left(1));
        if (f.size() < 4) {
            reply(QStringLiteral("501 Bad EPRT"));
            return;
        }
        m_activeAddress = QHostAddress(f.at(2));
        m_activeTarget = quint16(f.at(3).toInt());
        m_activePort = m_activeTarget;
        reply(QStringLiteral("200 EPRT ok"));
    } else if (verb == QLatin1String("LIST")) {
        reply(QStringLiteral("150 Here comes the listing"));
        sendDataAndClose(listings.value(cwd, listing), QStringLiteral("226 Done"));
    } else if (verb == QLatin1String("RETR")) {
        const QString path = absolute(argument);
        if (!files.contains(path)) {
            reply(QStringLiteral("550 No such file"));
            return;
        }
        reply(QStringLiteral("150 Sending"));
        sendDataAndClose(files.value(path), QStringLiteral("226 Done"));
    } else if (verb == QLatin1String("STOR")) {
        const QString path = absolute(argument);
        reply(QStringLiteral("150 Go ahead"));
        withData([this, path](QTcpSocket *data) {
            auto finish = [this, path, data] {
                m_upload.append(data->readAll());
                files.insert(path, m_upload);
                m_data = nullptr;
                reply(QStringLiteral("226 Stored"));
            };
            if (data->state() != QAbstractSocket::ConnectedState)
                finish();
            else
                connect(data, &QTcpSocket::disconnected, this, finish);
        });
    } else if (verb == QLatin1String("MKD")) {
        reply(QStringLiteral("257 \"%1\" created").arg(absolute(argument)));
    } else if (verb == QLatin1String("RNFR")) {
        reply(QStringLiteral("350 Ready"));
    } else if (verb == QLatin1String("RNTO")) {
        reply(QStringLiteral("250 Renamed"));
    } else if (verb == QLatin1String("DELE") || verb == QLatin1String("RMD")) {
        reply(QStringLiteral("250 Removed"));
    } else if (verb == QLatin1String("QUIT")) {
        reply(QStringLiteral("221 Bye"));
        closeControl();
    } else {
        reply(QStringLiteral("502 Not implemented"));
    }
}
