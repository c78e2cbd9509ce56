#pragma once

// Would swap an unpacked update in for the program once it has ended, by a
// script started from its destructor. A packaged program here does not
// overwrite its own files and no batch script can run, so the one road
// there is ends where the platform's shell script would be filled:
// ArrayToShellScript raises KajuException, the user is told "Could not
// complete update - ..." and nothing is made: no folder, no script, no PID
// file. Nothing in the program arms one; the batch template, the Windows and
// Apple roads and the saving of the script are not built (see README).

#include <QString>
#include <QStringList>

namespace Kaju
{
class UpdateInitiater
{
public:
    UpdateInitiater() = default;
    virtual ~UpdateInitiater();
    UpdateInitiater(const UpdateInitiater &) = delete;
    UpdateInitiater &operator=(const UpdateInitiater &) = delete;

    // The folder with the new version's files (empty: nothing to do) and the
    // name of its executable.
    QString ReplacementAppFolder;
    QString ReplacementExecutableName;

    // Calls the update off: the destructor then does nothing.
    virtual void Cancel();

    // The names directly inside the folder, in the order listed, less the
    // name to leave out and ".DS_Store" (both letter case ignored).
    static QStringList GetManifest(const QString &folder, const QString &leaveOut);
    // The running version's text with the word size: "3.9.9 (43)_64-bit".
    static QString GetAppVersionForScript();
    // The text between double quotes; quotes inside are left as they are.
    static QString ShellQuote(const QString &text);
    // The item's native path without the path separators at its end.
    static QString ShellPathQuote(const QString &item);
    // Not available on this platform: raises KajuException.
    [[noreturn]] static QString ArrayToShellScript(const QStringList &names, const QString &variableName);

private:
    void RunScript();
    void RunScriptLinux();
};
} // namespace Kaju
