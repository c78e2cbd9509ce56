/*
 * Runs one connection from plain FTP into the TLS handshake, driven by socket signals, and reports
 * the outcome once. start connects, onReadyRead trades the greeting for AUTH TLS and starts
 * encryption on reply 234, and then encrypted, sslErrors, errorOccurred or the timer leads to end.
 * Since m_done is never reset, an object serves a single probe.
 */
#include "net/ftp/CertificateProbe.h"

CertificateProbe::CertificateProbe(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(15000);
    connect(&m_timer, &QTimer::timeout, this,
        [this] { end({}, QStringLiteral("The server did not complete the TLS handshake in time")); });
}

void CertificateProbe::start(const QString &host, quint16 port)
{
    m_host = host;
    m_port = port;
    m_socket = new QSslSocket(this);
    QSslConfiguration configuration = m_configuration;
    // Overrides the mode of the given configuration, so that a certificate failing verification
    // raises sslErrors.
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(configuration);
    connect(m_socket, &QIODevice::readyRead, this, &CertificateProbe::onReadyRead);
    connect(m_socket, &QSslSocket::sslErrors, this, &CertificateProbe::onSslErrors);
    connect(m_socket, &QSslSocket::encrypted, this, [this] {
        // Verified after all: nothing to ask about.
        const ServerCertificate certificate =
            ServerCertificate::fromCertificate(m_socket->peerCertificate(), m_host, m_port);
        m_socket->write("QUIT\r\n");
        end(certificate, QString());
    });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] {
        if (m_socket)
            end({}, m_socket->errorString());
    });
    m_timer.start();
    m_socket->connectToHost(host, port);
}

void CertificateProbe::onReadyRead()
{
    if (!m_socket || m_socket->isEncrypted())
        return;
    m_reader.append(m_socket->readAll());
    while (const FTPResponsePtr reply = m_reader.next()) {
        if (!m_asked) {
            // The greeting.
            m_asked = true;
            m_socket->write("AUTH TLS\r\n");
            continue;
        }
        if (reply->Code() != 234) {
            end({}, QStringLiteral("The server refused AUTH TLS: ") + reply->Text());
            return;
        }
        m_socket->setPeerVerifyName(m_host);
        m_socket->startClientEncryption();
        return;
    }
}

void CertificateProbe::onSslErrors(const QList<QSslError> &errors)
{
    if (!m_socket)
        return;
    // The certificate has to be read before end, which aborts and lets go of the socket.
    const ServerCertificate certificate =
        ServerCertificate::fromCertificate(m_socket->peerCertificate(), m_host, m_port, errors);
    end(certificate, QString());
}

void CertificateProbe::end(const ServerCertificate &certificate, const QString &error)
{
    // The first outcome wins; a timeout or socket error after it is dropped.
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    if (m_socket) {
        QSslSocket *socket = m_socket;
        // Cleared and disconnected before abort, so signals raised by the abort cannot come back
        // into this object. deleteLater is needed because end may be running inside one of the
        // socket's own signals.
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    Q_EMIT finished(certificate, error);
}
