/*
 * Passes one file's transfer events on to myCaller as messages. LastByteCount and
 * LastTimeInSeconds carry state between progress calls, so each report can give the change since
 * the previous one.
 */
#include "UploadCURL.h"

#include <QDateTime>
#include <QVariantMap>

#include "publish/messenger.h"

double UploadClock::nowSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void UploadCURL::Event_Finished(int result)
{
    if (myCaller)
        myCaller->SendMessage(TransferMessage::FTP_IndividualFileUploaded, qint64(result));
}

bool UploadCURL::Event_Progress(qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow, double)
{
    if (!myCaller)
        return false;
    QVariantMap value;
    value.insert(QStringLiteral("ID"), ID);
    value.insert(QStringLiteral("localFile"), myFile);
    const double now = UploadClock::nowSeconds();
    // The first report has no earlier time to measure from, so it goes out without secondsChange.
    if (LastTimeInSeconds > 0)
        value.insert(QStringLiteral("secondsChange"), now - LastTimeInSeconds);
    const bool upload = OptionUpload();
    const qint64 total = upload ? ultotal : dltotal;
    const qint64 current = upload ? ulnow : dlnow;
    value.insert(QStringLiteral("transferTotal"), total);
    value.insert(QStringLiteral("transferCurrent"), current);
    // A difference, not a running count: after a report at 1000 bytes, one at 1500 gives 500.
    value.insert(QStringLiteral("transferChange"), current - LastByteCount);
    // State first: the receiver may call back in.
    LastByteCount = current;
    LastTimeInSeconds = now;
    myCaller->SendMessage(
        upload ? TransferMessage::FTP_UploadProgressChanged : TransferMessage::FTP_DownloadProgressChanged, value);
    return false;
}
