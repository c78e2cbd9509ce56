#pragma once

// The loose resource files beside the executable, in "Velmora Resources":
// pictures for lists, tabs and bars, and the manual. Nothing is cached; every
// call looks the file up again.
//
// A missing resource is reported through the installed reporter (by default a
// message box) at most once per run, and the program goes on with a blank
// picture; so the message does not claim that the program will quit.

#include <functional>

#include <QPixmap>
#include <QString>

namespace Resources
{
// Shows the missing-resource message (title, text). Without one a warning
// box opens when a QApplication runs, else the text goes to the debug log.
using Reporter = std::function<void(const QString &title, const QString &text)>;
void SetReporter(Reporter reporter);
// Lets the message show again (tests).
void ResetMessageForTesting();

QString GetResourceFolder();
// The resource file of that name; when the folder is missing, the folder's
// own path. With `warn`, a file that is not there is reported.
QString GetFile(const QString &name, bool warn);
// The picture, with the mask file's picture as its mask (black opaque,
// white transparent) when a mask name is given. A blank 32 by 32 picture for
// a missing file. Never null.
QPixmap GetPicture(const QString &name, const QString &mask);
// The PNG file with its own transparency; a blank 32 by 32 picture for a
// missing file, 10 by 10 for one that cannot be read. Never null.
QPixmap GetPNGPicture(const QString &name);
} // namespace Resources
