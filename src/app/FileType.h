#pragma once

// A file type the program declares: name, extensions, the codes Apple's
// platform would read, MIME type and conformance. Nothing on this platform
// reads the codes; they are kept as declared.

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
