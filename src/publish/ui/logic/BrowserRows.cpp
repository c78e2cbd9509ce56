/*
 * Turns a directory listing into the rows of a file list. The list form of build takes the visible
 * entries in order and hands each to the single form, which picks the style by kindOf and the date
 * by modifiedText. The rules for opening and selecting work from the same kind, and no state is
 * kept between calls.
 */
#include "BrowserRows.h"

#include <QRegularExpression>

namespace BrowserRows
{
Kind kindOf(const FTPListItem &entry)
{
    // The first match wins: an entry that reports itself as both directory and link is a Folder,
    // so its row is bold, not italic.
    if (entry.IsDirectory())
        return Kind::Folder;
    if (entry.IsLink())
        return Kind::Link;
    if (entry.IsFile())
        return Kind::File;
    return Kind::Other;
}

QString modifiedText(const QDateTime &when, const QLocale &locale)
{
    // An unknown date gives an empty cell instead of a lone blank.
    if (!when.isValid())
        return QString();
    // The locale's long date without the weekday and its short time without
    // seconds, so that the column shows the time too at its designed width.
    static const QRegularExpression weekday(QStringLiteral("\\s*dddd[,.]?\\s*"));
    // For example "HH:mm:ss" becomes "HH:mm", and "h.mm.ss" becomes "h.mm".
    static const QRegularExpression seconds(QStringLiteral("[:.]ss(\\.z+)?"));
    const QString date = locale.dateFormat(QLocale::LongFormat).replace(weekday, QString()).trimmed();
    const QString time = locale.timeFormat(QLocale::ShortFormat).replace(seconds, QString());
    return locale.toString(when.date(), date) + u' ' + locale.toString(when.time(), time);
}

Row build(const FTPListItemPtr &entry, const QLocale &locale)
{
    Row row;
    row.entry = entry;
    // A null entry still yields a row, with empty texts and the plain file picture.
    if (!entry)
        return row;
    row.name = entry->Name();
    row.modified = modifiedText(entry->LastModified(), locale);
    switch (kindOf(*entry)) {
    case Kind::Folder:
        row.bold = true;
        row.picture = Picture::Folder;
        break;
    case Kind::Link:
        row.italic = true;
        row.picture = Picture::Folder;
        break;
    case Kind::File:
    case Kind::Other:
        break;
    }
    return row;
}

QList<Row> build(const FTPListing &listing, const QLocale &locale)
{
    const auto visible = listing.VisibleFiles();
    QList<Row> rows;
    rows.reserve(visible->Count());
    for (qint64 i = 0; i < visible->Count(); ++i)
        rows.append(build(visible->Item(i), locale));
    return rows;
}

bool opens(Kind kind)
{
    // Other can be opened but not selected, so the two rules differ for it.
    return kind != Kind::File;
}

bool selectable(Kind kind)
{
    return kind == Kind::Folder || kind == Kind::Link;
}

bool canHandBack(const FTPListItem &entry)
{
    const QString path = entry.Path();
    return selectable(kindOf(entry)) && !path.contains(u'\r') && !path.contains(u'\n') && !path.contains(QChar(0));
}
} // namespace BrowserRows
