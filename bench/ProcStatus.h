#pragma once

// What the benchmarks read of their own process from /proc.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace ProcStatus
{
// A size line of /proc/self/status in KiB: "VmHWM:" (peak) or "VmRSS:"
// (now); -1 when it cannot be read.
inline qint64 kib(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The peak resident size starts again from the current one (Linux 4.0 and
// up), so a later "VmHWM:" is the peak of what follows.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
} // namespace ProcStatus
