#pragma once

// Path and name helpers of the upload engine: joining remote paths, the path
// part of a URL, and whether a file goes as text. Pure functions.

#include <QString>

namespace UploadPaths
{
// base + "/" + path with exactly one slash between; an empty or "/" path gives base.
QString CombinePaths(const QString &base, const QString &path);
// path when it starts with "/", else base, one "/" and path.
QString RelativeToAbsolute(const QString &base, const QString &path);
// The text after "://" and the next "/"; empty when either is missing.
QString GetFilePathFromFullURL(const QString &url);
// True for the text extensions (txt, html, xml, php ...), by the last "."-field of the name.
bool IsTextFile(const QString &name);
} // namespace UploadPaths
