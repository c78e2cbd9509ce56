#pragma once

// How the upload engine's transfer objects report to their owner: a named
// message with one value, delivered synchronously. The value is an integer
// (qint64), an empty QString, or a QVariantMap made new for that message; a
// local file travels as its absolute path. Names compare without regard to case.

#include <QString>
#include <QVariant>
#include <QVariantMap>

class messenger
{
public:
    virtual ~messenger() = default;
    virtual bool SendMessage(const QString &name, const QVariant &value) = 0;
};
