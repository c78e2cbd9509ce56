#pragma once

// The recent sites: File > Open Recent and the file "Velmora Recent Items" in
// the preferences folder, newest first.
//
// The file has no header: entries follow one another, each a length byte and
// the file's name (UTF-8, at most 255 bytes; skipped when read), then a
// signed 32-bit big-endian length and that many bytes of the file's absolute
// path in UTF-8. A file of 0 bytes is an empty list.
//
// Departures: the submenu shows the entries in the list's order after a
// restart too (newest first), where loading used to reverse it. The list
// holds at most kMaxItems entries, the newest. A damaged file (cut short, or
// a changed byte) keeps every entry that can still be read: the reader takes
// an entry only when its name matches its path's last part, and after a bad
// one looks for the next entry that does. A copy of a damaged file is kept
// beside it and the user is told once; a longer list of whole entries is no
// damage (only the newest kMaxItems are read, the rest go quietly). A file
// that cannot be read at all (or is no regular file) is moved aside with a
// message naming it, and start-up goes on with an empty list. The file is
// saved with mode 0600; a failed save is shown to the user, never raised.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class RecentItem;

namespace RecentItems
{
constexpr auto kFileName = "Velmora Recent Items";
// Enough for any menu; a longer list only slows start-up.
constexpr int kMaxItems = 100;
// The longest path the system takes, and so the longest reference read.
constexpr qint32 kMaxReferenceBytes = 4096;

QList<RecentItem *> &Items();
void Add(const QString &file);
// Takes the file's entry out of the list; true when there was one.
bool Remove(const QString &file);
void ClearMenu();
bool HasItems();
void LoadItems();
void SaveItems();

// The recent-items file's path.
QString FilePath();
// The entries' files, index 0 first.
QStringList Files();

// The file format, apart from the menu.
QByteArray encode(const QStringList &files);
struct Decoded {
    QStringList files; // at most kMaxItems
    // Some bytes were not whole entries: cut short or changed.
    bool damaged = false;
};
// Entries whose path is not absolute do not resolve and are left out. `cut`:
// the data is the start of a longer file, so an entry cut at its end is no
// damage.
Decoded decode(const QByteArray &data, bool cut = false);
} // namespace RecentItems
