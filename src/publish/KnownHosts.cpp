/*
 * Turns an accepted host key into one known_hosts line and appends it to the file. The fields are
 * checked against narrow character sets before the file is touched, so a refused key neither
 * creates nor changes it.
 */
#include "publish/KnownHosts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace KnownHosts
{
QString hostPattern(const QString &host, quint16 port)
{
    // "Example.org" on port 22 gives "example.org", on port 2222 "[example.org]:2222".
    const QString name = host.toLower();
    return port == 22 ? name : QLatin1Char('[') + name + QStringLiteral("]:") + QString::number(port);
}

bool add(const QString &file, const SshHostKey &key)
{
    // Nothing from the server may break the line into two.
    static const QRegularExpression kType(QStringLiteral("^[A-Za-z0-9@._-]+$"));
    static const QRegularExpression kBase64(QStringLiteral("^[A-Za-z0-9+/]+=*$"));
    static const QRegularExpression kHost(QStringLiteral("^[A-Za-z0-9.:_-]+$"));
    if (!kType.match(key.keyType).hasMatch() || !kBase64.match(QString::fromLatin1(key.keyBase64)).hasMatch() ||
        !kHost.match(key.host).hasMatch())
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Asked before open, which creates the file; an existing file keeps its permissions.
    const bool created = !QFileInfo::exists(file);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // A new file is the user's alone, as ssh makes it.
    if (created && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray line =
        hostPattern(key.host, key.port).toLatin1() + ' ' + key.keyType.toLatin1() + ' ' + key.keyBase64 + '\n';
    // A short write or a failed flush counts as failure.
    return out.write(line) == line.size() && out.flush();
}
} // namespace KnownHosts
