#include <gtest/gtest.h>

#include "crash/ui/CrashReporterMessages.h"

using namespace CrashReporterMessages;

TEST(CrashReportMessages, QuestionsNameWhatWentWrong)
{
    EXPECT_EQ(refusedQuestion(404, QStringLiteral("The requested URL could not be found.")),
        QStringLiteral("The report could not be submitted and reported thie following error: 404\n\n"
                       "The requested URL could not be found.\n\nWould you like to submit through your email client?"));
    EXPECT_EQ(sendFailedQuestion(103, QString()),
        QStringLiteral("Report failed to be submitted!\n\nError Code: 103\n\n"
                       "Would you like to submit through your email client?"));
    EXPECT_EQ(sendFailedQuestion(101, QStringLiteral("SSL certificate problem")),
        QStringLiteral("Report failed to be submitted!\n\nError Code: 101\nSSL certificate problem\n\n"
                       "Would you like to submit through your email client?"));
    EXPECT_TRUE(noEmailQuestion().startsWith(QStringLiteral(
        "You have not specified an e-mail address. Are you sure you wish to still submit this bug report?\n\nIf we")));
    EXPECT_EQ(acceptedMessage(),
        QStringLiteral("Report submitted successfully!\n\nYour bug report has been successfully sent. If you entered "
                       "your email address we will get back to you if needed."));
}

TEST(CrashReportMessages, AnUnexpectedAnswerIsQuotedUpTo768Characters)
{
    const QString head = QStringLiteral("Report failed to be submitted!\n\nWould you like to submit through your email "
                                        "client?\n\nError Code: 200\nResult: ");
    const QByteArray longBody(1000, 'x');
    EXPECT_EQ(unconfirmedQuestion(longBody), head + QString(768, QLatin1Char('x')) + QStringLiteral("..."));
    EXPECT_EQ(unconfirmedQuestion("not stored"), head + QStringLiteral("not stored..."));
}
