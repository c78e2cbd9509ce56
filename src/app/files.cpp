/*
 * Keeps the HTML and XML file types in one shared set. HTML() and XML() fetch by position, so
 * _Initialize must run first and its two appends must keep their order.
 */
#include "files.h"

#include <QStringList>

namespace
{
FileTypeSet &set()
{
    static FileTypeSet types(QStringLiteral("files"));
    return types;
}

QList<FileType> &all()
{
    return set().types();
}

const FileType &at(qsizetype index)
{
    return set().at(index);
}

FileType make(const QString &name, const QString &extension, const QString &macType)
{
    FileType type;
    type.Name = name;
    type.Extensions = extension;
    type.MacType = macType;
    type.MacCreator = QStringLiteral("????");
    type.Imported = true;
    type.ConformsTo = QStringLiteral(", public.data");
    return type;
}
} // namespace

namespace files
{
void _Initialize()
{
    // Cleared first, so a second call does not double the types.
    all().clear();
    all().append(make(QStringLiteral("HTML"), QStringLiteral("html"), QStringLiteral("????")));
    all().append(make(QStringLiteral("XML"), QStringLiteral("xml"), QStringLiteral("TEXT")));
}

const QList<FileType> &pAllFileTypes()
{
    return all();
}

const FileType &HTML()
{
    return at(0);
}

const FileType &XML()
{
    return at(1);
}

QString All()
{
    QStringList names;
    // as_const keeps the loop from detaching the shared list, which would copy it.
    for (const FileType &type : std::as_const(all()))
        names.append(type.Name);
    return names.join(u';');
}
} // namespace files
