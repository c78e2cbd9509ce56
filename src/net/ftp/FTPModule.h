#pragma once

// Remote-path, quoting, text-mode and byte-count helpers shared by the FTP
// client and the upload engine. Pure functions of their arguments.
//
// Remote paths are compared with regard to case: FTP servers on Unix treat
// /Pub and /pub as two directories, so a case-blind match would skip a needed
// change of directory.

#include <QString>
#include <QStringConverter>
#include <QStringList>

class FTPCommand;
#include <memory>

namespace FTPModule
{
QString GetAfter(const QString &text, const QString &separator);
QString Quote(const QString &text);
bool MatchDirectory(const QString &first, const QString &second);
QString FormatBytes(double count);
QString ParentDirectory(const QString &path, const QString &base);
QString NameFromPath(const QString &path);
QString RelativeToAbsolute(const QString &base, const QString &path);
QString DirectoryFromResponse(const QString &message);
const QStringList &TextExtensions();
bool IsTextFile(const QString &path);
bool ChangeDirectories(const QString &target, const QString &current, std::shared_ptr<FTPCommand> &command);
QString CombinePaths(const QString &base, const QString &relative);
QString GetFilePathFromFullURL(const QString &url);

// Longer names from a listing are shown but never go back to the server.
constexpr qsizetype kMaxNameBytes = 1024;
// A name from a listing that may go back to the server as a command's
// argument and become one component of a path: not "." or "..", no "/", "\\",
// control character (a CR or LF would end the command) or character the
// session's encoding could not read, at most kMaxNameBytes once encoded, and
// no byte 0xFF (Telnet's IAC) in that encoding.
bool IsSendableName(const QString &name, QStringConverter::Encoding encoding);

// A reply that ends a data transfer: 226, or 250, which RFC 959 allows too.
bool EndsTransfer(qint64 code);

// Lenient number reading: the leading number of the text (optional sign,
// digits, an optional fraction), 0 when the text does not start with one.
double LeadingNumber(const QString &text);
// True when the whole text, trimmed, is a number.
bool IsNumber(const QString &text);
} // namespace FTPModule
