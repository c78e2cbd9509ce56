#pragma once

// A receiver that writes down every report, and a notifier that keeps every
// message box text, for the tests of the link table and the scan.

#include <QMutex>
#include <QStringList>

#include "QtPrinters.h"
#include "crawl/MessageReceiver.h"
#include "crawl/UserNotifier.h"

class RecordingReceiver final : public MessageReceiver
{
public:
    QVariant ReceiveMessage(const QString &name, const QVariant &value) override
    {
        QMutexLocker lock(&m_mutex);
        m_reports << name + QLatin1Char(' ') + value.toString();
        return {};
    }
    void SendErrorURL(const QString &url, const QString &referrer, qint64 code, const QString &message) override
    {
        QMutexLocker lock(&m_mutex);
        m_reports << QStringLiteral("Error %1 %2 <%3> %4").arg(code).arg(url, referrer, message);
    }
    QStringList take()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_reports, {});
    }

private:
    QMutex m_mutex;
    QStringList m_reports;
};

class RecordingNotifier final : public UserNotifier
{
public:
    void showMessage(const QString &text) override { messages << text; }
    void beep() override { ++beeps; }
    QStringList messages;
    int beeps = 0;
};
