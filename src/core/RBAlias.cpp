/*
 * Keeps the absolute path of a file that passed the check, and returns pFile instead whenever that
 * one passes it.
 */
#include "RBAlias.h"

#include <QFileInfo>

#include "FileCommands.h"

bool RBAlias::CreateAlias(const QString &file)
{
    if (!FileCommands::FileIsOK(file))
        return false;
    FileAlias = QFileInfo(file).absoluteFilePath();
    return true;
}

QString RBAlias::ResolveAlias() const
{
    if (FileCommands::FileIsOK(pFile))
        return pFile;
    return FileAlias;
}
