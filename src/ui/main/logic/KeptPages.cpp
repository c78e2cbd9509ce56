/*
 * Reads the linksinfo rows with checked 2 and a result code from 200 to 299, in row order, as five
 * texts each.
 */
#include "KeptPages.h"

#include "platform/SqliteDb.h"

namespace KeptPages
{
QList<QStringList> load(Sqlite::Database &db, QString *error)
{
    QList<QStringList> rows;
    Sqlite::Statement select =
        db.prepare(QStringLiteral("SELECT _rowid, link, modified, frequency, priority FROM linksinfo "
                                  "WHERE checked = 2 AND resultcode > 199 AND resultcode < 300 ORDER BY _rowid"));
    if (!select.isValid()) {
        if (error)
            *error = db.lastError();
        return rows;
    }
    while (select.step()) {
        QString link = select.text(1);
        link.replace(QLatin1Char('\\'), QLatin1Char('\''));
        rows.append({select.text(0), link, select.text(2), select.text(3), select.text(4)});
    }
    // The loop ends after the last row and also on a read error; ok() tells the two apart.
    if (!select.ok() && error)
        *error = db.lastError();
    return rows;
}
} // namespace KeptPages
