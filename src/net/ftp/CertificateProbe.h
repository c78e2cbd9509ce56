#pragma once

// Finds out the TLS certificate an FTP server presents with explicit TLS,
// without logging in: it waits for the greeting, asks AUTH TLS, makes the
// handshake with the usual verification and reports the certificate with
// whatever the verification found wrong. No user name or password is sent.
// The upload engine uses it to show the user a certificate that libcurl
// refused, since libcurl ends such a transfer without giving it out.

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include "net/ftp/FTPReplyReader.h"
#include "net/ftp/ServerCertificate.h"

class CertificateProbe final : public QObject
{
    Q_OBJECT
public:
    explicit CertificateProbe(QObject *parent = nullptr);

    // Trust settings for the verification; the system's authorities by default.
    void setSslConfiguration(const QSslConfiguration &configuration) { m_configuration = configuration; }
    void setTimeout(int seconds) { m_timer.setInterval(seconds * 1000); }
    void start(const QString &host, quint16 port);

Q_SIGNALS:
    // The certificate, with its problems (none when it verified); or an
    // invalid one and the reason none was seen.
    void finished(const ServerCertificate &certificate, const QString &error);

private:
    void onReadyRead();
    void onSslErrors(const QList<QSslError> &errors);
    void end(const ServerCertificate &certificate, const QString &error);

    QSslConfiguration m_configuration = QSslConfiguration::defaultConfiguration();
    QPointer<QSslSocket> m_socket;
    FTPReplyReader m_reader;
    QTimer m_timer;
    QString m_host;
    quint16 m_port = 0;
    bool m_asked = false;
    bool m_done = false;
};
