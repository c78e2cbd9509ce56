#pragma once

// A value whose element no decoder knows (one a later version of the program
// wrote, say), kept as it was read so that saving the map that holds it writes
// it back unchanged. It is no plain value: its type is 0, and it reads as
// nothing but its own element.

#include <QDomDocument>

#include "TransportableItem.h"

class TransportableUnknown final : public TransportableItem
{
public:
    // A deep copy of the node, independent of the document it came from.
    explicit TransportableUnknown(const QDomNode &node);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 0; }
    QString ElementName() const { return m_document.documentElement().tagName(); }

private:
    QDomDocument m_document;
};
