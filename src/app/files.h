#pragma once

// The file types "HTML" and "XML", made once at start-up; All() names them
// for the verification-file window's open dialog.

#include <QList>
#include <QString>

#include "FileType.h"

namespace files
{
void _Initialize();
const QList<FileType> &pAllFileTypes();
const FileType &HTML();
const FileType &XML();
// "HTML;XML".
QString All();
} // namespace files
