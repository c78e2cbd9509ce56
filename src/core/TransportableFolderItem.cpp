/*
 * Turns a file path into Base64 text and back, checking on reading that the path is absolute and
 * exists.
 */
#include "TransportableFolderItem.h"

#include <QDir>
#include <QFileInfo>

#include "TransportManager.h"

// A relative path is resolved against the current directory at this moment; whether the file
// exists is not checked here.
TransportableFolderItem::TransportableFolderItem(const QString &path)
    : Value(path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath())
{
}

TransportableFolderItem::TransportableFolderItem(const QDomNode &node)
{
    bool hasChild = false;
    const QString text = TransportManager::FirstChildText(node, &hasChild);
    if (!hasChild)
        return;
    const QString path = QString::fromUtf8(TransportManager::FromBase64Lines(text));
    // Only an absolute path that still names an item resolves to a file.
    if (!path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo::exists(path))
        Value = path;
}

QDomElement TransportableFolderItem::AsXMLElement() const
{
    // TransportableDictionary leaves out the whole item, key included, on getting this null
    // element.
    if (Value.isEmpty())
        return {};
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("file"));
    element.appendChild(TransportManager::NewXMLText(TransportManager::ToBase64Lines(Value.toUtf8())));
    return element;
}
