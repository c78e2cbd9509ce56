#pragma once

// A messenger that records what it receives, and a log of every signal of
// an upload manager, for the upload engine's tests.

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include "publish/curlFTPManager.h"
#include "publish/messenger.h"

class RecordingMessenger final : public messenger
{
public:
    bool SendMessage(const QString &name, const QVariant &value) override
    {
        messages.append({name, value});
        return answer;
    }
    QStringList names() const
    {
        QStringList out;
        for (const auto &m : messages)
            out.append(m.first);
        return out;
    }
    QList<QPair<QString, QVariant>> messages;
    bool answer = false;
};

// "Signal:argument,argument" per emitted signal, in order.
class ManagerLog final : public QObject
{
public:
    explicit ManagerLog(curlFTPManager &manager);
    QStringList lines;
    bool contains(const QString &line) const { return lines.contains(line); }
    bool hasPrefix(const QString &prefix) const;
    int count(const QString &prefix) const;
};
