#include "TransportableUnknown.h"

#include "TransportManager.h"

TransportableUnknown::TransportableUnknown(const QDomNode &node)
{
    m_document.appendChild(m_document.importNode(node, true));
}

QDomElement TransportableUnknown::AsXMLElement() const
{
    // A fresh copy in the scratch document each time, as every value gives.
    const QDomElement element = m_document.documentElement();
    if (element.isNull())
        return {};
    QDomDocument scratch = TransportManager::NewXMLElement(element.tagName()).ownerDocument();
    return scratch.importNode(element, true).toElement();
}
