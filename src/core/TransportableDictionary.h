#pragma once

// A map from text keys to values, element "dictionary" of "item" elements each
// holding a "key" and one value element. Keys compare without regard to case
// and keep the order in which they were first set (the website list relies on
// it); assigning under a present key replaces its value and keeps its place
// and spelling. A key may hold a null value: it counts, but is not written.
//
// A map filled with AppendValue keeps every entry, also under a key already
// present (a list whose keys may repeat); lookups by key then find the latest
// such entry. It is written with the attribute duplicates="keep" and read
// back with every entry; a map without the attribute merges equal keys as
// before, so files written earlier read the same.

#include <QHash>
#include <QList>
#include <QString>

#include "TransportableItem.h"

class TransportableDictionary final : public TransportableItem
{
public:
    TransportableDictionary() = default;
    // Reads a "dictionary" element. An entry without a "key" child raises
    // NilObjectException; an entry whose key has no text is skipped; a value
    // whose element nobody knows is kept as it is (TransportableUnknown).
    // Under a TransportManager::LenientReading an entry that cannot be read is
    // left out and noted there instead of raising.
    explicit TransportableDictionary(const QDomNode &node);

    qint64 Count() const { return m_entries.size(); }
    bool HasKey(const QString &key) const;
    // The key at a position in insertion order; out of range raises
    // OutOfBoundsException.
    QString Key(qint64 index) const;
    // The stored value, or null when the key is not present.
    TransportableItemPtr Value(const QString &key) const;
    void SetValue(const QString &key, TransportableItemPtr item);
    // Adds an entry even when the key is present, and marks the map as one
    // that keeps repeated keys.
    void AppendValue(const QString &key, TransportableItemPtr item);
    // The value at a position in insertion order; out of range raises
    // OutOfBoundsException.
    TransportableItemPtr ValueAt(qint64 index) const;
    bool KeepsDuplicates() const { return m_keepDuplicates; }

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 6; }

private:
    // One entry's key and value; false for an entry that is passed over.
    static bool readEntry(const QDomNode &entry, QString &key, TransportableItemPtr &value);

    struct Entry {
        QString key;
        TransportableItemPtr value;
    };
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // folded key -> position in m_entries (the latest)
    bool m_keepDuplicates = false;
};
