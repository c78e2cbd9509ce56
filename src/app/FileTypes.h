#pragma once

// The file types "text" and "Sitemap Links", made once at start-up.

#include <QList>

#include "FileType.h"

namespace FileTypes
{
void _Initialize();
const QList<FileType> &pAllFileTypes();
const FileType &Text();
const FileType &SitemapLinks();
} // namespace FileTypes
