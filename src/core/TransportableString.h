#pragma once

// A text value, element "string".

#include "TransportableItem.h"

#include <QString>

class TransportableString final : public TransportableItem
{
public:
    TransportableString() = default;
    explicit TransportableString(QString value);
    // Reads a "string" element; an element without text leaves the default.
    explicit TransportableString(const QDomNode &node);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 1; }

    QString Value;
};
