#include "FileTypes.h"

#include "crash/RuntimeException.h"

namespace
{
QList<FileType> &all()
{
    static QList<FileType> types;
    return types;
}

const FileType &at(qsizetype index)
{
    if (index >= all().size())
        throw NilObjectException(QStringLiteral("FileTypes used before start-up made them"));
    return all().at(index);
}
} // namespace

namespace FileTypes
{
void _Initialize()
{
    all().clear();
    FileType text;
    text.Name = QStringLiteral("text");
    text.Extensions = QStringLiteral("txt");
    text.Imported = true;
    text.ConformsTo = QStringLiteral(", public.data");
    all().append(text);

    FileType links;
    links.Name = QStringLiteral("Sitemap Links");
    links.Imported = true;
    links.ConformsTo = QStringLiteral(", public.data");
    all().append(links);
}

const QList<FileType> &pAllFileTypes()
{
    return all();
}

const FileType &Text()
{
    return at(0);
}

const FileType &SitemapLinks()
{
    return at(1);
}
} // namespace FileTypes
