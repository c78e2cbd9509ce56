#pragma once

// Runs one transfer of a server information probe away from the caller: the
// probe's handle goes to its multi handle, whose transfer thread runs it.
// While a probe has one, its messages reach the caller through a one-shot
// relay timer (TimerCurlStatus) instead of directly.

#include <QTimer>
#include <QVariant>

class curlFTPGMTOffset;

class ThreadCurlWork final
{
public:
    curlFTPGMTOffset *curlObject = nullptr;

    // Hands the probe's prepared transfer to the event loop and returns.
    void Run();
    // Ends a transfer still running; harmless when it has ended.
    void Kill();
};

class TimerCurlStatus final : public QTimer
{
    Q_OBJECT
public:
    using QTimer::QTimer;
    QVariant Key;
    QVariant Value;
};
