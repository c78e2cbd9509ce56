#pragma once

// An ordered list of values, element "array". Entries may be null (the decoder
// puts one where it meets an element it does not know); a null entry writes
// no element.

#include <QList>
#include <QString>

#include "TransportableItem.h"

class TransportableArray final : public TransportableItem
{
public:
    TransportableArray() = default;
    // Reads an "array" element: one entry per child node, null for a node the
    // decoder does not know. A null node gives an empty list.
    explicit TransportableArray(const QDomNode &node);

    void Append(TransportableItemPtr item);
    qint64 Count() const { return m_values.size(); }
    // Out-of-range indexes raise OutOfBoundsException.
    TransportableItemPtr Item(qint64 index) const;
    void SetItem(qint64 index, TransportableItemPtr item);
    void Remove(qint64 index);
    // True when a string entry equals text without regard to case; entries of
    // other kinds, nested lists included, are passed over.
    bool HasString(const QString &text) const;

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 5; }

private:
    void checkIndex(qint64 index) const;

    QList<TransportableItemPtr> m_values;
};
