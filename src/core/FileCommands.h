#pragma once

// Small file helpers. A file reference is a path (absolute as a rule); an
// empty path is the nil reference. The helpers that take a QFileInfo are the
// file forms of helpers that also exist for a plain name.
//
// Departures, for safety: MoveToTrash goes through the desktop trash
// (QFile::moveToTrash), which finds a free name inside the trash itself, so the
// user's file is never renamed in place; GetApplicationTemporaryFolder works in
// the program's private temporary folder (mode 0700), never in a fixed name in
// /tmp, and refuses names that would leave it.
//
// Revealing a file needs the desktop and lives in core/ui.

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace FileCommands
{
// True when the reference is not nil and the item exists.
bool FileIsOK(const QString &file);

// The names of the item and its existing ancestors joined with ":" or "/"; a
// folder ends with the separator. A nil reference raises NilObjectException.
QString GetLongAbsolutePath(const QString &file);
QString GetDisplayPath(const QString &file);

// The part after the last "." of a name, empty when there is none.
QString ExtractExtension(const QString &name);
// The same for an item's name, but an extension of 10 characters or more
// counts as none; a nil reference gives empty text.
QString ExtractExtension(const QFileInfo &file);
// The name without its last "." and what follows.
QString NameWithoutExtension(const QString &name);
// The same for an item's name; a nil reference raises NilObjectException.
QString NameWithoutExtension(const QFileInfo &file);

// "512 b", "1 K", "1.43 MB", "5 GB".
QString FormatFileSize(double bytes);
// The number as text with its decimals cut (not rounded) to `decimals`.
QString Trunc(double value, int decimals);

// The text of a file-system error code.
QString GetFileSystemError(int code);
QString GetFileSystemErrorMsg(int code);

// Moves the item to the desktop trash; false (and a debug-log line) when the
// item does not exist or cannot be moved.
bool MoveToTrash(const QString &file);
// True when both items exist and have the same path, byte for byte.
bool Equal(const QString &a, const QString &b);
// The folder of that name inside the private temporary folder, created (mode
// 0700) when missing; empty when there is no temporary folder. Raises
// NilObjectException when the folder cannot be made or the name is not a
// plain folder name.
QString GetApplicationTemporaryFolder(const QString &name);
// The program's executable, found by name in the program's folder.
QString getAppFile();
QString GetApplicationFile();
// Does nothing on this platform and returns false.
bool MoveObject(
    const QString &source, const QString &destinationFolder, const QString &newName, QString &result, int flags);

// Error texts (catalogue constants of this module).
QString kFileError_DestDoesNotExist(const QString &language = {});
QString kFileError_FileNotFound(const QString &language = {});
QString kFileError_AccessDenied(const QString &language = {});
QString kFileError_NotEnoughMemory(const QString &language = {});
QString kFileError_FileInUse(const QString &language = {});
QString kFileError_InvalidName(const QString &language = {});
QString kMakeSureTheFolderYouAreCopyingTheFilesToIsOnTheSameVolumeAsTheSourceFolder(const QString &language = {});
QString kUnknownError(const QString &language = {});

// The page's encoding from its own http-equiv Content-Type meta tag, else
// `defaultEncoding`, else the system default (UTF-8). Returns an IANA charset
// name that TextEncoding knows. See GuessHTMLFileEncoding.cpp.
QByteArray GuessHTMLFileEncoding(const QByteArray &html, const QByteArray &defaultEncoding);
} // namespace FileCommands
