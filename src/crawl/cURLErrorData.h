#pragma once

// One rejected URL as the scan lists it.

#include <QString>

class cURLErrorData
{
public:
    qint64 Code = 0;
    QString Message;
    QString ReferringURl;
    QString URl;
};
