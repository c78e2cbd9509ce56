/*
 * Builds CSV, tab-separated text and XML row by row from a cell callback, and converts a column to
 * and from clipboard lines. Both asCSV forms end in writeCSV, which sees whole rows by reference;
 * the form taking single cells gathers each row in a reused list first. The headings fix the
 * number of columns in all three formats. asXML checks every heading before it writes a row, so a
 * bad name ends the export early.
 */
#include "ListExport.h"

#include <algorithm>

#include <QRegularExpression>

#include "core/StringUtils.h"

namespace ListExport
{
namespace
{
// The text is taken by value because it is changed in place. Each character is replaced singly, so
// a CR LF pair becomes two blanks.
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

namespace
{
// `lookAhead`: cells(row) reads rows held elsewhere, so asking for rows ahead
// of the one being written is free.
QString writeCSV(const QStringList &headings, int rowCount, const RowCells &cells, bool lookAhead)
{
    static const QString empty;
    const qsizetype columns = headings.size();
    // Written straight into one buffer that grows by doubling; a field
    // without quotes is copied in one piece.
    QString text;
    // Counts the characters written so far. The buffer's own size runs ahead of it, so text.size()
    // is not the length of the result until the final truncate.
    qsizetype used = 0;
    const auto field = [&text, &used](const QString &value, bool first) {
        // The worst case is a value made only of quotes, which doubles, plus two enclosing quotes
        // and a comma. Reserving that much once lets the raw pointer below write without further
        // checks.
        const qsizetype room = 2 * value.size() + 3;
        if (used + room > text.size())
            text.resize(std::max(text.size() * 2, used + room + 4096));
        // The pointer is taken after the resize, since growing the buffer may move it.
        QChar *out = text.data() + used;
        if (!first)
            *out++ = u',';
        *out++ = u'"';
        const qsizetype quote = value.indexOf(u'"');
        if (quote < 0) {
            std::copy(value.cbegin(), value.cend(), out);
            out += value.size();
        } else {
            for (const QChar c : value) {
                if (c == u'"')
                    *out++ = u'"';
                *out++ = c;
            }
        }
        *out++ = u'"';
        used = out - text.constData();
    };
    const auto lineEnd = [&text, &used] {
        if (used + 2 > text.size())
            text.resize(used + 4096);
        text[used++] = u'\r';
        text[used++] = u'\n';
    };
    for (qsizetype column = 0; column < columns; ++column)
        field(headings[column], column == 0);
    // The heading line is ended even when there are no rows.
    lineEnd();
    // Rows sorted after they were filled reach here in display order while
    // their cells and texts lie in the heap in fill order: nearly every
    // row costs two waits for memory. The cells of a row a few rows ahead,
    // and the texts of one nearer, are asked for early so the waits overlap.
    constexpr int kCellsAhead = 16;
    // The distance is shorter than for the cells because finding a text's address means reading
    // the cell itself, which should have arrived by then.
    constexpr int kTextsAhead = 8;
    const auto prefetchCells = [&cells](int row) { __builtin_prefetch(cells(row).constData()); };
    const auto prefetchTexts = [&cells](int row) {
        for (const QString &value : cells(row))
            __builtin_prefetch(value.constData());
    };
    // The main loop only asks for rows 16 ahead, so the first 16 are requested here.
    for (int row = 0; lookAhead && row < std::min(rowCount, kCellsAhead); ++row)
        prefetchCells(row);
    for (int row = 0; row < rowCount; ++row) {
        if (lookAhead && row + kCellsAhead < rowCount)
            prefetchCells(row + kCellsAhead);
        if (lookAhead && row + kTextsAhead < rowCount)
            prefetchTexts(row + kTextsAhead);
        const QList<QString> &values = cells(row);
        // Cells beyond the last heading are left out, and a short row is filled up with empty
        // fields. Both branches are existing strings, so the choice copies nothing.
        for (qsizetype column = 0; column < columns; ++column)
            field(column < values.size() ? values[column] : empty, column == 0);
        lineEnd();
    }
    // Cuts off the unused room at the end of the buffer.
    text.truncate(used);
    return text;
}
} // namespace

QString asCSV(const QStringList &headings, int rowCount, const RowCells &cells)
{
    return writeCSV(headings, rowCount, cells, true);
}

QString asCSV(const QStringList &headings, int rowCount, const CellText &cell)
{
    QList<QString> values;
    // The returned reference is to the one shared list, so a row is valid only until the next
    // call. Look-ahead is off because it would build rows early, call cell again for the same
    // cells and overwrite the list each time.
    return writeCSV(headings, rowCount, RowCells([&](int row) -> const QList<QString> & {
        values.clear();
        for (int column = 0; column < headings.size(); ++column)
            values.append(cell(row, column));
        return values;
    }),
        false);
}

QString asTabDelimited(const QStringList &headings, int rowCount, const CellText &cell)
{
    QStringList fields;
    for (const QString &heading : headings)
        fields.append(tsvCell(heading));
    // The heading line has its line feed here, and rows put one only between themselves, so the
    // text ends without a line feed once there is a row.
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
        // A whole surrogate pair is one valid character and is kept. This must come before the
        // next test, which drops every surrogate it sees; the index also steps over the second
        // half.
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
        // Read before the constructor body sets the new policy. The destructor restores it on the
        // early return for a bad heading as well.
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
        // The header text keeps its case while the element name is lowered: "First Name" gives the
        // header FirstName and the element firstname.
        const QString name = withoutBlanks(heading).toLower();
        // A trial element that is never attached to the document. "2nd" fails here, since an XML
        // name cannot begin with a digit.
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
        // A hook that answers false may still have replaced parent; this row and the later ones
        // are then appended there.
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

// No line end follows the last text. A text with a line break inside comes back from
// clipboardLines as several lines.
QString columnToClipboard(const QStringList &texts)
{
    return texts.join(QStringLiteral("\r\n"));
}

QStringList clipboardLines(const QString &text)
{
    // Splitting an empty text would give one empty line instead of none.
    if (text.isEmpty())
        return {};
    // CR LF comes first so that the pair counts as one line end, not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineEnd);
}
} // namespace ListExport
