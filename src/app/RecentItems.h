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
// restart too (newest first), where loading used to reverse it; and a file
// cut short ends the list at the last whole entry instead of failing
// start-up, keeping the entries read before it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class RecentItem;

namespace RecentItems
{
constexpr auto kFileName = "Velmora Recent Items";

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
    QStringList files;
    // The data ended inside an entry.
    bool truncated = false;
};
// Entries whose path is not absolute do not resolve and are left out.
Decoded decode(const QByteArray &data);
} // namespace RecentItems
