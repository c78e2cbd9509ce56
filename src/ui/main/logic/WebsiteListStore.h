#pragma once

// The website list in the setting "Website_List": a dictionary from a row's
// text to the row's site database file, or to one blank for a row without
// one. Rows are written bottom-up and read back each below the header, so the
// list comes back in the order it was left.
//
// Where it departs from a plain map, and why: two rows with the same text
// (also differing only in case) are both kept, each with its own file; the
// dictionary is written to keep repeated keys. A list stored earlier, with
// every key once, reads as before.

#include <QList>
#include <QString>

#include "core/TransportableItem.h"

namespace WebsiteListStore
{
struct Row {
    QString text;
    QString file; // empty: no site database
    bool hasFile = false; // the stored value was a file (it may be gone)
    bool operator==(const Row &) const = default;
};

// The rows top first; a value of the wrong kind gives no rows and sets
// *wrongKind (the caller logs it).
QList<Row> read(const TransportableItemPtr &value, bool *wrongKind = nullptr);
// The stored form of the rows, given top first.
TransportableItemPtr write(const QList<Row> &rows);
} // namespace WebsiteListStore
