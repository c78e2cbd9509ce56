#pragma once

// One change of a site database that is on disk when it returns, or not made
// at all. The change runs inside a savepoint (the site database object keeps
// a transaction open between commits), then the connection's transaction is
// committed. A failed statement or commit rolls the change back and leaves
// the database's own message in *error.

#include <QString>

#include "crawl/cDB.h"
#include "platform/SqliteDb.h"

namespace SiteTransaction
{
// Body answers false after it has put the reason into *error (or left it
// empty for the connection's last error).
template<typename Body>
bool commitWhole(cDB &db, QString *error, Body body)
{
    QString reason;
    Sqlite::Database *connection = db.LinksDb.get();
    if (!connection || !connection->isOpen()) {
        if (error)
            *error = QStringLiteral("The site database is not open.");
        return false;
    }
    if (!connection->exec(QStringLiteral("SAVEPOINT velmora_pages"))) {
        if (error)
            *error = connection->lastError();
        return false;
    }
    if (body(reason) && connection->exec(QStringLiteral("RELEASE velmora_pages"))) {
        if (db.CommitDB())
            return true;
        reason = db.commitFailure();
        connection->rollback();
        if (error)
            *error = reason;
        return false;
    }
    if (reason.isEmpty())
        reason = connection->lastError();
    (void)connection->exec(QStringLiteral("ROLLBACK TO velmora_pages"));
    (void)connection->exec(QStringLiteral("RELEASE velmora_pages"));
    if (error)
        *error = reason;
    return false;
}
} // namespace SiteTransaction
