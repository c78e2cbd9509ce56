#pragma once

// A kept reference to a file, so that a list row can find its file again. The
// save information is the file's absolute path.

#include <QString>

class RBAlias final
{
public:
    // False, keeping the old value, when the file does not exist.
    bool CreateAlias(const QString &file);
    // The kept file (which may no longer exist), or empty when none was kept.
    QString ResolveAlias() const;

    QString FileAlias;
    QString pFile;
};
