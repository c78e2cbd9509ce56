#pragma once

// A messenger that records what it receives, and a log of every signal of
// an upload manager, for the upload engine's tests.

#include <ostream>

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include "publish/curlFTPManager.h"
#include "publish/messenger.h"

// Writes a local file to publish (making its folder) and answers its
// absolute path, as the engine is given it.
QString sourceFile(const QString &path, const QByteArray &content);

// Readable failure output for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

class RecordingMessenger final : public messenger
{
public:
    bool SendMessage(TransferMessage message, const QVariant &value) override
    {
        messages.append({message, value});
        return answer;
    }
    QStringList names() const
    {
        QStringList out;
        for (const auto &m : messages)
            out.append(QString::fromLatin1(messageName(m.first)));
        return out;
    }
    QList<QPair<TransferMessage, QVariant>> messages;
    bool answer = false;
};

// "Signal:argument,argument" per emitted signal, in order.
class ManagerLog final : public QObject
{
public:
    explicit ManagerLog(curlFTPManager &manager);
    QStringList lines;
    // Every text a signal carried (statuses, error texts, paths).
    QStringList texts;
    ServerCertificate certificate;
    SshHostKey hostKey;
    bool contains(const QString &line) const { return lines.contains(line); }
    bool hasPrefix(const QString &prefix) const;
    int count(const QString &prefix) const;
};
