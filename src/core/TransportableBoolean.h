#pragma once

// A Boolean, element "boolean": "1" for true, "0" for false.

#include "TransportableItem.h"

class TransportableBoolean final : public TransportableItem
{
public:
    TransportableBoolean() = default;
    explicit TransportableBoolean(bool value);
    // Reads a "boolean" element; an element without text leaves the default.
    explicit TransportableBoolean(const QDomNode &node);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 4; }

    bool Value = false;
};
