/*
 * Builds the crash report's text, packs it into a GET address or a mailto link and judges the
 * receiver's answer. Values are percent-encoded before they enter an address, so a "&" or line
 * feed inside a report cannot split the query. A receiver address that fails the checks yields an
 * empty QUrl, which callers have to test for.
 */
#include "CrashReportSubmission.h"

#include <QFile>
#include <QLocale>
#include <QSysInfo>

#include <unistd.h>

namespace
{
const QString kLf = QStringLiteral("\n");
const QString kBlankLine = QStringLiteral("\n\n");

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
    // The C locale matches the English month names of __DATE__ whatever the user's language. The
    // padding is already down to one space, so a single "d" reads both 5 and 15.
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
    // The second field of statm is the resident size in pages: 2500 pages of 4096 bytes give
    // 10240000.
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
    // A base with its own query or fragment is refused because the script name and "?method=get"
    // are appended to it as text.
    if (!base.isValid() || base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        base.host().isEmpty() || base.hasQuery() || base.hasFragment())
        return {};
    QByteArray address = base.toEncoded();
    // Base paths "/app" and "/app/" both lead to "/app/autocrashreporter.php".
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
    // The values are encoded already, so the address is parsed as encoded text; strict mode gives
    // an invalid URL instead of repairing a malformed one.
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

// The status decides first, so a 404 page containing "success" is still Refused. The search is
// case-sensitive: a 200 with "Success" or an empty body is Unconfirmed.
Verdict judgeAnswer(int status, const QByteArray &body)
{
    if (status != 200)
        return Verdict::Refused;
    return body.contains("success") ? Verdict::Accepted : Verdict::Unconfirmed;
}

} // namespace CrashReportSubmission
