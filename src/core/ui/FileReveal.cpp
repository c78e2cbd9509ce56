/*
 * Shows a file in two stages: a D-Bus request to select it, then opening its folder if that
 * request cannot be made or fails.
 */
#include "FileReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace
{
constexpr int kFileManagerTimeoutMs = 3000;
}

namespace FileCommands
{
bool RevealInFinder(const QString &file)
{
    if (!FileIsOK(file))
        return false;
    // Both routes use absolute paths, since a relative one would mean nothing to another process.
    const QFileInfo info(file);
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);

    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    // Only a file manager already registered on the session bus is asked.
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/freedesktop/FileManager1"), service, QStringLiteral("ShowItems"));
        // ShowItems takes a list of URIs and a startup id, left empty here.
        call << QStringList {uri} << QString();
        // Blocks the caller for up to 3 seconds; an error reply or a timeout falls through to
        // opening the folder.
        const QDBusMessage reply = bus.call(call, QDBus::Block, kFileManagerTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}
} // namespace FileCommands
