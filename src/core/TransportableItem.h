#pragma once

// The interface of every value that travels in the shared XML value format
// (settings file, filter presets, FTP accounts). Values are reference counted:
// containers hold shared pointers, and a getter hands out the stored object
// itself, so a change made through it changes the stored value.

#include <memory>

#include <QDomElement>
#include <QtGlobal>

class TransportableItem
{
public:
    virtual ~TransportableItem();

    // A new element holding the value, made in TransportManager's scratch
    // document. May be a null element for a value that has nothing to write.
    virtual QDomElement AsXMLElement() const = 0;
    // The kind of value: 1 string ... 9 binary; 0 for classes of other folders.
    virtual qint64 Type() const = 0;
};

using TransportableItemPtr = std::shared_ptr<TransportableItem>;
