/*
 * Plays the server side of FTP in the test's own event loop. A control connection becomes a
 * Session; onLine cuts its input into CRLF lines, records them and hands verb and argument to
 * handle, where a test's handler takes the place of the built-in answer. Data commands meet their
 * connection through withData and runPendingData: whichever of the action and the socket comes
 * first waits for the other. Replies and the public cwd belong to m_current, so work that runs
 * later must call enter for its session before it replies.
 */
#include "FakeFtpServer.h"

#include <sys/socket.h>

#include <QTimer>

FakeFtpServer::FakeFtpServer(const QHostAddress &address)
{
    // Port 0 makes the system pick a free port, so servers of parallel runs don't collide; port()
    // reports it.
    m_server.listen(address, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeFtpServer::onConnection);
}

FakeFtpServer::~FakeFtpServer() = default;

QStringList FakeFtpServer::transcript() const
{
    QStringList out;
    for (const Line &line : m_transcript)
        out.append(line.text);
    return out;
}

QStringList FakeFtpServer::commands() const
{
    QStringList out;
    for (const Line &line : m_transcript) {
        if (line.text.startsWith(QLatin1String("C: ")))
            out.append(line.text.mid(3));
    }
    return out;
}

QStringList FakeFtpServer::commandsOf(int session) const
{
    QStringList out;
    for (const Line &line : m_transcript) {
        if (line.session == session && line.text.startsWith(QLatin1String("C: ")))
            out.append(line.text.mid(3));
    }
    return out;
}

// Changes the session in hand. The public cwd is a working copy of that session's directory, so it
// is stored in the session being left before the other one's is loaded. Setting m_current directly
// would carry one session's directory over to another.
void FakeFtpServer::enter(Session *session)
{
    // While a session is in hand, its own cwd field may be out of date; loading it again here
    // would undo a change made through the public cwd.
    if (m_current == session)
        return;
    if (m_current)
        m_current->cwd = cwd;
    m_current = session;
    cwd = session->cwd;
}

void FakeFtpServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto session = std::make_unique<Session>();
        session->number = int(m_sessions.size());
        session->client = socket;
        session->cwd = QStringLiteral("/home");
        // The vector may move its unique_ptrs as it grows, but the Session itself stays put, and
        // sessions are not removed, so callbacks can hold this pointer.
        Session *raw = session.get();
        m_sessions.push_back(std::move(session));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { onLine(raw); });
        // The greeting goes through reply, which writes to the session in hand, so the new session
        // must be entered first.
        enter(raw);
        for (const QString &line : greeting)
            reply(line);
    }
}

void FakeFtpServer::reply(const QString &text)
{
    if (!m_current)
        return;
    // The line is recorded even when the client's socket is already gone; the transcript shows
    // what the server answered, not what arrived.
    m_transcript.append({m_current->number, QStringLiteral("S: ") + text});
    if (m_current->client)
        m_current->client->write(text.toUtf8() + "\r\n");
}

std::function<void(const QString &)> FakeFtpServer::replyLater()
{
    // Taken now, because m_current may be another session by the time the returned function is
    // called.
    Session *session = m_current;
    return [this, session](const QString &text) {
        if (!session)
            return;
        enter(session);
        reply(text);
    };
}

// Adds no line end, unlike reply, so a handler can send half a line, several lines at once or odd
// line ends.
void FakeFtpServer::replyRaw(const QByteArray &bytes)
{
    if (!m_current)
        return;
    m_transcript.append({m_current->number, QStringLiteral("S: ") + QString::fromUtf8(bytes)});
    if (m_current->client)
        m_current->client->write(bytes);
}

void FakeFtpServer::resetConnection(QTcpSocket *socket)
{
    // Linger switched on with a time of zero makes closing the socket send a reset and drop unsent
    // data. The option needs an open descriptor, so it is set before abort().
    const linger abortive {1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    socket->abort();
}

void FakeFtpServer::closeControl()
{
    // disconnectFromHost() first writes out what is still buffered, so a reply made just before,
    // such as the 221 of QUIT, is not cut off.
    if (m_current && m_current->client)
        m_current->client->disconnectFromHost();
}

// Joins without doubling the slash: "x" in "/home" gives "/home/x" and in "/" gives "/x". Dots are
// not resolved, so "../x" in "/home" gives "/home/../x".
QString FakeFtpServer::absolute(const QString &path) const
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    return (cwd.endsWith(QLatin1Char('/')) ? cwd : cwd + QLatin1Char('/')) + path;
}

void FakeFtpServer::onLine(Session *session)
{
    if (!session->client)
        return;
    session->input.append(session->client->readAll());
    // One read can bring several commands or a part of one; an unfinished line stays in input
    // until more bytes come.
    for (;;) {
        const qsizetype end = session->input.indexOf("\r\n");
        if (end < 0)
            return;
        const QString line = QString::fromUtf8(session->input.left(end));
        session->input.remove(0, end + 2);
        enter(session);
        m_transcript.append({session->number, QStringLiteral("C: ") + line});
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        // The verb is matched in upper case, as on() stores it, and the first blank alone splits
        // the line: "retr a b.txt" becomes "RETR" and "a b.txt".
        handle(blank < 0 ? line.toUpper() : line.left(blank).toUpper(), blank < 0 ? QString() : line.mid(blank + 1));
        // The QPointer turns null if the socket was deleted while the line was handled; the lines
        // left have nobody to answer.
        if (!session->client)
            return;
    }
}

// Keeps one action per session: a second call before the data connection exists replaces the
// first.
void FakeFtpServer::withData(std::function<void(QTcpSocket *)> action)
{
    if (!m_current)
        return;
    m_current->pendingData = std::move(action);
    runPendingData();
}

void FakeFtpServer::runPendingData()
{
    Session *session = m_current;
    if (!session || !session->pendingData || !session->data)
        return;
    // Moved out and cleared before the call, so the action runs once even if it calls withData
    // itself or another data connection follows.
    auto action = std::move(session->pendingData);
    session->pendingData = nullptr;
    action(session->data);
}

void FakeFtpServer::sendDataAndClose(const QByteArray &bytes, const QString &finalReply)
{
    Session *session = m_current;
    withData([this, session, bytes, finalReply](QTcpSocket *data) {
        data->write(bytes);
        data->disconnectFromHost();
        // Letting go of the socket here lets acceptData take the next data connection instead of
        // aborting it as a surplus one.
        session->data = nullptr;
        if (!finalReply.isEmpty()) {
            // After the data has left, as a real server answers.
            QTimer::singleShot(30, this, [this, session, finalReply] {
                enter(session);
                reply(finalReply);
            });
        }
    });
}

void FakeFtpServer::acceptData(Session *session)
{
    // One newConnection signal can stand for several waiting sockets, hence the loop. The first
    // becomes the data connection, and others are aborted while it is held.
    while (QTcpSocket *socket = session->dataServer->nextPendingConnection()) {
        if (session->data) {
            socket->abort();
            continue;
        }
        adoptData(session, socket);
    }
}

void FakeFtpServer::adoptData(Session *session, QTcpSocket *socket)
{
    session->data = socket;
    connect(socket, &QTcpSocket::readyRead, this, [session] {
        if (session->data)
            session->upload.append(session->data->readAll());
    });
    // runPendingData works on m_current, and another session may have sent the latest line.
    enter(session);
    runPendingData();
}

void FakeFtpServer::openPassive(bool extended)
{
    Session *session = m_current;
    // Starts the transfer afresh: the earlier socket, the collected upload and, below, the earlier
    // listener are given up.
    session->data = nullptr;
    session->upload.clear();
    session->dataServer = std::make_unique<QTcpServer>();
    session->dataServer->listen(m_server.serverAddress(), 0);
    connect(session->dataServer.get(), &QTcpServer::newConnection, this, [this, session] { acceptData(session); });
    // A 227 reply carries the port as two numbers: 50000 is sent as 195,80, since 195 * 256 + 80 =
    // 50000.
    const quint16 p = session->dataServer->serverPort();
    if (extended)
        reply(QStringLiteral("229 Entering Extended Passive Mode (|||%1|)").arg(p));
    else
        reply(QStringLiteral("227 Entering Passive Mode (%1,%2,%3).").arg(passiveHost).arg(p / 256).arg(p % 256));
}

void FakeFtpServer::connectActive()
{
    Session *session = m_current;
    if (session->activePort == 0)
        return;
    auto *socket = new QTcpSocket(this);
    // Taking the port resets it to 0, so one PORT or EPRT serves one transfer; 0 makes later data
    // commands rely on a passive connection.
    const quint16 port = std::exchange(session->activePort, 0);
    connect(socket, &QTcpSocket::connected, this, [this, session, socket] { adoptData(session, socket); });
    socket->connectToHost(session->activeAddress, port);
}

void FakeFtpServer::handle(const QString &verb, const QString &argument)
{
    Session *session = m_current;
    // Comes before the handler lookup, so a test's own LIST, RETR or STOR can use withData in
    // active mode too. The connection completes later, through adoptData.
    if (verb == QLatin1String("LIST") || verb == QLatin1String("RETR") || verb == QLatin1String("STOR"))
        connectActive();
    if (m_handlers.contains(verb)) {
        // value() returns a copy, so a handler may call on() or off() for its own verb while it
        // runs.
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
        // "/home/a" becomes "/home". For "/home" the last slash is at 0, and the minimum of 1
        // keeps "/" instead of an empty path.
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
    } else if (verb == QLatin1String("PORT") || verb == QLatin1String("EPRT")) {
        // "h1,h2,h3,h4,p1,p2", or "|2|::1|port|"
        const QStringList n = argument.split(QLatin1Char(','));
        // The first character of an EPRT argument is its separator: "|2|::1|5000|" splits into "",
        // "2", "::1", "5000" and "", which puts the address at 2 and the port at 3.
        const QStringList f = argument.split(argument.left(1));
        const bool port = verb == QLatin1String("PORT");
        if ((port && n.size() != 6) || (!port && f.size() < 4)) {
            reply(QStringLiteral("501 Bad ") + verb);
            return;
        }
        session->activeAddress = QHostAddress(port ? n.mid(0, 4).join(QLatin1Char('.')) : f.at(2));
        session->activePort = quint16(port ? n.at(4).toInt() * 256 + n.at(5).toInt() : f.at(3).toInt());
        reply(QStringLiteral("200 ") + verb + QStringLiteral(" ok"));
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
        withData([this, session, path](QTcpSocket *data) {
            auto finish = [this, session, path, data] {
                session->upload.append(data->readAll());
                files.insert(path, session->upload);
                session->data = nullptr;
                enter(session);
                reply(QStringLiteral("226 Stored"));
            };
            // A quick client may have sent everything and closed before this action runs. The
            // disconnected signal would not come again then, so the upload is finished at once;
            // otherwise the close marks its end.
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
        // Renaming and removing are answered without touching `files`; a test that needs the
        // effect installs a handler.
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
