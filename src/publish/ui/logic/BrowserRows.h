#pragma once

// How the remote folder browser shows a directory entry as a row of its
// file list: the name, the Modified text, the style and picture by the
// entry's kind, and what opening and selecting the row do. Pure functions;
// the window only copies the result into its list.

#include <QList>
#include <QLocale>
#include <QString>

#include "net/ftp/FTPListItem.h"
#include "net/ftp/FTPListing.h"

namespace BrowserRows
{
// From the entry's IsDirectory, IsLink and IsFile; Other is a Unix listing
// line of another kind (a device, a pipe, a socket).
enum class Kind { Folder, Link, File, Other };
enum class Picture { Folder, File };

// The picture files, each read once by the window.
inline const QString kFolderPicture = QStringLiteral("small-folder.png");
inline const QString kFilePicture = QStringLiteral("file-small.png");

struct Row {
    QString name;
    QString modified;
    bool bold = false;
    bool italic = false;
    Picture picture = Picture::File;
    FTPListItemPtr entry;
};

Kind kindOf(const FTPListItem &entry);
// The long date, one blank and the short time, in the locale's forms
// (without weekday and seconds).
QString modifiedText(const QDateTime &when, const QLocale &locale = QLocale());
Row build(const FTPListItemPtr &entry, const QLocale &locale = QLocale());
// The rows of the listing's visible entries (names not beginning with "."),
// in the server's order.
QList<Row> build(const FTPListing &listing, const QLocale &locale = QLocale());

// Double-click or Return lists every entry but a file, each by its own path
// (a link's own path, not its target).
bool opens(Kind kind);
// Only a folder or a link can be handed back by Select.
bool selectable(Kind kind);
// A selectable entry whose path can go on to the publishing window: a path
// holding CR, LF or NUL (a hostile server's name) could smuggle a command
// into a later session, so it is not handed back.
bool canHandBack(const FTPListItem &entry);
} // namespace BrowserRows
