#include "CrashReportSubmission.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QSysInfo>

#include <unistd.h>

namespace
{
const QString kLf = QStringLiteral("\n");
const QString kBlankLine = QStringLiteral("\n\n");

// A localisable text looked up by its constant's qualified name, English by default.
QString tr(const char *context, const char *constant, const char *english)
{
    return QCoreApplication::translate(context, english, constant);
}

QString windowText(const char *constant, const char *english)
{
    return tr("wndCrashReporter", constant, english);
}

QString catalogueText(const char *constant, const char *english)
{
    return tr("kZezerConstants", constant, english);
}

// RFC 3986 unreserved characters stay; everything else is percent-encoded.
QByteArray percentEncode(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}
} // namespace

namespace CrashReportSubmission
{
QString shortVersion()
{
    return QStringLiteral(VELMORA_VERSION);
}

QDate buildDate()
{
    // __DATE__ is "Mmm dd yyyy" with the day padded by a space.
    const QString text = QString::fromLatin1(__DATE__).simplified();
    const QDate date = QLocale::c().toDate(text, QStringLiteral("MMM d yyyy"));
    return date;
}

QString systemVersion()
{
    return QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion();
}

qint64 memoryInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

QString reportText(const ReportFacts &facts, const QString &handlerReport)
{
    return QStringLiteral("Build Date: ") + facts.buildDate + kBlankLine + handlerReport + kBlankLine +
        QStringLiteral("Memory Used: ") + QString::number(facts.memoryUsed) + kLf + QStringLiteral("Memory Used: ") +
        facts.memoryUsedText + kLf + QStringLiteral("Window Count: ") + QString::number(facts.windowCount) + kLf;
}

QByteArray encodeQueryValue(const QString &value)
{
    return percentEncode(value);
}

QUrl requestUrl(const QString &receiverBase, const RequestFields &fields)
{
    const QUrl base(receiverBase, QUrl::StrictMode);
    if (!base.isValid() || base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        base.host().isEmpty() || base.hasQuery() || base.hasFragment())
        return {};
    QByteArray address = base.toEncoded();
    if (!address.endsWith('/'))
        address += '/';
    address += kReceiverScript.toLatin1();
    address += "?method=get";
    address += "&appname=" + encodeQueryValue(kProductName);
    address += "&appversion=" + encodeQueryValue(fields.appVersion);
    address += "&sysversion=" + encodeQueryValue(fields.systemVersion);
    address += "&name=" + encodeQueryValue(fields.name);
    address += "&email=" + encodeQueryValue(fields.email);
    address += "&message=" + encodeQueryValue(fields.message);
    address += "&crashlog=" + encodeQueryValue(fields.report);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QUrl mailLink(const QString &supportAddress, const QString &appVersion, const QString &activity, const QString &report)
{
    const QString subject = kProductName + QLatin1Char(' ') + appVersion + QStringLiteral(" Bug Report");
    const QString body = QStringLiteral("message:") + activity + kBlankLine + QStringLiteral("report: ") + report;
    QByteArray link = "mailto:";
    // The address keeps its "@"; anything that could end the address field is encoded.
    link += QUrl::toPercentEncoding(supportAddress.trimmed(), "@");
    link += "?subject=" + percentEncode(subject);
    link += "&body=" + percentEncode(body);
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

Verdict judgeAnswer(int status, const QByteArray &body)
{
    if (status != 200)
        return Verdict::Refused;
    return body.contains("success") ? Verdict::Accepted : Verdict::Unconfirmed;
}

QString noEmailQuestion()
{
    return windowText("kYouHaveNotSpecifiedAnEmail",
               "You have not specified an e-mail address. Are you sure you wish to still submit this bug report?") +
        kBlankLine +
        windowText("kYouHaveNotSpecifiedAnEmailMsg",
            "If we cannot reproduce this error from the details in the crash log, we may need to contact you for more "
            "information. Additionally, without specifying an e-mail address, we will not be able to contact you when "
            "this bug has been resolved.");
}

QString acceptedMessage()
{
    return windowText("kReportSubmittedSuccessfully", "Report submitted successfully!") + kBlankLine +
        windowText("kYourBugReportHasBeenSuccessfullySentIfYouEnteredYourEmailAddressWeWillGetBackToYouIfNeeded",
            "Your bug report has been successfully sent. If you entered your email address we will get back to you if "
            "needed.");
}

QString refusedQuestion(int status, const QString &statusText)
{
    return windowText("kTheReportCouldNotBeSubmittedAndReportedThieFollowingError",
               "The report could not be submitted and reported thie following error: ") +
        QString::number(status) + kBlankLine + statusText + kBlankLine +
        windowText(
            "kWouldYouLikeToSubmitThroughYourEmailClient", "Would you like to submit through your email client?");
}

QString unconfirmedQuestion(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString answer = decoder.decode(body);
    return catalogueText("Report_failed_to_be_subm", "Report failed to be submitted!") + kBlankLine +
        catalogueText("Would_you_like_to_submit", "Would you like to submit through your email client?") + kBlankLine +
        catalogueText("Error_Code", "Error Code:") + QStringLiteral(" 200") + kLf + catalogueText("Result", "Result:") +
        QLatin1Char(' ') + answer.left(kQuotedAnswerLength) + QStringLiteral("...");
}

QString sendFailedQuestion(int errorCode, const QString &detail)
{
    QString text = windowText("kReportFailedToBeSubmitted", "Report failed to be submitted!") + kBlankLine +
        windowText("kErrorCode", "Error Code: ") + QString::number(errorCode);
    // Say why, so that a refused certificate is not mistaken for a network fault.
    if (!detail.isEmpty())
        text += kLf + detail;
    return text + kBlankLine +
        windowText(
            "kWouldYouLikeToSubmitThroughYourEmailClient", "Would you like to submit through your email client?");
}
} // namespace CrashReportSubmission
