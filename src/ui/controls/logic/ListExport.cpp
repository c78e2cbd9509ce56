#include "ListExport.h"

#include <QRegularExpression>

#include "core/StringUtils.h"

namespace ListExport
{
namespace
{
QString quoted(const QString &text)
{
    return u'"' + StringUtils::CSVify(text) + u'"';
}

QString tsvCell(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

qsizetype column(const QStringList &headings, const QString &heading)
{
    return headings.indexOf(heading);
}

QString withoutBlanks(const QString &text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}
} // namespace

QString asCSV(const QStringList &headings, int rowCount, const CellText &cell)
{
    static const QString lineEnd = QStringLiteral("\r\n");
    QStringList fields;
    for (const QString &heading : headings)
        fields.append(quoted(heading));
    QString text = fields.join(u',') + lineEnd;
    for (int row = 0; row < rowCount; ++row) {
        fields.clear();
        for (int column = 0; column < headings.size(); ++column)
            fields.append(quoted(cell(row, column)));
        text += fields.join(u',') + lineEnd;
    }
    return text;
}

QString asTabDelimited(const QStringList &headings, int rowCount, const CellText &cell)
{
    QStringList fields;
    for (const QString &heading : headings)
        fields.append(tsvCell(heading));
    QString text = fields.join(u'\t') + u'\n';
    for (int row = 0; row < rowCount; ++row) {
        if (row > 0)
            text += u'\n';
        for (int column = 0; column < headings.size(); ++column) {
            if (column > 0)
                text += u'\t';
            text += tsvCell(cell(row, column));
        }
    }
    return text;
}

QString xmlSafe(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const ushort u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result += c;
            result += text[++i];
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        result += c;
    }
    return result;
}

std::optional<QDomDocument> asXML(
    const QStringList &headings, int rowCount, const CellText &cell, const AddRowHook &hook, QString *error)
{
    // Without this policy QDom writes invalid names unchanged; the policy is
    // global, so the caller's is put back afterwards.
    struct Policy {
        QDomImplementation::InvalidDataPolicy saved = QDomImplementation::invalidDataPolicy();
        Policy() { QDomImplementation::setInvalidDataPolicy(QDomImplementation::ReturnNullNode); }
        ~Policy() { QDomImplementation::setInvalidDataPolicy(saved); }
    } policy;
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("results"));
    document.appendChild(root);
    QStringList names;
    for (const QString &heading : headings) {
        QDomElement header = document.createElement(QStringLiteral("header"));
        header.appendChild(document.createTextNode(xmlSafe(withoutBlanks(heading))));
        root.appendChild(header);
        const QString name = withoutBlanks(heading).toLower();
        if (document.createElement(name).isNull()) {
            if (error)
                *error = QStringLiteral("XML Error ") + name + u'\n' + QString::number(column(headings, heading)) +
                    u'\n' + QStringLiteral("The column heading gives no valid element name.");
            return std::nullopt;
        }
        names.append(name);
    }
    QDomElement parent = root;
    for (int row = 0; row < rowCount; ++row) {
        QVariant extra;
        if (hook && hook(row, parent, document, extra))
            continue;
        QDomElement result = document.createElement(QStringLiteral("result"));
        for (int column = 0; column < names.size(); ++column) {
            QDomElement element = document.createElement(names[column]);
            element.appendChild(document.createTextNode(xmlSafe(cell(row, column))));
            result.appendChild(element);
        }
        parent.appendChild(result);
    }
    return document;
}

QString columnToClipboard(const QStringList &texts)
{
    return texts.join(QStringLiteral("\r\n"));
}

QStringList clipboardLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineEnd);
}
} // namespace ListExport
