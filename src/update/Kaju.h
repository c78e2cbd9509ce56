#pragma once

// The updater's small shared operations and its error type: the version text
// of five version numbers, the running executable, and two file-tree walks
// that never follow a symbolic link (removing a tree, and removing the
// folder-metadata files ".DS_Store" from one).
//
// On this platform "writeable" is the owner's write bit, not whether the
// current user may write: the walks then behave alike for the user and for
// root, which may write everywhere.

#include <array>

#include <QString>

#include "platform/RuntimeException.h"

namespace Kaju
{
// The updater's error: a message, with the operation that raised it as the
// last entry of its trace.
class KajuException : public RuntimeException
{
public:
    KajuException();
    KajuException(const QString &message, const QString &location);
    QString typeName() const override;
};

QString kErrorCantFindLibsFolder(const QString &language = {});
QString kErrorImproperFunction(const QString &language = {});
QString kErrorMissingUpdateURL(const QString &language = {});

// "3.9.9 (43)", "2.0", "1.2a5", "1.0.3d0"; stage 0 development, 1 alpha,
// 2 beta, 3 final.
QString VersionStringFor(qint64 major, qint64 minor, qint64 patch, qint64 stage, qint64 nonRelease);
QString AppVersionString();
QString TrueExecutableFile();

// Removes a file, or a folder with everything in it: subfolders first, then
// the other entries, then the folder. Items that are missing or not
// writeable stay, and so does every folder above them; nothing is reported.
void DeleteRecursive(const QString &item);
// Removes every ".DS_Store" file (letter case ignored) at any depth of the
// folder; folders are never removed.
void DeleteDSStoreRecursive(const QString &folder);
} // namespace Kaju
