#pragma once

// A parsed directory listing: the items of the lines that could be read, in
// order. Lines end at LF or CR LF; a lone CR is part of a line. Lines that fit no known layout are dropped and kept as
// text in RejectedLines(), so that a caller can show a server's raw answer when it lists in a format this reader does
// not know. Items are shared between a listing and its filtered copies.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>

#include "net/ftp/FTPListItem.h"

class FTPListing final
{
public:
    FTPListing() = default;
    explicit FTPListing(const QString &path);
    FTPListing(const QString &path, const QString &text, const QDateTime &now = QDateTime::currentDateTime());
    FTPListing(const FTPListing &source, bool visible);

    void Parse(const QString &text, const QDateTime &now = QDateTime::currentDateTime());
    // The same in pieces, for a listing read as it arrives: begin, the text
    // in pieces of any size, finish.
    void begin(const QDateTime &now = QDateTime::currentDateTime());
    void addText(QStringView text);
    void finish();

    QString Path() const { return myPath; }
    void setPath(const QString &path) { myPath = path; }
    QString Text() const { return myText; }
    qint64 Count() const { return myItems.size(); }
    // The item at a 0-based index; an index out of range is a caller error
    // and throws std::out_of_range.
    FTPListItemPtr Item(qint64 index) const;
    std::shared_ptr<FTPListing> VisibleFiles() const;
    std::shared_ptr<FTPListing> InvisibleFiles() const;
    bool IsValid() const { return myValid; }
    // The session's encoding the text was read in, which the names must go
    // back to the server in.
    QStringConverter::Encoding Encoding() const { return myEncoding; }
    void setEncoding(QStringConverter::Encoding encoding) { myEncoding = encoding; }
    QStringList RejectedLines() const { return myRejected; }

private:
    void addLine(QString line);

    QList<FTPListItemPtr> myItems;
    QString myPath;
    QString myText;
    bool myValid = false;
    QStringList myRejected;
    QStringConverter::Encoding myEncoding = QStringConverter::Latin1;
    QString myPartial;
    QDateTime myNow;
};

using FTPListingPtr = std::shared_ptr<FTPListing>;
