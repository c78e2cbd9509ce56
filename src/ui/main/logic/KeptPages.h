#pragma once

// The pages a scan keeps for the sitemap (fetched with a 2xx answer and not
// excluded), as the Edit Pages list shows them: row id, link (backslashes
// shown as apostrophes), modified, frequency, priority.

#include <QList>
#include <QStringList>

namespace Sqlite
{
class Database;
}

namespace KeptPages
{
// Empty and *error set when the table cannot be read.
QList<QStringList> load(Sqlite::Database &db, QString *error = nullptr);
} // namespace KeptPages
