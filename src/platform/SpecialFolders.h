#pragma once

// The special folders the program stores its files in. Each one can be moved
// through an environment variable so that tests never touch the real user's
// files: VELMORA_DOCUMENTS_DIR, VELMORA_PREFERENCES_DIR, VELMORA_APPDATA_DIR,
// VELMORA_TEMP_DIR and VELMORA_EXECUTABLE_DIR.

#include <QString>

namespace SpecialFolders
{
// The user's Documents folder.
QString documents();
// Where per-user settings live (~/.config).
QString preferences();
// Where per-user application data lives (~/.local/share).
QString applicationData();
// A folder only this user can enter (mode 0700), created on first use. Never a
// fixed, guessable name that another user could have made first. It is made in
// the system's temporary folder, or in the user's cache folder when TMPDIR
// names a folder that is not there; empty when neither takes one.
QString temporary();
// The folder that holds the running executable.
QString executable();
} // namespace SpecialFolders
