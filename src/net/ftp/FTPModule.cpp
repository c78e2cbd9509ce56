/*
 * Stateless helpers for the FTP classes: they take paths, server replies and listing columns
 * apart, join paths and judge names before they are sent. Most path functions go through
 * dropOneSlash, so a directory counts as the same with or without its final slash. Unreadable
 * input yields an empty string, false or 0 rather than an exception, which lets the listing parser
 * call LeadingNumber on any column.
 */
#include "net/ftp/FTPModule.h"

#include <QLocale>
#include <QStringEncoder>

#include "net/ftp/FTPCommand.h"
#include "platform/TextCompare.h"

namespace FTPModule
{
QString GetAfter(const QString &text, const QString &separator)
{
    const qsizetype at = TextCompare::find(text, separator);
    if (at < 0)
        return QString();
    return text.mid(at + separator.size());
}

QString Quote(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Removes a single slash at most: "/pub/" becomes "/pub", and the root "/" becomes empty, which is
// why NameFromPath gives no name for the root.
static QString dropOneSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path.left(path.size() - 1) : path;
}

bool MatchDirectory(const QString &first, const QString &second)
{
    return dropOneSlash(first) == dropOneSlash(second);
}

QString FormatBytes(double count)
{
    QLocale locale;
    if (count < 1024.0)
        return locale.toString(qint64(count)) + QLatin1Char('B');
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Adding 0.5 before the cut to an integer rounds to the nearest unit, so 1536 bytes show as
    // 2K. The larger units keep one decimal instead.
    if (count < 1048576.0)
        return locale.toString(qint64(count / 1024.0 + 0.5)) + QLatin1Char('K');
    if (count < 1073741824.0)
        return locale.toString(count / 1048576.0, 'f', 1) + QStringLiteral("MB");
    return locale.toString(count / 1073741824.0, 'f', 1) + QStringLiteral("GB");
}

QString NameFromPath(const QString &path)
{
    const QString rest = dropOneSlash(path);
    const qsizetype at = rest.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? rest : rest.mid(at + 1);
}

QString RelativeToAbsolute(const QString &base, const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    if (base.endsWith(QLatin1Char('/')))
        return base + path;
    return base + QLatin1Char('/') + path;
}

// "/pub/a" gives "/pub" and "/pub" gives "/". The root itself and a bare name have no parent in
// their text, so the base is returned; "a/b" gives "a" joined to the base.
QString ParentDirectory(const QString &path, const QString &base)
{
    const QString rest = dropOneSlash(path);
    const QStringList parts = rest.split(QLatin1Char('/'));
    if (parts.size() == 2 && rest.startsWith(QLatin1Char('/')))
        return QStringLiteral("/");
    if (parts.size() <= 1)
        return base;
    return RelativeToAbsolute(base, rest.left(rest.lastIndexOf(QLatin1Char('/'))));
}

QString DirectoryFromResponse(const QString &message)
{
    // A quoted path wins, so blanks inside it survive. An opening quote that is never closed gives
    // an empty result, and without quotes the first word is taken.
    const qsizetype open = message.indexOf(QLatin1Char('"'));
    if (open >= 0) {
        const qsizetype close = message.indexOf(QLatin1Char('"'), open + 1);
        return close < 0 ? QString() : message.mid(open + 1, close - open - 1);
    }
    const qsizetype blank = message.indexOf(QLatin1Char(' '));
    return blank < 0 ? message : message.left(blank);
}

const QStringList &TextExtensions()
{
    static const QStringList extensions =
        QStringLiteral("txt cgi htm html shtml xml xsl php php3 js css asp java c cp cpp m h pl py rb sh")
            .split(QLatin1Char(' '));
    return extensions;
}

bool IsTextFile(const QString &path)
{
    const QString name = NameFromPath(path);
    if (name.isEmpty())
        return false;
    // Without a dot lastIndexOf gives -1 and the whole name is compared, so a file called just
    // "java" counts as text. A name ending in a dot does not.
    const QString last = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    if (last.isEmpty())
        return false;
    return TextExtensions().contains(last, Qt::CaseInsensitive);
}

bool ChangeDirectories(const QString &target, const QString &current, std::shared_ptr<FTPCommand> &command)
{
    // The comparison is exact, so "/pub/" against "/pub" still produces a CWD. On false the
    // caller's command is left untouched.
    if (target.isEmpty() || target == current)
        return false;
    command = std::make_shared<FTPCommand>(QStringLiteral("CWD"), target);
    return true;
}

QString CombinePaths(const QString &base, const QString &relative)
{
    if (relative.isEmpty() || relative == QLatin1String("/"))
        return base;
    QString rel = relative;
    // Both sides bring a slash here, so one is dropped: "/pub/" and "/a" give "/pub/a".
    if (base.endsWith(QLatin1Char('/')) && rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        return base + QLatin1Char('/') + rel;
    return base + rel;
}

QString GetFilePathFromFullURL(const QString &url)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return QString();
    const QString rest = url.mid(scheme + 3);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : rest.mid(slash + 1);
}

bool IsSendableName(const QString &name, QStringConverter::Encoding encoding)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.size() > kMaxNameBytes)
        return false;
    // Slashes would turn the name into a path, and a control character such as CR or LF would end
    // the command line early.
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f ||
            c == QChar::ReplacementCharacter)
            return false;
    }
    QStringEncoder encoder(encoding);
    // The length is checked again in bytes, since one character can take several in UTF-8. Byte
    // 0xff is refused because it introduces Telnet commands on an FTP control connection; in
    // Latin-1 it is the letter "ÿ".
    const QByteArray bytes = encoder.encode(name);
    return !encoder.hasError() && bytes.size() <= kMaxNameBytes && !bytes.contains(char(0xff));
}

bool EndsTransfer(qint64 code)
{
    return code == 226 || code == 250;
}

double LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

// Unlike LeadingNumber, the whole text has to be a number apart from blanks around it: "12abc"
// fails here.
bool IsNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}
} // namespace FTPModule
