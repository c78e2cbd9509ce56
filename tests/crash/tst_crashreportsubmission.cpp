#include <gtest/gtest.h>

#include "TestSupport.h"

#include "crash/CrashReportSubmission.h"

using namespace CrashReportSubmission;
using TestSupport::queryValue;

namespace
{
RequestFields awkwardFields()
{
    RequestFields f;
    f.appVersion = QStringLiteral("1.0.0");
    f.systemVersion = QStringLiteral("debian 12");
    f.name = QStringLiteral("Zoë O'Brien & Co");
    f.email = QStringLiteral("a+b@example.com");
    f.message = QStringLiteral("clicked \"Scan\"\nthen 100% = crash?#top");
    f.report = QStringLiteral("Error Type: IOException\r\nWNDMain.Open\n€ ~-._ /;+");
    return f;
}
} // namespace

TEST(CrashReportText, FramesTheHandlersReportWithTheFacts)
{
    ReportFacts facts;
    facts.buildDate = QStringLiteral("Thursday, 17 December 2026");
    facts.memoryUsed = 123456789;
    facts.memoryUsedText = QStringLiteral("117.73 MB");
    facts.windowCount = 3;
    EXPECT_EQ(reportText(facts, QStringLiteral("Error Type: X\r\nA")),
        QStringLiteral("Build Date: Thursday, 17 December 2026\n\nError Type: X\r\nA\n\nMemory Used: 123456789\n"
                       "Memory Used: 117.73 MB\nWindow Count: 3\n"));
}

TEST(CrashReportRequest, HasTheEightKeysInOrderWithEveryValueEncoded)
{
    const QUrl url = requestUrl(QStringLiteral("https://crash.example.com/reports/"), awkwardFields());
    ASSERT_TRUE(url.isValid());
    const QByteArray encoded = url.toEncoded();
    EXPECT_EQ(encoded,
        QByteArray("https://crash.example.com/reports/autocrashreporter.php?method=get&appname=Velmora"
                   "&appversion=1.0.0&sysversion=debian%2012&name=Zo%C3%AB%20O%27Brien%20%26%20Co"
                   "&email=a%2Bb%40example.com&message=clicked%20%22Scan%22%0Athen%20100%25%20%3D%20crash%3F%23top"
                   "&crashlog=Error%20Type%3A%20IOException%0D%0AWNDMain.Open%0A%E2%82%AC%20~-._%20%2F%3B%2B"));

    // What the receiver decodes is what was typed and shown.
    const RequestFields f = awkwardFields();
    EXPECT_EQ(queryValue(url, QStringLiteral("method")), QStringLiteral("get"));
    EXPECT_EQ(queryValue(url, QStringLiteral("appname")), QStringLiteral("Velmora"));
    EXPECT_EQ(queryValue(url, QStringLiteral("name")), f.name);
    EXPECT_EQ(queryValue(url, QStringLiteral("email")), f.email);
    EXPECT_EQ(queryValue(url, QStringLiteral("message")), f.message);
    EXPECT_EQ(queryValue(url, QStringLiteral("crashlog")), f.report);
}

TEST(CrashReportRequest, EmptyFieldsKeepTheirKeys)
{
    RequestFields f;
    const QUrl url = requestUrl(QStringLiteral("https://example.com"), f);
    EXPECT_EQ(url.toEncoded(),
        QByteArray("https://example.com/autocrashreporter.php?method=get&appname=Velmora&appversion="
                   "&sysversion=&name=&email=&message=&crashlog="));
}

TEST(CrashReportRequest, OnlyHttpsReceiversAreUsed)
{
    const QString refused[] = {
        QStringLiteral("http://example.com/"),
        QStringLiteral("ftp://example.com/"),
        QStringLiteral("example.com/"),
        QStringLiteral("https:///nohost/"),
        QStringLiteral("https://example.com/?x=1"),
        QString(),
    };
    for (const QString &base : refused)
        EXPECT_FALSE(requestUrl(base, {}).isValid()) << base.toStdString();
    EXPECT_TRUE(requestUrl(QStringLiteral("HTTPS://example.com:8443/"), {}).isValid());
}

TEST(CrashReportMail, SubjectAndBodyStayInsideTheirFields)
{
    const QString activity = QStringLiteral("a & b = c?\nd #5 100%");
    const QString report = QStringLiteral("Error Type: X\r\nY");
    const QUrl link = mailLink(QStringLiteral("support@example.com"), QStringLiteral("1.2.3"), activity, report);
    EXPECT_EQ(link.toEncoded(),
        QByteArray("mailto:support@example.com?subject=Velmora%201.2.3%20Bug%20Report"
                   "&body=message%3Aa%20%26%20b%20%3D%20c%3F%0Ad%20%235%20100%25%0A%0Areport%3A%20"
                   "Error%20Type%3A%20X%0D%0AY"));
    EXPECT_EQ(queryValue(link, QStringLiteral("body")),
        QStringLiteral("message:") + activity + QStringLiteral("\n\nreport: ") + report);
    EXPECT_EQ(queryValue(link, QStringLiteral("subject")), QStringLiteral("Velmora 1.2.3 Bug Report"));
}

TEST(CrashReportAnswer, SuccessNeedsStatus200AndTheWordInTheBody)
{
    struct Case {
        int status;
        QByteArray body;
        Verdict verdict;
    };
    const Case cases[] = {
        {200, "success", Verdict::Accepted},
        {200, "<html>report stored: success (id 17)</html>", Verdict::Accepted},
        {200, "", Verdict::Unconfirmed},
        {200, "failed", Verdict::Unconfirmed},
        {200, "SUCCESS", Verdict::Unconfirmed},
        {404, "success", Verdict::Refused},
        {500, "", Verdict::Refused},
        {302, "success", Verdict::Refused},
    };
    for (const Case &c : cases)
        EXPECT_EQ(judgeAnswer(c.status, c.body), c.verdict) << c.status << " " << c.body.constData();
}

TEST(CrashReportFacts, DescribeTheRunningProgram)
{
    EXPECT_TRUE(buildDate().isValid());
    EXPECT_GT(memoryInUse(), 0);
    EXPECT_TRUE(systemVersion().contains(QLatin1Char(' ')));
    EXPECT_EQ(shortVersion(), QStringLiteral(VELMORA_VERSION));
}
