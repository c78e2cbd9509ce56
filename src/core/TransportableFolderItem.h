#pragma once

// A file reference, element "file". The reference is the file's absolute
// path, stored as the Base64 text (76-character lines) of its UTF-8 form. A
// path that no longer exists reads back as a value without a file, and a
// value without a file writes no element (AsXMLElement gives a null element).

#include <QString>

#include "TransportableItem.h"

class TransportableFolderItem final : public TransportableItem
{
public:
    TransportableFolderItem() = default;
    // An absolute path, or empty for no file.
    explicit TransportableFolderItem(const QString &path);
    explicit TransportableFolderItem(const QDomNode &node);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 8; }

    bool hasFile() const { return !Value.isEmpty(); }

    // The absolute path, empty when there is no file.
    QString Value;
};
