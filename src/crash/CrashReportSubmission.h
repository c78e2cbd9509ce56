#pragma once

// What the crash reporter sends and how it reads the answer, without windows:
// the report text, the receiver's request address, the mail link of the
// fallback and the verdict on the receiver's answer.
//
// Departures, each for safety:
// - The report is sent only when the user asks for it. Dismiss sends nothing,
//   so the "Method:Dismissed" line never occurs.
// - The facts about the running program (build date, memory, window count) are
//   taken once, when the report is shown, so that the text the user reads is
//   exactly the text that goes out.
// - The receiver is reached over https only; any other address is refused
//   before a request is made.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QUrl>

namespace CrashReportSubmission
{
// Settings keys and their defaults.
inline const QString kNameKey = QStringLiteral("CrashReporter_Name");
inline const QString kEmailKey = QStringLiteral("CrashReporter_Email");
inline const QString kReceiverKey = QStringLiteral("CrashReporter_Receiver");
inline const QString kSupportAddressKey = QStringLiteral("CrashReporter_SupportAddress");
inline const QString kDefaultReceiver = QStringLiteral("https://www.quenbysoft.com/");
inline const QString kDefaultSupportAddress = QStringLiteral("support@quenbysoft.com");

inline const QString kProductName = QStringLiteral("Velmora");
inline const QString kReceiverScript = QStringLiteral("autocrashreporter.php");

// Facts about the running program that go with the report.
struct ReportFacts {
    QString buildDate; // the long date text
    qint64 memoryUsed = 0; // bytes
    QString memoryUsedText; // the same, as a file size text
    int windowCount = 0;
};

// The program's short version text and the date it was built.
QString shortVersion();
QDate buildDate();
// The operating system's name and version, separated by one space.
QString systemVersion();
// Bytes of memory the process has in use (its resident set).
qint64 memoryInUse();

// The text sent as "crashlog": the facts around the handler's report, joined with LF.
QString reportText(const ReportFacts &facts, const QString &handlerReport);

// A value made safe for a URL query: every UTF-8 byte but the unreserved
// characters of RFC 3986 is percent-encoded.
QByteArray encodeQueryValue(const QString &value);

struct RequestFields {
    QString appVersion;
    QString systemVersion;
    QString name;
    QString email;
    QString message;
    QString report;
};

// The receiver's address with its query; invalid when the base address is
// not an https address.
QUrl requestUrl(const QString &receiverBase, const RequestFields &fields);

// The mailto link of the fallback (RFC 6068).
QUrl mailLink(const QString &supportAddress, const QString &appVersion, const QString &activity, const QString &report);

enum class Verdict {
    Accepted, // status 200 and "success" in the body
    Refused, // another status
    Unconfirmed, // status 200 without "success"
};
Verdict judgeAnswer(int status, const QByteArray &body);
} // namespace CrashReportSubmission
