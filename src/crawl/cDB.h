#pragma once

// The site database of one site profile: its SQLite file with the four tables
// links, linksinfo, filters and options, the site's options in memory, commits
// and the database error messages.
//
// Departures from a plain reading of the stored layout, all compatible with
// files of older versions: the connection runs in WAL mode; an index on
// linksinfo(link) (without regard to ASCII case) serves the link table's
// look-ups; every value reaches SQLite as a bound parameter; prepared
// statements are kept per connection. Changes stay in an open transaction
// until a commit, as callers expect. Every statement sets LastErrorCode, to 0
// when it succeeds, so a failure is never inherited by a later statement.

#include <memory>

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "platform/SqliteDb.h"

class UserNotifier;
class SitemapParser;
class SitemapURLItem;

class cDB
{
public:
    using Record = QList<QPair<QString, QVariant>>;

    cDB();
    virtual ~cDB();
    cDB(const cDB &) = delete;
    cDB &operator=(const cDB &) = delete;

    // The database file (absolute path); set by both forms of NewDB.
    QString DataBaseFile;
    // The code of the last statement; 0 after a success, -1 when the file
    // could not be created.
    qint64 LastErrorCode = 0;
    // The connection; absent until NewDB makes one.
    std::unique_ptr<Sqlite::Database> LinksDb;

    void setNotifier(UserNotifier *notifier) { m_notifier = notifier; }
    UserNotifier *notifier() const;

    virtual void AddColumnToTable(const QString &table, const QString &column, const QString &type);
    virtual void AddOption(const QString &key, const QString &value);
    // Stores one imported page as fetched with 200; true when it was stored.
    virtual bool AddUrlItem(const SitemapURLItem &item);
    // Commits and closes; false (after a message naming the file) when the
    // commit failed.
    virtual bool CloseDB();
    // Ends the open transaction; false when the commit failed (LastErrorCode
    // and the connection's last error say why). Shows nothing.
    virtual bool CommitDB();
    virtual bool DatabaseExists() const;
    virtual void DBConnect();
    virtual void DeleteAllLinks();
    virtual void DisplayError(const QString &unused = {});
    virtual QString GetNewDBRef() const;
    virtual QString GetOption(const QString &key) const;
    virtual bool HasColumnForTable(const QString &table, const QString &column);
    virtual bool HasTable(const QString &table);
    virtual void InsertRecord(const QString &table, const Record &record);
    virtual qint64 LastRowID() const;
    struct ImportCounts {
        qint64 kept = 0;
        // Left out: not http or https, outside the site, or too long.
        qint64 skipped = 0;
    };
    // Stores every page of a read sitemap or URL list that a scan would keep,
    // then commits. The site is the host of the first http or https address;
    // what is left out is counted and, when anything is, shown in a message.
    virtual ImportCounts LoadSitemap(const SitemapParser &reader);
    virtual void MSGError(const QString &title, const QString &message);
    // Opens an existing site database file.
    virtual void NewDB(const QString &file);
    // Creates (or empties) the file "<name> Profile" in the folder.
    virtual void NewDB(const QString &name, const QString &folder);
    virtual void ReadOptionsFromDB();
    virtual qint64 RowsAffected() const;
    virtual void SaveDB();
    virtual void SetFileType();
    // Runs one statement with its values bound, then DisplayError.
    virtual void SQLExecute(const QString &statement, const QVariantList &values = {});
    // Runs a query and returns it positioned before its first row, or nullptr
    // when it could not be prepared. Shows no error. The statement belongs to
    // this object and stays valid until the same text is selected again.
    virtual Sqlite::Statement *SQLSelect(const QString &query, const QVariantList &values = {});
    virtual void WriteDB();
    virtual void WriteOptionsToDB();

    // "The changes could not be saved to <file>: <error>", after a failed commit.
    QString commitFailure() const;

    // The file name NewDB(name, folder) uses.
    static QString profileFileName(const QString &name);
    // The form in which the link column holds a URL: apostrophes become
    // backslashes, as site files have always stored them. Every write of
    // linksinfo.link goes through here.
    static QString storedLink(const QString &url);

    // Longest URL kept, in UTF-8 bytes.
    static constexpr qsizetype kMaxURLBytes = 2048;

protected:
    // A prepared statement of this connection, reset and ready to bind.
    Sqlite::Statement *prepared(const QString &sql);
    // Notes the connection's result of the last call in LastErrorCode.
    void noteResult();
    // Opens the transaction that the next commit ends.
    void ensureTransaction();
    void showError(const QString &text);

private:
    bool openConnection(bool create);
    void dropStatements();
    void createIndexes();

    UserNotifier *m_notifier = nullptr;
    QList<QPair<QString, QString>> m_siteOptions;
    bool m_hasOptions = false;
    QHash<QString, std::shared_ptr<Sqlite::Statement>> m_statements;
};
