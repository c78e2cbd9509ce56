#pragma once

// A file type the program declares: name, extensions, the codes Apple's
// platform would read, MIME type and conformance. Nothing on this platform
// reads the codes; they are kept as declared.

#include <QList>
#include <QString>

struct FileType {
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;
    QString MIMEType;
    bool Imported = false;
    QString ConformsTo;
};

// The types of one declared set, made at start-up. Reading one before the set
// is made raises NilObjectException naming the set.
class FileTypeSet
{
public:
    explicit FileTypeSet(const QString &setName) : m_setName(setName) { }
    QList<FileType> &types() { return m_types; }
    const FileType &at(qsizetype index) const;

private:
    QString m_setName;
    QList<FileType> m_types;
};
