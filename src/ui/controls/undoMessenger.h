#pragma once

// The one-operation interface through which an undo timer reaches the
// control that owns it. The only message is "undoAction", with no value.

#include <QString>
#include <QVariant>

class undoMessenger
{
public:
    virtual ~undoMessenger() = default;
    virtual bool sendMessage(const QString &name, const QVariant &value) = 0;
};
