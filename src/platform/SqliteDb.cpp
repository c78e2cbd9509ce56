/*
 * Wraps one SQLite connection and the statements prepared on it. A Database opens the file and
 * hands out move-only Statements, which are bound, stepped, read column by column, then reset or
 * finalized. Database calls that can fail, and each bind or step, pass their result code to
 * noteResult, so the connection holds the outcome of the latest one. A Statement keeps a raw
 * pointer to its Database for this, so the Database must stay alive and in place while its
 * statements are bound or stepped. Column reads do not touch the stored error.
 */
#include "SqliteDb.h"

#include <sqlite3.h>

#include <QFile>

namespace Sqlite
{
Database::~Database()
{
    close();
}

bool Database::open(const QString &path, bool create)
{
    // Reopening the same object would otherwise leak the earlier handle.
    close();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. The message is read from that
        // handle, so it must be noted before the handle is closed.
        noteResult(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    m_path = path;
    // Plain primary codes are needed because lastErrorIsStatementError() compares with them
    // directly.
    sqlite3_extended_result_codes(m_db, 0);
    // A crawl worker and the main window may hold the file at once.
    sqlite3_busy_timeout(m_db, 5000);
    noteResult(SQLITE_OK);
    return true;
}

void Database::close()
{
    if (m_db) {
        // The v2 call puts off the real close until the last statement is finalized, so a
        // Statement that outlives close() can still release itself.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::noteResult(int code)
{
    // A row and a normal end are successes too, so they clear an earlier error just as SQLITE_OK
    // does.
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) {
        m_lastErrorCode = 0;
        m_lastError.clear();
        return;
    }
    m_lastErrorCode = code;
    // Without a connection there is no handle to ask, so the general text for the code is used.
    m_lastError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
}

bool Database::lastErrorIsStatementError() const
{
    return m_lastErrorCode == SQLITE_ERROR || m_lastErrorCode == SQLITE_TOOBIG;
}

bool Database::exec(const QString &sql)
{
    if (!m_db) {
        noteResult(SQLITE_MISUSE);
        return false;
    }
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    noteResult(rc);
    if (error) {
        // Replaces the text noteResult stored with the one sqlite3_exec returned. SQLite allocated
        // it, so sqlite3_free must release it.
        m_lastError = QString::fromUtf8(error);
        sqlite3_free(error);
    }
    return rc == SQLITE_OK;
}

Statement Database::prepare(const QString &sql)
{
    if (!m_db) {
        noteResult(SQLITE_MISUSE);
        return {};
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // The persistent flag tells SQLite that the statement will be kept and run many times. Only
    // the first statement in the text is compiled. Text with nothing but blanks or comments gives
    // no error but an invalid Statement.
    const int rc =
        sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    noteResult(rc);
    if (rc != SQLITE_OK)
        return {};
    return Statement(this, stmt);
}

bool Database::begin()
{
    return exec(QStringLiteral("BEGIN"));
}

bool Database::commit()
{
    // With no transaction open there is nothing to commit; that counts as success and leaves the
    // last error as it was. rollback() does the same.
    return !inTransaction() || exec(QStringLiteral("COMMIT"));
}

bool Database::rollback()
{
    return !inTransaction() || exec(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    // SQLite turns autocommit off between BEGIN and the end of the transaction. Asking it, rather
    // than keeping a flag, also notices a transaction that SQLite rolled back by itself.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

qint64 Database::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

Statement::Statement(Database *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) { }

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt), m_ok(other.m_ok)
{
    // The source must give up the handle, or both destructors would finalize it.
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // On self-assignment, release() would finalize the very statement being kept.
    if (this != &other) {
        release();
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_ok = other.m_ok;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    release();
}

void Statement::release()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement &Statement::bind(int index, const QString &value)
{
    return bind(index, QStringView(value));
}

Statement &Statement::bind(int index, QStringView value)
{
    if (m_stmt) {
        const QByteArray utf8 = value.toUtf8();
        // A null string is bound as text of length 0, not as SQL NULL; bindNull() is there for
        // that. SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when this block
        // ends.
        const int rc =
            sqlite3_bind_text(m_stmt, index, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        m_ok = m_ok && rc == SQLITE_OK;
        m_db->noteResult(rc);
    }
    return *this;
}

Statement &Statement::bind(int index, qint64 value)
{
    if (m_stmt)
        m_db->noteResult(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (m_stmt)
        m_db->noteResult(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &blob)
{
    // SQLite copies the bytes here too, so the caller may change or drop the array before the
    // step.
    if (m_stmt)
        m_db->noteResult(sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bindNull(int index)
{
    if (m_stmt)
        m_db->noteResult(sqlite3_bind_null(m_stmt, index));
    return *this;
}

Statement &Statement::bindVariant(int index, const QVariant &value)
{
    if (value.isNull())
        return bindNull(index);
    // The listed whole-number types and bool are stored as integers, so true becomes 1. Types
    // without a case of their own are stored as their text form.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, value.toDouble());
    case QMetaType::QByteArray:
        return bind(index, value.toByteArray());
    default:
        return bind(index, value.toString());
    }
}

bool Statement::step()
{
    if (!m_stmt) {
        m_ok = false;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    m_db->noteResult(rc);
    if (rc == SQLITE_ROW)
        return true;
    // The return value is false both at the end and on failure; only m_ok tells them apart.
    m_ok = rc == SQLITE_DONE;
    return false;
}

bool Statement::exec()
{
    step();
    // reset() sets m_ok back to true, so the outcome is saved first and restored after. The error
    // noted by step() stays in the Database, because reset() notes nothing. The bindings are gone
    // afterwards, so each run must bind again.
    const bool done = m_ok;
    reset();
    m_ok = done;
    return done;
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // sqlite3_reset alone keeps the old values bound, and they would leak into the next run.
        sqlite3_clear_bindings(m_stmt);
    }
    m_ok = true;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int column) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, column)) : QString();
}

bool Statement::isNull(int column) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    if (!m_stmt)
        return {};
    // The text must be fetched before its length: the first call may convert the column to UTF-8,
    // and the byte count then refers to that form. A NULL column gives an empty string.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::integer(int column) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

double Statement::real(int column) const
{
    return m_stmt ? sqlite3_column_double(m_stmt, column) : 0.0;
}

QByteArray Statement::blob(int column) const
{
    if (!m_stmt)
        return {};
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView Statement::utf8(int column) const
{
    if (!m_stmt)
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    if (!m_stmt)
        return {};
    // The type is asked before any read, because SQLite no longer defines it once a read has
    // converted the column.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return real(column);
    case SQLITE_BLOB:
        return blob(column);
    case SQLITE_NULL:
        return {};
    default:
        return text(column);
    }
}
} // namespace Sqlite
