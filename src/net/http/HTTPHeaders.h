#pragma once

// An ordered list of HTTP header fields: the request fields the client sends
// and the response fields it reports. Duplicates are kept; lookups find the
// first match without regard to case. Entries are numbered from 1.

#include <QList>
#include <QString>

class HTTPHeaders final
{
public:
    HTTPHeaders() = default;

    // Appends one field, name and value trimmed of white space.
    void Add(const QString &name, const QString &value);
    void Clear();
    // Appends the other list's fields unchanged.
    void Combine(const HTTPHeaders &other);
    // "Name: value" CR LF for every field; empty text for an empty list.
    QString Data() const;
    // The value of the first field of that name, or empty text.
    QString Get(const QString &name) const;
    // Appends the fields of a header block whose lines end with separator;
    // lines starting with a blank or tab continue the previous value.
    void Parse(const QString &text, const QString &separator);
    // Removes the first field of that name.
    void Remove(const QString &name);

    int Count() const { return int(m_fields.size()); }
    // Entry i, counted from 1.
    QString Field(int i) const { return m_fields.at(i - 1).name; }
    QString Value(int i) const { return m_fields.at(i - 1).value; }

private:
    struct Entry {
        QString name;
        QString value;
    };
    qsizetype indexOf(const QString &name) const;

    QList<Entry> m_fields;
};
