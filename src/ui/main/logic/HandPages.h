#pragma once

// Pages the user added by hand are the user's: a rescan, which makes the
// site's link table anew, puts them back with their values. They carry a
// mark in the link table's description column.

#include <QList>
#include <QString>

#include "PageEdits.h"

class cDB;

namespace HandPages
{
// The description of a page the user added.
QString mark();
// Marks the row as added by hand; false with the reason.
bool markRow(cDB &db, qint64 rowId, QString *error);
// The pages added by hand, as shown (apostrophes, not the stored backslashes).
QList<PageEdits::Page> load(cDB &db);
// After a rescan: a page the scan met takes the user's values and stays in
// the sitemap; one it did not meet is added again. One transaction; false
// with the reason.
bool restore(cDB &db, const QList<PageEdits::Page> &pages, QString *error);
} // namespace HandPages
