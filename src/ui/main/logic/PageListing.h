#pragma once

// The Edit Pages listing: brings a site's link table up to date with its
// filters and the default page attributes, loads the kept pages (checked 2,
// a result from 200 to 299, in row order) as the list shows them, and puts
// back the page attributes remembered over a rescan.
//
// Where it departs from running each step on its own, and why: the whole
// listing is one transaction, committed before it returns. Excluded pages
// come back, the exclusion and action filters run (FilterSql::reapply, every
// value bound), the defaults fill unset attributes and the filter set is
// saved, all or nothing: a failed statement leaves the table as it was and
// the answer says why. A table that cannot be read is a failure too, not an
// empty list.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "filters/FilterSql.h"

class cDB;
class FilterSet;
class MetaStorage;

namespace Sqlite
{
class Database;
}

namespace PageListing
{
// The attributes that fill a page's unset ones ("0", or an empty frequency).
struct Defaults {
    QString priority = QStringLiteral("0.5");
    QString frequency;
    QString date;
    // "Default_Priority" (as its shortest decimal text), "Default_Frequency", "Default_Date".
    static Defaults fromSettings();
};

struct Result {
    bool ok = false;
    QString error; // why nothing changed; empty when ok
    // One row per kept page: row id, address (backslashes shown as
    // apostrophes), modified, frequency, priority.
    QList<QStringList> rows;
    FilterSql::Refusals refused; // filters left out of the re-application
    qint64 remembered = 0; // rows that took remembered attributes
};

// Addresses the rows share instead of holding copies of their own (the
// found-URL list holds most of them already).
using SharedTexts = QSet<QString>;

// reapply: filters and defaults first (after a scan, or new filters).
// remembered: applied to the listed pages, then emptied; may be null.
// Touches nothing but the database and its arguments: a window may run it on
// another thread while it waits.
Result list(cDB &db, bool reapply, const FilterSet *filters, const Defaults &defaults, MetaStorage *remembered,
    const SharedTexts *shared = nullptr);

// The kept pages only, as the list shows them. Empty and *error set when the
// table cannot be read. An address found in `shared` is that text, and the
// dates, frequencies and priorities that repeat are one text each.
QList<QStringList> load(Sqlite::Database &db, QString *error, const SharedTexts *shared = nullptr);

// "12 Links Found".
QString countText(qsizetype rows);

// Remembered page attributes: asked for only with two listed rows or more.
bool worthRemembering(qsizetype rows);
// The date, change frequency and priority of every row, by address; a later
// row with the same address wins.
MetaStorage remember(const QList<QStringList> &rows);
// Puts remembered attributes into the rows whose address has some and writes
// those rows back, inside the caller's transaction: a date only into an
// empty cell, a frequency when one was remembered, a priority when one was
// set. Each remembered entry is used once. False with the reason.
bool applyRemembered(
    Sqlite::Database &db, QList<QStringList> &rows, MetaStorage &remembered, qint64 *applied, QString *error);
} // namespace PageListing
