#pragma once

// The changes the Edit Pages list makes to a site's link table: a picked
// option, an edited page or several, a page added by hand, pages removed.
//
// Where it departs from pasting the values into SQL text, and why:
// - every value is a bound parameter and every column name comes from a
//   fixed table, so no text the user types changes a statement;
// - every value is checked with SitemapValues before anything is run: an
//   address must be an absolute http(s) URL of the protocol's length without
//   a user name or password (stored percent-encoded, its scheme and host in
//   lower case, apostrophes as backslashes like every other link), inside the
//   site the profile was made for and held by no other row; a date, change
//   frequency or priority must be one the protocol takes (empty means "not
//   set"). A refused value names itself in the answer;
// - each change is committed when it is made, in one transaction: a failed
//   statement or commit changes no row, and the answer says why, so the list
//   changes only what the database holds.

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

class cDB;

namespace PageEdits
{
// The list's columns: 0 row id (hidden), 1 address, 2 last modified, 3 change
// frequency, 4 priority.
enum Column { IdColumn = 0, LinkColumn = 1, ModifiedColumn = 2, FrequencyColumn = 3, PriorityColumn = 4 };

// The attributes of one page as the list shows them.
struct Page {
    QString link; // with apostrophes, as typed and shown
    QString modified;
    QString frequency;
    QString priority;
};

struct Outcome {
    bool ok = false;
    QString error; // why nothing changed; empty when ok
    qint64 rowId = 0; // the new row's id after add()
    Page shown; // the values as stored, in the list's form
};

// The column of linksinfo a list column writes; empty for the others.
QString databaseColumn(int listColumn);

// The value a cell of the option columns stores: the priority cut at its
// first blank ("1.0 (highest)" gives "1.0").
QString optionValue(int listColumn, const QString &text);

// Checks the page's values and brings them to their stored form. An empty
// modified, frequency or priority stays empty. False with the reason.
bool checkPage(Page &page, bool withLink, QString *error);

// One cell of column 2, 3 or 4 of the row: UPDATE linksinfo SET <column>=?.
Outcome setValue(cDB &db, qint64 rowId, int listColumn, const QString &text);
// UPDATE linksinfo SET link=?, modified=?, priority=?, frequency=? WHERE _rowid=?
Outcome edit(cDB &db, qint64 rowId, const Page &page);
// The same date, frequency and priority for every row, links unchanged; all
// rows or none.
Outcome editSeveral(cDB &db, const QList<qint64> &rowIds, const Page &values);
// A page added by hand: stored as fetched with 200 (typeid 1, checked 2).
Outcome add(cDB &db, const Page &page);
// Deletes the rows; all or none.
Outcome remove(cDB &db, const QList<qint64> &rowIds);

// The row other than `exceptRow` that holds the address (the same page once
// scheme and host are compared without regard to case), or 0 when none does.
qint64 rowHolding(cDB &db, const QString &link, qint64 exceptRow);

// The row's values as the list shows them (apostrophes in the link); none
// when the row is gone or the table cannot be read.
std::optional<Page> stored(cDB &db, qint64 rowId);

// The page that first linked to the row, empty when none is known.
QString referringURL(cDB &db, qint64 rowId);
} // namespace PageEdits
