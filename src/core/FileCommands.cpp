#include "FileCommands.h"

#include <QFileInfo>

namespace FileCommands
{
bool FileIsOK(const QString &file)
{
    return !file.isEmpty() && QFileInfo::exists(file);
}
} // namespace FileCommands
