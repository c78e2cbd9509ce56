#pragma once

// A double, element "double", written in its shortest form that reads back exactly.

#include "TransportableItem.h"

class TransportableDouble final : public TransportableItem
{
public:
    TransportableDouble() = default;
    explicit TransportableDouble(double value);
    // Reads a "double" element; an element without text leaves the default.
    explicit TransportableDouble(const QDomNode &node);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 3; }

    double Value = 0.0;
};
