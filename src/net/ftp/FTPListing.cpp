#include "net/ftp/FTPListing.h"

#include <stdexcept>

#include "platform/RuntimeExceptionPlus.h"

FTPListing::FTPListing(const QString &path) : myPath(path) { }

FTPListing::FTPListing(const QString &path, const QString &text, const QDateTime &now) : myPath(path)
{
    Parse(text, now);
}

FTPListing::FTPListing(const FTPListing &source, bool visible)
    : myPath(source.myPath), myText(source.myText), myValid(source.myValid), myEncoding(source.myEncoding)
{
    for (const FTPListItemPtr &item : source.myItems) {
        if (item->Visible() == visible)
            myItems.append(item);
    }
}

void FTPListing::Parse(const QString &text, const QDateTime &now)
{
    myItems.clear();
    myRejected.clear();
    myText = text;
    // Lines end at LF or CR LF only: a lone CR belongs to the name it stands
    // in, and must not split one entry into two.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString base = myPath.startsWith(QLatin1Char('/')) ? myPath : QString();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        auto item = std::make_shared<FTPListItem>(line, base, now);
        if (item->IsValid()) {
            myItems.append(item);
            myValid = true;
            continue;
        }
        RuntimeExceptionPlus::DebugLog(QStringLiteral("FTPListing.Parse: newItem is not valid: ") + line);
        // The whole text goes to the log once only: a listing of many odd
        // lines must not copy itself into the log once per line.
        if (myRejected.isEmpty()) {
            RuntimeExceptionPlus::DebugLog(QStringLiteral("myPath: ") + myPath);
            RuntimeExceptionPlus::DebugLog(QStringLiteral("Line Count: ") + QString::number(lines.size()));
            RuntimeExceptionPlus::DebugLog(QStringLiteral("Data: ") + text);
        }
        myRejected.append(line);
    }
}

FTPListItemPtr FTPListing::Item(qint64 index) const
{
    if (index < 0 || index >= myItems.size())
        throw std::out_of_range("FTPListing::Item: index out of range");
    return myItems.at(index);
}

std::shared_ptr<FTPListing> FTPListing::VisibleFiles() const
{
    return std::make_shared<FTPListing>(*this, true);
}

std::shared_ptr<FTPListing> FTPListing::InvisibleFiles() const
{
    return std::make_shared<FTPListing>(*this, false);
}
