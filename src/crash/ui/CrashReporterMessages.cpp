/*
 * Assembles the crash reporter's texts from localized pieces. The local helpers look up the
 * window's own constants together with their English wording, and the public functions join the
 * pieces with blank lines and insert the status, the answer or the error detail. Nothing is stored
 * here, so the pieces are looked up again at each call. A server's answer is quoted without
 * escaping, so whatever shows these texts has to treat them as plain text.
 */
#include "CrashReporterMessages.h"

#include <QStringDecoder>

#include "core/LocalizedText.h"
#include "core/kZezerConstants.h"

namespace
{
const QString kLf = QStringLiteral("\n");
const QString kBlankLine = QStringLiteral("\n\n");

QString kYouHaveNotSpecifiedAnEmail()
{
    return LocalizedText::lookup("wndCrashReporter.kYouHaveNotSpecifiedAnEmail",
        u"You have not specified an e-mail address. Are you sure you wish to still submit this bug report?", {});
}

QString kYouHaveNotSpecifiedAnEmailMsg()
{
    return LocalizedText::lookup("wndCrashReporter.kYouHaveNotSpecifiedAnEmailMsg",
        u"If we cannot reproduce this error from the details in the crash log, we may need to contact you for more "
        u"information. Additionally, without specifying an e-mail address, we will not be able to contact you when "
        u"this bug has been resolved.",
        {});
}

QString kReportSubmittedSuccessfully()
{
    return LocalizedText::lookup(
        "wndCrashReporter.kReportSubmittedSuccessfully", u"Report submitted successfully!", {});
}

QString kYourBugReportHasBeenSuccessfullySent()
{
    return LocalizedText::lookup("wndCrashReporter."
                                 "kYourBugReportHasBeenSuccessfullySentIfYouEnteredYourEmailAddressWeWillGetBackToYouIf"
                                 "Needed",
        u"Your bug report has been successfully sent. If you entered your email address we will get back to you if "
        u"needed.",
        {});
}

// The English text ends in a colon and a space because refusedQuestion puts the status number
// directly behind it.
QString kTheReportCouldNotBeSubmitted()
{
    return LocalizedText::lookup("wndCrashReporter.kTheReportCouldNotBeSubmittedAndReportedThieFollowingError",
        u"The report could not be submitted and reported thie following error: ", {});
}

QString kWouldYouLikeToSubmitThroughYourEmailClient()
{
    return LocalizedText::lookup("wndCrashReporter.kWouldYouLikeToSubmitThroughYourEmailClient",
        u"Would you like to submit through your email client?", {});
}

QString kReportFailedToBeSubmitted()
{
    return LocalizedText::lookup("wndCrashReporter.kReportFailedToBeSubmitted", u"Report failed to be submitted!", {});
}

// The trailing space separates the label from the number that sendFailedQuestion appends, as in
// "Error Code: 7".
QString kErrorCode()
{
    return LocalizedText::lookup("wndCrashReporter.kErrorCode", u"Error Code: ", {});
}
} // namespace

namespace CrashReporterMessages
{
QString noEmailQuestion()
{
    return kYouHaveNotSpecifiedAnEmail() + kBlankLine + kYouHaveNotSpecifiedAnEmailMsg();
}

QString acceptedMessage()
{
    return kReportSubmittedSuccessfully() + kBlankLine + kYourBugReportHasBeenSuccessfullySent();
}

QString refusedQuestion(int status, const QString &statusText)
{
    // Status 404 with the text "Not Found" gives the error sentence ending in 404, then "Not
    // Found", then the e-mail question, with a blank line between them.
    return kTheReportCouldNotBeSubmitted() + QString::number(status) + kBlankLine + statusText + kBlankLine +
        kWouldYouLikeToSubmitThroughYourEmailClient();
}

QString unconfirmedQuestion(const QByteArray &body)
{
    // Bytes that are not valid UTF-8 become replacement characters, so a binary or wrongly encoded
    // answer still yields a text to show.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString answer = decoder.decode(body);
    // The status can be written as a fixed 200 because judgeAnswer returns Unconfirmed for that
    // status alone. The limit of 768 applies to the UTF-16 units of the decoded text, not to the
    // bytes received; a shorter answer is quoted whole.
    return kZezerConstants::Report_failed_to_be_subm() + kBlankLine + kZezerConstants::Would_you_like_to_submit() +
        kBlankLine + kZezerConstants::Error_Code() + QStringLiteral(" 200") + kLf + kZezerConstants::Result() +
        QLatin1Char(' ') + answer.left(kQuotedAnswerLength) + QStringLiteral("...");
}

QString sendFailedQuestion(int errorCode, const QString &detail)
{
    // With code 7 and no detail, the question follows "Error Code: 7" after one blank line; a
    // detail takes the line directly below the code.
    QString text = kReportFailedToBeSubmitted() + kBlankLine + kErrorCode() + QString::number(errorCode);
    // Say why, so that a refused certificate is not mistaken for a network fault.
    if (!detail.isEmpty())
        text += kLf + detail;
    return text + kBlankLine + kWouldYouLikeToSubmitThroughYourEmailClient();
}
} // namespace CrashReporterMessages
