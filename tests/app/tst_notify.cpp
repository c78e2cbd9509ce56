#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "TestSupport.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/UnhandledException.h"

TEST(UnhandledException, AnExceptionFromASlotReachesTheHandlerWithItsTrace)
{
    QString seen;
    int calls = 0;
    UnhandledException::setHandler([&](std::exception_ptr error) {
        seen = UnhandledException::describe(error);
        ++calls;
        return true;
    });
    TestSupport::throwFromSlot(IOException(QStringLiteral("boom"), 7), QStringLiteral("Timer.Action"));
    QTimer::singleShot(50, [] { QCoreApplication::quit(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen.contains(QStringLiteral("IOException: boom (7)\r\nTimer.Action"))) << seen.toStdString();
    UnhandledException::setHandler({});
}

TEST(UnhandledException, AWorkerThreadsExceptionIsPostedToTheMainThread)
{
    Qt::HANDLE handledOn = nullptr;
    UnhandledException::setHandler([&](std::exception_ptr) {
        handledOn = QThread::currentThreadId();
        QCoreApplication::quit();
        return true;
    });
    std::thread worker([] {
        try {
            throw DatabaseException(QStringLiteral("locked"));
        } catch (...) {
            UnhandledException::post(std::current_exception());
        }
    });
    worker.join();
    QCoreApplication::exec();
    EXPECT_EQ(handledOn, QThread::currentThreadId());
    UnhandledException::setHandler({});
}

TEST(UnhandledException, AHandlerThatAnswersFalseEndsTheEventLoopWithAnError)
{
    UnhandledException::setHandler([](std::exception_ptr) { return false; });
    QTimer::singleShot(0, [] { throw RuntimeException(QStringLiteral("fatal")); });
    QTimer watchdog;
    watchdog.singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 1);
    UnhandledException::setHandler({});
}
