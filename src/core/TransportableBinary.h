#pragma once

// Raw bytes, element "binary" holding Base64 in lines of 76 characters.

#include "TransportableItem.h"

#include <QByteArray>

class TransportableBinary final : public TransportableItem
{
public:
    TransportableBinary() = default;
    explicit TransportableBinary(QByteArray value);
    // Reads a "binary" element; an element without text leaves the default.
    explicit TransportableBinary(const QDomNode &node);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 9; }

    QByteArray Value;
};
