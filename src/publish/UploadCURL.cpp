#include "UploadCURL.h"

#include <QDateTime>
#include <QVariantMap>

#include "publish/messenger.h"

double UploadClock::nowSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

bool HostKeyMessage::ask(messenger *caller, const QString &host, const QString &keyType, const QString &fingerprint)
{
    if (!caller)
        return false;
    QVariantMap value;
    value.insert(QStringLiteral("host"), host);
    value.insert(QStringLiteral("keyType"), keyType);
    value.insert(QStringLiteral("fingerprint"), fingerprint);
    return caller->SendMessage(QStringLiteral("SFTP_UnknownHostKey"), value);
}

void UploadCURL::Event_Finished(int result)
{
    if (myCaller)
        myCaller->SendMessage(QStringLiteral("FTP_IndividualFileUploaded"), qint64(result));
}

bool UploadCURL::Event_Progress(qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow, double)
{
    if (!myCaller)
        return false;
    QVariantMap value;
    value.insert(QStringLiteral("ID"), ID);
    value.insert(QStringLiteral("localFile"), myFile);
    const double now = UploadClock::nowSeconds();
    if (LastTimeInSeconds > 0)
        value.insert(QStringLiteral("secondsChange"), now - LastTimeInSeconds);
    const bool upload = OptionUpload();
    const qint64 total = upload ? ultotal : dltotal;
    const qint64 current = upload ? ulnow : dlnow;
    value.insert(QStringLiteral("transferTotal"), total);
    value.insert(QStringLiteral("transferCurrent"), current);
    value.insert(QStringLiteral("transferChange"), current - LastByteCount);
    // State first: the receiver may call back in.
    LastByteCount = current;
    LastTimeInSeconds = now;
    myCaller->SendMessage(
        upload ? QStringLiteral("FTP_UploadProgressChanged") : QStringLiteral("FTP_DownloadProgressChanged"), value);
    return false;
}

bool UploadCURL::Event_UnknownHostKey(const QString &host, const QString &keyType, const QString &fingerprint)
{
    return HostKeyMessage::ask(myCaller, host, keyType, fingerprint);
}
