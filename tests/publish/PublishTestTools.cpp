#include "PublishTestTools.h"

#include <QFileInfo>

#include "TestSupport.h"

namespace
{
QString n(qint64 v)
{
    return QString::number(v);
}
QString base(const QString &file)
{
    return QFileInfo(file).fileName();
}
} // namespace

QString sourceFile(const QString &path, const QByteArray &content)
{
    TestSupport::writeFile(path, content);
    return QFileInfo(path).absoluteFilePath();
}

ManagerLog::ManagerLog(curlFTPManager &m) : QObject(&m)
{
    auto add = [this](const QString &line) { lines.append(line); };
    connect(&m, &curlFTPManager::StatusUpdate, this, [this, add](const QString &t) {
        texts.append(t);
        add(QStringLiteral("Status:") + t);
    });
    connect(&m, &curlFTPManager::Error, this, [add](const QString &t) { add(QStringLiteral("Error:") + t); });
    connect(&m, &curlFTPManager::FileReadyToPublish, this,
        [add](qint64 id, const QString &f) { add(QStringLiteral("Ready:") + n(id) + QLatin1Char(',') + base(f)); });
    connect(&m, &curlFTPManager::FinishedPublishing, this, [add] { add(QStringLiteral("Finished")); });
    connect(&m, &curlFTPManager::LoginFailed, this, [add](qint64 c) { add(QStringLiteral("LoginFailed:") + n(c)); });
    connect(&m, &curlFTPManager::ProtocolError, this, [this, add](qint64 c, const QString &text) {
        texts.append(text);
        add(QStringLiteral("ProtocolError:") + n(c));
    });
    connect(&m, &curlFTPManager::RetryFTPUpload, this, [add](qint64 id, const QString &, qint64 c) {
        add(QStringLiteral("Retry:") + n(id) + QLatin1Char(',') + n(c));
    });
    connect(&m, &curlFTPManager::ServerInfoReceived, this, [add] { add(QStringLiteral("ServerInfo")); });
    connect(&m, &curlFTPManager::SingelFileUploadComplete, this, [add](const QString &, const QString &f, qint64 r) {
        add(QStringLiteral("Single:") + base(f) + QLatin1Char(',') + n(r));
    });
    connect(&m, &curlFTPManager::UploadComplete, this,
        [add](qint64 id, const QString &, const QString &) { add(QStringLiteral("Uploaded:") + n(id)); });
    connect(&m, &curlFTPManager::UploadFailed, this,
        [this, add](qint64 id, const QString &, qint64 c, const QString &text) {
            texts.append(text);
            add(QStringLiteral("Failed:") + n(id) + QLatin1Char(',') + n(c));
        });
    connect(&m, &curlFTPManager::PublishingIncomplete, this,
        [add](qint64 c) { add(QStringLiteral("Incomplete:") + n(c)); });
    connect(&m, &curlFTPManager::CertificateQuestion, this, [this, add](const ServerCertificate &c) {
        certificate = c;
        add(QStringLiteral("CertificateQuestion:") + c.serverKey());
    });
    connect(&m, &curlFTPManager::HostKeyQuestion, this, [this, add](const SshHostKey &k) {
        hostKey = k;
        add(QStringLiteral("HostKeyQuestion:") + KnownHosts::hostPattern(k.host, k.port));
    });
}

bool ManagerLog::hasPrefix(const QString &prefix) const
{
    return count(prefix) > 0;
}

int ManagerLog::count(const QString &prefix) const
{
    int c = 0;
    for (const QString &line : lines)
        c += line.startsWith(prefix) ? 1 : 0;
    return c;
}
