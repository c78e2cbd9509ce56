#pragma once

// Reads the text of one HTML tag into its attributes and notes what kind of
// tag it was. A text scanner, not a document parser: it never looks beyond
// the one tag it is given and accepts any text (with or without its "<").
// One object serves one tag: ParseTag only ever sets the kind flags.
//
// Attribute values are read as browsers write them in practice, with these
// leniencies of its own: white space around every "=" is dropped, also inside
// quoted values; a value whose closing quote is missing runs to the last
// character; a PHP block inside a value is passed over.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class HTMLParse final
{
public:
    // Attribute names to values in the order written; lookups ignore case.
    class Dictionary final
    {
    public:
        // Replaces the value of a name already present (compared ignoring
        // case), keeping its place and spelling.
        void insert(const QString &key, const QString &value);
        bool contains(QStringView key) const;
        QString value(QStringView key, const QString &defaultValue = {}) const;
        const QList<QPair<QString, QString>> &items() const { return m_items; }
        qsizetype size() const { return m_items.size(); }
        bool isEmpty() const { return m_items.isEmpty(); }

    private:
        QList<QPair<QString, QString>> m_items;
        QHash<QString, qsizetype> m_index;
    };

    // 1-based position of the first of `first` and `second` in text from
    // `start`, compared ignoring case; 0 when neither occurs.
    static qint64 FindEither(qint64 start, const QString &text, const QString &first, const QString &second);
    // 1-based position of the first of `characters` in text from `start`; 0 when none occurs.
    static qint64 FindCharInSet(qint64 start, const QString &text, const QString &characters);
    static QString DictVal(const Dictionary &dictionary, const QString &key, const QString &defaultValue);

    Dictionary ParseTag(const QString &tag);
    QString RecreateTag(const Dictionary &attributes) const;
    // Not implemented for documents; always false.
    bool ParseHTML(const QString &html);
    Dictionary ParseCSS(const QString &style) const;

    QString TagName;
    QString ActualTagName;
    bool IsEndingTag = false;
    bool IsXHTMLTag = false;
    bool IsComment = false;
    bool IsXMLDeclarationTag = false;
    bool useSingleQuote = false;
};
