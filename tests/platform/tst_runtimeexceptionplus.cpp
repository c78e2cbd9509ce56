#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <QStringList>

#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

using namespace RuntimeExceptionPlus;

namespace
{
void inner()
{
    try {
        throw IOException(QStringLiteral("disk gone"), 5);
    } catch (RuntimeException &e) {
        Cascade(e, QStringLiteral("Inner.Run"));
    }
}

void outer(bool &afterCascadeRan)
{
    try {
        inner();
    } catch (RuntimeException &e) {
        Cascade(e, QStringLiteral("Outer.Run"));
        afterCascadeRan = true;
    }
}
} // namespace

TEST(ExceptionTrace, CascadeAppendsEachLocationAndRethrowsTheSameObject)
{
    bool afterCascadeRan = false;
    try {
        outer(afterCascadeRan);
        FAIL() << "no exception";
    } catch (const IOException &e) {
        EXPECT_EQ(stackTrace(e), QStringLiteral("\r\nInner.Run\r\nOuter.Run"));
        EXPECT_EQ(e.message(), QStringLiteral("disk gone"));
        EXPECT_EQ(e.errorNumber(), 5);
        EXPECT_EQ(e.typeName(), QStringLiteral("IOException"));
    }
    EXPECT_FALSE(afterCascadeRan);
}

TEST(ExceptionTrace, TracesBelongToTheirOwnObject)
{
    RuntimeException untouched(QStringLiteral("same"));
    EXPECT_EQ(stackTrace(untouched), QString());

    RuntimeException assigned(QStringLiteral("same"));
    setStackTrace(assigned, QStringLiteral("given"));
    try {
        try {
            throw assigned;
        } catch (RuntimeException &e) {
            Cascade(e, QStringLiteral("Later"));
        }
    } catch (RuntimeException &e) {
        EXPECT_EQ(stackTrace(e), QStringLiteral("given\r\nLater"));
    }
    EXPECT_EQ(stackTrace(untouched), QString());
}

TEST(ExceptionTrace, LocationOnlyFormRethrowsForeignExceptions)
{
    EXPECT_THROW(
        {
            try {
                throw std::runtime_error("plain");
            } catch (...) {
                Cascade(QStringLiteral("X.Y"));
            }
        },
        std::runtime_error);
}

TEST(DebugLog, KeepsTheNewest201EntriesNewestFirst)
{
    ClearDebugLog();
    EXPECT_EQ(GetDebugLog(), QString());
    DebugLog(QStringLiteral("only"));
    EXPECT_EQ(GetDebugLog(), QStringLiteral("only"));

    ClearDebugLog();
    for (int i = 1; i <= kDebugLogEntries + 1; ++i)
        DebugLog(QString::number(i));
    const QStringList entries = GetDebugLog().split(QStringLiteral("\r\n"));
    ASSERT_EQ(entries.size(), kDebugLogEntries);
    EXPECT_EQ(entries.first(), QString::number(kDebugLogEntries + 1));
    EXPECT_EQ(entries.last(), QStringLiteral("2"));
}

TEST(DebugLog, KeepsEmptyAndNulEntriesWhole)
{
    ClearDebugLog();
    DebugLog(QString());
    DebugLog(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(GetDebugLog(), QStringLiteral("a") + QChar(0) + QStringLiteral("b\r\n"));
}

TEST(DebugLog, MasksPasswords)
{
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {QStringLiteral("PASS hunter2"), QStringLiteral("PASS ****")},
        {QStringLiteral("> USER bob\r\n> PASS hunter2\r\n< 230"), QStringLiteral("> USER bob\r\n> PASS ****\r\n< 230")},
        {QStringLiteral("pass secret"), QStringLiteral("pass ****")},
        {QStringLiteral("login=bob&password=s3cr&x=1"), QStringLiteral("login=bob&password=****&x=1")},
        {QStringLiteral("Password: hunter2"), QStringLiteral("Password: ****")},
        {QStringLiteral("we passed the test"), QStringLiteral("we passed the test")},
        {QStringLiteral("USER bob"), QStringLiteral("USER bob")},
        {QStringLiteral("fetch ftp://bob:s3cr@ftp.example.com/x failed"),
            QStringLiteral("fetch ftp://bob:****@ftp.example.com/x failed")},
        {QStringLiteral("https://example.com:8443/a@b"), QStringLiteral("https://example.com:8443/a@b")},
        {QStringLiteral("password='my secret' next"), QStringLiteral("password=**** next")},
        {QStringLiteral("password=\"my secret\" next"), QStringLiteral("password=**** next")},
        {QStringLiteral("{\"user\": \"bob\", \"password\": \"x y\\\" z\"}"),
            QStringLiteral("{\"user\": \"bob\", \"password\": ****}")},
        {QStringLiteral("{'db_pwd':'s3'}"), QStringLiteral("{'db_pwd':****}")},
        {QStringLiteral("<login><user>bob</user><password>my secret</password></login>"),
            QStringLiteral("<login><user>bob</user><password>****</password></login>")},
        {QStringLiteral("<Password type=\"clear\">a&amp;b</Password >"),
            QStringLiteral("<Password type=\"clear\">****</Password >")},
        {QStringLiteral("> Authorization: Basic Ym9iOnNlY3JldA==\r\n> Accept: */*"),
            QStringLiteral("> Authorization: ****\r\n> Accept: */*")},
        {QStringLiteral("proxy-authorization:Bearer abc.def"), QStringLiteral("proxy-authorization:****")},
        {QStringLiteral("X-Authorization-Mode: none"), QStringLiteral("X-Authorization-Mode: none")},
    };
    for (const Case &c : cases) {
        ClearDebugLog();
        DebugLog(c.in);
        EXPECT_EQ(GetDebugLog(), c.out) << c.in.toStdString();
    }
}

TEST(MaskSecrets, RegisteredSecretsAreMaskedWhereverTheyAppear)
{
    registerSecret(QStringLiteral("Tr0ub4dor&3"));
    registerSecret(QStringLiteral("Tr0ub4dor"));
    registerSecret(QString());
    EXPECT_EQ(maskSecrets(QStringLiteral("login failed for bob/Tr0ub4dor&3 at step 2; Tr0ub4dor")),
        QStringLiteral("login failed for bob/**** at step 2; ****"));
    forgetSecret(QStringLiteral("Tr0ub4dor&3"));
    forgetSecret(QStringLiteral("Tr0ub4dor"));
    EXPECT_EQ(maskSecrets(QStringLiteral("Tr0ub4dor")), QStringLiteral("Tr0ub4dor"));
}

TEST(DebugLog, WritersOnSeveralThreadsKeepTheBound)
{
    ClearDebugLog();
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([] {
            for (int i = 0; i < 500; ++i)
                DebugLog(QStringLiteral("line"));
        });
    for (auto &w : writers)
        w.join();
    EXPECT_EQ(GetDebugLog().split(QStringLiteral("\r\n")).size(), kDebugLogEntries);
}
