#include "CrashReporting.h"

#include <QMessageBox>

#include "crash/RuntimeExceptionPlus.h"

namespace CrashReporting
{
bool showCrashWindows(const QString &report)
{
    // Stands in until the crash reporter windows are built.
    const auto answer = QMessageBox::critical(nullptr, QStringLiteral("Velmora"),
        RuntimeExceptionPlus::maskSecrets(report), QMessageBox::Ok | QMessageBox::Abort, QMessageBox::Ok);
    return answer != QMessageBox::Abort;
}
} // namespace CrashReporting
