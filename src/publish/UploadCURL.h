#pragma once

// The transfer of one file of a parallel upload: it knows its file, its
// number in the publish and whom it reports to, and turns the library's
// progress and end into messages (FTP_UploadProgressChanged with byte and
// time differences, FTP_IndividualFileUploaded with the result code).

#include <QString>

#include "publish/CURLSMBS.h"

class messenger;

class UploadCURL final : public CURLSMBS
{
public:
    qint64 ID = 0;
    messenger *myCaller = nullptr;
    QString myFile; // absolute path of the local file

    void Event_Finished(int result) override;
    bool Event_Progress(qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow, double percent) override;

private:
    qint64 LastByteCount = 0;
    double LastTimeInSeconds = 0;
};

namespace UploadClock
{
// Wall-clock seconds (with fractions) for the rate figures; only differences count.
double nowSeconds();
} // namespace UploadClock
