#pragma once

// The single-transfer handle of the upload manager: one file over one
// handle, run on the manager's multi handle, reused for the next file. Its
// end goes to myCaller as SingleFTP_UploadComplete; it reports no progress.

#include <QString>
#include <QStringList>

#include "publish/CURLSMBS.h"

class messenger;

class curlFTPBase final : public CURLSMBS
{
public:
    QStringList Actions;
    QString currentAction;
    messenger *myCaller = nullptr;
    QString myFile;

    void Event_Finished(int result) override;
    bool Event_Progress(qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow, double percent) override;
    // Back to a plain transfer: no upload, no custom request, no raw commands.
    void ResetSettings();
};

namespace HandleSettings
{
// The per-step reset shared by the single-transfer handle and the probe.
void reset(CURLSMBS &handle);
} // namespace HandleSettings
