#pragma once

// A server's TLS certificate that failed verification, as the user is shown
// it before deciding whether to trust it, and the form that trust takes.
//
// Trust is never "accept anything": the user trusts one certificate's public
// key for one server. The choice is stored as "host:port" -> the Base64 of
// the SHA-256 of the certificate's SubjectPublicKeyInfo (the form libcurl's
// CURLOPT_PINNEDPUBLICKEY takes after "sha256//"), and later connections to
// that server accept exactly that key; another key asks again. Callers keep
// the map in the settings and hand it to FTPSocket and curlFTPManager.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QStringList>

// "host:port" -> public-key pin.
using TrustedCertificates = QHash<QString, QString>;

struct ServerCertificate {
    QString host;
    quint16 port = 0;
    QString subject;
    QString issuer;
    QDateTime validFrom;
    QDateTime validUntil;
    // SHA-256 of the whole certificate, as "AB:CD:...", the form browsers show.
    QString sha256Fingerprint;
    // What is stored when the user trusts the certificate.
    QString publicKeyPin;
    // Why verification failed, as texts for the user.
    QStringList problems;

    bool isValid() const { return !publicKeyPin.isEmpty(); }
    // The key under which trust in this certificate is stored.
    QString serverKey() const;

    static ServerCertificate fromCertificate(
        const QSslCertificate &certificate, const QString &host, quint16 port, const QList<QSslError> &errors = {});
};
Q_DECLARE_METATYPE(ServerCertificate)

namespace CertificateTrust
{
QString serverKey(const QString &host, quint16 port);
// Base64 of the SHA-256 of the certificate's SubjectPublicKeyInfo; empty for
// a certificate that cannot be read.
QString publicKeyPin(const QSslCertificate &certificate);
// True when the user trusts exactly this certificate's key for host:port.
bool isTrusted(
    const TrustedCertificates &trusted, const QSslCertificate &certificate, const QString &host, quint16 port);
} // namespace CertificateTrust
