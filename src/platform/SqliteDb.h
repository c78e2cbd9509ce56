#pragma once

// A small wrapper over the SQLite 3 C API: one connection, prepared statements
// with bound parameters, and the last error kept for callers that report codes
// instead of throwing. Values are never pasted into SQL text.

#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace Sqlite
{
class Statement;

class Database final
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (and creates when asked) the file. False on failure; see lastError().
    bool open(const QString &path, bool create = true);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Runs one or more statements without parameters (schema, pragmas).
    [[nodiscard]] bool exec(const QString &sql);
    // Prepares a statement on this connection; an invalid Statement on error.
    Statement prepare(const QString &sql);

    [[nodiscard]] bool begin();
    [[nodiscard]] bool commit();
    bool rollback();
    bool inTransaction() const;

    qint64 lastInsertRowId() const;
    int changes() const;
    int lastErrorCode() const { return m_lastErrorCode; }
    QString lastError() const { return m_lastError; }
    // The last error is one SQLite gives for what a statement holds (a
    // pattern too complex, a value too big), not for the database's state.
    bool lastErrorIsStatementError() const;
    sqlite3 *handle() const { return m_db; }

private:
    friend class Statement;
    void noteResult(int code);

    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_lastErrorCode = 0;
    QString m_lastError;
};

// A prepared statement. Parameters are 1-based like SQLite's.
class Statement final
{
public:
    Statement() = default;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }

    Statement &bind(int index, const QString &value);
    Statement &bind(int index, QStringView value);
    Statement &bind(int index, const char *value) = delete;
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, int value) { return bind(index, qint64(value)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, const QByteArray &blob);
    Statement &bindNull(int index);
    Statement &bindVariant(int index, const QVariant &value);

    // Advances to the next row: true while a row is there. False at the end or
    // on an error (see ok()).
    bool step();
    // Runs a statement that returns no rows; true when it completed.
    [[nodiscard]] bool exec();
    // Resets for another run and clears the bindings.
    void reset();
    bool ok() const { return m_ok; }

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArray blob(int column) const;
    // The column as UTF-8 text without a copy: valid until the next step,
    // reset or read of the same column in another form.
    QByteArrayView utf8(int column) const;
    QVariant value(int column) const;

private:
    friend class Database;
    Statement(Database *db, sqlite3_stmt *stmt);
    void release();

    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_ok = true;
};
} // namespace Sqlite
