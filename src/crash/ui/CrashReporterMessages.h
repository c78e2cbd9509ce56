#pragma once

// The texts of the crash reporter's questions and messages, with LF as the
// line break. The window's own constants are looked up under
// "wndCrashReporter.<name>", the shared ones come from kZezerConstants.

#include <QByteArray>
#include <QString>

namespace CrashReporterMessages
{
// How much of an unexpected answer the failure question quotes.
constexpr int kQuotedAnswerLength = 768;

QString noEmailQuestion();
QString acceptedMessage();
QString refusedQuestion(int status, const QString &statusText);
QString unconfirmedQuestion(const QByteArray &body);
// detail: why the request failed; shown under the code when not empty.
QString sendFailedQuestion(int errorCode, const QString &detail);
} // namespace CrashReporterMessages
