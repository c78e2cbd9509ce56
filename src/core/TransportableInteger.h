#pragma once

// A signed 64-bit whole number, element "integer". Read as a 64-bit integer, not through a double, so no digit is lost.

#include "TransportableItem.h"

class TransportableInteger final : public TransportableItem
{
public:
    TransportableInteger() = default;
    explicit TransportableInteger(qint64 value);
    // Reads an "integer" element; an element without text leaves the default.
    explicit TransportableInteger(const QDomNode &node);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 2; }

    qint64 Value = 0;
};
