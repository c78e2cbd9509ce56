/*
 * Clears the per-step options of a transfer handle and reports the end of an upload to myCaller.
 * The owner sets currentAction and myFile before the run, since Event_Finished reads both.
 */
#include "curlFTPBase.h"

#include <QVariantMap>

#include "publish/messenger.h"

void HandleSettings::reset(CURLSMBS &handle)
{
    handle.setOptionUpload(false);
    handle.setOptionCustomRequest(QString());
    const QStringList none {QString()};
    handle.SetOptionQuote(none);
    handle.SetOptionPreQuote(none);
    handle.SetOptionPostQuote(none);
}

void curlFTPBase::ResetSettings()
{
    HandleSettings::reset(*this);
}

void curlFTPBase::Event_Finished(int result)
{
    if (!myCaller)
        return;
    QVariantMap value;
    value.insert(QStringLiteral("remotePath"), OptionURL());
    value.insert(QStringLiteral("localFile"), myFile);
    value.insert(QStringLiteral("result"), qint64(result));
    value.insert(QStringLiteral("currentAction"), currentAction);
    // The result code is passed on for failures as well as successes; an end under another action
    // sends nothing.
    if (currentAction == QLatin1String("Upload_File"))
        myCaller->SendMessage(TransferMessage::SingleFTP_UploadComplete, value);
}

bool curlFTPBase::Event_Progress(qint64, qint64, qint64, qint64, double)
{
    return false;
}
