#pragma once

// The verification-file name repair of Trevik_Resources (its delete icon is
// in core/ui). A search engine's verification file that was downloaded more
// than once carries a number ("google1234-1.html") and cannot verify the
// site under that name; the repair hands back a copy under the proper name
// ("google1234.html"). The user's own file is never changed, moved or
// deleted.
//
// Departures: the copy is made in a private folder of this user (mode 0700)
// inside the program's private temporary folder, not in a shared folder of a
// fixed name; it is made under the repaired name directly, replacing a
// leftover of an earlier repair, and checked before it is handed back; the
// message of a missing copy ends without an error line.

#include <functional>

#include <QString>

namespace Trevik_Resources
{
// "Verification Files", inside SpecialFolders::temporary().
QString VerificationFolder();
// The name the file is published under: the first match of
// "([^-]+)(-\d)(.html|.xml)" in the name loses its dash and digit. Empty when
// the name does not match (it needs no repair).
QString RepairedName(const QString &name);
// The file to publish: the file itself when its name needs no repair, a
// repaired copy, or empty when there is nothing to publish. Each failure but
// a missing file is told through `message` (the box's whole text, its first
// line the headline) before empty comes back.
QString GetCorrectVerificationFile(const QString &file, const std::function<void(const QString &)> &message);
} // namespace Trevik_Resources
