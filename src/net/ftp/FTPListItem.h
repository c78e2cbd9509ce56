#pragma once

// One line of a directory listing, Unix style (permission column first, a
// month abbreviation before day and time or year, then the name) or DOS/IIS
// style (date with "-", time with AM/PM, size or <DIR>, name).
//
// Departures: a DOS-style name keeps all its words (IIS lists names with
// blanks), and parsing takes the moment "now" as an argument so that the
// year of a Unix date that shows only a time can be tested.

#include <QDateTime>
#include <QString>

#include <memory>

class FTPListItem final
{
public:
    FTPListItem();
    FTPListItem(const QString &line, const QString &base, const QDateTime &now = QDateTime::currentDateTime());

    void Parse(const QString &line, const QString &base, const QDateTime &now = QDateTime::currentDateTime());

    QString Name() const { return myName; }
    QString Path() const { return myPath; }
    QString Owner() const { return myOwner; }
    QString Group() const { return myGroup; }
    QString Permissions() const { return myPermissions; }
    QString Type() const { return myType; }
    QString Text() const { return myText; }
    QString LinksTo() const { return myLink; }
    QString base() const { return myBase; }
    double Size() const { return mySize; }
    qint64 Count() const { return myCount; }
    // Local time.
    QDateTime LastModified() const;
    bool IsValid() const { return myValid; }
    bool IsDirectory() const;
    bool IsFile() const;
    bool IsLink() const;
    bool IsAbsolute() const { return myPath.startsWith(QLatin1Char('/')); }
    bool Visible() const { return !myName.startsWith(QLatin1Char('.')); }

    void setBase(const QString &value) { myBase = value; }
    void setPath(const QString &value) { myPath = value; }
    void setName(const QString &value) { myName = value; }

private:
    void ClearProperties();
    void UnixListing(const QDateTime &now);
    void DOSListing(const QDateTime &now);
    void Finish();

    QString myPath;
    QString myName;
    QString myOwner;
    QString myGroup;
    double mySize = 0;
    QString myPermissions;
    QDate myDay;
    QTime myClock;
    qint64 myCount = 0;
    bool myValid = false;
    QString myType;
    QString myText;
    QString myBase;
    QString myLink;
};

using FTPListItemPtr = std::shared_ptr<FTPListItem>;
