/*
 * Keeps the declared types in one function-local set, which _Initialize fills and the accessors
 * read by position; until it has run, Text and SitemapLinks raise NilObjectException.
 */
#include "FileTypes.h"

namespace
{
FileTypeSet &set()
{
    static FileTypeSet types(QStringLiteral("FileTypes"));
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
} // namespace

namespace FileTypes
{
void _Initialize()
{
    // Emptying first keeps a repeated call from adding the types twice.
    all().clear();
    FileType text;
    text.Name = QStringLiteral("text");
    text.Extensions = QStringLiteral("txt");
    text.Imported = true;
    text.ConformsTo = QStringLiteral(", public.data");
    // Text reads index 0 and SitemapLinks index 1, so the order of the two appends must not
    // change.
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
