#include "curlFTPBase.h"

#include <QVariantMap>

#include "publish/UploadCURL.h"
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
    if (currentAction == QLatin1String("Upload_File"))
        myCaller->SendMessage(QStringLiteral("SingleFTP_UploadComplete"), value);
}

bool curlFTPBase::Event_Progress(qint64, qint64, qint64, qint64, double)
{
    return false;
}

bool curlFTPBase::Event_UnknownHostKey(const QString &host, const QString &keyType, const QString &fingerprint)
{
    return HostKeyMessage::ask(myCaller, host, keyType, fingerprint);
}
