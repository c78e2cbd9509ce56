#pragma once

// Site folders in the sites folder ("Velmora Maps"). A folder is named after
// the site's host, which comes from outside (typed, or read from a downloaded
// sitemap), so the name is checked before it touches the disk: only letters,
// digits and ". _ : -", never "." or "..", at most kMaxNameLength characters,
// and the folder made must lie inside the sites folder once links are
// resolved. A taken name gets a blank and 1, 2, ... appended.

#include <QString>

namespace SiteFolders
{
// Longer host names are refused rather than cut, so two long hosts never
// share a folder name by accident.
constexpr int kMaxNameLength = 100;
// Names tried before giving up: enough for any real use, and no endless loop
// over a folder that cannot be read.
constexpr int kMaxSuffix = 10000;

// Why the name cannot be a folder name, or empty when it can.
QString whyNotAName(const QString &name);

struct Made {
    QString folder; // the new folder's path when made
    QString error; // the reason when not made
    bool refused = false; // the name itself was refused (not a disk failure)
};
// Makes a new folder for `name` inside `sitesFolder`.
Made createSiteFolder(const QString &sitesFolder, const QString &name);

// Whether `path` lies inside `folder` once both are resolved.
bool liesInside(const QString &path, const QString &folder);
} // namespace SiteFolders
