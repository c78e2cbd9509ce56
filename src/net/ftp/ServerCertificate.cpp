/*
 * Turns a TLS certificate into the details shown to the user and into a pin that identifies its
 * public key. A small DER reader walks the encoded certificate to its key structure, whose SHA-256
 * is the pin. Pins are looked up under a normalised "host:port" key, so storing and checking must
 * both build that key with serverKey. Input that cannot be read gives an empty pin, which matches
 * nothing.
 */
#include "net/ftp/ServerCertificate.h"

#include <QCryptographicHash>

namespace
{
// One DER element: where its header starts, where its content starts and how
// long the content is. False when the bytes are not well-formed DER.
struct Element {
    qsizetype start = 0;
    qsizetype content = 0;
    qsizetype length = 0;
    uchar tag = 0;
    qsizetype end() const { return content + length; }
};

// Reads the header at position at and checks that the whole element ends within limit, the end of
// the enclosing element. Callers must ignore out when this returns false, since start and tag may
// already be set.
bool readElement(const QByteArray &der, qsizetype at, qsizetype limit, Element &out)
{
    // Tag and first length byte must both be there; empty input fails here.
    if (at + 2 > limit)
        return false;
    out.start = at;
    out.tag = uchar(der.at(at));
    qsizetype pos = at + 1;
    qsizetype length = uchar(der.at(pos++));
    // With the high bit set, the low seven bits count the length bytes that follow: 82 01 0A means
    // two bytes, 1 * 256 + 10 = 266. Below 0x80 the byte is itself the length. A count of zero is
    // the indefinite form, which DER forbids.
    if (length & 0x80) {
        const int bytes = int(length & 0x7f);
        // Certificates are far below 2^32 bytes; longer forms are not DER we read.
        if (bytes == 0 || bytes > 4 || pos + bytes > limit)
            return false;
        length = 0;
        for (int i = 0; i < bytes; ++i)
            length = (length << 8) | uchar(der.at(pos++));
    }
    if (length < 0 || pos + length > limit)
        return false;
    out.content = pos;
    out.length = length;
    return true;
}

// The SubjectPublicKeyInfo of a certificate (RFC 5280, 4.1): the seventh
// element of tbsCertificate, or the sixth when the version is left out.
QByteArray subjectPublicKeyInfo(const QByteArray &der)
{
    constexpr uchar kSequence = 0x30;
    constexpr uchar kExplicitVersion = 0xa0;
    Element certificate, tbs, item;
    if (!readElement(der, 0, der.size(), certificate) || certificate.tag != kSequence)
        return {};
    if (!readElement(der, certificate.content, certificate.end(), tbs) || tbs.tag != kSequence)
        return {};
    qsizetype at = tbs.content;
    if (!readElement(der, at, tbs.end(), item))
        return {};
    // The version is optional, and its tag tells it apart from the serial number. Once it is
    // passed, item is the serial number in both cases.
    if (item.tag == kExplicitVersion) {
        at = item.end();
        if (!readElement(der, at, tbs.end(), item))
            return {};
    }
    // serialNumber, signature, issuer, validity, subject, then the key.
    for (int skip = 0; skip < 5; ++skip) {
        // Each turn starts where the previous element ended, so five turns lead from the serial
        // number to the key.
        at = item.end();
        if (!readElement(der, at, tbs.end(), item))
            return {};
    }
    if (item.tag != kSequence)
        return {};
    // Cut from start, not content: the pin is a hash over the whole element with its tag and
    // length.
    return der.mid(item.start, item.end() - item.start);
}

QString names(const QSslCertificate &certificate, bool issuer)
{
    const QList<QByteArray> attributes =
        issuer ? certificate.issuerInfoAttributes() : certificate.subjectInfoAttributes();
    QStringList parts;
    for (const QByteArray &attribute : attributes) {
        const QStringList values = issuer ? certificate.issuerInfo(attribute) : certificate.subjectInfo(attribute);
        // An attribute can occur more than once, and each value gets its own entry, as in
        // "OU=Sales, OU=Web".
        for (const QString &value : values)
            parts.append(QString::fromLatin1(attribute) + QLatin1Char('=') + value);
    }
    return parts.join(QStringLiteral(", "));
}
} // namespace

QString ServerCertificate::serverKey() const
{
    return CertificateTrust::serverKey(host, port);
}

ServerCertificate ServerCertificate::fromCertificate(
    const QSslCertificate &certificate, const QString &host, quint16 port, const QList<QSslError> &errors)
{
    ServerCertificate out;
    out.host = host;
    out.port = port;
    // A null certificate keeps host and port but gets no pin, so isValid() is false.
    if (certificate.isNull())
        return out;
    out.subject = names(certificate, false);
    out.issuer = names(certificate, true);
    out.validFrom = certificate.effectiveDate();
    out.validUntil = certificate.expiryDate();
    // This covers the whole certificate and changes with each reissue, whereas the pin stays the
    // same if a new certificate keeps the old key.
    out.sha256Fingerprint = QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    out.publicKeyPin = CertificateTrust::publicKeyPin(certificate);
    for (const QSslError &error : errors) {
        // Errors with the same text are listed once, in the order they first came.
        if (!out.problems.contains(error.errorString()))
            out.problems.append(error.errorString());
    }
    return out;
}

namespace CertificateTrust
{
QString serverKey(const QString &host, quint16 port)
{
    // Host names ignore case, so "Example.org" and "example.org" on port 21 share the key
    // "example.org:21". "::1" on port 990 becomes "[::1]:990", and a host already in brackets gets
    // no second pair.
    const QString name = host.toLower();
    // An IPv6 literal in brackets, so that the port stays apart.
    const bool literal = name.contains(QLatin1Char(':')) && !name.startsWith(QLatin1Char('['));
    return (literal ? QLatin1Char('[') + name + QLatin1Char(']') : name) + QLatin1Char(':') + QString::number(port);
}

QString publicKeyPin(const QSslCertificate &certificate)
{
    const QByteArray key = subjectPublicKeyInfo(certificate.toDer());
    if (key.isEmpty())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toBase64());
}

bool isTrusted(
    const TrustedCertificates &trusted, const QSslCertificate &certificate, const QString &host, quint16 port)
{
    const QString pin = trusted.value(serverKey(host, port));
    // The test for an empty pin is essential: an unknown server and an unreadable certificate both
    // give an empty string, and the two would otherwise compare equal.
    return !pin.isEmpty() && pin == publicKeyPin(certificate);
}
} // namespace CertificateTrust
