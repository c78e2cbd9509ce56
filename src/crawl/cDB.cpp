/*
 * Creates, opens and fills a SQLite project file of links, filters and options through one
 * connection, LinksDb, and a cache of prepared statements. A NewDB() overload or DBConnect() has
 * to open the file first. SQLExecute() then starts a transaction if none is running, and
 * CommitDB() or CloseDB() later makes the changes permanent. Results are left in LastErrorCode,
 * which later calls overwrite, while messages go to the notifier. Site options live in
 * m_siteOptions and reach the file only through WriteOptionsToDB().
 */
#include "cDB.h"

#include <QDir>
#include <QFileInfo>

#include "SitemapParser.h"
#include "SitemapURLItem.h"
#include "UserNotifier.h"
#include "core/GLOBALS.h"
#include "mURLs.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/TextCompare.h"

namespace
{
const QString kErrorTitle = QStringLiteral("An Error Occurred During the Operation");
const QString kNotADatabase =
    QStringLiteral("The Project File Could not be opened because it is not the correct format");
const QString kCouldNotCreate = QStringLiteral("Could not Create Database File");

// SQLite's code for a file that is not a database.
constexpr int kNotADatabaseCode = 26;

const char16_t *const kCreateStatements[] = {
    u"CREATE table links (_rowid INTEGER PRIMARY KEY, linkid integer, referrer varchar, position integer)",
    u"CREATE table linksinfo (_rowid INTEGER PRIMARY KEY, link varchar, filename varchar, parentdir varchar, checked "
    u"integer, description varchar, title varchar, resultcode integer, typeid integer, modified varchar, priority "
    u"varchar, frequency varchar, referringURL varchar)",
    u"CREATE TABLE filters (_rowid INTEGER PRIMARY KEY, actionID Integer, filterID integer, filterString varchar, "
    u"columnName varchar, actionString varchar )",
    u"CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)",
};

// DeleteAllLinks() drops these before NewDB() creates them again. A table added to
// kCreateStatements but not here would make its CREATE fail on an existing file, as those
// statements have no IF NOT EXISTS.
const char16_t *const kTables[] = {u"links", u"linksinfo", u"filters", u"options"};
} // namespace

cDB::cDB() = default;

// Changes still pending are committed here, not dropped.
cDB::~cDB()
{
    CloseDB();
}

UserNotifier *cDB::notifier() const
{
    return m_notifier ? m_notifier : UserNotifier::fallback();
}

QString cDB::profileFileName(const QString &name)
{
    return name + QLatin1Char(' ') + GLOBALS::kProfile();
}

void cDB::showError(const QString &text)
{
    notifier()->showMessage(text);
}

void cDB::noteResult()
{
    LastErrorCode = LinksDb ? LinksDb->lastErrorCode() : 0;
}

// The cached statements belong to the current connection, so the cache has to be emptied before
// LinksDb is closed or replaced.
void cDB::dropStatements()
{
    m_statements.clear();
}

// Compiles each SQL text once and hands out the cached statement, reset for a new run. The cache
// owns it, so the pointer is good until dropStatements(). Asking for the same text again restarts
// a SELECT still being stepped. Null means no open connection or SQL that did not compile; such
// SQL is not cached.
Sqlite::Statement *cDB::prepared(const QString &sql)
{
    if (!LinksDb || !LinksDb->isOpen())
        return nullptr;
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        auto statement = std::make_shared<Sqlite::Statement>(LinksDb->prepare(sql));
        if (!statement->isValid())
            return nullptr;
        it = m_statements.insert(sql, statement);
    }
    it.value()->reset();
    return it.value().get();
}

void cDB::ensureTransaction()
{
    // A failed begin leaves autocommit on: each statement then commits alone.
    if (LinksDb && LinksDb->isOpen() && !LinksDb->inTransaction() && !LinksDb->begin())
        noteResult();
}

bool cDB::openConnection(bool create)
{
    const QString path = LinksDb->path().isEmpty() ? DataBaseFile : LinksDb->path();
    if (!LinksDb->open(path, create))
        return false;
    // WAL lets the main window read while the worker writes; NORMAL sync is
    // safe with WAL and keeps each commit cheap. A file that is not a
    // database fails here with code 26.
    if (!LinksDb->exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return false;
    if (!LinksDb->exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return false;
    // A scan commits every 1,000 units and rewrites the same index pages in
    // many commits; checkpointing less often copies each page back once
    // instead of many times and syncs the file fewer times. Durability is
    // unchanged: WAL commits are not synced under NORMAL either way.
    return LinksDb->exec(QStringLiteral("PRAGMA wal_autocheckpoint=10000"));
}

void cDB::DBConnect()
{
    if (!LinksDb)
        LinksDb = std::make_unique<Sqlite::Database>();
    if (LinksDb->isOpen()) {
        LastErrorCode = 0;
        return;
    }
    if (openConnection(false)) {
        LastErrorCode = 0;
        return;
    }
    // Code and text are copied first, since they are read from the connection that is about to be
    // closed.
    LastErrorCode = LinksDb->lastErrorCode();
    const QString message = LinksDb->lastError();
    dropStatements();
    LinksDb->close();
    if (LastErrorCode == kNotADatabaseCode)
        showError(kErrorTitle + QStringLiteral("\n\n") + kNotADatabase);
    else
        showError(kErrorTitle + QStringLiteral("\n\n") + message);
}

// Drops whole tables, filters and options included, not just the rows of links. Each DROP is
// committed by itself, so a failed commit ends the loop with the earlier tables already gone.
void cDB::DeleteAllLinks()
{
    for (const char16_t *table : kTables) {
        SQLExecute(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromUtf16(table));
        if (!CommitDB()) {
            showError(kErrorTitle + QStringLiteral("\n\n") + commitFailure());
            return;
        }
    }
}

// An existing file is reused: it is opened, its tables are dropped and the schema is made anew.
// One that does not open ends the call with LastErrorCode set. Only when there is no such file
// does openConnection(true) create one.
void cDB::NewDB(const QString &name, const QString &folder)
{
    dropStatements();
    LinksDb = std::make_unique<Sqlite::Database>();
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + profileFileName(name));
    DataBaseFile.clear();
    if (QFileInfo::exists(path)) {
        DataBaseFile = path;
        DBConnect();
        if (LastErrorCode != 0)
            return;
        DeleteAllLinks();
    }
    DataBaseFile = path;
    if (!LinksDb->isOpen() && !openConnection(true)) {
        LinksDb->close();
        showError(kCouldNotCreate);
        LastErrorCode = -1;
        return;
    }
    ensureTransaction();
    for (const char16_t *statement : kCreateStatements) {
        if (!LinksDb->exec(QString::fromUtf16(statement))) {
            noteResult();
            DisplayError();
            return;
        }
    }
    createIndexes();
    if (!CommitDB()) {
        showError(kErrorTitle + QStringLiteral("\n\n") + commitFailure());
        return;
    }
    // The connection is open by now, so this only sets LastErrorCode to 0.
    DBConnect();
}

void cDB::createIndexes()
{
    // The link table looks links up without regard to ASCII case; one index
    // with that collation serves those look-ups and the exact ones. Without
    // it (a read-only file) the look-ups are only slower.
    if (!LinksDb->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS linksinfo_link ON linksinfo(link COLLATE NOCASE)")))
        RuntimeExceptionPlus::DebugLog(
            QStringLiteral("No link index in ") + DataBaseFile + QStringLiteral(": ") + LinksDb->lastError());
}

// Opens an existing file; an empty or missing path changes nothing, not even LastErrorCode.
// Nothing here commits, so an added column or index becomes permanent with the next CommitDB() or
// CloseDB().
void cDB::NewDB(const QString &file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    dropStatements();
    LinksDb = std::make_unique<Sqlite::Database>();
    DataBaseFile = file;
    DBConnect();
    if (LastErrorCode != 0)
        return;
    if (!HasColumnForTable(QStringLiteral("linksinfo"), QStringLiteral("referringURL")))
        AddColumnToTable(QStringLiteral("linksinfo"), QStringLiteral("referringURL"), QStringLiteral("varchar"));
    if (HasTable(QStringLiteral("linksinfo"))) {
        ensureTransaction();
        createIndexes();
    }
    ReadOptionsFromDB();
}

// SQLite binds values but not identifiers, so the three names go into the text as they are and
// must be valid SQL.
void cDB::AddColumnToTable(const QString &table, const QString &column, const QString &type)
{
    SQLExecute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + column + QLatin1Char(' ') + type);
}

// Changes memory only. An empty value is ignored, so this cannot clear an option, yet m_hasOptions
// is set even then. A key that is already there keeps its place and gets the new value.
void cDB::AddOption(const QString &key, const QString &value)
{
    m_hasOptions = true;
    if (key.isEmpty() || value.isEmpty())
        return;
    for (auto &entry : m_siteOptions) {
        if (TextCompare::equals(entry.first, key)) {
            entry.second = value;
            return;
        }
    }
    m_siteOptions.append({key, value});
}

QString cDB::GetOption(const QString &key) const
{
    for (const auto &entry : m_siteOptions) {
        if (TextCompare::equals(entry.first, key))
            return entry.second;
    }
    return {};
}

// Commits before it closes, because SQLite rolls back what is uncommitted when a connection
// closes. The connection is closed even if the commit fails; false then tells the caller that the
// changes are lost. The object stays, so DBConnect() can open it again.
bool cDB::CloseDB()
{
    if (!LinksDb)
        return true;
    bool committed = true;
    if (LinksDb->isOpen() && LinksDb->inTransaction()) {
        committed = LinksDb->commit();
        if (!committed) {
            noteResult();
            showError(kErrorTitle + QStringLiteral("\n\n") + commitFailure());
        }
    }
    dropStatements();
    LinksDb->close();
    return committed;
}

// With no transaction running this succeeds and leaves LastErrorCode alone. A failure is not shown
// here; callers report it with commitFailure().
bool cDB::CommitDB()
{
    if (!LinksDb || !LinksDb->inTransaction())
        return true;
    const bool committed = LinksDb->commit();
    noteResult();
    return committed;
}

QString cDB::commitFailure() const
{
    return QStringLiteral("The changes could not be saved to %1: %2")
        .arg(QDir::toNativeSeparators(DataBaseFile), LinksDb ? LinksDb->lastError() : QString());
}

// True once a connection object exists, even a closed one.
bool cDB::DatabaseExists() const
{
    return LinksDb != nullptr;
}

// The argument is ignored: the text comes from the connection, and nothing is shown while its code
// is 0.
void cDB::DisplayError(const QString &)
{
    if (!LinksDb || LinksDb->lastErrorCode() == 0)
        return;
    LastErrorCode = LinksDb->lastErrorCode();
    showError(kErrorTitle + QStringLiteral("\n\n") + LinksDb->lastError());
}

QString cDB::GetNewDBRef() const
{
    return DataBaseFile;
}

bool cDB::HasTable(const QString &table)
{
    Sqlite::Statement *query = SQLSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!query)
        return false;
    bool found = false;
    while (!found && query->step())
        found = TextCompare::equals(query->text(0), table);
    // The loop can stop with rows left, and a SELECT stopped midway holds its read lock until it
    // is reset.
    query->reset();
    return found;
}

bool cDB::HasColumnForTable(const QString &table, const QString &column)
{
    if (!HasTable(table))
        return false;
    Sqlite::Statement *query = SQLSelect(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    if (!query)
        return false;
    bool found = false;
    while (!found && query->step())
        found = TextCompare::equals(query->text(0), column);
    query->reset();
    return found;
}

// Fields "link" and "title" for linksinfo become "INSERT INTO linksinfo (link,title) VALUES
// (?,?)". Values are bound, but table and column names go into the text unchanged. Each different
// list of columns adds its own statement to the cache.
void cDB::InsertRecord(const QString &table, const Record &record)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const auto &field : record) {
        columns << field.first;
        marks << QStringLiteral("?");
        values << field.second;
    }
    SQLExecute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
            QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
        values);
}

qint64 cDB::LastRowID() const
{
    return LinksDb ? LinksDb->lastInsertRowId() : 0;
}

void cDB::MSGError(const QString &title, const QString &message)
{
    if (LastErrorCode == 0)
        return;
    const QString text = message.isEmpty() && LinksDb ? LinksDb->lastError() : message;
    showError(title + QStringLiteral("\n\n") + text);
}

// Merges the table into m_siteOptions: a stored value replaces one in memory, the later of two
// rows with equal keys wins, and options missing from the file stay.
void cDB::ReadOptionsFromDB()
{
    Sqlite::Statement *query = SQLSelect(QStringLiteral("SELECT key,keyvalue FROM options"));
    if (!query) {
        DisplayError();
        return;
    }
    m_hasOptions = true;
    while (query->step()) {
        const QString key = query->text(0);
        const QString value = query->text(1);
        bool replaced = false;
        for (auto &entry : m_siteOptions) {
            if (TextCompare::equals(entry.first, key)) {
                entry.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_siteOptions.append({key, value});
    }
    // step() ends the loop on an error as well as after the last row; ok() tells the two apart.
    if (!query->ok()) {
        DisplayError();
        query->reset();
        return;
    }
    query->reset();
    LastErrorCode = 0;
}

qint64 cDB::RowsAffected() const
{
    return LinksDb ? LinksDb->changes() : 0;
}

// Leaves the connection closed, so DBConnect() is needed before the next statement.
void cDB::SaveDB()
{
    WriteOptionsToDB();
    WriteDB();
    CloseDB();
}

void cDB::SetFileType() { }

void cDB::SQLExecute(const QString &statement, const QVariantList &values)
{
    if (!LinksDb || !LinksDb->isOpen()) {
        LastErrorCode = 21; // SQLite's misuse code: no open connection
        showError(kErrorTitle + QStringLiteral("\n\n") + QStringLiteral("The site database is not open."));
        return;
    }
    ensureTransaction();
    Sqlite::Statement *query = prepared(statement);
    if (query) {
        // SQLite numbers parameters from 1, the list from 0.
        for (int i = 0; i < values.size(); ++i)
            query->bindVariant(i + 1, values.at(i));
        if (query->exec()) {
            LastErrorCode = 0;
            return;
        }
    }
    noteResult();
    DisplayError();
}

// The caller steps the statement and resets it when done. A failure gives null and no message, and
// LastErrorCode is left as it was.
Sqlite::Statement *cDB::SQLSelect(const QString &query, const QVariantList &values)
{
    Sqlite::Statement *statement = prepared(query);
    if (statement) {
        for (int i = 0; i < values.size(); ++i)
            statement->bindVariant(i + 1, values.at(i));
    }
    return statement;
}

void cDB::WriteDB()
{
    if (!CommitDB())
        showError(kErrorTitle + QStringLiteral("\n\n") + commitFailure());
    SetFileType();
}

// Replaces the whole table, so a stored option that is not in m_siteOptions disappears from the
// file.
void cDB::WriteOptionsToDB()
{
    DBConnect();
    if (LastErrorCode != 0)
        return;
    ensureTransaction();
    Sqlite::Statement *clear = prepared(QStringLiteral("DELETE FROM options"));
    if (!clear || !clear->exec()) {
        noteResult();
        DisplayError();
        return;
    }
    for (const auto &entry : std::as_const(m_siteOptions)) {
        if (entry.first.isEmpty())
            continue;
        Sqlite::Statement *insert = prepared(QStringLiteral("INSERT INTO options (key, keyvalue) VALUES (?, ?)"));
        if (!insert || !insert->bind(1, entry.first).bind(2, entry.second).exec())
            break;
    }
    // This reads the code of the last insert, which is why the loop stops at the first failure:
    // another insert would overwrite it.
    noteResult();
    if (LastErrorCode != 0) {
        DisplayError();
        return;
    }
    WriteDB();
}

// Turns "it's.html" into "it\s.html". A look-up by link has to convert its text the same way to
// find the row.
QString cDB::storedLink(const QString &url)
{
    QString stored = url;
    stored.replace(QLatin1Char('\''), QLatin1Char('\\'));
    return stored;
}

// The link column gets the storedLink() form, while filename and parentdir are cut from the
// address before that change. Committing is left to the caller, so a long import can share one
// transaction.
bool cDB::AddUrlItem(const SitemapURLItem &item)
{
    const QString url = mURLs::RequestForm(item.GetURL());
    const QString fileName = mURLs::GetURLFileName(url);
    const QString parentDir = mURLs::GetURLParentDir(url);
    // Short decimal text: 0.5 stays "0.5", 1 becomes "1", the unset -1 "-1".
    const QString priority = QString::number(double(item.GetPriority()), 'g', 6);
    SQLExecute(
        QStringLiteral("INSERT INTO linksinfo (link, filename, parentdir, checked, resultcode, typeid, modified, "
                       "priority, frequency) VALUES (?, ?, ?, 2, 200, 1, ?, ?, ?)"),
        {storedLink(url), fileName, parentDir, item.GetModificationDate(), priority, item.GetFrequency()});
    return LastErrorCode == 0;
}

namespace
{
bool isWebAddress(const QString &url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
} // namespace

// The first pass finds the site's root, the second adds the addresses that belong to it. Without a
// web address the root stays empty, AddOption() ignores it and every entry is skipped. If the
// second of five entries is a mail link and the fourth fails to insert, the result is 2 kept and 1
// skipped.
cDB::ImportCounts cDB::LoadSitemap(const SitemapParser &reader)
{
    ImportCounts counts;
    // The site: the first address a scan could fetch, not a mail or script link.
    QString root;
    for (qint64 i = 0; i < reader.Count() && root.isEmpty(); ++i) {
        const QString url = mURLs::RequestForm(reader.GetURL(i));
        if (isWebAddress(url))
            root = mURLs::GoToRoot(url);
    }
    AddOption(QStringLiteral("CurrentURL"), root);
    const QString domain = mURLs::GetBaseName(root);
    for (qint64 i = 0; i < reader.Count(); ++i) {
        const QString url = mURLs::RequestForm(reader.GetURL(i));
        // The limit is in UTF-8 bytes, so an accented letter counts as two or more.
        const bool kept = isWebAddress(url) && url.toUtf8().size() <= kMaxURLBytes &&
            mURLs::IsInSite(mURLs::bareURL(url), domain, {});
        if (!kept) {
            ++counts.skipped;
            continue;
        }
        // SQLExecute() has already shown the error; going on could show one for each remaining
        // entry.
        if (!AddUrlItem(reader.UrlItems(i)))
            break;
        ++counts.kept;
    }
    if (!CommitDB()) {
        showError(kErrorTitle + QStringLiteral("\n\n") + commitFailure());
        return counts;
    }
    // The text states the limit in words of its own and has to change along with kMaxURLBytes.
    if (counts.skipped > 0)
        showError(QStringLiteral("%1 of the %2 imported addresses were left out: only http and https addresses of %3 "
                                 "up to 2,048 bytes long are kept.")
                      .arg(counts.skipped)
                      .arg(reader.Count())
                      .arg(domain.isEmpty() ? QStringLiteral("the site") : domain));
    return counts;
}
