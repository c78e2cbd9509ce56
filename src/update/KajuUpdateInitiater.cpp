/*
 * Runs the pending update step when the object is destroyed, if a replacement folder is set and
 * still exists. RunScript is the gate and the error boundary, RunScriptLinux gathers the version
 * and the file names, and ArrayToShellScript ends the attempt by throwing. ReplacementAppFolder is
 * the only switch: Cancel empties it, so it has to be called before destruction.
 */
#include "KajuUpdateInitiater.h"

#include <QDir>
#include <QFileInfo>

#include "Kaju.h"
#include "UpdateServices.h"
#include "platform/RuntimeExceptionPlus.h"

namespace Kaju
{
UpdateInitiater::~UpdateInitiater()
{
    RunScript();
}

void UpdateInitiater::Cancel()
{
    ReplacementAppFolder.clear();
}

void UpdateInitiater::RunScript()
{
    if (ReplacementAppFolder.isEmpty() || !QFileInfo::exists(ReplacementAppFolder)) {
        ReplacementAppFolder.clear();
        return;
    }
    // This runs inside a destructor, where an escaping exception would end the program.
    // KajuException derives from RuntimeException, so the one thrown by ArrayToShellScript is
    // caught here and becomes a message.
    try {
        RunScriptLinux();
    } catch (RuntimeException &e) {
        UpdateServices::services().message(QStringLiteral("Could not complete update - ") + e.message());
    }
}

void UpdateInitiater::RunScriptLinux()
{
    // Everything the script's text needs is worked out first; the platform
    // has no shell form of the item list, so the road ends before a folder,
    // a script or a PID file is made.
    const QString executable = TrueExecutableFile();
    const QString version = ShellQuote(GetAppVersionForScript());
    const QStringList manifest = GetManifest(ReplacementAppFolder, ReplacementExecutableName);
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Update of %1 to %2: %3 further items")
                                       .arg(ShellQuote(QFileInfo(executable).fileName()), version)
                                       .arg(manifest.size()));
    // Control leaves by exception at this call, so it has to stay the last step.
    ArrayToShellScript(manifest, QStringLiteral("NEW_APP_OTHER_NAME"));
}

QStringList UpdateInitiater::GetManifest(const QString &folder, const QString &leaveOut)
{
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // The executable is left out of the list of further items because its name is known
        // separately.
        if (name.compare(leaveOut, Qt::CaseInsensitive) == 0 || name.compare(u".DS_Store", Qt::CaseInsensitive) == 0)
            continue;
        names.append(name);
    }
    return names;
}

QString UpdateInitiater::GetAppVersionForScript()
{
    // The pointer size is that of the running build, so a 32-bit program on a 64-bit system
    // reports "_32-bit".
    return AppVersionString() + (sizeof(void *) == 8 ? QStringLiteral("_64-bit") : QStringLiteral("_32-bit"));
}

QString UpdateInitiater::ShellQuote(const QString &text)
{
    return u'"' + text + u'"';
}

QString UpdateInitiater::ShellPathQuote(const QString &item)
{
    QString path = QDir::toNativeSeparators(item);
    // A loop, because several separators may end the path: "/opt/app//" becomes "/opt/app", and
    // "/" alone becomes empty.
    while (path.endsWith(QDir::separator()))
        path.chop(1);
    return path;
}

QString UpdateInitiater::ArrayToShellScript(const QStringList &, const QString &)
{
    throw KajuException(kErrorImproperFunction(), QStringLiteral("Kaju.UpdateInitiater.ArrayToShellScript"));
}
} // namespace Kaju
