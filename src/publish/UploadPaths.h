#pragma once

// How the upload engine turns local files and account settings into the
// addresses libcurl transfers to. Pure functions.
//
// Paths are kept as plain text until the address is built; only then is each
// path segment percent-encoded (UTF-8), so a blank, "%", "#" or "?" in a
// folder or file name reaches the server as that character.

#include <optional>

#include <QString>

namespace UploadPaths
{
// The path of `file` below the local folder `baseFolder`, with "/" between
// its segments; nothing when the file does not lie inside that folder.
std::optional<QString> relativePath(const QString &baseFolder, const QString &file);
// Each "/"-separated segment percent-encoded; the separators stay.
QString encodePath(const QString &path);
// A host as it stands in an address: an IPv6 literal in brackets.
QString hostForAddress(const QString &host);
} // namespace UploadPaths
