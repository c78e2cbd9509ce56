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
    begin(now);
    addText(text);
    finish();
}

void FTPListing::begin(const QDateTime &now)
{
    myItems.clear();
    myRejected.clear();
    myText.clear();
    myPartial.clear();
    myValid = false;
    myNow = now;
}

void FTPListing::addText(QStringView text)
{
    myText += text;
    // Lines end at LF or CR LF only: a lone CR belongs to the name it stands
    // in, and must not split one entry into two.
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            break;
        if (myPartial.isEmpty()) {
            addLine(text.mid(start, end - start).toString());
        } else {
            myPartial += text.mid(start, end - start);
            addLine(std::exchange(myPartial, QString()));
        }
        start = end + 1;
    }
    myPartial += text.mid(start);
}

void FTPListing::finish()
{
    if (!myPartial.isEmpty())
        addLine(std::exchange(myPartial, QString()));
}

void FTPListing::addLine(QString line)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.isEmpty())
        return;
    const QString base = myPath.startsWith(QLatin1Char('/')) ? myPath : QString();
    auto item = std::make_shared<FTPListItem>(line, base, myNow);
    if (item->IsValid()) {
        myItems.append(item);
        myValid = true;
        return;
    }
    // Only the first unreadable line goes to the log: a listing of many odd
    // lines must not copy itself into the log line by line.
    if (myRejected.isEmpty())
        RuntimeExceptionPlus::DebugLog(
            QStringLiteral("FTPListing: a line in no known layout, in ") + myPath + QStringLiteral(": ") + line);
    myRejected.append(line);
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
