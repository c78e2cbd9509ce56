#pragma once

// The SFTP side of trust: a host key the user accepted goes into known_hosts
// as OpenSSH writes it, with the port unless it is 22 ("[127.0.0.1]:2222
// ssh-ed25519 AAAA..."), so that later connections check against exactly
// that key, on that port.

#include <QByteArray>
#include <QMetaType>
#include <QString>

// A host key known_hosts does not hold, as the user is shown it.
struct SshHostKey {
    QString host;
    quint16 port = 22;
    QString keyType;
    // "SHA256:" and the unpadded Base64 of the key's digest, as ssh shows it.
    QString fingerprint;
    QByteArray keyBase64;
};
Q_DECLARE_METATYPE(SshHostKey)

namespace KnownHosts
{
// The known_hosts name of a server: "host", or "[host]:port" off port 22.
QString hostPattern(const QString &host, quint16 port);
// Appends the key's line; false when the file cannot be written or the key
// would not make a valid line.
bool add(const QString &file, const SshHostKey &key);
} // namespace KnownHosts
